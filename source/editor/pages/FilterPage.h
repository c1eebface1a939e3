#pragma once

#include "editor/EnvelopeGraph.h"
#include "editor/PageFrame.h"

#include <array>
#include <memory>
#include <vector>

// The "Filter" page: both filters with their response displays (drag to set
// cutoff across and resonance up and down), the filter envelope graph and the
// animated spectral character picture.
class ZuzaduzIruAudioProcessorEditor::FilterPage : public pageframe::Page
{
public:
    explicit FilterPage (ZuzaduzIruAudioProcessor&);
    ~FilterPage() override;

    static constexpr int numSections = 4; // FILTER ONE, FILTER TWO, FILTER ENVELOPE, SPECTRAL CHARACTER
    static constexpr int numCombos = 7;   // model, mode, slope of each filter; routing

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    const pageframe::KnobSet& getKnobs() const noexcept { return knobs; }
    EnvelopeGraph& getGraph() noexcept { return graph; }
    juce::ComboBox& getCombo (int index) { return combos[(size_t) index]; }
    juce::TextButton& getToggle (int index) { return toggles[(size_t) index]; }
    static juce::String getComboParameterId (int index);
    static juce::String getToggleParameterId (int index);
    juce::Rectangle<int> getSection (int index) const { return sections[(size_t) index]; }
    // 0, 1: the response displays of filter one and two; 2: the spectral picture.
    juce::Rectangle<int> getDisplay (int index) const { return displays[(size_t) index]; }
    // The drag area of a response display.
    static juce::Rectangle<float> plotOf (juce::Rectangle<int> display) noexcept;

    bool isHovering() const noexcept { return hovering; }
    bool isDragging() const noexcept { return dragging; }
    int getDraggedFilter() const noexcept { return draggedFilter; }

private:
    void refreshPage() override;
    float value (const char* id, float fallback) const;
    void paintResponse (juce::Graphics&, int filter) const;
    void paintSpectral (juce::Graphics&) const;
    int filterAt (juce::Point<float>) const noexcept;
    void updateHover (juce::Point<float>);
    void applyDrag (juce::Point<float>);
    void endDrag();

    using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    pageframe::KnobSet knobs;
    EnvelopeGraph graph;
    std::array<juce::ComboBox, numCombos> combos;
    std::array<juce::TextButton, 2> toggles;
    std::vector<std::unique_ptr<ComboBoxAttachment>> comboAttachments;
    std::vector<std::unique_ptr<ButtonAttachment>> buttonAttachments;
    std::array<juce::Rectangle<int>, numSections> sections;
    std::array<juce::Rectangle<int>, 3> displays;

    bool hovering = false;
    bool dragging = false;
    int draggedFilter = -1;
    juce::RangedAudioParameter* heldCutoff = nullptr;
    juce::RangedAudioParameter* heldResonance = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterPage)
};
