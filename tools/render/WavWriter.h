#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace durovar
{
// Writes a 32-bit float WAV file (WAVE_FORMAT_IEEE_FLOAT). Returns false and
// fills `error` when the file cannot be written.
bool writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, juce::String& error);
} // namespace durovar
