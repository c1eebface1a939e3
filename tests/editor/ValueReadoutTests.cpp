// Values where the hand is: the readout over the main view's controls, the
// double-click default, fine drags and the host gestures every edit makes.

#include "EditorShellTestSupport.h"

#include <vector>

using namespace editortest;

namespace
{
// Builds a mouse event from the main mouse source with default pressure, orientation, rotation and
// tilt, so a component's handlers can be called directly with no window routing events. Event and
// press times are both now. downAt is the press point a drag measures from, so a drag's distance
// is position minus downAt, and clicks is the click count the handlers see.
juce::MouseEvent pointerEvent (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods,
                               juce::Point<float> downAt, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &target, &target, now, downAt, now, clicks, false);
}

// A plain left press and the same press with Shift or Ctrl held; the fine-drag test compares all
// three.
const juce::ModifierKeys kLeft (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys kShiftLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys kCtrlLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);

// Everything the processor tells a host, in order: 'b'egin, 'v'alue, 'e'nd.
struct HostLog : public juce::AudioProcessorListener
{
    // Logs each value change as 'v' with its parameter index. The new value is dropped, since the
    // checks only look at order and pairing.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { events.push_back ({ 'v', index }); }
    // Whole-processor changes carry no parameter index and are not logged.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.push_back ({ 'b', index }); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.push_back ({ 'e', index }); }

    // Every value change lies inside one begin/end pair of its own parameter,
    // pairs never nest, and there is at least one change.
    ::testing::AssertionResult pairedGestures (int index) const
    {
        // A single pass with a small state machine: open marks a pending begin and values counts
        // changes inside pairs. b,v,v,e,b,v,e passes with values 3; v,b,e fails at its first
        // entry, and b,b fails as nested.
        bool open = false;
        int values = 0;
        for (auto [kind, i] : events)
        {
            // One event for another parameter fails at once, so an edit that also touches a second
            // parameter is caught.
            if (i != index)
                return ::testing::AssertionFailure() << "event for parameter " << i;
            if (kind == 'b')
            {
                if (open)
                    return ::testing::AssertionFailure() << "nested begin";
                open = true;
            }
            else if (kind == 'e')
            {
                if (! open)
                    return ::testing::AssertionFailure() << "end without begin";
                open = false;
            }
            else if (! open)
                return ::testing::AssertionFailure() << "value outside a gesture";
            else
                ++values;
        }
        // A trailing begin (b,v) fails here, and a log holding only b,e pairs fails on the zero
        // count.
        if (open)
            return ::testing::AssertionFailure() << "gesture left open";
        if (values == 0)
            return ::testing::AssertionFailure() << "no value sent";
        return ::testing::AssertionSuccess();
    }

    // Filled in arrival order; the tests read it only after removing the listener.
    std::vector<std::pair<char, int>> events;
};

class ReadoutFixture : public EditorFixture
{
protected:
    // Looks the parameter up by id in the processor's value tree state; every id used in these
    // tests is expected to exist there.
    juce::RangedAudioParameter& param (const char* id) { return *processor().getValueTreeState().getParameter (id); }

    // Finds the parameter's position in the processor's list by pointer identity, which is the
    // index listeners receive. It returns -1 if absent, and any logged event then fails
    // pairedGestures.
    int indexOf (const char* id)
    {
        const auto& all = processor().getParameters();
        for (int i = 0; i < all.size(); ++i)
            if (all[i] == &param (id))
                return i;
        return -1;
    }

    // The main-view controls with their parameters.
    struct Control
    {
        // The component that takes the mouse events; for macro knobs it is the inner slider, not
        // the knob.
        juce::Component* area;
        const char* id;
    };
    // Pairs the two orbs, the core and the output slider with their ids, then each macro knob in
    // index order. knobIds must follow getMacroKnob's order and hold at least numMacroKnobs
    // entries.
    std::vector<Control> controls()
    {
        static const char* const knobIds[] = { "gestureBloomTime", "mainDynamics", "mainDensity", "mainSpread", "mainTension",
                                               "mainBrightness", "gestureHarmonicExcitation", "envAmpDecay", "envAmpSustain",
                                               "mainRelease", "gestureWidth", "reverbAmount", "mainAttack" };
        std::vector<Control> list { { &editor->getDepthOrb(), "mainGesture" },
                                    { &editor->getForceOrb(), "mainField" },
                                    { &editor->getVisionCore(), "mainKyrCore" },
                                    { &editor->getOutputSlider(), "output" } };
        for (int i = 0; i < Editor::numMacroKnobs; ++i)
            list.push_back ({ &editor->getMacroKnob (i).getSlider(), knobIds[i] });
        return list;
    }

    ValueReadout& readout() { return editor->getValueReadout(); }
};
} // namespace

//==============================================================================
TEST_F (ReadoutFixture, HoverShowsTheHostsNameAndTextForEveryControl)
{
    // Nothing has been hovered yet, so the readout starts hidden.
    EXPECT_FALSE (readout().isVisible());
    // Every control is tried at both ends of its range and at one interior point: set the value,
    // let the editor catch up, hover its centre, then leave.
    for (auto& control : controls())
        for (float normalised : { 0.0f, 0.37f, 1.0f })
        {
            auto& p = param (control.id);
            p.setValueNotifyingHost (normalised);
            // Lets queued updates reach the editor before the hover reads the value.
            pumpMessages (2);
            const auto centre = control.area->getLocalBounds().getCentre().toFloat();
            readout().mouseEnter (pointerEvent (*control.area, centre, {}, centre));

            // The expected text comes from the parameter itself: name, colon, host text and, only
            // when a unit exists, a space and the unit.
            const auto hostText = p.getText (p.getValue(), 1024);
            const auto unit = p.getLabel();
            EXPECT_TRUE (readout().isVisible()) << control.id;
            EXPECT_EQ (readout().getText(), p.getName (64) + ": " + hostText + (unit.isNotEmpty() ? " " + unit : ""))
                << control.id << " at " << normalised;

            // Leaving with no button held hides the readout again.
            readout().mouseExit (pointerEvent (*control.area, { -5.0f, -5.0f }, {}, centre));
            EXPECT_FALSE (readout().isVisible()) << control.id;
        }

    // The short labels read as the host's full names.
    auto& kyr = editor->getMacroKnob (4);
    // Knob 4 shows a short title, but the readout must use the parameter's full host name.
    ASSERT_EQ (kyr.getTitle(), "KYR");
    param ("mainTension").setValueNotifyingHost (0.5f);
    readout().mouseEnter (pointerEvent (kyr.getSlider(), { 10.0f, 10.0f }, {}, { 10.0f, 10.0f }));
    // At 0.5 the text is that host name followed by the host's three-decimal value, with no unit.
    EXPECT_EQ (readout().getText(), "Ziv Tension: 0.500");
    // Hidden directly so the readout is not left showing.
    readout().hideReadout();
}

TEST_F (ReadoutFixture, ReadoutFollowsADragAndStaysUntilItEnds)
{
    auto& slider = editor->getMacroKnob (0).getSlider();
    auto& p = param ("gestureBloomTime");
    p.setValueNotifyingHost (0.2f);
    const juce::Point<float> start (30.0f, 30.0f);

    // The readout and the slider are each handed the press and the drag, since no window routes
    // events here.
    readout().mouseDown (pointerEvent (slider, start, kLeft, start));
    slider.mouseDown (pointerEvent (slider, start, kLeft, start));
    // A 60-pixel upward drag from the press point, enough to move the value off 0.2.
    const auto far = start.translated (0.0f, -60.0f);
    slider.mouseDrag (pointerEvent (slider, far, kLeft, start));
    readout().mouseDrag (pointerEvent (slider, far, kLeft, start));
    EXPECT_TRUE (readout().isVisible());
    // While dragging, the text tracks the live value under the knob's host name.
    EXPECT_EQ (readout().getText(), "Glide Time: " + p.getText (p.getValue(), 1024));
    EXPECT_NE (p.getValue(), 0.2f);

    // Leaving the knob while the button is held keeps it; the release ends it.
    readout().mouseExit (pointerEvent (slider, { -300.0f, -300.0f }, kLeft, start));
    // Leaving with the left button still held must not hide it.
    EXPECT_TRUE (readout().isVisible());
    // Release events carry no modifiers; once the readout sees the release it hides, even with the
    // pointer far outside the slider.
    slider.mouseUp (pointerEvent (slider, { -300.0f, -300.0f }, {}, start));
    readout().mouseUp (pointerEvent (slider, { -300.0f, -300.0f }, {}, start));
    EXPECT_FALSE (readout().isVisible());
}

TEST_F (ReadoutFixture, DoubleClickReturnsEachControlToItsDefault)
{
    for (auto& control : controls())
    {
        auto& p = param (control.id);
        // Moves to whichever end is farther from the default: a default below 0.5 goes to 1,
        // otherwise to 0.
        p.setValueNotifyingHost (p.getDefaultValue() < 0.5f ? 1.0f : 0.0f);
        pumpMessages (2);
        // Stops here if the value did not move, since a reset would then prove nothing.
        ASSERT_NE (p.getValue(), p.getDefaultValue()) << control.id;

        HostLog log;
        // Attached only around the clicks, so the value set above is not logged.
        processor().addListener (&log);
        // A double-click as the window delivers it: press, release, press,
        // double-click, release. The orbs and the core take the first press as
        // a selection, so it lands near their centre where presses do nothing.
        auto* area = control.area;
        const auto centre = area->getLocalBounds().getCentre().toFloat();
        // MacroOrbs are pressed at their disc centre; every other control at the centre of its
        // bounds.
        const auto at = dynamic_cast<Editor::MacroOrb*> (area) != nullptr
                            ? static_cast<Editor::MacroOrb*> (area)->getDiscCentre()
                            : centre;
        // The second press carries click count 2, as the window would report it.
        area->mouseDown (pointerEvent (*area, at, kLeft, at, 1));
        area->mouseUp (pointerEvent (*area, at, {}, at, 1));
        area->mouseDown (pointerEvent (*area, at, kLeft, at, 2));
        area->mouseDoubleClick (pointerEvent (*area, at, kLeft, at, 2));
        area->mouseUp (pointerEvent (*area, at, {}, at, 2));
        processor().removeListener (&log);

        // The value must land on the parameter's normalised default.
        EXPECT_NEAR (p.getValue(), p.getDefaultValue(), 1.0e-6f) << control.id;
        // The reset must reach the host as begin, value and end on that parameter alone.
        EXPECT_TRUE (log.pairedGestures (indexOf (control.id))) << control.id;
    }
}

TEST_F (ReadoutFixture, ShiftOrCtrlDragsTenTimesFiner)
{
    auto& slider = editor->getMacroKnob (4).getSlider();
    auto& p = param ("mainTension");
    // Each run resets to 0.5, presses at (30, 30), moves up in ten equal steps totalling pixels,
    // releases without modifiers and returns how far the value rose.
    auto dragBy = [&] (juce::ModifierKeys mods, float pixels)
    {
        p.setValueNotifyingHost (0.5f);
        const juce::Point<float> start (30.0f, 30.0f);
        slider.mouseDown (pointerEvent (slider, start, mods, start));
        for (int step = 1; step <= 10; ++step)
            slider.mouseDrag (pointerEvent (slider, start.translated (0.0f, -pixels * (float) step / 10.0f), mods, start));
        slider.mouseUp (pointerEvent (slider, start.translated (0.0f, -pixels), {}, start));
        return p.getValue() - 0.5f;
    };

    const float coarse = dragBy (kLeft, 50.0f);
    const float shift = dragBy (kShiftLeft, 50.0f);
    const float ctrl = dragBy (kCtrlLeft, 50.0f);
    // The plain drag must exceed 0.1 for the tenth comparison to mean anything; with coarse at
    // 0.3, Shift and Ctrl must each land within 0.003 of 0.03.
    EXPECT_GT (coarse, 0.1f);
    EXPECT_NEAR (shift, coarse * 0.1f, 0.003f);
    EXPECT_NEAR (ctrl, coarse * 0.1f, 0.003f);

    // Letting go of the key mid-drag carries on from the fine position.
    p.setValueNotifyingHost (0.5f);
    const juce::Point<float> start (30.0f, 30.0f);
    // A fine drag of 50 pixels, then one pixel more with Shift let go.
    slider.mouseDown (pointerEvent (slider, start, kShiftLeft, start));
    slider.mouseDrag (pointerEvent (slider, start.translated (0.0f, -50.0f), kShiftLeft, start));
    const float fine = p.getValue();
    slider.mouseDrag (pointerEvent (slider, start.translated (0.0f, -51.0f), kLeft, start));
    slider.mouseUp (pointerEvent (slider, start.translated (0.0f, -51.0f), {}, start));
    // That last pixel must add one coarse pixel's step, coarse / 50 (0.006 when coarse is 0.3), to
    // the fine position, not jump to where a full-speed 51-pixel drag would be.
    EXPECT_NEAR (p.getValue() - fine, coarse / 50.0f, 0.003f);
}

TEST_F (ReadoutFixture, EveryEditIsOneHostGesture)
{
    struct Case
    {
        // A label for failure messages, the component that takes the events, the parameter it
        // should change and the action performed on it.
        const char* what;
        juce::Component* area;
        const char* id;
        std::function<void (juce::Component&)> edit;
    };
    // Presses at 30% across and 35% down the bounds, moves in four steps of (+12, -9) pixels to
    // (+48, -36), then releases.
    auto drag = [] (juce::Component& c)
    {
        const auto b = c.getLocalBounds().toFloat();
        const juce::Point<float> start (b.getX() + 0.3f * b.getWidth(), b.getY() + 0.35f * b.getHeight());
        c.mouseDown (pointerEvent (c, start, kLeft, start));
        for (int step = 1; step <= 4; ++step)
            c.mouseDrag (pointerEvent (c, start.translated (12.0f * (float) step, -9.0f * (float) step), kLeft, start));
        c.mouseUp (pointerEvent (c, start.translated (48.0f, -36.0f), {}, start));
    };
    // One upward wheel move of 0.5 at the centre.
    auto wheelUp = [] (juce::Component& c)
    {
        const auto centre = c.getLocalBounds().getCentre().toFloat();
        c.mouseWheelMove (pointerEvent (c, centre, {}, centre), wheel (0.0f, 0.5f));
    };

    // The knob and the core each get a drag and a wheel; each orb gets one of the two.
    const std::vector<Case> cases {
        { "knob drag", &editor->getMacroKnob (2).getSlider(), "mainDensity", drag },
        { "knob wheel", &editor->getMacroKnob (2).getSlider(), "mainDensity", wheelUp },
        { "output drag", &editor->getOutputSlider(), "output", drag },
        { "orb drag", &editor->getDepthOrb(), "mainGesture", drag },
        { "orb wheel", &editor->getForceOrb(), "mainField", wheelUp },
        { "core drag", &editor->getVisionCore(), "mainKyrCore", drag },
        { "core wheel", &editor->getVisionCore(), "mainKyrCore", wheelUp },
    };
    for (auto& c : cases)
    {
        // Starting at 0 leaves room for the upward edits to raise the value, so each case logs at
        // least one change.
        param (c.id).setValueNotifyingHost (0.0f);
        pumpMessages (2);
        HostLog log;
        processor().addListener (&log);
        c.edit (*c.area);
        processor().removeListener (&log);
        // However an edit moves the value, every change it sends must lie inside its own begin and
        // end.
        EXPECT_TRUE (log.pairedGestures (indexOf (c.id))) << c.what;
    }
}
