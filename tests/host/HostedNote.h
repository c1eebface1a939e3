#pragma once

// A note played through a hosted plug-in block by block, as a host plays it,
// and the peak a listener would hear.

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <limits>

namespace hosted
{
struct Note
{
    int blocks = 160;    // blocks rendered
    int onBlock = 2;     // note-on in this block, at sample 17
    int offBlock = 110;  // note-off in this block, at sample 5
    int number = 33;
    juce::uint8 velocity = 112;
};

// Renders the note into a stereo buffer after a fresh prepare.
inline juce::AudioBuffer<float> renderNote (juce::AudioPluginInstance& plugin, double rate, int blockSize, const Note& note = {})
{
    plugin.releaseResources();
    plugin.setPlayConfigDetails (0, 2, rate, blockSize);
    plugin.prepareToPlay (rate, blockSize);
    juce::AudioBuffer<float> out (2, note.blocks * blockSize), block (2, blockSize);
    for (int b = 0; b < note.blocks; ++b)
    {
        juce::MidiBuffer midi;
        if (b == note.onBlock)
            midi.addEvent (juce::MidiMessage::noteOn (1, note.number, note.velocity), 17);
        if (b == note.offBlock)
            midi.addEvent (juce::MidiMessage::noteOff (1, note.number), 5);
        block.clear();
        plugin.processBlock (block, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, b * blockSize, block, ch, 0, blockSize);
    }
    return out;
}

// The largest magnitude; infinity when any sample is not finite.
inline float peakOf (const juce::AudioBuffer<float>& b)
{
    float peak = 0.0f;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
        {
            const float x = b.getSample (ch, i);
            if (! std::isfinite (x))
                return std::numeric_limits<float>::infinity();
            peak = std::max (peak, std::abs (x));
        }
    return peak;
}
} // namespace hosted
