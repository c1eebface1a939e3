#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace durovar
{

// Renders a processor offline: prepares it for the given rate, block size and
// output channel count, then feeds it block by block with the MIDI events
// (absolute sample positions) falling into each block. Used by the render
// tool, the tests and the benchmarks.
class OfflineRenderer
{
public:
    OfflineRenderer (juce::AudioProcessor& processor, double sampleRate, int blockSize, int numChannels = 2);

    // blockSizeFor, when set, returns the size of the block starting at the
    // given sample (clamped to 1..remaining); otherwise the fixed block size.
    juce::AudioBuffer<float> render (const juce::MidiBuffer& events, int totalSamples,
                                     const std::function<int (int)>& blockSizeFor = {});

    // Renders into an existing buffer (sized to channels x totalSamples).
    void renderInto (juce::AudioBuffer<float>& output, const juce::MidiBuffer& events,
                     const std::function<int (int)>& blockSizeFor = {});

    // Fills a block's MIDI: the events of samples [start, start + n) of the
    // output, at positions relative to start.
    using MidiSource = std::function<void (int start, int n, juce::MidiBuffer& blockMidi)>;

    // The same with the events asked for block by block (long event lists
    // kept in other forms, renders streamed in pieces).
    void renderInto (juce::AudioBuffer<float>& output, const MidiSource& midiFor,
                     const std::function<int (int)>& blockSizeFor = {});

    int getBlockSize() const noexcept { return blockSize; }
    int getNumChannels() const noexcept { return numChannels; }
    double getSampleRate() const noexcept { return sampleRate; }

private:
    juce::AudioProcessor& processor;
    double sampleRate;
    int blockSize;
    int numChannels;
    juce::AudioBuffer<float> block;
    juce::MidiBuffer blockMidi;
};

} // namespace durovar
