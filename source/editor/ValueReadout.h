#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

// One host gesture for a control that moves its slider itself (the orbs and
// the core): open from press to release. A double-click returns the slider to
// its default inside the press's own gesture, or in one of its own.
class HandGesture
{
public:
    void begin (juce::Slider& slider)
    {
        open.reset();
        open.emplace (slider);
    }
    void end() { open.reset(); }

    void returnToDefault (juce::Slider& slider)
    {
        if (! slider.isDoubleClickReturnEnabled())
            return;
        std::optional<juce::Slider::ScopedDragNotification> own;
        if (! open.has_value())
            own.emplace (slider);
        slider.setValue (slider.getDoubleClickReturnValue(), juce::sendNotificationSync);
    }

private:
    std::optional<juce::Slider::ScopedDragNotification> open;
};

// The slider every knob, orb and the core wrap. A drag with Shift or
// Ctrl/Cmd held moves the value ten times more finely; releasing the key
// carries on from where the fine drag left the value.
class FineDragSlider : public juce::Slider
{
public:
    FineDragSlider();

    static constexpr float fineFactor = 0.1f;
    static bool isFineDrag (const juce::ModifierKeys& mods) noexcept
    {
        return mods.isShiftDown() || mods.isCommandDown() || mods.isCtrlDown();
    }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    // Back to the default inside the press's own host gesture (the framework
    // would open a second one within it).
    void mouseDoubleClick (const juce::MouseEvent&) override;

private:
    juce::Point<float> lastPosition, effectivePosition;
};

// A small caption that shows the full name and the host's text of the
// parameter under the hand, while the pointer hovers or drags its control.
// The editor adds it above every main-view child and registers each control.
// It listens to the controls' mouse events with its own mouse callbacks and
// takes none of its own.
class ValueReadout : public juce::Component,
                     private juce::Slider::Listener
{
public:
    ValueReadout();
    ~ValueReadout() override;

    // `area` receives the pointer (its children included); `slider` is bound to
    // `parameter`; the caption is centred on `anchor` in the parent's units.
    void watch (juce::Component& area, juce::Slider& slider, juce::RangedAudioParameter& parameter,
                juce::Point<int> anchor);

    // The caption of a parameter at a normalised value: "<name>: <text>[ <unit>]",
    // in the host's words.
    static juce::String captionFor (const juce::RangedAudioParameter&, float normalised);

    juce::String getText() const { return text; }
    int getWatchedIndex() const noexcept { return current; }

    void showFor (int index);
    void hideReadout();

    void paint (juce::Graphics&) override;

    static constexpr float fontHeight = 13.0f;

private:
    struct Watched
    {
        juce::Component* area;
        juce::Slider* slider;
        juce::RangedAudioParameter* parameter;
        juce::Point<int> anchor;
    };

    int indexOf (const juce::MouseEvent&) const;
    void refresh();
    void sliderValueChanged (juce::Slider*) override;

public:
    // The watched controls' mouse events (the readout takes none of its own).
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:

    std::vector<Watched> watched;
    int current = -1;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueReadout)
};
