#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

namespace durovar
{
// One MIDI message at an absolute sample position.
struct TimedMidiEvent
{
    std::int64_t sample = 0;
    juce::MidiMessage message;
};

// Events sorted by sample position; events at the same position keep the
// order they have in the file (track by track, then within each track).
using MidiEventList = std::vector<TimedMidiEvent>;

// The longest a MIDI file may play (the render tool's own length limit).
constexpr double kMaxMidiFileSeconds = 3600.0;

// Reads a standard MIDI file (formats 0, 1 and 2; metrical or SMPTE time) and
// merges its tracks into one list of channel messages, as written: no note-off
// is added, sysex and meta events are passed over. A file that cannot be
// played as written (truncated, corrupt, zero division or tempo, longer than
// kMaxMidiFileSeconds) returns false with `error` set. Runs in O(n log n).
bool loadMidiFile (const juce::File& file, double sampleRate, MidiEventList& events, double& lengthSeconds, juce::String& error);

// The same from bytes in memory; `name` is used in messages.
bool parseMidiFile (const void* data, size_t size, const juce::String& name, double sampleRate,
                    MidiEventList& events, double& lengthSeconds, juce::String& error);

// The built-in demo phrase: a two-bar deep bass line at 120 BPM, played twice,
// with a legato pair and a held low note at the end.
void makeDemoPhrase (double sampleRate, MidiEventList& events, double& lengthSeconds);
} // namespace durovar
