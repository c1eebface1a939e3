// Renders the benchmark bass line through the processor and reports the
// real-time factor ("x_realtime") for the voice alone and with the effects,
// at 512-sample blocks and at the small blocks of live playing; and the block
// times (p50, p99, max, in microseconds) of a worst-case scenario at 64-sample
// blocks, with the allocations made inside processBlock counted.

#include "processor/ParameterTable.h"
#include "support/AllocationCounter.h"
#include "support/Player.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <string>
#include <chrono>
#include <limits>
#include <random>
#include <vector>

namespace
{
constexpr double kSeconds = 8.0;

// Eight bars of sixteenth-note bass at 124 BPM with legato pairs and rests.
void addBassLine (juce::MidiBuffer& events, double rate)
{
    const double step = 60.0 / 124.0 / 4.0;
    const int pattern[] = { 33, 0, 33, 45, 0, 31, 31, 0, 36, 38, 0, 28, 40, 0, 29, 31 };
    int index = 0;
    for (double t = 0.0; t < kSeconds - 0.5; t += step, ++index)
    {
        const int note = pattern[index % 16];
        if (note == 0)
            continue;
        const double length = (index % 5 == 0) ? step * 1.5 : step * 0.8; // some overlap: legato glides
        events.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) (80 + (index * 7) % 40)), (int) (t * rate));
        events.addEvent (juce::MidiMessage::noteOff (1, note), (int) ((t + length) * rate));
    }
}

void configure (ZuzaduzIruAudioProcessor& p, bool effects, int mode)
{
    for (const char* id : { "chorus", "upperWidthFx", "dimension", "delayEnabled", "reverb", "sparkleGlowEnabled" })
        p.writeParameter (id, effects ? 1.0f : 0.0f);
    // The first factory preset sets every effect amount and mix to zero, which
    // would leave the chain with nothing to do: give each effect its default level.
    for (const char* id : { "chorusAmount", "chorusMix", "upperWidthFxAmount", "upperWidthFxMix", "dimensionAmount",
                            "dimensionMix", "delayFeedback", "delayMix", "reverbAmount", "reverbMix", "sparkleAmount",
                            "sparkleMix", "glowAmount", "glowMix" })
        p.writeParameter (id, durovar::kParameterTable[(size_t) durovar::findParameterIndex (id)].defaultValue);
    p.writeParameter ("reverbType", 2.0f); // Hall
    p.writeParameter ("performanceMode", (float) mode);
    p.writeParameter ("cpuSaver", mode >= 2 ? 1.0f : 0.0f);
}

void renderBassLine (benchmark::State& state, double rate, bool effects, int mode, int blockSize = 512)
{
    durovar::test::Player player (rate, blockSize);
    configure (player.processor(), effects, mode);
    juce::MidiBuffer events;
    addBassLine (events, rate);
    juce::AudioBuffer<float> out (2, (int) (kSeconds * rate));

    double rendered = 0.0;
    for (auto _ : state)
    {
        player.renderer().renderInto (out, events);
        benchmark::DoNotOptimize (out.getReadPointer (0));
        rendered += kSeconds;
    }
    state.counters["x_realtime"] = benchmark::Counter (rendered, benchmark::Counter::kIsRate);
}

// The voice alone and the full chain ("Full", Hall) at 48 kHz by block size.
void renderBassLineInBlocks (benchmark::State& state, bool effects)
{
    renderBassLine (state, 48000.0, effects, 0, (int) state.range (0));
}

// Block times at 64 samples over notes, legato, retriggers, state loads,
// performance-mode switches, effect toggles and automation of every parameter.
// The scenario is the same in every pass (a fresh processor, the same random
// automation): a block's own cost is its fastest pass, since the machine's
// interruptions only ever add time. Both figures are reported: every block of
// every pass ("p50_us", ...) and each block's fastest pass ("own_p50_us", ...).
void worstCaseBlocks (benchmark::State& state)
{
    constexpr int kBlock = 64, kBlocks = 20000, kPasses = 5;
    // What happened before each block, to say which blocks are the slowest.
    // A state load runs here on the audio thread, between two blocks; in a
    // host it runs on another thread and its parameter changes reach the next
    // block. To tell its own cost from the caches it empties, some blocks come
    // after the caches were only emptied (a sweep over 8 MB), nothing loaded.
    enum Kind { kPlain, kNoteOn, kRetrigger, kModeSwitch, kEffectToggle, kStateLoad, kColdCaches, kNumKinds };
    static constexpr const char* kKindNames[kNumKinds] = { "plain", "note_on", "retrigger", "mode_switch", "effect_toggle", "state_load", "cold_caches" };
    const auto kindOf = [] (int b)
    {
        return b % 400 == 199 ? kColdCaches : b % 400 == 399 ? kStateLoad : b % 70 == 35 ? kEffectToggle : b % 50 == 25 ? kModeSwitch
             : b % 20 == 0 ? kNoteOn : b % 20 == 10 ? kRetrigger : kPlain;
    };
    std::vector<char> sweep (8 << 20, 0);
    std::vector<double> micros, own (kBlocks, std::numeric_limits<double>::infinity());
    micros.reserve ((size_t) (kBlocks * kPasses));
    long allocations = 0;

    for (auto _ : state)
    {
        for (int pass = 0; pass < kPasses; ++pass)
        {
            durovar::test::Player player (48000.0, kBlock);
            auto& p = player.processor();
            configure (p, true, 0);
            juce::MemoryBlock saved;
            p.getStateInformation (saved);
            auto& parameters = p.getParameters();
            juce::AudioBuffer<float> buffer (2, kBlock);
            juce::MidiBuffer midi;
            std::mt19937 random (1234);
            std::uniform_real_distribution<float> unit (0.0f, 1.0f);
            int held = -1;
            for (int b = 0; b < kBlocks; ++b)
            {
                midi.clear();
                if (b % 20 == 0) // a new note; two in three glide from the one held
                {
                    const int note = 24 + (b / 20) % 24;
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
                    if (held >= 0 && (b / 20) % 3 != 0)
                        midi.addEvent (juce::MidiMessage::noteOff (1, held), 1);
                    held = note;
                }
                if (b % 20 == 10 && held >= 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, held, (juce::uint8) 70), 5); // retrigger
                for (int i = 0; i < 12; ++i) // every parameter moves once in 30 blocks
                    parameters[(b * 12 + i) % parameters.size()]->setValueNotifyingHost (unit (random));
                if (b % 50 == 25)
                    p.writeParameter ("performanceMode", (float) ((b / 50) % 4));
                if (b % 70 == 35)
                    for (const char* id : { "chorus", "delayEnabled", "reverb" })
                        p.writeParameter (id, (b / 70) % 2 == 0 ? 0.0f : 1.0f);
                if (b % 400 == 399) // between blocks, as a host's message thread would (its parameters reach the next block)
                    p.setStateInformation (saved.getData(), (int) saved.getSize());
                if (b % 400 == 199)
                {
                    for (size_t i = 0; i < sweep.size(); i += 64)
                        sweep[i] = (char) (sweep[i] + 1);
                    benchmark::DoNotOptimize (sweep.data());
                }

                buffer.clear();
                std::chrono::steady_clock::time_point start, end;
                allocations += durovar::test::allocationsDuring ([&]
                {
                    start = std::chrono::steady_clock::now();
                    p.processBlock (buffer, midi);
                    end = std::chrono::steady_clock::now();
                });
                const double us = std::chrono::duration<double, std::micro> (end - start).count();
                micros.push_back (us);
                own[(size_t) b] = std::min (own[(size_t) b], us);
            }
        }
    }
    // By kind of block (each block's own cost): the median and the 99th
    // percentile, and how many of the slowest 1 % of all blocks each kind gave.
    const auto quantile = [] (std::vector<double> v, double q)
    {
        std::sort (v.begin(), v.end());
        return v[std::min (v.size() - 1, (size_t) (q * (double) v.size()))];
    };
    const double ownP99 = quantile (own, 0.99);
    for (int k = 0; k < kNumKinds; ++k)
    {
        std::vector<double> ofKind;
        int inTopPercent = 0;
        for (int b = 0; b < kBlocks; ++b)
            if (kindOf (b) == k)
            {
                ofKind.push_back (own[(size_t) b]);
                inTopPercent += own[(size_t) b] >= ownP99 ? 1 : 0;
            }
        const auto name = std::string (kKindNames[k]);
        state.counters[name + "_p50_us"] = quantile (ofKind, 0.5);
        state.counters[name + "_p99_us"] = quantile (ofKind, 0.99);
        state.counters[name + "_in_top1pc"] = inTopPercent;
    }
    for (const auto& [prefix, times] : { std::make_pair (std::string(), &micros), std::make_pair (std::string ("own_"), &own) })
    {
        const double p50 = quantile (*times, 0.5);
        const double max = *std::max_element (times->begin(), times->end());
        state.counters[prefix + "p50_us"] = p50;
        state.counters[prefix + "p99_us"] = quantile (*times, 0.99);
        state.counters[prefix + "max_us"] = max;
        state.counters[prefix + "max_over_p50"] = max / p50;
    }
    state.counters["allocations"] = (double) allocations;
}
} // namespace

BENCHMARK_CAPTURE (renderBassLine, voice_only_48k, 48000.0, false, 0)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (renderBassLine, voice_only_44k1, 44100.0, false, 0)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (renderBassLine, voice_only_96k, 96000.0, false, 0)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (renderBassLine, all_effects_full_48k, 48000.0, true, 0)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (renderBassLine, all_effects_optimal_48k, 48000.0, true, 1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (renderBassLine, all_effects_cpu_saver_48k, 48000.0, true, 2)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (renderBassLine, all_effects_ultra_saver_48k, 48000.0, true, 3)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (renderBassLine, all_effects_full_44k1, 44100.0, true, 0)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (renderBassLine, all_effects_full_96k, 96000.0, true, 0)->Unit (benchmark::kMillisecond)->UseRealTime();

BENCHMARK_CAPTURE (renderBassLineInBlocks, voice_only_48k_block, false)->Arg (32)->Arg (64)->Arg (128)->Arg (512)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (renderBassLineInBlocks, all_effects_full_48k_block, true)->Arg (32)->Arg (64)->Arg (128)->Arg (512)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (worstCaseBlocks)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
