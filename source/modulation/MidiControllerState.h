#pragma once

#include "common/MidiEvent.h"

#include <array>
#include <cstddef>

namespace durovar
{

// Held notes, key and channel pressure and the mod wheel, as seen by the
// matrix's Mod Wheel and Aftertouch sources. Updated once per block from the
// block's MIDI, before the sources run. MIDI channels are not told apart.
class MidiControllerState
{
public:
    // Clears everything (prepare and release).
    void reset() noexcept;

    // Clears everything except the mod wheel, which keeps its position until
    // the next controller 1 message (a requested panic: the wheel has not moved).
    void resetKeepingModWheel() noexcept;

    // Applies the block's events in order, then recomputes the aftertouch.
    void scan (const MidiEvent* events, int numEvents) noexcept;

    bool isHeld (int note) const noexcept { return note >= 0 && note < 128 && held[(std::size_t) note]; }
    int heldCount() const noexcept { return numHeld; }
    float notePressure (int note) const noexcept { return note >= 0 && note < 128 ? pressure[(std::size_t) note] : 0.0f; }
    float channelPressure() const noexcept { return channel; }
    float modWheel() const noexcept { return wheel; }
    // max (largest key pressure, channel pressure), 0..1
    float aftertouch() const noexcept { return combined; }

private:
    void clearNotes() noexcept;
    void recomputeAftertouch() noexcept;

    std::array<bool, 128> held {};
    std::array<float, 128> pressure {};
    int numHeld = 0;
    float channel = 0.0f;
    float wheel = 0.0f;
    float combined = 0.0f;
};

} // namespace durovar
