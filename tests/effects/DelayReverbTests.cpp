/*
 * Checks the delay and reverb effects two ways: the per-type feedback and damping formulas are
 * compared directly with expected numbers, and impulses rendered through a ChainRig show how the
 * effects sound. The rendered checks are that feedback past a type's limit sounds exactly like the
 * limit, that ping-pong echoes alternate between channels, and that every type stays finite, stays
 * bounded and decays. Each render builds an EffectSettings that turns one effect on, feeds it to
 * renderImpulse (a fresh rig for a given number of blocks), then measures sample ranges with
 * energy, a sum of squares.
 */
#include "EffectsChainTestRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace durovar;
using durovar::test::ChainRig;

TEST (Delay, FeedbackIsScaledAndLimitedPerType)
{
    // Each case gives a type index, the requested feedback and the gain feedbackGain must return.
    // For Stereo, 0.9 becomes 0.62 while 0.3 passes unchanged, so 0.62 is that type's ceiling.
    struct Case { int type; float feedback; float expected; };
    const Case cases[] = {
        { 0, 0.9f, 0.62f },          // "Stereo"
        { 0, 0.3f, 0.3f },
        { 1, 0.5f, 0.48f },          // "Tape": 0.96 * 0.5
        { 2, 0.9f, 0.68f },          // "Ping Pong"
        { 3, 0.9f, 0.7f },           // "Diffuse": 0.837 limited
        { 4, 0.9f, 0.78f },          // "Dub": 0.972 limited
        { 4, 0.5f, 0.54f },
        { 5, 0.9f, 0.76f },          // "Cloud"
    };
    // EXPECT_FLOAT_EQ allows only a few units in the last place, so the expected values are meant
    // to be exact.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (Delay::feedbackGain (kDelayTypes[c.type], c.feedback), c.expected) << kDelayTypes[c.type].name;

    // Out-of-range indices do not fail: -3 gives the name of type 0 and 99 the name of type 5.
    EXPECT_STREQ (delayTypeFor (-3).name, "Stereo");
    EXPECT_STREQ (delayTypeFor (99).name, "Cloud");
}

namespace
{
    // Delay on at 0.1 s, mix 0.65 and performance mode 0; only type and feedback vary between
    // renders.
    EffectSettings delayOnly (int type, float feedback)
    {
        EffectSettings s;
        s.delayEnabled = true;
        s.delayType = type;
        s.delayTime = 0.1f;
        s.delayFeedback = feedback;
        s.delayMix = 0.65f;
        s.performanceMode = 0;
        return s;
    }

    // Renders an impulse (both channels) through the chain and returns both outputs.
    void renderImpulse (const EffectSettings& s, int blocks, std::vector<float>& outL, std::vector<float>& outR)
    {
        // A fresh rig per call, so nothing from an earlier render carries into a comparison.
        ChainRig rig;
        outL.clear();
        outR.clear();
        for (int b = 0; b < blocks; ++b)
        {
            // The source returns 1 when n is 0 and 0 otherwise; the int argument is ignored.
            rig.runBlock (s, [] (long n, int) { return n == 0 ? 1.0f : 0.0f; });
            // Each block is appended in order, so the vectors hold the whole render end to end.
            outL.insert (outL.end(), rig.left.begin(), rig.left.end());
            outR.insert (outR.end(), rig.right.begin(), rig.right.end());
        }
    }

    // Sums squares over [from, to) in double and stops at the vector's end. A range past the end
    // sums fewer samples, and from >= to gives 0.
    float energy (const std::vector<float>& x, size_t from, size_t to)
    {
        double sum = 0.0;
        for (size_t i = from; i < to && i < x.size(); ++i)
            sum += static_cast<double> (x[i]) * x[i];
        return static_cast<float> (sum);
    }
} // namespace

TEST (Delay, FeedbackAboveTheTypeLimitSoundsLikeTheLimit)
{
    struct Case { int type; float atLimit; };
    // Each atLimit value is a feedback that feedbackGain maps to the same gain as 0.9 (Ping Pong's
    // ceiling is 0.68 from the first test), so the two renders must match.
    const Case cases[] = { { 2, 0.68f }, { 4, 0.8f } };   // "Ping Pong", "Dub" (1.08 * 0.8 is already past 0.78)
    for (const auto& c : cases)
    {
        std::vector<float> aL, aR, bL, bR;
        renderImpulse (delayOnly (c.type, 0.9f), 400, aL, aR);
        renderImpulse (delayOnly (c.type, c.atLimit), 400, bL, bR);
        // Vector equality compares every sample exactly, not within a tolerance.
        EXPECT_EQ (aL, bL) << kDelayTypes[c.type].name;
        EXPECT_EQ (aR, bR) << kDelayTypes[c.type].name;
    }
}

TEST (Delay, PingPongEchoesAlternateBetweenChannels)
{
    std::vector<float> L, R;
    renderImpulse (delayOnly (2, 0.6f), 100, L, R);
    const size_t t = 4800;   // 0.1 s at 48 kHz
    // Each window runs from 100 samples before to 400 after echo * 4800; echo 2, for example,
    // spans 9500 to 10000. Odd echoes must be over 100 times stronger on the left, even ones on
    // the right.
    for (size_t echo = 1; echo <= 4; ++echo)
    {
        const float eL = energy (L, echo * t - 100, echo * t + 400);
        const float eR = energy (R, echo * t - 100, echo * t + 400);
        if (echo % 2 == 1)
            EXPECT_GT (eL, 100.0f * eR) << "echo " << echo << " should be on the left";
        else
            EXPECT_GT (eR, 100.0f * eL) << "echo " << echo << " should be on the right";
        EXPECT_GT (eL + eR, 1.0e-4f) << "echo " << echo;
    }
}

TEST (Delay, EveryTypeDecaysFromAnImpulse)
{
    for (int type = 0; type < kNumDelayTypes; ++type)
    {
        std::vector<float> L, R;
        // 48000 * 10 / 256 is 1875 blocks.
        renderImpulse (delayOnly (type, 0.9f), 48000 * 10 / 256, L, R);
        bool finite = true;
        float peak = 0.0f;
        for (size_t i = 0; i < L.size(); ++i)
        {
            // finite and peak are folded over every sample of both channels; peak is the largest
            // absolute value seen.
            finite = finite && std::isfinite (L[i]) && std::isfinite (R[i]);
            peak = std::fmax (peak, std::fmax (std::fabs (L[i]), std::fabs (R[i])));
        }
        EXPECT_TRUE (finite) << kDelayTypes[type].name;
        EXPECT_LE (peak, 1.2f) << kDelayTypes[type].name;

        // Samples 4000 to 48000 hold the first echo at 4800. Even at feedback 0.9, the final 48000
        // samples must keep under 1e-4 of that energy.
        const float firstEchoes = energy (L, 4000, 48000) + energy (R, 4000, 48000);
        const float lastSecond = energy (L, L.size() - 48000, L.size()) + energy (R, R.size() - 48000, R.size());
        EXPECT_GT (firstEchoes, 1.0e-3f) << kDelayTypes[type].name;
        EXPECT_LT (lastSecond, firstEchoes * 1.0e-4f) << kDelayTypes[type].name;
    }
}

TEST (Reverb, FeedbackNeverExceedsTheCeiling)
{
    // Amount and size step by 0.25, which is exact in float, so 1.0 is reached and each grid has
    // five points per axis.
    for (int type = 0; type < kNumReverbTypes; ++type)
        for (float amount = 0.0f; amount <= 1.0f; amount += 0.25f)
            for (float size = 0.0f; size <= 1.0f; size += 0.25f)
                EXPECT_LE (Reverb::feedbackGain (kReverbTypes[type], amount, size), 0.935f) << kReverbTypes[type].name;

    // Fixed points: type 0 with amount and size at 0 gives 0.7, and types 4 and 5 at both maxima
    // land exactly on the 0.935 ceiling.
    EXPECT_FLOAT_EQ (Reverb::feedbackGain (kReverbTypes[0], 0.0f, 0.0f), 0.7f);
    EXPECT_FLOAT_EQ (Reverb::feedbackGain (kReverbTypes[2], 1.0f, 1.0f), 0.89f);
    EXPECT_FLOAT_EQ (Reverb::feedbackGain (kReverbTypes[4], 1.0f, 1.0f), 0.935f);
    EXPECT_FLOAT_EQ (Reverb::feedbackGain (kReverbTypes[5], 1.0f, 1.0f), 0.935f);

    // Damping corner runs from the type's least to its most damped setting.
    EXPECT_FLOAT_EQ (Reverb::dampingCornerHz (kReverbTypes[2], 0.0f), 700.0f + 16000.0f * 0.75f);
    EXPECT_FLOAT_EQ (Reverb::dampingCornerHz (kReverbTypes[2], 1.0f), 700.0f + 16000.0f * 0.28f);
    // Index 12 maps to the type named Cloud rather than failing.
    EXPECT_STREQ (reverbTypeFor (12).name, "Cloud");
}

TEST (Reverb, EveryTypeRingsAndDecaysFromAnImpulse)
{
    // Every reverb type is rendered in performance modes 0 and 3 with amount, size and mix at 1
    // and damping at 0.
    for (int mode : { 0, 3 })
        for (int type = 0; type < kNumReverbTypes; ++type)
        {
            EffectSettings s;
            s.reverb = true;
            s.reverbType = type;
            s.reverbAmount = 1.0f;
            s.reverbSize = 1.0f;
            s.reverbMix = 1.0f;
            s.reverbDamp = 0.0f;
            s.performanceMode = mode;

            std::vector<float> L, R;
            // 48000 * 30 / 256 is 5625 blocks.
            renderImpulse (s, 48000 * 30 / 256, L, R);
            bool finite = true;
            float peak = 0.0f;
            for (size_t i = 0; i < L.size(); ++i)
            {
                finite = finite && std::isfinite (L[i]) && std::isfinite (R[i]);
                peak = std::fmax (peak, std::fmax (std::fabs (L[i]), std::fabs (R[i])));
            }
            const char* name = kReverbTypes[type].name;
            EXPECT_TRUE (finite) << name << " mode " << mode;
            EXPECT_LE (peak, 1.2f) << name;

            // early covers samples 100 to 24000, later covers samples 144000 to 192000, and last
            // is the final 48000 samples. later must fall below early, and last below a millionth
            // of it.
            const float early = energy (L, 100, 24000) + energy (R, 100, 24000);
            const float later = energy (L, 48000 * 3, 48000 * 4) + energy (R, 48000 * 3, 48000 * 4);
            const float last = energy (L, L.size() - 48000, L.size()) + energy (R, R.size() - 48000, R.size());
            EXPECT_GT (early, 1.0e-3f) << name << " mode " << mode;
            EXPECT_LT (later, early) << name << " mode " << mode;
            EXPECT_LT (last, early * 1.0e-6f) << name << " mode " << mode;
            // The tail is stereo.
            float side = 0.0f;
            // Sums |L - R| over the first 48000 samples; identical channels would give 0.
            for (size_t i = 0; i < 48000; ++i)
                side += std::fabs (L[i] - R[i]);
            EXPECT_GT (side, 0.01f) << name;
        }
}
