#pragma once

// The stored golden renders (tests/golden/data/):
//
//   index.txt      the build that made the data ("build: ..." line: compiler,
//                  C library, math kernel set, vector clone chosen), then one
//                  line per scenario: name, FNV-1a hash of every output float
//                  (bit pattern, channel after channel), frames, channels, peak
//   <name>.golden  the whole render, gzip-compressed: "DGLD", version, frames,
//                  channels, then each channel's samples quantised to steps of
//                  2^-22 (kSampleStep) and stored as zig-zag varint differences
//                  of successive samples
//
// The hash pins the exact bits for a build like the recording one; the
// quantised samples let every other build be measured against the same sound
// (SNR over every sample, each block's peak and RMS).

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace durovar::golden
{

constexpr double kSampleStep = 1.0 / 4194304.0; // 2^-22, about -132 dB below full scale
constexpr int kStatsBlockFrames = 1024;

// What decides the exact bits of a render on this machine and build: the
// compiler, the C library's math functions, the batch math kernel set in use
// and the instruction set of the engine's vector clones.
std::string buildDescription();

// FNV-1a over every output float's bits, channel after channel.
std::uint64_t hashOf (const juce::AudioBuffer<float>& audio);

struct IndexEntry
{
    std::uint64_t hash = 0;
    int frames = 0, channels = 0;
    float peak = 0.0f;
};

struct Index
{
    std::string build;                          // buildDescription() of the recording
    std::vector<std::string> order;             // scenario names in file order
    std::map<std::string, IndexEntry> entries;
    std::string error;                          // empty when the index was read
};

juce::File dataFolder();
Index readIndex (const juce::File& folder);
bool writeIndex (const juce::File& folder, const Index& index);

// A copy of the render on the stored grid: what its file would hold. A render
// equal to the stored one compares equal, sample for sample.
juce::AudioBuffer<float> quantised (const juce::AudioBuffer<float>& audio);

// The render's samples as stored (quantised), channel after channel.
bool writeRender (const juce::File& file, const juce::AudioBuffer<float>& audio);
// The stored samples back; false (and an error) when the file is missing or damaged.
bool readRender (const juce::File& file, juce::AudioBuffer<float>& audio, std::string& error);

// Signal-to-difference ratio in dB over every sample of every channel
// (infinite when equal, minus infinite when the reference is silent and the other is not).
double snrDb (const juce::AudioBuffer<float>& reference, const juce::AudioBuffer<float>& actual);

struct BlockStats
{
    float peak = 0.0f;
    float rms = 0.0f;
};

// Peak and RMS of every block of kStatsBlockFrames frames (the last one may be
// shorter), channel after channel.
std::vector<BlockStats> blockStats (const juce::AudioBuffer<float>& audio);

} // namespace durovar::golden
