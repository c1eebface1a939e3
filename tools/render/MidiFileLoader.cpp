/*
 * Turns a standard MIDI file's bytes into one list of channel messages at absolute sample
 * positions, and builds the built-in demo phrase in the same form. parseMidiFile checks the header
 * and the division, then gives each MTrk chunk to readTrack through its own ByteReader limited to
 * that chunk. readTrack appends tick-stamped events and tempo changes to two shared vectors. After
 * all tracks are read, both vectors are stably sorted by tick and walked together, turning ticks
 * into seconds and then into samples. loadMidiFile only limits the file size and reads the bytes
 * before calling parseMidiFile.
 */
#include "MidiFileLoader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace durovar
{
namespace
{
// Largest file loadMidiFile accepts: 64 shifted left by 20 bytes, which is 64 MiB, checked before
// the whole file is read into memory.
constexpr size_t kMaxMidiFileBytes = 64u << 20;
// Used until the first tempo event. At 480 ticks per quarter note, one tick then lasts 0.5 s /
// 480, about 1.04 ms.
constexpr std::uint32_t kDefaultTempo = 500000; // microseconds per quarter note (120 BPM)

// A file's bytes read front to back; every read checks what is left.
struct ByteReader
{
    const std::uint8_t* data;
    size_t size;
    // Next unread byte. Every read checks left() first, so pos stays within size and left() cannot
    // wrap.
    size_t pos = 0;

    size_t left() const noexcept { return size - pos; }

    bool u8 (std::uint8_t& v) noexcept
    {
        if (left() < 1) return false;
        v = data[pos++];
        return true;
    }
    bool u16 (std::uint32_t& v) noexcept
    {
        if (left() < 2) return false;
        // Big-endian, like every multi-byte number in a MIDI file: the bytes 0x01 0xE0 give 480.
        v = (std::uint32_t) data[pos] << 8 | data[pos + 1];
        pos += 2;
        return true;
    }
    bool u32 (std::uint32_t& v) noexcept
    {
        if (left() < 4) return false;
        v = (std::uint32_t) data[pos] << 24 | (std::uint32_t) data[pos + 1] << 16 | (std::uint32_t) data[pos + 2] << 8 | data[pos + 3];
        pos += 4;
        return true;
    }
    // A variable-length quantity: at most four bytes, seven bits each.
    bool varLength (std::uint32_t& v) noexcept
    {
        v = 0;
        for (int i = 0; i < 4; ++i)
        {
            std::uint8_t b = 0;
            if (! u8 (b)) return false;
            // Each byte adds seven low bits, and a set high bit means another byte follows: 0x81
            // 0x00 gives 128.
            v = (v << 7) | (b & 0x7fu);
            if ((b & 0x80u) == 0) return true;
        }
        // Reached only when the fourth byte still has its continuation bit set, so no value takes
        // more than 28 bits.
        return false;
    }
    bool skip (size_t n) noexcept
    {
        if (left() < n) return false;
        pos += n;
        return true;
    }
};

// An event before tempo conversion. Its tick is the sum of the deltas from the start of its own
// track.
struct TickEvent
{
    std::uint64_t tick;
    juce::MidiMessage message;
};

// A tempo event at its tick. All tracks share one tick time base, so a tempo change from any track
// applies to the events of every track.
struct TempoChange
{
    std::uint64_t tick;
    std::uint32_t microsecondsPerQuarter;
};

// Reads one track's events; returns an empty string or what is wrong.
juce::String readTrack (ByteReader track, std::vector<TickEvent>& events, std::vector<TempoChange>& tempos)
{
    // Absolute tick, summed from the deltas. It is 64 bits wide so that many large deltas cannot
    // wrap it.
    std::uint64_t tick = 0;
    // Status of the last channel message, repeated for data bytes that have no status byte. 0
    // means none is in force; meta and sysex events reset it.
    std::uint8_t runningStatus = 0;
    while (track.left() > 0)
    {
        std::uint32_t delta = 0;
        if (! track.varLength (delta))
            return "a delta time runs past the end of its track";
        tick += delta;

        std::uint8_t status = 0;
        if (! track.u8 (status))
            return "a track ends inside an event";
        if (status < 0x80)
        {
            if (runningStatus == 0)
                return "a data byte without a status byte";
            status = runningStatus;
            --track.pos; // the byte read was the first data byte
        }

        if (status == 0xff) // meta event
        {
            std::uint8_t type = 0;
            std::uint32_t length = 0;
            // The declared length is checked against what is left before body is taken, so
            // body[0..2] below stays inside the track.
            if (! track.u8 (type) || ! track.varLength (length) || track.left() < length)
                return "a meta event runs past the end of its track";
            const std::uint8_t* body = track.data + track.pos;
            track.pos += length;
            runningStatus = 0;
            // Any bytes after the end-of-track event in this chunk are ignored.
            if (type == 0x2f) // end of track
                break;
            // Set-tempo event: three big-endian bytes of microseconds per quarter note. A tempo
            // event of any other length is passed over.
            if (type == 0x51 && length == 3)
            {
                const auto tempo = (std::uint32_t) body[0] << 16 | (std::uint32_t) body[1] << 8 | body[2];
                if (tempo == 0)
                    return "a tempo of 0 microseconds per quarter note";
                tempos.push_back ({ tick, tempo });
            }
            continue;
        }
        if (status == 0xf0 || status == 0xf7) // sysex (or its continuation): its length says where it ends
        {
            std::uint32_t length = 0;
            if (! track.varLength (length) || ! track.skip (length))
                return "a system-exclusive event runs past the end of its track";
            runningStatus = 0;
            continue;
        }
        // The remaining system statuses carry no length to skip by, so the rest of the track could
        // not be read past them.
        if (status >= 0xf0)
            return "a system message (0x" + juce::String::toHexString ((int) status) + ") that a MIDI file cannot hold";

        // Program change (0xCn) and channel pressure (0xDn) carry one data byte; every other
        // channel status reads two.
        const int dataBytes = (status & 0xf0) == 0xc0 || (status & 0xf0) == 0xd0 ? 1 : 2;
        std::uint8_t d[2] {};
        // A byte with its top bit set would be a status byte. The event is rejected rather than
        // swallowing the start of the next one.
        for (int i = 0; i < dataBytes; ++i)
            if (! track.u8 (d[i]) || d[i] >= 0x80)
                return "a channel message with a missing or invalid data byte";
        runningStatus = status;
        events.push_back ({ tick, dataBytes == 1 ? juce::MidiMessage (status, d[0]) : juce::MidiMessage (status, d[0], d[1]) });
    }
    return {};
}
} // namespace

bool parseMidiFile (const void* data, size_t size, const juce::String& name, double sampleRate,
                    MidiEventList& events, double& lengthSeconds, juce::String& error)
{
    // Every failure goes through here, so each message names the file.
    const auto fail = [&] (const juce::String& what)
    {
        error = "cannot play MIDI file " + name + ": " + what;
        return false;
    };
    // Reset before any check, so a failure before the conversion loop leaves an empty list and a
    // length of 0.
    events.clear();
    lengthSeconds = 0.0;

    ByteReader file { static_cast<const std::uint8_t*> (data), size };
    std::uint32_t headerLength = 0, format = 0, trackCount = 0, division = 0;
    // 14 bytes is the smallest file that holds the "MThd" tag, its length and the six header
    // bytes.
    if (size < 14 || std::memcmp (data, "MThd", 4) != 0)
        return fail ("not a standard MIDI file");
    file.pos = 4;
    // A header longer than 6 bytes is allowed; the extra bytes are skipped.
    if (! file.u32 (headerLength) || headerLength < 6 || ! file.u16 (format) || ! file.u16 (trackCount)
        || ! file.u16 (division) || ! file.skip (headerLength - 6))
        return fail ("its header is truncated");
    if (format > 2)
        return fail ("unknown format " + juce::String (format));

    // Seconds per tick, or, for metrical time, the ticks per quarter note.
    double secondsPerTick = 0.0;
    double ticksPerQuarter = 0.0;
    if ((division & 0x8000u) != 0)
    {
        // In an SMPTE division the high byte is the frame rate stored as a negative number (0xE7
        // is -25, meaning 25 fps) and the low byte is ticks per frame.
        const int framesPerSecond = -(int) (std::int8_t) (division >> 8);
        const int ticksPerFrame = (int) (division & 0xffu);
        if (framesPerSecond != 24 && framesPerSecond != 25 && framesPerSecond != 29 && framesPerSecond != 30)
            return fail ("unknown SMPTE frame rate " + juce::String (framesPerSecond));
        if (ticksPerFrame == 0)
            return fail ("an SMPTE division of 0 ticks per frame");
        // 29 stands for 29.97 frames per second. At 40 ticks per frame, a tick lasts 1 / (29.97 ×
        // 40), about 0.834 ms.
        secondsPerTick = 1.0 / ((framesPerSecond == 29 ? 29.97 : framesPerSecond) * ticksPerFrame);
    }
    else
    {
        if (division == 0)
            return fail ("a division of 0 ticks per quarter note");
        ticksPerQuarter = (double) division;
    }

    std::vector<TickEvent> tickEvents;
    std::vector<TempoChange> tempos;
    std::uint32_t tracksRead = 0;
    // Chunks are read until the bytes run out, not until trackCount tracks are found, so MTrk
    // chunks beyond the declared count are read too.
    while (file.left() > 0)
    {
        std::uint32_t chunkLength = 0;
        if (file.left() < 8)
            return fail ("it ends inside a chunk header");
        const bool isTrack = std::memcmp (file.data + file.pos, "MTrk", 4) == 0;
        file.pos += 4;
        // This read cannot fail, because at least eight bytes were checked to be left.
        file.u32 (chunkLength);
        if (file.left() < chunkLength)
            return fail ("it is truncated (a chunk runs past the end of the file)");
        if (isTrack)
        {
            // The reader is limited to this chunk's length, so a track cannot read into the next
            // chunk.
            const auto problem = readTrack ({ file.data + file.pos, chunkLength }, tickEvents, tempos);
            if (problem.isNotEmpty())
                return fail (problem + " (track " + juce::String (tracksRead + 1) + ")");
            ++tracksRead;
        }
        file.pos += chunkLength; // chunks of other kinds are passed over
    }
    // Fewer tracks than the header declares is an error; more tracks are accepted.
    if (tracksRead < trackCount)
        return fail ("it is truncated (" + juce::String (tracksRead) + " of " + juce::String (trackCount) + " tracks)");

    // Tracks were read one after the other: a stable sort merges them and keeps
    // the file's order among events at the same tick.
    std::stable_sort (tickEvents.begin(), tickEvents.end(), [] (const TickEvent& a, const TickEvent& b) { return a.tick < b.tick; });
    std::stable_sort (tempos.begin(), tempos.end(), [] (const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });

    // Ticks to seconds along the tempo map (metrical time), or at the fixed SMPTE rate.
    size_t nextTempo = 0;
    std::uint64_t mapTick = 0;
    double mapSeconds = 0.0;
    // Before the first tempo event, metrical time runs at kDefaultTempo: with a division of 480,
    // each tick lasts 0.5 s / 480. SMPTE time keeps its fixed secondsPerTick and never looks at
    // tempos.
    double tempoSecondsPerTick = ticksPerQuarter > 0.0 ? kDefaultTempo * 1.0e-6 / ticksPerQuarter : secondsPerTick;
    events.reserve (tickEvents.size());
    for (auto& e : tickEvents)
    {
        // Tempo changes at or before this event's tick are applied first, so a tempo change at the
        // same tick as a note already governs that note.
        if (ticksPerQuarter > 0.0)
            for (; nextTempo < tempos.size() && tempos[nextTempo].tick <= e.tick; ++nextTempo)
            {
                // mapSeconds is the time of the last tempo change, added up segment by segment at
                // the tempo in force before it. Example at 480 ticks per quarter: a change to
                // 250000 at tick 960 adds 960 × 0.5 / 480 = 1 s. An event at tick 1440 then lands
                // at 1 + 480 × 0.25 / 480 = 1.25 s.
                mapSeconds += (double) (tempos[nextTempo].tick - mapTick) * tempoSecondsPerTick;
                mapTick = tempos[nextTempo].tick;
                tempoSecondsPerTick = tempos[nextTempo].microsecondsPerQuarter * 1.0e-6 / ticksPerQuarter;
            }
        const double seconds = mapSeconds + (double) (e.tick - mapTick) * tempoSecondsPerTick;
        // Written as a negated <= so that a NaN time also fails.
        if (! (seconds <= kMaxMidiFileSeconds))
            return fail ("its events run to " + juce::String (seconds, 1) + " s; at most "
                         + juce::String (kMaxMidiFileSeconds, 0) + " s can be rendered");
        // The length is the time of the latest event.
        lengthSeconds = std::max (lengthSeconds, seconds);
        // Rounded to the nearest sample: at 48000 Hz, 1.25 s becomes sample 60000.
        events.push_back ({ (std::int64_t) std::llround (seconds * sampleRate), std::move (e.message) });
    }
    return true;
}

bool loadMidiFile (const juce::File& file, double sampleRate, MidiEventList& events, double& lengthSeconds, juce::String& error)
{
    if (! file.existsAsFile())
    {
        error = "MIDI file not found: " + file.getFullPathName();
        return false;
    }
    // Checked before reading, so an oversized file is never loaded whole.
    if ((size_t) file.getSize() > kMaxMidiFileBytes)
    {
        error = "MIDI file too large (over " + juce::String ((int) (kMaxMidiFileBytes >> 20)) + " MiB): " + file.getFullPathName();
        return false;
    }
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
    {
        error = "cannot open MIDI file: " + file.getFullPathName();
        return false;
    }
    return parseMidiFile (bytes.getData(), bytes.getSize(), file.getFullPathName(), sampleRate, events, lengthSeconds, error);
}

void makeDemoPhrase (double sampleRate, MidiEventList& events, double& lengthSeconds)
{
    struct Step { double beat; double length; int note; int velocity; };
    // Beats at 120 BPM (0.5 s each).
    static const Step phrase[] = {
        { 0.0, 0.75, 33, 112 }, { 1.0, 0.4, 33, 84 }, { 1.5, 0.4, 45, 96 },
        { 2.0, 0.9, 31, 118 }, { 3.0, 0.35, 36, 90 }, { 3.5, 0.6, 38, 100 },
        { 4.0, 0.75, 28, 120 }, { 5.0, 0.4, 28, 80 }, { 5.5, 0.4, 40, 92 },
        { 6.0, 0.6, 29, 110 }, { 6.5, 1.0, 31, 104 }, // overlapping pair: legato glide
    };
    const double secondsPerBeat = 0.5;
    const auto at = [sampleRate] (double seconds) { return (std::int64_t) std::llround (seconds * sampleRate); };
    events.clear();
    double end = 0.0;
    // The eight-beat phrase is laid down twice; the second pass starts 8 beats (4 s) later.
    for (int pass = 0; pass < 2; ++pass)
    {
        const double offset = pass * 8.0;
        for (const auto& s : phrase)
        {
            const double on = (offset + s.beat) * secondsPerBeat;
            const double off = (offset + s.beat + s.length) * secondsPerBeat;
            events.push_back ({ at (on), juce::MidiMessage::noteOn (1, s.note, (juce::uint8) s.velocity) });
            events.push_back ({ at (off), juce::MidiMessage::noteOff (1, s.note) });
            end = std::max (end, off);
        }
    }
    // A long low note to close.
    const double closeOn = 16.0 * secondsPerBeat, closeOff = 19.0 * secondsPerBeat;
    // The closing note starts at beat 16 (8 s), right after the second pass. It ends at 9.5 s,
    // later than the passes' last note-off at 7.75 s, so 9.5 s becomes the phrase length.
    events.push_back ({ at (closeOn), juce::MidiMessage::noteOn (1, 26, (juce::uint8) 110) });
    events.push_back ({ at (closeOff), juce::MidiMessage::noteOff (1, 26) });
    // Sorted by sample because each step's note-off is pushed before the later steps' note-ons.
    // The sort is stable, so events at the same sample keep the order they were pushed in.
    std::stable_sort (events.begin(), events.end(), [] (const TimedMidiEvent& a, const TimedMidiEvent& b) { return a.sample < b.sample; });
    lengthSeconds = std::max (end, closeOff);
}

} // namespace durovar
