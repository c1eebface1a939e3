#pragma once

#include "editor/PluginEditor.h"
#include "editor/ValueReadout.h"

// The titled page knob: 276-degree arc, readout below it, optional step dots,
// and a ring that shows the live modulation offset. The owner attaches `slider`
// to a parameter with a SliderAttachment; the slider itself is invisible.
class ZuzaduzIruAudioProcessorEditor::PageKnob : public juce::Component
{
public:
    enum ValueFormat
    {
        percent = 0,
        semitones = 1,
        cents = 2,
        frequency = 3,
        time = 4,
        integer = 5,
        rate = 6,
        reverbType = 7,
        delayMode = 8,
        syncDivision = 9,
        sevenStepNamesA = 10,
        variation = 11,
        shape = 12,
        sevenStepNamesB = 13,
        signedPercent = 14,
        bipolarPercent = 15
    };

    PageKnob (const juce::String& title, juce::Colour colour, int format);
    ~PageKnob() override;

    juce::Slider& getSlider() noexcept { return slider; }
    const juce::String& getTitle() const noexcept { return title; }
    juce::Colour getColour() const noexcept { return colour; }
    int getFormat() const noexcept { return format; }
    juce::String getReadoutText() const { return valueLabel.getText(); }

    // Clamped to -1..1; repaints only when it moves by 0.0005 or more.
    void setModulationDisplay (float offset);
    float getModulationDisplay() const noexcept { return modulationDisplay; }

    // Where the value arc starts, as a proportion of the sweep: the middle for
    // a bipolar control, the bottom otherwise.
    float bipolarOrigin();

    // The readout wording of a plain value for a format kind.
    static juce::String formatValue (int format, double value);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void refreshReadout();

    juce::String title;
    juce::Colour colour;
    int format = percent;

public:
    FineDragSlider slider;

private:
    juce::Label titleLabel;
    juce::Label valueLabel;
    float modulationDisplay = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PageKnob)
};

// The main view's ring knob with a title above and no readout. Its sweep runs
// clockwise from just right of straight down round to just left of it, so the
// gap at the bottom tells the minimum from the maximum.
class ZuzaduzIruAudioProcessorEditor::SmallMacroKnob : public juce::Component
{
public:
    SmallMacroKnob (const juce::String& title, juce::Colour colour);
    ~SmallMacroKnob() override;

    static constexpr float sweepStart = 102.0f, sweepEnd = 438.0f; // degrees, y down
    static constexpr float titleFont = 12.0f;
    // Pointer angle for a proportion 0..1 of the range.
    static float angleFor (float proportion) noexcept { return sweepStart + (sweepEnd - sweepStart) * proportion; }
    // The tight box of the title text, in local coordinates.
    juce::Rectangle<float> titleBox() const;

    juce::Slider& getSlider() noexcept { return slider; }
    const juce::String& getTitle() const noexcept { return title; }
    juce::Colour getColour() const noexcept { return colour; }

    // Clamped to -1..1; repaints only when it moves by 0.0005 or more.
    void setModulationDisplay (float offset);
    float getModulationDisplay() const noexcept { return modulationDisplay; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::String title;
    juce::Colour colour;

public:
    FineDragSlider slider;

private:
    juce::Label titleLabel;
    float modulationDisplay = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SmallMacroKnob)
};
