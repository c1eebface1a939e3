/*
 * Collects timed MIDI events for one processor and renders them offline in a single call. Times
 * are given in seconds and rounded to sample positions at the renderer's rate. The event methods
 * return the Player so calls can be chained, and render plays everything queued so far and then
 * empties the queue, so each render starts fresh. The free functions measure a rendered buffer:
 * its peak, its RMS, whether every sample is finite, and exact equality with another buffer.
 */
#include "support/Player.h"

namespace durovar::test
{

Player::Player (double sampleRate, int blockSize, int channels)
    : instance (std::make_unique<ZuzaduzIruAudioProcessor>()),
      offline (*instance, sampleRate, blockSize, channels)
{
}

int Player::toSamples (double seconds) const noexcept
{
    // Rounds to the nearest sample; for example, 0.5 s at 48000 Hz is 24000, and 1/3 s at 44100 Hz
    // is 14700.
    return (int) std::llround (seconds * offline.getSampleRate());
}

Player& Player::raw (double seconds, juce::MidiMessage message)
{
    events.addEvent (message, toSamples (seconds));
    return *this;
}

Player& Player::noteOn (double seconds, int n, int velocity)
{
    return raw (seconds, juce::MidiMessage::noteOn (1, n, (juce::uint8) velocity));
}

Player& Player::noteOff (double seconds, int n)
{
    return raw (seconds, juce::MidiMessage::noteOff (1, n));
}

Player& Player::note (double seconds, double length, int n, int velocity)
{
    noteOn (seconds, n, velocity);
    // The start and the end are rounded separately, so the sounding length can differ from length
    // * rate by one sample.
    return noteOff (seconds + length, n);
}

Player& Player::controller (double seconds, int number, int value)
{
    return raw (seconds, juce::MidiMessage::controllerEvent (1, number, value));
}

juce::AudioBuffer<float> Player::render (double seconds, const std::function<int (int)>& blockSizeFor)
{
    auto audio = offline.render (events, toSamples (seconds), blockSizeFor);
    // Clearing after the render keeps these events from being played again by the next render.
    events.clear();
    return audio;
}

float peakOf (const juce::AudioBuffer<float>& audio, int channel, int start, int end)
{
    // A negative end means the end of the buffer, and a negative channel means every channel; the
    // range runs from start up to, but not including, end.
    if (end < 0)
        end = audio.getNumSamples();
    float peak = 0.0f;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        if (channel < 0 || ch == channel)
            for (int i = start; i < end; ++i)
                peak = std::max (peak, std::abs (audio.getSample (ch, i)));
    return peak;
}

double rmsOf (const juce::AudioBuffer<float>& audio, int channel, int start, int end)
{
    if (end < 0)
        end = audio.getNumSamples();
    // The squares are summed as doubles. An empty range returns 0 instead of dividing by zero.
    double sum = 0.0;
    for (int i = start; i < end; ++i)
        sum += (double) audio.getSample (channel, i) * audio.getSample (channel, i);
    return end > start ? std::sqrt (sum / (end - start)) : 0.0;
}

bool allFinite (const juce::AudioBuffer<float>& audio)
{
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (! std::isfinite (audio.getSample (ch, i)))
                return false;
    return true;
}

// Buffers of different shapes are never equal. memcmp compares raw bits, so 0.0 and -0.0 count as
// different.
bool bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}

} // namespace durovar::test
