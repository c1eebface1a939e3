#pragma once

#include "editor/PluginEditor.h"
#include "editor/ValueReadout.h"

#include <optional>

// Seven-position selector drawn as a glowing orb ("DEPTH" and "FORCE" in the
// main view). The editor attaches `slider` (0..1, steps of 1/6); the orb turns
// clicks, drags and wheel steps into slider values.
class ZuzaduzIruAudioProcessorEditor::MacroOrb : public juce::Component
{
public:
    MacroOrb (const juce::String& title, juce::Colour colour);
    ~MacroOrb() override;

    juce::Slider& getSlider() noexcept { return slider; }
    const juce::String& getTitle() const noexcept { return title; }
    bool isStepped() const noexcept { return stepped; }

    // Current position 0..6 (6 v rounded, halves to even).
    int getPosition() const noexcept;
    static juce::String positionName (const juce::String& title, int position);
    static juce::Colour positionColour (const juce::String& title, int position);

    // Centre of the disc in local coordinates (the slider's centre).
    juce::Point<float> getDiscCentre() const noexcept;

    // Pointer angle in degrees 0..360 (positive x axis, y down) to a position,
    // given the current one. Shared with the core.
    static int sweepTarget (float angleDegrees, int current, bool hysteresisSteps);
    static bool isInGap (float angleDegrees) noexcept { return angleDegrees > 56.0f && angleDegrees < 124.0f; }
    static float sweepProportion (float angleDegrees) noexcept;

    // Where the painting puts its texts and its pointer, in local coordinates:
    // the tight box of position i's name on the rim, of the selected position's
    // name under the title, of the title, and the pointer's centre line.
    juce::Rectangle<float> markerLabelBox (int i) const;
    juce::Rectangle<float> positionNameBox() const;
    juce::Rectangle<float> titleBox() const;
    juce::Line<float> pointerLine() const;

    static constexpr float markerFont = 12.5f, selectedMarkerFont = 13.5f, titleFont = 28.0f, nameFont = 14.0f;

    void paint (juce::Graphics&) override;
    void resized() override;
    bool hitTest (int x, int y) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    void applyPointer (juce::Point<float> position);
    float discRadius() const noexcept;
    float angleOfPosition (int position) const noexcept { return 124.0f + 292.0f * (float) position / 6.0f; }


    juce::String title;
    juce::Colour colour;
    bool stepped = false;

public:
    FineDragSlider slider;

private:
    // Open from press to release, so a click or drag is one host gesture
    // (declared after the slider, so it closes before the slider goes).
    HandGesture gesture;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacroOrb)
};
