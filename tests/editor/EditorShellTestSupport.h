/*
 * Shared helpers for the editor tests. They pump the message loop so timers and asynchronous
 * updates run, read the processor's parameters and the editor's buttons, and build synthetic mouse
 * and wheel events. EditorFixture opens one visible editor on a Player's processor for each test
 * and destroys it in TearDown.
 */
#pragma once

#include "editor/AboutOverlay.h"
#include "editor/Knobs.h"
#include "editor/LookAndFeels.h"
#include "editor/MacroOrb.h"
#include "editor/PluginEditor.h"
#include "editor/VisionCore.h"
#include "processor/ParameterTable.h"
#include "processor/PluginProcessor.h"
#include "support/Player.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace editortest
{
using Editor = ZuzaduzIruAudioProcessorEditor;

inline void pumpMessages (int milliseconds)
{
    // Blocks the calling thread for the given time while dispatching queued messages; tests call
    // it after clicks so asynchronous callbacks land before they check.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Every parameter's normalised value, in creation order.
inline std::vector<float> allParameterValues (ZuzaduzIruAudioProcessor& p)
{
    std::vector<float> values;
    // Indices that resolve to no parameter are skipped, so the vector can be shorter than
    // kNumParameters; tests only compare whole vectors taken before and after an action.
    for (int i = 0; i < durovar::kNumParameters; ++i)
        if (auto* param = p.getParameterByIndex (i))
            values.push_back (param->getValue());
    return values;
}

inline juce::TextButton* findButton (juce::Component& parent, const juce::String& text)
{
    // Only direct children are searched, and the first button whose text matches exactly wins.
    for (auto* child : parent.getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*> (child))
            if (b->getButtonText() == text)
                return b;
    return nullptr;
}

inline juce::MouseEvent mouseEventAt (juce::Component& target, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    // The target is both the event and the originating component, position doubles as the
    // mouse-down position, with no modifiers and a click count of 1.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys(),
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &target, &target, now, position, now, 1, false);
}

inline juce::MouseWheelDetails wheel (float dx, float dy)
{
    juce::MouseWheelDetails w;
    w.deltaX = dx;
    w.deltaY = dy;
    w.isReversed = false;
    w.isSmooth = false;
    w.isInertial = false;
    return w;
}

// Point at `degrees` (from the positive x axis, y down) and `radius` from `centre`.
inline juce::Point<float> atAngle (juce::Point<float> centre, float degrees, float radius)
{
    // With y pointing down, 90 degrees lies straight below the centre: centre (0, 0), 90 degrees
    // and radius 10 give about (0, 10).
    const float a = degrees * juce::MathConstants<float>::pi / 180.0f;
    return { centre.x + radius * std::cos (a), centre.y + radius * std::sin (a) };
}

// A processor that renders audio and one open editor.
class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor = std::make_unique<Editor> (player.processor());
        editor->setVisible (true);
    }
    // Resetting here destroys the editor while the processor it watches still exists.
    void TearDown() override { editor.reset(); }

    ZuzaduzIruAudioProcessor& processor() { return player.processor(); }
    juce::TextButton& button (const juce::String& text)
    {
        auto* b = findButton (*editor, text);
        // Throwing makes a missing button fail the test with its label instead of dereferencing
        // null.
        if (b == nullptr)
            throw std::runtime_error (("no button " + text).toStdString());
        return *b;
    }
    float parameter (const char* id) { return processor().readParameter (id, -1.0f); }

    durovar::test::Player player;
    std::unique_ptr<Editor> editor;
};
} // namespace editortest
