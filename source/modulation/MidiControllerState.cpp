/*
 * Keeps per-key held flags and pressures, channel pressure, the mod wheel and one combined
 * aftertouch, all updated from a block's MIDI events. scan applies the events in order and updates
 * the held count and pressures on the way. It works out the combined aftertouch only once, after
 * the loop, and only if some event could have changed a pressure.
 */
#include "modulation/MidiControllerState.h"

namespace durovar
{

// Clears the notes through resetKeepingModWheel and then zeroes the wheel, so the two resets
// differ only in the wheel.
void MidiControllerState::reset() noexcept
{
    resetKeepingModWheel();
    wheel = 0.0f;
}

void MidiControllerState::resetKeepingModWheel() noexcept
{
    clearNotes();
}

void MidiControllerState::clearNotes() noexcept
{
    held.fill (false);
    pressure.fill (0.0f);
    numHeld = 0;
    channel = 0.0f;
    combined = 0.0f;
}

void MidiControllerState::scan (const MidiEvent* events, int numEvents) noexcept
{
    // With a null event list the block counts as empty: nothing changes and the aftertouch is not
    // recomputed.
    if (events == nullptr)
        numEvents = 0;

    // The combined aftertouch follows the channel and note pressures: worked
    // out again only when an event may have moved one of them.
    bool pressureMoved = false;
    for (int i = 0; i < numEvents; ++i)
    {
        const MidiEvent& e = events[i];

        if (e.isNoteOn())
        {
            const auto n = (std::size_t) e.note();
            // A repeated note-on for a key already held is not counted twice, so numHeld keeps
            // matching the number of true flags.
            if (! held[n])
            {
                held[n] = true;
                ++numHeld;
            }
        }
        else if (e.isNoteOff())
        {
            const auto n = (std::size_t) e.note();
            if (held[n])
            {
                held[n] = false;
                numHeld = numHeld > 0 ? numHeld - 1 : 0;
            }
            pressure[n] = 0.0f;
            pressureMoved = true;

            // When the last key lifts, every key pressure and the channel pressure drop to 0.
            if (numHeld == 0)
            {
                pressure.fill (0.0f);
                channel = 0.0f;
            }
        }
        else if (e.isController())
        {
            const int cc = e.controllerNumber();
            // The controller value maps to 0..1: 127 gives 1.0 and 64 gives about 0.504.
            if (cc == 1)
                wheel = (float) e.controllerValue() / 127.0f;
            else if (cc == 120 || cc == 123)
            {
                clearNotes();
                pressureMoved = true;
            }
        }
        else if (e.isChannelPressure())
        {
            channel = (float) e.channelPressureValue() / 127.0f;
            pressureMoved = true;
        }
        else if (e.isPolyPressure())
        {
            pressure[(std::size_t) e.note()] = (float) e.value() / 127.0f;
            pressureMoved = true;
        }
    }

    if (pressureMoved)
        recomputeAftertouch();
}

void MidiControllerState::recomputeAftertouch() noexcept
{
    // The result is the largest of the channel pressure and every key pressure, kept within 0..1.
    // For example, channel 0.3 and one key at 0.8 give 0.8.
    float largest = channel;
    for (float p : pressure)
        largest = p > largest ? p : largest;
    combined = largest < 0.0f ? 0.0f : (largest > 1.0f ? 1.0f : largest);
}

} // namespace durovar
