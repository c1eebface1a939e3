#pragma once

#include "editor/Knobs.h"
#include "editor/PageFrame.h"
#include "editor/PluginEditor.h"

#include <array>
#include <memory>
#include <vector>

// "Motion": the three LFOs and two random sources. Each LFO shows a preview of
// its shape drawn with the source's own shape, bend, bias and smoothing rules
// and a marker at its live phase; each random source shows a scrolling trace
// of its recent output. A switched-off source's controls are dimmed.
class ZuzaduzIruAudioProcessorEditor::LfoPage : public pageframe::Page
{
public:
    static constexpr int numLfos = 3;
    static constexpr int numRandoms = 2;
    static constexpr int historyLength = 96;
    static constexpr int curvePoints = 192;

    // Knob positions in the knob table (table order).
    struct LfoKnobs { int rate, sync, depth, phase, smooth, bend, bias; }; // sync -1 for LFO 3
    struct RandomKnobs { int rate, depth, smooth, bias; };
    static constexpr LfoKnobs lfoKnobs[numLfos] { { 0, 1, 2, 3, 4, 5, 6 }, { 7, 8, 9, 10, 11, 12, 13 },
                                                  { 14, -1, 15, 16, 17, 18, 19 } };
    static constexpr RandomKnobs randomKnobs[numRandoms] { { 20, 21, 22, 23 }, { 24, 25, 26, 27 } };

    static const std::array<pageframe::KnobRow, 28>& knobRows();
    static const char* const shapeParameterIds[numLfos];
    static const char* const toggleParameterIds[numLfos + numRandoms];

    // What a shape preview is drawn from (knob values clamped to 0..1).
    struct PreviewSettings
    {
        int shape = 0;
        float phase = 0.0f, smooth = 0.0f, bend = 0.5f, bias = 0.5f, depth = 1.0f;
    };

    // The LFO's shaped value at cycle position x (the source's wave rules).
    static float shapeAt (int shape, double x, float bend, float bias) noexcept;
    // The preview's 192 curve values (u = j / 191), smoothed point by point and
    // scaled by depth; the curve is drawn at yc - value * Ph * 0.43.
    static std::array<float, curvePoints> previewCurve (const PreviewSettings&) noexcept;
    // The live marker's value (unsmoothed, scaled by depth) at a live phase.
    static float markerValue (const PreviewSettings&, float livePhase) noexcept;

    explicit LfoPage (ZuzaduzIruAudioProcessor&);
    ~LfoPage() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    PageKnob& getKnob (int index) const { return knobs[index]; }
    const juce::String& getKnobParameterId (int index) const { return knobs.parameterId (index); }
    int numKnobs() const noexcept { return knobs.size(); }
    juce::ComboBox& getShapeCombo (int lfo) noexcept { return shapeCombos[(size_t) lfo]; }
    // 0..2 the LFOs, 3..4 the random sources.
    juce::TextButton& getToggle (int source) noexcept { return toggles[(size_t) source]; }
    const std::array<float, historyLength>& getHistory (int random) const noexcept { return histories[(size_t) random]; }
    juce::Rectangle<int> getPreviewArea (int lfo) const noexcept { return previews[(size_t) lfo]; }
    juce::Rectangle<int> getTraceArea (int random) const noexcept { return traces[(size_t) random]; }
    juce::Rectangle<int> getSection (int index) const noexcept { return sections[(size_t) index]; }

    // The settings of LFO `lfo`'s preview as the knobs and combo show them.
    PreviewSettings previewSettingsFor (int lfo) const;

    // One refresh tick (what the timer does while the page is showing).
    void refreshPage() override;

private:
    void layoutLfoTop (int lfo);
    void layoutLfo3();
    void layoutRandom (int random, juce::Rectangle<int> area);
    void paintPreview (juce::Graphics&, int lfo);
    void paintTrace (juce::Graphics&, int random);

    pageframe::KnobSet knobs;
    std::array<juce::ComboBox, numLfos> shapeCombos;
    std::array<juce::TextButton, numLfos + numRandoms> toggles;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>> comboAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> buttonAttachments;

    std::array<juce::Rectangle<int>, 4> sections;
    std::array<juce::Rectangle<int>, numLfos> previews;
    std::array<juce::Rectangle<int>, 2> rightKnobAreas;   // LFO 1 and 2
    std::array<juce::Rectangle<int>, numRandoms> randomAreas;
    std::array<juce::Rectangle<int>, numRandoms> traces;

    std::array<std::array<float, historyLength>, numRandoms> histories {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoPage)
};
