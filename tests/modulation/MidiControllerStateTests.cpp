/*
 * Checks the controller state that scans a block of MIDI events and keeps the held-note count, the
 * mod wheel and the aftertouch. The first test runs a table of event sequences, each through its
 * own fresh state, and compares the three readings afterwards. The second shows that what one scan
 * leaves behind is still there at the next scan, and how the two resets differ on the wheel.
 */
#include "ModulationTestSupport.h"
#include "modulation/MidiControllerState.h"

#include <gtest/gtest.h>

#include <vector>

using namespace durovar;
using namespace durovar::test;

namespace
{
// One table row: the events scanned in order, then the held-note count, wheel and aftertouch
// expected once they are all scanned.
struct ControllerCase
{
    const char* name;
    std::vector<MidiEvent> events;
    int held;
    float modWheel;
    float aftertouch;
};

// Scans the whole list in one call, as one block, so a case's events all land in the same scan.
float scanAll (MidiControllerState& state, const std::vector<MidiEvent>& events)
{
    state.scan (events.data(), (int) events.size());
    return state.aftertouch();
}
} // namespace

TEST (MidiControllerState, ScansNotesPressureAndWheel)
{
    // Controller and pressure values read as value / 127, so wheel 64 gives about 0.504 and
    // pressure 90 about 0.709. Where both kinds of pressure arrive, the later message sets the
    // aftertouch, and an all-notes-off (controller 123) or all-sound-off (controller 120) drops
    // held notes and pressure but not the wheel.
    const ControllerCase cases[] = {
        { "wheel full up", { controller (1, 127) }, 0, 1.0f, 0.0f },
        { "data bytes above 127 count as 127", { controller (1, 200) }, 0, 1.0f, 0.0f },
        { "poly pressure beats channel pressure", { noteOn (40, 100), channelPressure (64), polyPressure (40, 100) }, 1, 0.0f, 100.0f / 127.0f },
        { "channel pressure beats poly pressure", { noteOn (40, 100), polyPressure (40, 20), channelPressure (90) }, 1, 0.0f, 90.0f / 127.0f },
        { "repeated note-on counts once", { noteOn (40, 100), noteOn (40, 90), noteOn (43, 90) }, 2, 0.0f, 0.0f },
        { "velocity 0 is a note-off", { noteOn (40, 100), noteOn (40, 0) }, 0, 0.0f, 0.0f },
        { "note-off clears that note's pressure", { noteOn (40, 100), noteOn (43, 100), polyPressure (40, 120), noteOff (40) }, 1, 0.0f, 0.0f },
        { "last note-off clears channel pressure", { noteOn (40, 100), channelPressure (100), noteOff (40) }, 0, 0.0f, 0.0f },
        { "stray note-off keeps count at 0", { noteOff (50), noteOff (51) }, 0, 0.0f, 0.0f },
        { "all notes off clears pressure, not wheel", { controller (1, 64), noteOn (40, 100), channelPressure (100), controller (123, 0) }, 0, 64.0f / 127.0f, 0.0f },
        { "all sound off clears held notes", { noteOn (40, 100), noteOn (41, 100), polyPressure (41, 50), controller (120, 0) }, 0, 0.0f, 0.0f },
        { "pressure after all notes off counts again", { noteOn (40, 100), controller (123, 0), channelPressure (127) }, 0, 0.0f, 1.0f },
    };

    // A fresh state for every row, so no held note or pressure leaks from one case into the next.
    for (const auto& c : cases)
    {
        MidiControllerState state;
        scanAll (state, c.events);
        EXPECT_EQ (state.heldCount(), c.held) << c.name;
        EXPECT_FLOAT_EQ (state.modWheel(), c.modWheel) << c.name;
        EXPECT_FLOAT_EQ (state.aftertouch(), c.aftertouch) << c.name;
    }
}

TEST (MidiControllerState, StateCarriesAcrossBlocksAndResets)
{
    MidiControllerState state;
    scanAll (state, { noteOn (40, 100), controller (1, 127), polyPressure (40, 127) });
    // An empty scan changes nothing: the note held and its full pressure from the previous block
    // stay.
    scanAll (state, {});
    EXPECT_TRUE (state.isHeld (40));
    EXPECT_FLOAT_EQ (state.aftertouch(), 1.0f);

    // This reset drops notes and every pressure but leaves the wheel at 1.
    state.resetKeepingModWheel();
    EXPECT_FALSE (state.isHeld (40));
    EXPECT_EQ (state.heldCount(), 0);
    EXPECT_EQ (state.aftertouch(), 0.0f);
    EXPECT_EQ (state.notePressure (40), 0.0f);
    EXPECT_FLOAT_EQ (state.modWheel(), 1.0f);

    // The full reset also takes the wheel back to 0.
    state.reset();
    EXPECT_EQ (state.modWheel(), 0.0f);

    // A null event pointer with a positive count must read as no events at all.
    state.scan (nullptr, 5); // no events, no crash
    EXPECT_EQ (state.heldCount(), 0);
}
