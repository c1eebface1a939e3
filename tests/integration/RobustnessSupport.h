#pragma once

// Shared pieces of the robustness suites: a fixed phrase, renders at any
// rate, block size and channel count, and the checks every render must pass.

#include "support/Player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numeric>

namespace durovar::test::robust
{

// The bound every render here must respect. The tone stage clamps the dry
// signal to 1.6 and the effects' limiter bounds the wet signal to 1.2; the
// bass-mono stage after the limiter puts the dry low band back under the
// limited high band, so a wet block is not bounded by 1.2. The presets and
// the automation here stay under the dry clamp; fully random sounds through
// the host reach about 1.65 (see the host suite, which allows 2).
constexpr float kOutputBound = 1.6f;

// The ceiling of a wet block whatever the sound: the bass-mono stage's dry
// mid low band (at most 1.6, weight at most 0.96), the limited wet signal
// minus its low band (each at most 1.2) and the shared wet low band (at most
// 1.2, weight at most 0.28). Automation of every parameter at random reaches
// past 1.6 now and then, as in the host suite.
constexpr float kWetOutputCeiling = 0.96f * 1.6f + 2.0f * 1.2f + 0.28f * 1.2f;

inline int secondsToSamples (double rate, double seconds)
{
    return (int) std::llround (seconds * (rate > 1000.0 ? rate : 44100.0));
}

// A low phrase: a fresh note, an overlapping legato note, a release, a
// second fresh note and a tail.
inline juce::MidiBuffer phrase (double rate)
{
    const auto at = [rate] (double s) { return secondsToSamples (rate, s); };
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 110), at (0.01));
    midi.addEvent (juce::MidiMessage::noteOn (1, 43, (juce::uint8) 70), at (0.14));
    midi.addEvent (juce::MidiMessage::noteOff (1, 36), at (0.19));
    midi.addEvent (juce::MidiMessage::noteOff (1, 43), at (0.27));
    midi.addEvent (juce::MidiMessage::noteOn (1, 29, (juce::uint8) 127), at (0.31));
    midi.addEvent (juce::MidiMessage::noteOff (1, 29), at (0.42));
    return midi;
}

// Prepares the processor for the configuration (like a host does) and
// renders the events from there.
inline juce::AudioBuffer<float> renderFresh (ZuzaduzIruAudioProcessor& p, double rate, int announcedBlock, int channels,
                                             const juce::MidiBuffer& events, int totalSamples,
                                             const std::function<int (int)>& blockSizeFor = {})
{
    OfflineRenderer renderer (p, rate, announcedBlock, channels);
    return renderer.render (events, totalSamples, blockSizeFor);
}

// A host loop that may also send empty blocks: blockSizeFor returns the size
// of the block starting at a position (0 means an empty call; two empty calls
// in a row are not made). Events keep their absolute positions.
inline juce::AudioBuffer<float> renderLoop (ZuzaduzIruAudioProcessor& p, int channels, const juce::MidiBuffer& events,
                                            int totalSamples, const std::function<int (int)>& blockSizeFor)
{
    juce::AudioBuffer<float> output (channels, totalSamples);
    juce::AudioBuffer<float> block (channels, 8192);
    juce::MidiBuffer midi;
    int position = 0;
    bool lastWasEmpty = false;
    while (position < totalSamples)
    {
        int n = std::min (blockSizeFor (position), totalSamples - position);
        if (n <= 0 && lastWasEmpty)
            n = 1;
        n = std::min (std::max (n, 0), block.getNumSamples());
        lastWasEmpty = n == 0;
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), channels, n);
        view.clear();
        midi.clear();
        if (n > 0)
            midi.addEvents (events, position, n, -position);
        p.processBlock (view, midi);
        for (int ch = 0; ch < channels; ++ch)
            output.copyFrom (ch, position, view, ch, 0, n);
        position += n;
    }
    return output;
}

inline void switchRoutesOff (ZuzaduzIruAudioProcessor& p)
{
    for (int route = 1; route <= 12; ++route)
        p.writeParameter ("matrix" + juce::String (route) + "Enabled", 0.0f);
}

inline bool isSilent (const juce::AudioBuffer<float>& audio, int start = 0, float floor = 1.0e-5f)
{
    return peakOf (audio, -1, start) <= floor;
}

// Deterministic block sizes from 1 to 700 that change every block.
inline int scrambledBlockSize (int position)
{
    std::uint32_t h = (std::uint32_t) position * 2654435761u + 0x9e3779b9u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    return 1 + (int) (h % 700u);
}

inline int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int i = 0; i < std::min (a.getNumSamples(), b.getNumSamples()); ++i)
        for (int ch = 0; ch < std::min (a.getNumChannels(), b.getNumChannels()); ++ch)
            if (a.getSample (ch, i) != b.getSample (ch, i))
                return i;
    return a.getNumSamples() == b.getNumSamples() ? -1 : std::min (a.getNumSamples(), b.getNumSamples());
}


// One instance driven block by block like a host, with the checks every
// block must pass and the test that no key is left held.
class HostLoop : public ::testing::Test
{
protected:
    static constexpr double kRate = 48000.0;
    static constexpr int kBlock = 256;

    void SetUp() override
    {
        // Effects off so that silence after a release means the voice stopped.
        for (const char* id : { "chorus", "upperWidthFx", "dimension", "delayEnabled", "reverb", "sparkleGlowEnabled" })
            p().writeParameter (id, 0.0f);
        switchRoutesOff (p());
        prepare();
    }

    ZuzaduzIruAudioProcessor& p() { return player.processor(); }
    void prepare() { OfflineRenderer (p(), kRate, kBlock, 2); }
    const durovar::VoiceDisplayRecord& voice() { return p().getVoiceDisplayRecords()[0]; }

    // One block with the given events; returns its audio.
    juce::AudioBuffer<float> block (const juce::MidiBuffer& midi, int size = kBlock)
    {
        juce::AudioBuffer<float> audio (2, size);
        audio.clear();
        auto copy = midi;
        p().processBlock (audio, copy);
        EXPECT_TRUE (allFinite (audio));
        EXPECT_LE (peakOf (audio), kOutputBound);
        ++blocks;
        return audio;
    }

    juce::AudioBuffer<float> blocksOf (double seconds, const juce::MidiBuffer& first = {})
    {
        const int n = (int) std::ceil (seconds * kRate / kBlock);
        juce::AudioBuffer<float> all (2, n * kBlock);
        for (int b = 0; b < n; ++b)
        {
            const auto one = block (b == 0 ? first : juce::MidiBuffer());
            for (int ch = 0; ch < 2; ++ch)
                all.copyFrom (ch, b * kBlock, one, ch, 0, kBlock);
        }
        return all;
    }

    // After the abuse: one clean note must start and stop the voice, which
    // proves the note stack and the held counts are empty.
    void expectNoStuckNote (const char* what)
    {
        blocksOf (0.3);
        juce::MidiBuffer on, off;
        on.addEvent (juce::MidiMessage::noteOn (1, 50, (juce::uint8) 100), 3);
        off.addEvent (juce::MidiMessage::noteOff (1, 50), 3);
        block (on);
        EXPECT_TRUE (voice().gate) << what;
        EXPECT_EQ (voice().note, 50) << what;
        const auto held = blocksOf (0.1);
        EXPECT_GT (peakOf (held), 0.01f) << what;
        block (off);
        EXPECT_FALSE (voice().gate) << what << ": a key is still held";
        const auto tail = blocksOf (3.0);
        EXPECT_FALSE (voice().active) << what << ": the voice keeps running";
        if (effectsOff)
            EXPECT_LE (peakOf (tail, -1, tail.getNumSamples() - kBlock * 8), 1.0e-4f) << what << ": the voice keeps sounding";
    }

    static void addRaw (juce::MidiBuffer& midi, std::initializer_list<int> bytes, int position)
    {
        juce::uint8 data[8] {};
        int n = 0;
        for (int b : bytes)
            data[n++] = (juce::uint8) b;
        midi.addEvent (data, n, position);
    }

    Player player { kRate, kBlock };
    int blocks = 0;
    bool effectsOff = true;
};

#define DUROVAR_EXPECT_SANE(audio, what)                                                          \
    do                                                                                            \
    {                                                                                             \
        EXPECT_TRUE (durovar::test::allFinite (audio)) << what;                                   \
        EXPECT_LE (durovar::test::peakOf (audio), durovar::test::robust::kOutputBound) << what;   \
    } while (false)

} // namespace durovar::test::robust
