// Renders the benchmark bass line through the processor and reports the
// real-time factor ("x_realtime") for the voice alone and with the effects.

#include "processor/ParameterTable.h"
#include "support/Player.h"

#include <benchmark/benchmark.h>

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

void renderBassLine (benchmark::State& state, double rate, bool effects, int mode)
{
    durovar::test::Player player (rate, 512);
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

BENCHMARK_MAIN();
