#pragma once

#include "editor/Knobs.h"
#include "editor/PageFrame.h"
#include "editor/PluginEditor.h"

#include <array>
#include <memory>
#include <vector>

// "Fx": the effect chain in six sections (chorus, width, dimension, delay,
// reverb, glass and glow), each with its on/off toggle and knobs, and the
// performance-mode restrictions applied to those controls.
class ZuzaduzIruAudioProcessorEditor::FxPage : public pageframe::Page
{
public:
    static constexpr int numSections = 6;
    enum Section { chorusSection = 0, widthSection, dimensionSection, delaySection, reverbSection, glassGlowSection };

    struct SectionLayout
    {
        const char* title;
        const char* subtitle;
        juce::uint32 accent;
        const char* toggleText;
        const char* toggleParameterId;
        int firstKnob;
        int numKnobs;
    };
    static const std::array<SectionLayout, numSections>& sectionLayouts();
    static const std::array<pageframe::KnobRow, 32>& knobRows();

    explicit FxPage (ZuzaduzIruAudioProcessor&);
    ~FxPage() override;

    // Applies the performance mode: in CPU Saver and Ultra Saver the chorus,
    // width, dimension, delay and glass/glow controls are unavailable; in
    // Ultra Saver the reverb toggle and level knobs are dimmed and its Type
    // knob unavailable.
    void refreshAvailability();

    void paint (juce::Graphics&) override;
    void resized() override;

    PageKnob& getKnob (int index) const { return knobs[index]; }
    const juce::String& getKnobParameterId (int index) const { return knobs.parameterId (index); }
    int numKnobs() const noexcept { return knobs.size(); }
    juce::TextButton& getToggle (int section) noexcept { return toggles[(size_t) section]; }
    juce::Rectangle<int> getSection (int section) const noexcept { return sections[(size_t) section]; }

    // One refresh tick (what the timer does while the page is showing).
    void refreshPage() override;

private:
    void layoutSection (int section);

    pageframe::KnobSet knobs;
    std::array<juce::TextButton, numSections> toggles;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> buttonAttachments;
    std::array<juce::Rectangle<int>, numSections> sections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxPage)
};
