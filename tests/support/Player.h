#pragma once

#include "processor/OfflineRenderer.h"
#include "processor/PluginProcessor.h"

#include <memory>

namespace durovar::test
{

// A headless player: one processor instance, a note list in seconds, and a
// render through the same block loop a host runs.
class Player
{
public:
    explicit Player (double sampleRate = 48000.0, int blockSize = 256, int channels = 2);

    ZuzaduzIruAudioProcessor& processor() noexcept { return *instance; }
    void set (const char* id, float value) { instance->writeParameter (id, value); }

    // Event helpers, times in seconds.
    Player& noteOn (double seconds, int note, int velocity = 100);
    Player& noteOff (double seconds, int note);
    Player& note (double seconds, double length, int note, int velocity = 100);
    Player& controller (double seconds, int number, int value);
    Player& raw (double seconds, juce::MidiMessage message);
    void clearEvents() { events.clear(); }

    // Renders `seconds` from the start (events relative to this render).
    juce::AudioBuffer<float> render (double seconds, const std::function<int (int)>& blockSizeFor = {});

    OfflineRenderer& renderer() noexcept { return offline; }
    int toSamples (double seconds) const noexcept;

private:
    juce::ScopedJuceInitialiser_GUI runtime;
    std::unique_ptr<ZuzaduzIruAudioProcessor> instance;
    OfflineRenderer offline;
    juce::MidiBuffer events;
};

// Measurements on rendered audio.
float peakOf (const juce::AudioBuffer<float>& audio, int channel = -1, int start = 0, int end = -1);
double rmsOf (const juce::AudioBuffer<float>& audio, int channel, int start = 0, int end = -1);
bool allFinite (const juce::AudioBuffer<float>& audio);
bool bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

} // namespace durovar::test
