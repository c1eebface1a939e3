// Odd host configurations: sample rates, block sizes (fixed, varying, empty,
// larger than announced), mono and stereo buses, repeated prepare and
// release. The voice and the effects run sample by sample, so with the
// parameters held still and every matrix route off the output does not
// depend on how the host cuts the blocks.

#include "RobustnessSupport.h"

using namespace durovar;
using namespace durovar::test;
using namespace durovar::test::robust;

namespace
{
constexpr double kRate = 48000.0;

struct BlockPlan
{
    const char* name;
    int announced;
    std::function<int (int)> sizes;
};

std::vector<BlockPlan> blockPlans()
{
    std::vector<BlockPlan> plans;
    for (int size : { 1, 2, 3, 17, 511, 4096 })
        plans.push_back ({ "fixed", size, [size] (int) { return size; } });
    plans.push_back ({ "varying", 700, scrambledBlockSize });
    plans.push_back ({ "larger than announced", 64, [] (int) { return 4096; } });
    plans.push_back ({ "larger than announced, one", 1, [] (int p) { return p % 3 == 0 ? 1000 : 300; } });
    plans.push_back ({ "with empty calls", 512, [n = 0] (int) mutable { return n++ % 2 == 0 ? 0 : 97; } });
    return plans;
}

// Every factory preset, or the committed part of the library.
int numFactoryPresets (Player& player) { return player.processor().getPresetBrowser().getNumFactoryPresets(); }
} // namespace

TEST (RobustConfigurations, EveryBlockPlanRendersBitIdenticalForEveryPreset)
{
    Player player (kRate, 64);
    auto& p = player.processor();
    const int presets = numFactoryPresets (player);
    ASSERT_GT (presets, 0);
    const auto events = phrase (kRate);
    const int total = secondsToSamples (kRate, 0.5);
    const auto plans = blockPlans();

    int renders = 0;
    for (int preset = 0; preset < presets; ++preset)
    {
        p.getPresetBrowser().loadPresetAt (preset);
        switchRoutesOff (p);
        const auto name = p.getCurrentPresetName();

        for (int channels : { 2, 1 })
        {
            const auto reference = renderFresh (p, kRate, 64, channels, events, total);
            DUROVAR_EXPECT_SANE (reference, name);
            ASSERT_GT (peakOf (reference), 0.01f) << name;

            for (const auto& plan : plans)
            {
                // Mono runs the same code paths; a few plans prove it. The
                // tiny blocks cost a block frame per sample or two, so every
                // eighth preset takes them.
                if (channels == 1 && plan.announced != 1 && plan.announced != 700)
                    continue;
                if (plan.announced <= 3 && preset % 8 != 0)
                    continue;
                OfflineRenderer prepare (p, kRate, plan.announced, channels);
                const auto audio = renderLoop (p, channels, events, total, plan.sizes);
                ++renders;
                ASSERT_TRUE (bitIdentical (reference, audio))
                    << name << ", " << channels << " channels, " << plan.name << " " << plan.announced
                    << ": first difference at sample " << firstDifference (reference, audio);
            }
        }
    }
    RecordProperty ("renders", renders);
}

TEST (RobustConfigurations, EverySampleRateStaysFiniteBoundedAndAudible)
{
    for (double rate : { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        Player player (rate, 256);
        auto& p = player.processor();
        const auto events = phrase (rate);
        // Every preset at the common rates, every other one at the high rates.
        const int stride = rate > 50000.0 ? 2 : 1;
        for (int preset = (int) (rate / 1000.0) % stride; preset < numFactoryPresets (player); preset += stride)
        {
            p.getPresetBrowser().loadPresetAt (preset); // routes as the preset has them
            const auto audio = renderFresh (p, rate, 256, 2, events, secondsToSamples (rate, 0.45));
            const auto what = p.getCurrentPresetName() + " at " + juce::String (rate);
            DUROVAR_EXPECT_SANE (audio, what);
            EXPECT_GT (peakOf (audio), 0.01f) << what;
        }
    }
}

// A host that reports no usable rate gets the instrument at 44100 Hz, the
// modulation sources and the effects included.
TEST (RobustConfigurations, BogusRatesBehaveExactlyLike44100)
{
    Player player (44100.0, 128);
    auto& p = player.processor();
    p.getPresetBrowser().loadPresetAt (numFactoryPresets (player) - 1);
    for (const char* id : { "reverb", "delayEnabled", "chorus", "lfo1Enabled", "modEnv1Enabled", "matrix1Enabled", "matrix2Enabled" })
        p.writeParameter (id, 1.0f);
    p.writeParameter ("reverbMix", 0.6f);
    p.writeParameter ("delayMix", 0.5f);
    p.writeParameter ("lfo1Rate", 3.0f);
    p.writeParameter ("lfo1Sync", 0.0f);
    p.writeParameter ("matrix1Source", 1.0f);  // LFO 1
    p.writeParameter ("matrix1Target", 55.0f); // Filter 1 Cutoff
    p.writeParameter ("matrix1Amount", 0.9f);
    p.writeParameter ("matrix2Source", 6.0f);  // Motion Env 1
    p.writeParameter ("matrix2Target", 2.0f);
    p.writeParameter ("matrix2Amount", 0.8f);

    const auto events = phrase (44100.0);
    const int total = secondsToSamples (44100.0, 0.6);
    const auto reference = renderFresh (p, 44100.0, 128, 2, events, total);
    ASSERT_GT (peakOf (reference), 0.01f);

    for (double bogus : { 0.0, 1000.0, 1.0, -48000.0, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity() })
    {
        const auto audio = renderFresh (p, bogus, 128, 2, events, total);
        EXPECT_TRUE (bitIdentical (reference, audio))
            << "rate " << bogus << ": first difference at " << firstDifference (reference, audio);
    }
}

// prepare resets everything that sounds; release keeps the allocations. After
// any history, a new prepare plays exactly like a new instance.
TEST (RobustConfigurations, PrepareAndReleaseCyclesStartFromScratch)
{
    const auto events = phrase (kRate);
    const int total = secondsToSamples (kRate, 0.5);

    Player fresh (kRate, 128);
    fresh.processor().getPresetBrowser().loadPresetAt (3);
    const auto reference = renderFresh (fresh.processor(), kRate, 128, 2, events, total);
    ASSERT_GT (peakOf (reference), 0.01f);

    Player used (kRate, 128);
    auto& p = used.processor();
    p.getPresetBrowser().loadPresetAt (3);

    // Leave notes hanging, the mod wheel up and the effects ringing.
    juce::MidiBuffer hanging;
    hanging.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100), 10);
    hanging.addEvent (juce::MidiMessage::noteOn (1, 45, (juce::uint8) 100), 300);
    hanging.addEvent (juce::MidiMessage::controllerEvent (1, 1, 127), 20);
    hanging.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 20);
    hanging.addEvent (juce::MidiMessage::channelPressureChange (1, 100), 40);

    const auto cycles = std::vector<std::function<void()>> {
        [&] { p.prepareToPlay (kRate, 128); },
        [&] { p.prepareToPlay (kRate, 128); p.prepareToPlay (kRate, 128); },
        [&] { p.releaseResources(); p.prepareToPlay (kRate, 128); },
        [&] { p.prepareToPlay (96000.0, 31); p.releaseResources(); p.releaseResources(); p.prepareToPlay (kRate, 128); },
        [&] { p.prepareToPlay (22050.0, 4096); p.prepareToPlay (kRate, 128); },
    };
    for (size_t c = 0; c < cycles.size(); ++c)
    {
        renderFresh (p, kRate, 128, 2, hanging, total / 2);
        cycles[c]();
        const auto audio = renderLoop (p, 2, events, total, [] (int) { return 128; });
        EXPECT_TRUE (bitIdentical (reference, audio)) << "cycle " << c << ": first difference at " << firstDifference (reference, audio);
    }

    // Rendering after release without a new prepare (some hosts do) stays sane.
    p.releaseResources();
    const auto afterRelease = renderLoop (p, 2, events, total, [] (int) { return 128; });
    DUROVAR_EXPECT_SANE (afterRelease, "after release");
}

// A host may hand a stereo-prepared instance a block with fewer or more
// channels than its bus has, or none at all.
TEST (RobustConfigurations, ChannelCountsOtherThanTheBusStaySane)
{
    Player player (kRate, 256);
    auto& p = player.processor();
    p.getPresetBrowser().loadPresetAt (5);
    p.writeParameter ("reverb", 1.0f);
    p.writeParameter ("delayEnabled", 1.0f);

    for (int channels : { 0, 1, 2, 3, 8 })
    {
        OfflineRenderer prepare (p, kRate, 256, 2);
        juce::AudioBuffer<float> buffer (channels, 256);
        for (int block = 0; block < 100; ++block)
        {
            juce::MidiBuffer midi;
            if (block % 20 == 1)
                midi.addEvent (juce::MidiMessage::noteOn (1, 30 + block % 12, (juce::uint8) 100), 5);
            if (block % 20 == 15)
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            buffer.clear();
            p.processBlock (buffer, midi);
            if (channels > 0)
            {
                ASSERT_TRUE (allFinite (buffer)) << channels;
                ASSERT_LE (peakOf (buffer), kOutputBound) << channels;
            }
        }
    }
}
