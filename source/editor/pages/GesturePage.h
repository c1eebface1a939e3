#pragma once

#include "editor/PageFrame.h"

#include <array>

// The "Engine" page: sub, the two core oscillators, punch and mono behaviour
// and the mix stage, each section with an animated picture above its knobs.
class ZuzaduzIruAudioProcessorEditor::GesturePage : public pageframe::Page
{
public:
    explicit GesturePage (ZuzaduzIruAudioProcessor&);
    ~GesturePage() override;

    // Sections in paint order.
    enum Section { subCore = 0, kyrOsc, forceOsc, punchMono, mixDrive, numSections };

    void paint (juce::Graphics&) override;
    void resized() override;

    const pageframe::KnobSet& getKnobs() const noexcept { return knobs; }
    juce::Rectangle<int> getSection (int index) const { return sections[(size_t) index]; }
    // The picture panel of a section rectangle (empty when too small).
    static juce::Rectangle<float> picturePanel (juce::Rectangle<int> section) noexcept;

private:
    void refreshPage() override;
    float value (const char* id, float fallback) const;

    pageframe::KnobSet knobs;
    std::array<juce::Rectangle<int>, numSections> sections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GesturePage)
};
