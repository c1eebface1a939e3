#pragma once

#include "editor/PageFrame.h"

#include <array>
#include <vector>

// The "Hidden Morph" page: the 24 tone-shaping controls in four sections
// (harmonic architecture, body spectrum, material character, surface and
// air), each with a small picture that drifts slowly with the page's phase.
class ZuzaduzIruAudioProcessorEditor::MorphPage : public pageframe::Page
{
public:
    explicit MorphPage (ZuzaduzIruAudioProcessor&);
    ~MorphPage() override;

    static constexpr int numSections = 4;
    static constexpr float driftWrap = 201.06194f; // 64 pi

    // The six values of a picture (raw parameters clamped to 0..1), in the
    // section's knob order.
    using Values = std::array<float, 6>;

    void paint (juce::Graphics&) override;
    void resized() override;

    float getDriftPhase() const noexcept { return driftPhase; }
    const pageframe::KnobSet& getKnobs() const noexcept { return knobs; }
    juce::Rectangle<int> getSection (int index) const { return sections[(size_t) index]; }
    Values sectionValues (int section) const;

    //==============================================================================
    // Picture geometry (message thread, no state), for painting and tests.

    // The panel above a section's knobs and the inner picture area within it.
    static juce::Rectangle<float> panelFor (juce::Rectangle<int> section) noexcept;
    static juce::Rectangle<float> innerOf (juce::Rectangle<float> panel) noexcept;

    struct HarmonicBar
    {
        float level;                  // 0.02 .. 1
        juce::Rectangle<float> bar;   // the bar; the glow is 2 wider on the left and 4 wider overall
    };
    // Harmonics 1 to 12 (fundamental, even, odd, tilt, inharmonic, focus).
    static std::array<HarmonicBar, 12> harmonicBars (const Values&, juce::Rectangle<float> inner, float phase);
    static float tiltFactor (float tilt, int harmonic) noexcept;

    // Grain dot centres of the material picture (round (34 grain) dots).
    static std::vector<juce::Point<float>> grainDots (const Values&, juce::Rectangle<float> inner, float phase);
    // Sparkle centres of the surface-and-air picture (round (12 (frost + shimmer + breath)) + 8 dots).
    static std::vector<juce::Point<float>> sparkleDots (const Values&, juce::Rectangle<float> inner, float phase);

private:
    // One visible tick: advance the drift, refresh the rings, repaint.
    void refreshPage() override;


    void paintHarmonics (juce::Graphics&, juce::Rectangle<float> inner, const Values&) const;
    void paintBody (juce::Graphics&, juce::Rectangle<float> inner, const Values&) const;
    void paintMaterial (juce::Graphics&, juce::Rectangle<float> inner, const Values&) const;
    void paintAir (juce::Graphics&, juce::Rectangle<float> inner, const Values&) const;

    float driftPhase = 0.0f;
    pageframe::KnobSet knobs;
    std::array<juce::Rectangle<int>, numSections> sections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorphPage)
};
