#pragma once

#include "editor/PageFrame.h"

#include <array>
#include <vector>

// The "Hidden Legacy" page: the 24 ensemble controls of the bass section in
// four sections (section structure, player variation, stereo seating,
// cohesion and layers), each with a picture driven by the wall clock.
class ZuzaduzIruAudioProcessorEditor::EnvPage : public pageframe::Page
{
public:
    explicit EnvPage (ZuzaduzIruAudioProcessor&);
    ~EnvPage() override;

    static constexpr int numSections = 4;

    // The six raw values of a picture, in the section's knob order.
    using Values = std::array<float, 6>;
    using Polyline = std::vector<juce::Point<float>>;

    void paint (juce::Graphics&) override;
    void resized() override;

    const pageframe::KnobSet& getKnobs() const noexcept { return knobs; }
    juce::Rectangle<int> getSection (int index) const { return sections[(size_t) index]; }
    Values sectionValues (int section) const;

    //==============================================================================
    // Picture geometry (no state), for painting and tests; t in seconds.

    // The 92-unit panel above a section's knobs and the picture area inside it.
    static juce::Rectangle<float> panelFor (juce::Rectangle<int> section) noexcept;
    static juce::Rectangle<float> innerOf (juce::Rectangle<float> panel) noexcept;

    // Lines per register row: round ((0.65 row + 0.35) * 5 size) + 1.
    static int registerLineCount (float sectionSize, float rowValue) noexcept;
    // The register lines of row r (0 HIGH, 1 MID, 2 LOW).
    static std::vector<Polyline> registerLines (const Values&, int row, juce::Rectangle<float> inner, double t);
    // The eight player lines.
    static std::vector<Polyline> playerLines (const Values&, juce::Rectangle<float> inner, double t);
    // The twelve seats: centre and depth scale X (diameter 3.2 X + 3).
    struct Seat
    {
        juce::Point<float> centre;
        float depthScale;
    };
    static std::array<Seat, 12> seats (const Values&, juce::Rectangle<float> inner);
    // The three layer lines (foundation, resonance, air).
    static Polyline layerLine (const Values&, int layer, juce::Rectangle<float> inner, double t);
    // The cohesion bars (none at cohesion 0.05 or less, or when the area is 22 or less high).
    static std::vector<juce::Rectangle<float>> cohesionBars (float cohesion, juce::Rectangle<float> inner);

private:
    void refreshPage() override;

    void paintStructure (juce::Graphics&, juce::Rectangle<float> panel, const Values&, double t) const;
    void paintVariation (juce::Graphics&, juce::Rectangle<float> panel, const Values&, double t) const;
    void paintSeating (juce::Graphics&, juce::Rectangle<float> panel, const Values&) const;
    void paintLayers (juce::Graphics&, juce::Rectangle<float> panel, const Values&, double t) const;

    pageframe::KnobSet knobs;
    std::array<juce::Rectangle<int>, numSections> sections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvPage)
};
