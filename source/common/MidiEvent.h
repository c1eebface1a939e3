#pragma once

#include <cstdint>

namespace durovar
{

// One MIDI message of the current block, as the audio thread sees it.
// The processor converts the host's buffer into a fixed array of these,
// in time order, before the modulation sources and the engine run.
struct MidiEvent
{
    int sampleOffset = 0;   // position in the block (may lie outside 0..N; users clamp)
    std::uint8_t status = 0; // full status byte (channel included)
    std::uint8_t data1 = 0;  // raw data bytes; values above 127 are possible on bad input
    std::uint8_t data2 = 0;
    int size = 0;            // 1 to 3 bytes

    int type() const noexcept { return status & 0xf0; }
    bool isNoteOn() const noexcept { return type() == 0x90 && size >= 3 && data2 > 0; }
    bool isNoteOff() const noexcept { return type() == 0x80 || (type() == 0x90 && size >= 3 && data2 == 0); }
    bool isController() const noexcept { return type() == 0xb0 && size >= 3; }
    bool isChannelPressure() const noexcept { return type() == 0xd0 && size >= 2; }
    bool isPolyPressure() const noexcept { return type() == 0xa0 && size >= 3; }
    // Data bytes above 127 count as 127.
    int note() const noexcept { return data1 > 127 ? 127 : data1; }
    int value() const noexcept { return data2 > 127 ? 127 : data2; }
    int controllerNumber() const noexcept { return note(); }
    int controllerValue() const noexcept { return value(); }
    int channelPressureValue() const noexcept { return note(); }
};

} // namespace durovar
