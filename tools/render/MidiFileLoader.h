#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace durovar
{
// Reads a standard MIDI file and merges its tracks into one buffer of events
// at absolute sample positions. Returns false with `error` set on failure.
bool loadMidiFile (const juce::File& file, double sampleRate, juce::MidiBuffer& events, double& lengthSeconds, juce::String& error);

// The built-in demo phrase: a two-bar deep bass line at 120 BPM, played twice,
// with a legato pair and a held low note at the end.
void makeDemoPhrase (double sampleRate, juce::MidiBuffer& events, double& lengthSeconds);
} // namespace durovar
