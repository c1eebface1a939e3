#pragma once

#include "editor/PluginEditor.h"

#include <optional>

// The animated core between the orbs: selects the core model (slider 0..6)
// and pictures the macro and effect state. Animates every 33 ms while showing.
class ZuzaduzIruAudioProcessorEditor::VisionCore : public juce::Component,
                                                   private juce::Timer
{
public:
    explicit VisionCore (ZuzaduzIruAudioProcessor&);
    ~VisionCore() override;

    juce::Slider& getSlider() noexcept { return slider; }
    float getPhase() const noexcept { return phase; }
    // The selected core 0..6.
    int getCoreIndex() const noexcept;
    juce::String getCoreNameText() const { return coreNameLabel.getText(); }

    static juce::String coreName (int index);
    static juce::Colour coreColour (int index);

    // One animation step (what the 33 ms timer does while the core is showing).
    void advanceAnimation();

    // The three palette colours from the current parameter values.
    struct Palette { juce::Colour p1, p2, p3; };
    Palette computePalette() const;

    // Where the painting puts its texts and its pointer, in local coordinates
    // (tight boxes around the texts).
    juce::Rectangle<float> markerLabelBox (int i) const;
    juce::Rectangle<float> coreNameBox() const;
    juce::Rectangle<float> titleBox() const;
    juce::Line<float> pointerLine() const;
    // Sets the animation clock (for pictures of a given moment).
    void setPhase (float newPhase) { phase = newPhase; repaint(); }

    static constexpr float markerFont = 12.5f, selectedMarkerFont = 13.5f;

    void paint (juce::Graphics&) override;
    void resized() override;
    bool hitTest (int x, int y) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    float discRadius() const noexcept;

    void timerCallback() override;
    void applyPointer (juce::Point<float> position);
    void setCore (int index);
    void refreshCoreName();

    ZuzaduzIruAudioProcessor& processor;
    float phase = 0.0f;

public:
    juce::Slider slider;

private:
    // Open from press to release, so a click or drag is one host gesture
    // (declared after the slider, so it closes before the slider goes).
    HandGesture gesture;

private:
    juce::Label titleLabel;
    juce::Label coreNameLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VisionCore)
};
