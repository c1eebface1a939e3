#pragma once

#include "editor/EnvelopeGraph.h"
#include "editor/Knobs.h"
#include "editor/PageFrame.h"
#include "editor/PluginEditor.h"

#include <array>
#include <memory>
#include <vector>

// "Motion Env": the four assignable motion envelopes, each an envelope graph
// with a live dot above a row of six knobs, with an on/off toggle in the
// section header. A switched-off envelope's graph and knobs are dimmed.
class ZuzaduzIruAudioProcessorEditor::MotionEnvelopePage : public pageframe::Page
{
public:
    static constexpr int numEnvelopes = 4;
    static constexpr int knobsPerEnvelope = 6;

    struct EnvelopeLayout
    {
        const char* title;
        juce::uint32 accent;
        juce::uint32 curveAccent;
        juce::uint32 velocityAccent;
    };
    static const std::array<EnvelopeLayout, numEnvelopes>& envelopeLayouts();
    // 24 knobs: envelope N's six ("Attack" .. "Velocity") at 6 (N - 1) .. 6 N - 1.
    static const std::array<pageframe::KnobRow, numEnvelopes * knobsPerEnvelope>& knobRows();
    static juce::String toggleParameterId (int envelope); // "modEnv1Enabled" ...

    explicit MotionEnvelopePage (ZuzaduzIruAudioProcessor&);
    ~MotionEnvelopePage() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    EnvelopeGraph& getGraph (int envelope) noexcept { return *graphs[(size_t) envelope]; }
    juce::TextButton& getToggle (int envelope) noexcept { return toggles[(size_t) envelope]; }
    PageKnob& getKnob (int index) const { return knobs[index]; }
    const juce::String& getKnobParameterId (int index) const { return knobs.parameterId (index); }
    int numKnobs() const noexcept { return knobs.size(); }
    juce::Rectangle<int> getSection (int envelope) const noexcept { return sections[(size_t) envelope]; }

    // One refresh tick (what the timer does while the page is showing).
    void refreshPage() override;

private:
    std::array<std::unique_ptr<EnvelopeGraph>, numEnvelopes> graphs;
    std::array<juce::TextButton, numEnvelopes> toggles;
    pageframe::KnobSet knobs;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> buttonAttachments;
    std::array<juce::Rectangle<int>, numEnvelopes> sections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MotionEnvelopePage)
};
