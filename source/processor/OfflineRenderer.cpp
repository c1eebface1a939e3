#include "processor/OfflineRenderer.h"

namespace durovar
{

OfflineRenderer::OfflineRenderer (juce::AudioProcessor& p, double rate, int size, int channels)
    : processor (p), sampleRate (rate), blockSize (std::max (size, 1)), numChannels (juce::jlimit (1, 2, channels))
{
    auto layout = processor.getBusesLayout();
    if (! layout.outputBuses.isEmpty())
        layout.outputBuses.getReference (0) = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    processor.setBusesLayout (layout);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    block.setSize (numChannels, blockSize);
}

juce::AudioBuffer<float> OfflineRenderer::render (const juce::MidiBuffer& events, int totalSamples,
                                                  const std::function<int (int)>& blockSizeFor)
{
    juce::AudioBuffer<float> output (numChannels, std::max (totalSamples, 0));
    output.clear();
    renderInto (output, events, blockSizeFor);
    return output;
}

void OfflineRenderer::renderInto (juce::AudioBuffer<float>& output, const juce::MidiBuffer& events,
                                  const std::function<int (int)>& blockSizeFor)
{
    // One walk through the events for the whole render: the blocks follow
    // each other from sample 0 (events before it are never played). A search
    // from the first event for every block would cost more than a short
    // block's audio.
    auto next = events.findNextSamplePosition (0);
    renderInto (output, [&events, &next] (int start, int n, juce::MidiBuffer& midi)
    {
        for (; next != events.cend() && (*next).samplePosition < start + n; ++next)
        {
            const auto event = *next;
            midi.addEvent (event.data, event.numBytes, event.samplePosition - start);
        }
    }, blockSizeFor);
}

void OfflineRenderer::renderInto (juce::AudioBuffer<float>& output, const MidiSource& midiFor,
                                  const std::function<int (int)>& blockSizeFor)
{
    const int totalSamples = output.getNumSamples();
    int position = 0;
    while (position < totalSamples)
    {
        const int remaining = totalSamples - position;
        const int wanted = blockSizeFor ? blockSizeFor (position) : blockSize;
        const int n = juce::jlimit (1, remaining, wanted);

        blockMidi.clear();
        midiFor (position, n, blockMidi);

        // The processor works straight on the output's samples, or on the
        // block buffer where the output has fewer channels than the bus.
        const bool direct = output.getNumChannels() >= numChannels;
        if (! direct && block.getNumSamples() < n)
            block.setSize (numChannels, n, false, false, true);
        float* channels[2] {}; // numChannels is 1 or 2
        for (int ch = 0; ch < numChannels; ++ch)
            channels[ch] = direct ? output.getWritePointer (ch, position) : block.getWritePointer (ch);
        juce::AudioBuffer<float> view (channels, numChannels, n);
        view.clear();
        processor.processBlock (view, blockMidi);

        if (! direct)
            for (int ch = 0; ch < output.getNumChannels(); ++ch)
                output.copyFrom (ch, position, view, ch, 0, n);
        position += n;
    }
}

} // namespace durovar
