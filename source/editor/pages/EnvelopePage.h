#pragma once

#include "editor/EnvelopeGraph.h"
#include "editor/PageFrame.h"

#include <array>
#include <memory>

// The "Env" page: the amp, punch, body and growl envelopes, each an
// interactive graph above a row of six knobs.
class ZuzaduzIruAudioProcessorEditor::EnvelopePage : public pageframe::Page
{
public:
    explicit EnvelopePage (ZuzaduzIruAudioProcessor&);
    ~EnvelopePage() override;

    static constexpr int numSections = 4;

    void paint (juce::Graphics&) override;
    void resized() override;

    EnvelopeGraph& getGraph (int index) const { return *graphs[(size_t) index]; }
    const pageframe::KnobSet& getKnobs() const noexcept { return knobs; }
    juce::Rectangle<int> getSection (int index) const { return sections[(size_t) index]; }

private:
    void refreshPage() override;

    std::array<std::unique_ptr<EnvelopeGraph>, numSections> graphs;
    pageframe::KnobSet knobs;
    std::array<juce::Rectangle<int>, numSections> sections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvelopePage)
};
