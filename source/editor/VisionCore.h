#pragma once

#include "editor/PluginEditor.h"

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

    void paint (juce::Graphics&) override;
    void resized() override;
    bool hitTest (int x, int y) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    void timerCallback() override;
    void applyPointer (juce::Point<float> position);
    void setCore (int index);
    void refreshCoreName();

    ZuzaduzIruAudioProcessor& processor;
    float phase = 0.0f;

public:
    juce::Slider slider;

private:
    juce::Label titleLabel;
    juce::Label coreNameLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VisionCore)
};
