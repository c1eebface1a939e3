#pragma once

#include "editor/PluginEditor.h"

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

    void paint (juce::Graphics&) override;
    void resized() override;
    bool hitTest (int x, int y) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    void applyPointer (juce::Point<float> position);

    juce::String title;
    juce::Colour colour;
    bool stepped = false;

public:
    juce::Slider slider;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacroOrb)
};
