#include "EffectsChainTestRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace durovar;
using durovar::test::ChainRig;

TEST (EffectsChain, PrepareFloorsTheRateAndUnpreparedChainDoesNothing)
{
    EffectsChain unprepared;
    float x[4] = { 0.5f, -0.5f, 2.0f, 0.1f };
    EffectSettings s = test::everythingOn (0);
    unprepared.process (x, nullptr, 4, s);
    EXPECT_EQ (x[2], 2.0f);
    EXPECT_FALSE (unprepared.tailActive());

    for (double bogus : { 0.0, -44100.0, 1000.0, std::numeric_limits<double>::quiet_NaN() })
    {
        EffectsChain chain;
        chain.prepare (bogus, 0);
        EXPECT_EQ (chain.getSampleRate(), 8000.0) << bogus;
        chain.process (x, nullptr, 4, s);   // runs at 8000 Hz without trouble
        for (float v : x) EXPECT_TRUE (std::isfinite (v));
    }
}

TEST (EffectsChain, SmoothedValuesStartOnTargetThenGlideOverThirtyMilliseconds)
{
    ChainRig rig;
    EffectSettings s;
    s.chorus = true;
    s.chorusAmount = 0.2f;
    s.chorusMix = 0.5f;
    rig.runNoise (s, 0.1f);
    EXPECT_EQ (rig.chain.smoothed (EffectsChain::chorusAmount), 0.2f);
    EXPECT_EQ (rig.chain.smoothed (EffectsChain::chorusWet), 0.1f);

    s.chorusAmount = 0.8f;
    rig.runNoise (s, 0.1f);
    const double k = 1.0 - std::exp (-1.0 / (0.03 * 48000.0));
    const double expected = 0.8 + (0.2 - 0.8) * std::pow (1.0 - k, 256.0);
    EXPECT_NEAR (rig.chain.smoothed (EffectsChain::chorusAmount), expected, 2.0e-4);
    EXPECT_NEAR (rig.chain.smoothed (EffectsChain::chorusWet), 0.8 * 0.5 + (0.1 - 0.4) * std::pow (1.0 - k, 256.0), 2.0e-4);

    for (int b = 0; b < 200; ++b)   // about one second
        rig.runNoise (s, 0.1f);
    EXPECT_EQ (rig.chain.smoothed (EffectsChain::chorusAmount), 0.8f) << "values arrive exactly on their targets";
    EXPECT_EQ (rig.chain.smoothed (EffectsChain::chorusWet), rig.chain.target (EffectsChain::chorusWet));
}

TEST (EffectsChain, WetTargetsAreClampedProductsOfAmountAndMix)
{
    struct Case { void (*set) (EffectSettings&); int index; float expected; };
    const Case cases[] = {
        { [] (EffectSettings& s) { s.chorus = true; s.chorusAmount = 1.0f; s.chorusMix = 1.0f; }, EffectsChain::chorusWet, 0.72f },
        { [] (EffectSettings& s) { s.upperWidthFx = true; s.upperWidthFxAmount = 1.0f; s.upperWidthFxMix = 1.0f; }, EffectsChain::widthWet, 0.68f },
        { [] (EffectSettings& s) { s.dimension = true; s.dimensionAmount = 1.0f; s.dimensionMix = 1.0f; }, EffectsChain::dimensionWet, 0.64f },
        { [] (EffectSettings& s) { s.delayEnabled = true; s.delayMix = 0.7f; }, EffectsChain::delayWet, 0.65f },
        { [] (EffectSettings& s) { s.delayEnabled = true; s.delayMix = 0.3f; }, EffectsChain::delayWet, 0.3f },
        { [] (EffectSettings& s) { s.reverb = true; s.reverbAmount = 0.5f; s.reverbMix = 0.5f; }, EffectsChain::reverbWet, 0.25f },
        { [] (EffectSettings& s) { s.sparkleGlowEnabled = true; s.sparkleAmount = 1.0f; s.sparkleMix = 1.0f; }, EffectsChain::glassWet, 0.42f },
        { [] (EffectSettings& s) { s.sparkleGlowEnabled = true; s.glowAmount = 1.0f; s.glowMix = 1.0f; }, EffectsChain::glowWet, 0.44f },
        { [] (EffectSettings& s) { s.chorus = true; s.chorusAmount = -1.0f; }, EffectsChain::chorusWet, 0.0f },
        { [] (EffectSettings& s) { s.chorus = true; s.chorusRate = 50.0f; }, EffectsChain::chorusRate, 1.2f },
        { [] (EffectSettings& s) { s.delayEnabled = true; s.delayTime = 0.0f; }, EffectsChain::delayTime, 0.02f },
        { [] (EffectSettings& s) { s.delayEnabled = true; s.delayFeedback = 2.0f; }, EffectsChain::delayFeedback, 0.9f },
        { [] (EffectSettings& s) { s.chorus = true; s.chorusAmount = std::numeric_limits<float>::quiet_NaN(); }, EffectsChain::chorusAmount, 0.0f },
    };
    for (const auto& c : cases)
    {
        ChainRig rig;
        EffectSettings s;
        c.set (s);
        rig.runNoise (s, 0.1f);
        EXPECT_FLOAT_EQ (rig.chain.target (c.index), c.expected) << "row " << c.index;
    }
}

TEST (EffectsChain, ReverbSwitchedOffWhileRingingCutsItsInputAndRingsOut)
{
    const auto tone = [] (long n, int channel) { return 0.25f * std::sin (0.031f * static_cast<float> (n) + static_cast<float> (channel)); };

    ChainRig rig;
    EffectSettings s = test::onlyReverb (1);
    for (int b = 0; b < 100; ++b)
        rig.runNoise (s, 0.25f);
    const float heldWet = rig.chain.heldWet (EffectsChain::reverbEffect);
    ASSERT_FLOAT_EQ (heldWet, 0.72f);
    ASSERT_TRUE (rig.chain.tailActive());

    // Two copies of the ringing chain: one keeps receiving a tone, one silence.
    // If the reverb's input is cut at once, they differ only by the dry path.
    s.reverb = false;
    ChainRig quiet = rig;
    const float dryGain = 1.0f - 0.18f * heldWet;
    for (int b = 0; b < 40; ++b)
    {
        const long start = rig.position;
        rig.runBlock (s, tone);
        quiet.runSilence (s);
        for (int i = 0; i < rig.blockSize; ++i)
        {
            ASSERT_NEAR (rig.left[(size_t) i] - quiet.left[(size_t) i], dryGain * tone (start + i, 0), 2.0e-6f);
            ASSERT_NEAR (rig.right[(size_t) i] - quiet.right[(size_t) i], dryGain * tone (start + i, 1), 2.0e-6f);
        }
        ASSERT_EQ (quiet.chain.smoothed (EffectsChain::reverbWet), heldWet) << "the wet level holds while the tail rings";
    }
    EXPECT_GT (quiet.chain.tailLevel (EffectsChain::reverbEffect), 0.001f) << "the tail still sounds";

    // Left in silence the tail fades; once its detector drops the held level
    // goes and the wet level returns to 0.
    int blocks = 0;
    while (quiet.chain.heldWet (EffectsChain::reverbEffect) > 0.0f && blocks < 48000 * 60 / 256)
    {
        quiet.runSilence (s);
        ++blocks;
    }
    ASSERT_EQ (quiet.chain.heldWet (EffectsChain::reverbEffect), 0.0f) << "tail never ended";
    EXPECT_EQ (quiet.chain.tailLevel (EffectsChain::reverbEffect), 0.0f);
    EXPECT_FALSE (quiet.chain.tailActive());
    EXPECT_GT (quiet.chain.smoothed (EffectsChain::reverbWet), 0.5f) << "the wet level leaves over 30 ms, not at once";

    // The processor keeps calling while it decides the gate; the glide finishes.
    for (int b = 0; b < 10; ++b)   // 53 ms
        quiet.runSilence (s);
    EXPECT_LT (quiet.chain.smoothed (EffectsChain::reverbWet), 0.72f * 0.2f);
    for (int b = 0; b < 100; ++b)
        quiet.runSilence (s);
    EXPECT_LE (quiet.chain.smoothed (EffectsChain::reverbWet), EffectsChain::kWetThreshold);
}

TEST (EffectsChain, PerformanceModesGateEffectsAndCapTheReverb)
{
    struct Case { int mode; int lines; float reverbCap; bool othersOn; };
    const Case cases[] = {
        { 0, 8, 0.72f, true },
        { 1, 8, 0.72f, true },
        { 2, 6, 0.48f, false },
        { 3, 4, 0.3f, false },
        { 7, 4, 0.3f, false },   // out-of-range modes behave like the cheapest
    };
    for (const auto& c : cases)
    {
        EffectSettings all = test::everythingOn (c.mode);
        all.reverbAmount = 1.0f;
        all.reverbMix = 1.0f;
        EffectSettings reverbAlone = test::onlyReverb (c.mode);
        reverbAlone.reverbAmount = 1.0f;
        reverbAlone.reverbMix = 1.0f;

        ChainRig a, b;
        bool identical = true;
        for (int block = 0; block < 40; ++block)
        {
            a.runNoise (all, 0.3f);
            b.runNoise (reverbAlone, 0.3f);
            for (int i = 0; i < a.blockSize; ++i)
                identical = identical && a.left[(size_t) i] == b.left[(size_t) i] && a.right[(size_t) i] == b.right[(size_t) i];
        }
        EXPECT_EQ (a.chain.reverbLinesInUse(), c.lines) << "mode " << c.mode;
        EXPECT_FLOAT_EQ (a.chain.target (EffectsChain::reverbWet), c.reverbCap) << "mode " << c.mode;
        EXPECT_FLOAT_EQ (a.chain.smoothed (EffectsChain::reverbWet), c.reverbCap) << "mode " << c.mode;
        EXPECT_EQ (identical, ! c.othersOn) << "mode " << c.mode << ": only the reverb may be heard in the saver modes";
        EXPECT_EQ (a.chain.smoothed (EffectsChain::chorusWet) > 0.0f, c.othersOn) << "mode " << c.mode;
        EXPECT_EQ (a.chain.smoothed (EffectsChain::delayWet) > 0.0f, c.othersOn) << "mode " << c.mode;
    }
}

TEST (EffectsChain, SaverModeLetsRunningEffectsRingOut)
{
    ChainRig rig;
    EffectSettings s = test::everythingOn (0);
    for (int b = 0; b < 60; ++b)
        rig.runNoise (s, 0.3f);
    s.performanceMode = 2;
    rig.runSilence (s);
    EXPECT_GT (rig.chain.smoothed (EffectsChain::delayWet), 0.4f) << "the delay keeps its wet level while its echoes ring";
    EXPECT_GT (rig.chain.tailLevel (EffectsChain::delayEffect), 0.0f);
    for (int b = 0; b < 48000 * 30 / 256; ++b)
        rig.runSilence (s);
    EXPECT_EQ (rig.chain.heldWet (EffectsChain::delayEffect), 0.0f);
    EXPECT_EQ (rig.chain.heldWet (EffectsChain::chorusEffect), 0.0f);
    EXPECT_GT (rig.chain.heldWet (EffectsChain::reverbEffect), 0.0f) << "the reverb stays on in mode 2";
}

TEST (EffectsChain, MonoBusWritesTheAverageOfBothChannels)
{
    EffectSettings s = test::everythingOn (0);
    s.delayType = 2;   // ping pong: strongly different channels
    const auto tone = [] (long n, int) { return 0.3f * std::sin (0.01f * static_cast<float> (n)); };
    ChainRig mono, stereo;
    for (int b = 0; b < 40; ++b)
    {
        mono.runBlock (s, tone, true);
        stereo.runBlock (s, tone);
        float difference = 0.0f;
        for (int i = 0; i < mono.blockSize; ++i)
        {
            ASSERT_EQ (mono.left[(size_t) i], (stereo.left[(size_t) i] + stereo.right[(size_t) i]) * 0.5f) << b << ":" << i;
            difference = std::fmax (difference, std::fabs (stereo.left[(size_t) i] - stereo.right[(size_t) i]));
        }
        if (b == 39)
            EXPECT_GT (difference, 0.01f) << "the stereo run should differ between channels";
    }

    // The same buffer passed twice is also a mono bus.
    ChainRig same;
    for (int b = 0; b < 10; ++b)
    {
        for (int i = 0; i < same.blockSize; ++i)
            same.left[(size_t) i] = 0.3f * std::sin (0.01f * static_cast<float> (b * same.blockSize + i));
        same.chain.process (same.left.data(), same.left.data(), same.blockSize, s);
    }
    ChainRig reference;
    for (int b = 0; b < 10; ++b)
        reference.runBlock (s, tone, true);
    EXPECT_EQ (same.left, reference.left);
}

TEST (EffectsChain, TailEndsAfterSilenceAndTheChainThenPassesAudioUntouched)
{
    ChainRig rig;
    EffectSettings s = test::everythingOn (0);
    s.delayType = 4;
    s.delayFeedback = 0.9f;
    s.reverbType = 4;
    s.reverbSize = 1.0f;
    s.reverbAmount = 1.0f;
    for (int b = 0; b < 200; ++b)
        rig.runNoise (s, 0.4f);

    EffectSettings off = s;
    off.chorus = off.upperWidthFx = off.dimension = off.delayEnabled = off.reverb = off.sparkleGlowEnabled = false;
    int blocks = 0;
    const int limit = 48000 * 60 / 256;
    while (rig.chain.tailActive() && blocks < limit)
    {
        rig.runSilence (off);
        ++blocks;
    }
    EXPECT_FALSE (rig.chain.tailActive()) << "still ringing after a minute";
    EXPECT_GT (blocks, 48000 / 256) << "a cathedral reverb should ring for more than a second";

    for (int b = 0; b < 200; ++b)   // let the wet levels glide out
        rig.runSilence (off);
    for (int e = 0; e < EffectsChain::numEffects; ++e)
        EXPECT_LE (rig.chain.smoothed (EffectsChain::kWetIndex[e]), EffectsChain::kWetThreshold) << e;

    // Every effect off and silent: the block is left exactly as it came, even above the limiter knee.
    rig.runBlock (off, [] (long n, int c) { return c == 0 ? 1.5f : 0.001f * static_cast<float> (n % 7); });
    EXPECT_EQ (rig.left[10], 1.5f);
    EXPECT_EQ (rig.right[13], 0.001f * static_cast<float> ((rig.position - rig.blockSize + 13) % 7));
}

TEST (EffectsChain, LimiterSoftensLoudInputWhileATailRings)
{
    ChainRig rig;
    EffectSettings s = test::onlyReverb (1);
    for (int b = 0; b < 50; ++b)
        rig.runNoise (s, 0.2f);
    s.reverb = false;
    const float peak = rig.runBlock (s, [] (long, int) { return 3.0f; });
    EXPECT_LE (peak, 1.2f);
    EXPECT_GT (peak, 0.98f);
    for (float y : rig.left)
        EXPECT_GT (y, 0.98f);
}

TEST (EffectsChain, NonFiniteInputIsTreatedAsSilence)
{
    ChainRig rig;
    EffectSettings s = test::everythingOn (0);
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };
    for (int b = 0; b < 30; ++b)
        rig.runBlock (s, [&] (long n, int c) { return n % 5 == 0 ? bad[(n / 5 + c) % 3] : 0.2f * std::sin (0.02f * static_cast<float> (n)); });
    for (size_t i = 0; i < rig.left.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (rig.left[i]));
        ASSERT_TRUE (std::isfinite (rig.right[i]));
    }
    for (int e = 0; e < EffectsChain::numEffects; ++e)
        EXPECT_TRUE (std::isfinite (rig.chain.tailLevel (e))) << e;

    EffectSettings off;
    for (int b = 0; b < 48000 * 60 / 256 && rig.chain.tailActive(); ++b)
        rig.runSilence (off);
    EXPECT_FALSE (rig.chain.tailActive()) << "bad input must not hold the tails open";
}

TEST (EffectsChain, ResetSilencesEverything)
{
    ChainRig rig;
    EffectSettings s = test::everythingOn (0);
    for (int b = 0; b < 20; ++b)
        rig.runNoise (s, 0.3f);
    rig.chain.reset();
    EXPECT_FALSE (rig.chain.tailActive());
    EffectSettings off;
    rig.runSilence (off);
    for (float y : rig.left)
        EXPECT_EQ (y, 0.0f);
    // Switching on again after a reset starts at the targets and hears no old echoes.
    rig.runSilence (s);
    for (float y : rig.left)
        EXPECT_EQ (y, 0.0f);
    EXPECT_EQ (rig.chain.smoothed (EffectsChain::reverbWet), rig.chain.target (EffectsChain::reverbWet));
}

TEST (EffectsChain, GlassTapsSitAtSixtyAndSeventyMillisecondsWithColourOne)
{
    EffectSettings s;
    s.sparkleGlowEnabled = true;
    s.sparkleAmount = 1.0f;
    s.sparkleMix = 1.0f;
    s.sparkleColor = 1.0f;
    s.sparkleMotion = 0.0f;
    s.glowMix = 0.0f;
    s.performanceMode = 0;

    ChainRig rig;
    std::vector<float> L, R;
    for (int b = 0; b < 20; ++b)
    {
        rig.runBlock (s, [] (long n, int) { return n == 0 ? 0.5f : 0.0f; });
        L.insert (L.end(), rig.left.begin(), rig.left.end());
        R.insert (R.end(), rig.right.begin(), rig.right.end());
    }
    const auto firstLoud = [] (const std::vector<float>& x, size_t from) {
        for (size_t i = from; i < x.size(); ++i)
            if (std::fabs (x[i]) > 0.001f)
                return static_cast<long> (i);
        return -1L;
    };
    // After the dry impulse has passed, the first echo of each side.
    EXPECT_NEAR (firstLoud (L, 50), 2880, 2);   // 42 + 18 ms at 48 kHz
    EXPECT_NEAR (firstLoud (R, 50), 3360, 2);   // 47 + 23 ms
}

// The chain works through each block in runs of samples; with the settings held
// (or changed at a common block boundary) the result must not depend on how the
// signal is cut into blocks: short taps that fall inside a run, wet levels that
// glide across the audibility threshold mid-run and gliding delay times included,
// with modulated delay and reverb lines or with still ones (read at one delay
// per span while the chorus cuts the span into pieces).
TEST (EffectsChain, BlockSizeNeverChangesTheSound)
{
    // Modulated delay lines, pre-delay and network lines, or still ones (the
    // "Room" pre-delay, 3.5 ms, is shorter than some runs and longer than others).
    struct Lines { bool modulated; int reverbType; };
    for (const Lines lines : { Lines { true, 5 }, Lines { false, 2 }, Lines { false, 0 } })
    {
        const bool modulated = lines.modulated;
        EffectSettings before = test::everythingOn (0);
        before.chorusAmount = 0.0f;     // shortest chorus taps: about 3.4 ms
        before.chorusDepth = 1.0f;
        before.delayType = modulated ? 5 : 0;
        before.delayTime = 0.02f;
        before.reverbType = lines.reverbType;
        before.upperWidthFxMix = 0.0f;  // silent at first, fades in after the change
        EffectSettings after = before;
        after.upperWidthFxMix = 0.7f;
        after.delayTime = 0.3f;
        after.reverbSize = 0.2f;
        after.glowBloom = 0.9f;
        after.dimensionTone = 0.1f;
        after.sparkleColor = 1.0f;

        for (double rate : { 8000.0, 48000.0 })
        {
            // Blocks of the sizes given, in turn.
            const auto render = [&] (std::vector<int> sizes)
            {
                ChainRig rig (rate, *std::max_element (sizes.begin(), sizes.end()));
                const int total = 6144;
                std::vector<float> left, right;
                for (int start = 0, b = 0; start < total; start += rig.blockSize, ++b)
                {
                    rig.blockSize = sizes[(size_t) b % sizes.size()];
                    const EffectSettings& s = start < 2048 ? before : after;
                    rig.runBlock (s, [&rig] (long i, int) { return i < 4000 ? rig.noise (0.4f) : 0.0f; });
                    left.insert (left.end(), rig.left.begin(), rig.left.begin() + rig.blockSize);
                    right.insert (right.end(), rig.right.begin(), rig.right.begin() + rig.blockSize);
                }
                left.insert (left.end(), right.begin(), right.end());
                return left;
            };
            const auto reference = render ({ 1 });
            // (each divides the change point; 64 then 192: runs shorter, then longer than the "Room" pre-delay)
            for (const std::vector<int>& blocks : { std::vector<int> { 32 }, std::vector<int> { 256 }, std::vector<int> { 64, 192 } })
            {
                const int block = blocks.back();
                const auto blocked = render (blocks);
                ASSERT_EQ (blocked.size(), reference.size());
                int mismatches = 0;
                for (size_t i = 0; i < reference.size(); ++i)
                    mismatches += blocked[i] != reference[i] ? 1 : 0;
                EXPECT_EQ (mismatches, 0) << rate << " Hz, blocks of " << block << ", reverb type " << lines.reverbType;
            }
        }
    }
}

// What a block derives from its settings is kept until they change: every
// changed setting, a new rate and a reset must still reach the targets, the
// filter coefficients, the reverb's lines and the sound, exactly as in a
// chain that never saw the earlier settings.
TEST (EffectsChain, BlockConstantsFollowChangedSettingsRateAndReset)
{
    const EffectSettings base = test::everythingOn (0);
    // ringing: effects the change switches off (one bit per Effect), whose
    // wet levels still ring on where they were heard before.
    struct Case { const char* name; void (*change) (EffectSettings&); unsigned ringing; };
    constexpr unsigned parallelAndDelay = 0x7fu & ~(1u << EffectsChain::reverbEffect);
    const Case cases[] = {
        { "dimension spread", [] (EffectSettings& s) { s.dimensionSpread = 0.9f; }, 0u },
        { "dimension tone", [] (EffectSettings& s) { s.dimensionTone = 0.1f; }, 0u },
        { "glass colour", [] (EffectSettings& s) { s.sparkleColor = 1.0f; }, 0u },
        { "glow warmth", [] (EffectSettings& s) { s.glowWarmth = 0.05f; }, 0u },
        { "reverb damping", [] (EffectSettings& s) { s.reverbDamp = 0.95f; }, 0u },
        { "delay type", [] (EffectSettings& s) { s.delayType = 4; }, 0u },
        { "reverb type", [] (EffectSettings& s) { s.reverbType = 0; }, 0u },
        { "performance mode", [] (EffectSettings& s) { s.performanceMode = 2; }, parallelAndDelay },
        { "chorus rate", [] (EffectSettings& s) { s.chorusRate = 1.1f; }, 0u },
        { "glow mix", [] (EffectSettings& s) { s.glowMix = 0.1f; }, 0u },
    };
    const auto expectSameConstants = [] (const EffectsChain& a, const EffectsChain& b, const char* name, unsigned ringing)
    {
        for (int k = 0; k < EffectsChain::numSmoothedValues; ++k)
        {
            bool ringingWet = false;
            for (int e = 0; e < EffectsChain::numEffects; ++e)
                ringingWet = ringingWet || (EffectsChain::kWetIndex[e] == k && ((ringing >> e) & 1u) != 0);
            if (! ringingWet)
                EXPECT_EQ (a.target (k), b.target (k)) << name << ", value " << k;
        }
        for (int k = 0; k < EffectsChain::numCoefficients; ++k)
            EXPECT_EQ (a.coefficientTarget (k), b.coefficientTarget (k)) << name << ", coefficient " << k;
        EXPECT_EQ (a.reverbLinesInUse(), b.reverbLinesInUse()) << name;
    };
    for (const Case& c : cases)
    {
        EffectSettings changed = base;
        c.change (changed);
        ChainRig seen, fresh;
        seen.runNoise (base, 0.3f);
        seen.runNoise (base, 0.3f);
        seen.runNoise (changed, 0.3f);
        fresh.runNoise (changed, 0.3f);
        expectSameConstants (seen.chain, fresh.chain, c.name, c.ringing);
    }

    // A new rate, or a reset with the same settings: the sound of a fresh chain.
    const auto render = [&base] (ChainRig& rig)
    {
        std::vector<float> out;
        for (int b = 0; b < 6; ++b)
        {
            rig.runBlock (base, [&rig] (long i, int) { return i < 1000 ? rig.noise (0.4f) : 0.0f; });
            out.insert (out.end(), rig.left.begin(), rig.left.end());
            out.insert (out.end(), rig.right.begin(), rig.right.end());
        }
        return out;
    };
    for (double rate : { 48000.0, 44100.0 })
    {
        ChainRig seen (48000.0), fresh (rate);
        for (int b = 0; b < 3; ++b)
            seen.runNoise (base, 0.3f);
        if (rate == 48000.0)
            seen.chain.reset();
        else
            seen.chain.prepare (rate, seen.blockSize);
        seen.position = 0;
        seen.seed = fresh.seed;
        const auto heard = render (seen), expected = render (fresh);
        int mismatches = 0;
        for (size_t i = 0; i < expected.size(); ++i)
            mismatches += heard[i] != expected[i] ? 1 : 0;
        EXPECT_EQ (mismatches, 0) << (rate == 48000.0 ? "after a reset" : "at a new rate");
        expectSameConstants (seen.chain, fresh.chain, "reset or new rate", 0u);
    }
}

// Taps that hold still keep their plan from block to block while nothing
// moves. A new delay or reverb type (at the same time and size) must still
// move them: the sound of a chain whose values glide, which plans every span
// anew (its gliding chorus rate is unheard: the chorus is off).
TEST (EffectsChain, StillTapsFollowANewDelayOrReverbType)
{
    EffectSettings first = test::everythingOn (0);
    first.chorus = false;
    first.delayType = 0;    // still lines: "Stereo", then "Ping Pong"
    first.delayTime = 0.05f;
    first.reverbType = 2;   // still lines: "Hall", then "Room"
    EffectSettings second = first;
    second.delayType = 2;
    second.reverbType = 0;
    ChainRig still (48000.0, 64), gliding (48000.0, 64);   // (one span a block: the same span again and again)
    int mismatches = 0, heard = 0;
    for (int b = 0; b < 300; ++b)   // (the reverb's lines sound after about 4000 samples)
    {
        const EffectSettings& s = b < 150 ? first : second;
        EffectSettings glide = s;
        glide.chorusRate = b % 2 == 0 ? 0.3f : 0.6f;
        still.runNoise (s, 0.3f);
        gliding.runNoise (glide, 0.3f);
        for (int i = 0; i < still.blockSize; ++i)
        {
            mismatches += still.left[i] != gliding.left[i] || still.right[i] != gliding.right[i] ? 1 : 0;
            heard += still.left[i] != 0.0f ? 1 : 0;
        }
    }
    EXPECT_EQ (mismatches, 0);
    EXPECT_GT (heard, 150 * still.blockSize);
}

// A copy taken while every effect rings (its filters' states included) goes
// on exactly like the original, and so does a running chain the original is
// assigned to (whose filter rows held states of their own).
TEST (EffectsChain, ACopyRingsOnLikeTheOriginal)
{
    const EffectSettings s = test::everythingOn (0);
    ChainRig original, other;
    for (int b = 0; b < 8; ++b)
    {
        original.runNoise (s, 0.3f);
        other.runNoise (s, 0.1f);
    }
    auto copy = std::make_unique<EffectsChain> (original.chain);
    other.chain = original.chain;
    std::vector<float> left (256), right (256), otherLeft (256), otherRight (256);
    for (int b = 0; b < 4; ++b)
    {
        original.runSilence (s);
        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
        otherLeft = left;
        otherRight = right;
        copy->process (left.data(), right.data(), 256, s);
        other.chain.process (otherLeft.data(), otherRight.data(), 256, s);
        EXPECT_EQ (left, original.left) << "block " << b;
        EXPECT_EQ (right, original.right) << "block " << b;
        EXPECT_EQ (otherLeft, original.left) << "assigned, block " << b;
    }
}

// Each parallel effect alone, with its shortest taps at the lowest rate (some
// shorter than a run): its own planner must cut the spans into pieces, as no
// other effect's taps do it for it.
TEST (EffectsChain, EachParallelEffectAloneCutsItsOwnPieces)
{
    struct Case { const char* name; void (*set) (EffectSettings&); };
    const Case cases[] = {
        { "chorus", [] (EffectSettings& s) { s.chorus = true; s.chorusAmount = 0.1f; s.chorusDepth = 1.0f; s.chorusMix = 1.0f; s.chorusRate = 1.2f; } },
        { "upper width", [] (EffectSettings& s) { s.upperWidthFx = true; s.upperWidthFxAmount = 1.0f; s.upperWidthFxDepth = 1.0f; s.upperWidthFxMix = 0.6f; s.upperWidthFxRate = 1.2f; } },
        { "dimension", [] (EffectSettings& s) { s.dimension = true; s.dimensionAmount = 1.0f; s.dimensionDepth = 1.0f; s.dimensionSpread = 0.0f; s.dimensionMix = 1.0f; s.dimensionRate = 1.2f; } },
        { "glass", [] (EffectSettings& s) { s.sparkleGlowEnabled = true; s.sparkleAmount = 1.0f; s.sparkleColor = 0.0f; s.sparkleMotion = 1.0f; s.sparkleMix = 1.0f; s.glowMix = 0.0f; } },
    };
    for (const Case& c : cases)
    {
        EffectSettings s;
        s.reverb = false;
        c.set (s);
        const auto render = [&s] (int block)
        {
            ChainRig rig (8000.0, block);
            std::vector<float> left, right;
            for (int start = 0; start < 4096; start += block)
            {
                rig.runNoise (s, 0.4f);
                left.insert (left.end(), rig.left.begin(), rig.left.end());
                right.insert (right.end(), rig.right.begin(), rig.right.end());
            }
            left.insert (left.end(), right.begin(), right.end());
            return left;
        };
        const auto reference = render (1), blocked = render (256);
        int mismatches = 0;
        for (size_t i = 0; i < reference.size(); ++i)
            mismatches += blocked[i] != reference[i] ? 1 : 0;
        EXPECT_EQ (mismatches, 0) << c.name;
    }
}
