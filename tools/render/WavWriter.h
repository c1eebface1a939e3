#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace durovar
{
// Streams a 32-bit float WAV file (WAVE_FORMAT_IEEE_FLOAT) block by block, so
// memory does not grow with the length. The frame count is known up front:
// a file whose data does not fit a RIFF's 32-bit sizes is written as RF64
// (64-bit sizes in a "ds64" chunk), which common audio software reads. The
// file is written beside its target and moved into place by finish(); a
// writer destroyed before that leaves the target as it was.
class FloatWavWriter
{
public:
    // The largest RIFF size field a plain WAV may carry.
    static constexpr std::uint64_t kRiffSizeLimit = 0xffffffffu;

    ~FloatWavWriter();

    // riffSizeLimit is for tests; files larger than it are written as RF64.
    bool open (const juce::File& file, double sampleRate, int channels, std::uint64_t frames,
               juce::String& error, std::uint64_t riffSizeLimit = kRiffSizeLimit);
    bool write (const juce::AudioBuffer<float>& audio, int numFrames, juce::String& error);
    bool finish (juce::String& error);

    bool isRf64() const noexcept { return rf64; }

private:
    juce::File target;
    std::unique_ptr<juce::TemporaryFile> temporary;
    std::unique_ptr<juce::FileOutputStream> out;
    std::vector<float> interleaved;
    std::uint64_t framesDeclared = 0, framesWritten = 0;
    int numChannels = 0;
    bool rf64 = false;
};
} // namespace durovar
