// Oscillator building blocks: the soft clipper, the noise generator and the
// continuity of the waveforms the voice is built from.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/LastResult.h" // sameBits
#include "engine/Oscillators.h"
#include "engine/SoftClip.h"

using namespace durovar;

TEST (SoftClip, IsNormalisedAndIgnoresNegativeAmounts)
{
    for (float amount : { 0.0f, 0.06f, 0.5f, 1.0f })
    {
        EXPECT_NEAR (softClip (1.0f, amount), 1.0f, 1.0e-6f);
        EXPECT_NEAR (softClip (-1.0f, amount), -1.0f, 1.0e-6f);
        EXPECT_LE (std::fabs (softClip (50.0f, amount)), 1.0f / std::tanh (8.0f * amount + 1.0f) + 1.0e-6f);
    }
    EXPECT_EQ (softClip (0.3f, -2.0f), softClip (0.3f, 0.0f));

    SoftClipper clip;
    clip.setAmount (0.37f);
    for (float x : { -3.0f, -0.2f, 0.0f, 0.7f, 5.0f })
        EXPECT_EQ (clip (x), softClip (x, 0.37f));
}

TEST (Noise, IsDeterministicBoundedAndDoesNotLoop)
{
    double a = kNoiseSeed, b = kNoiseSeed;
    std::set<float> values;
    float first[8];
    for (int i = 0; i < 44100; ++i)
    {
        const float x = nextNoise (a);
        ASSERT_EQ (x, nextNoise (b));
        ASSERT_GE (x, -1.0f);
        ASSERT_LT (x, 1.0f);
        if (i < 8)
            first[i] = x;
        values.insert (x);
    }
    EXPECT_GT (values.size(), 40000u) << "a second of noise must not repeat a short loop";

    double c = kNoiseSeed;
    for (float x : first)
        EXPECT_EQ (nextNoise (c), x);
}

TEST (Noise, UnguardedStepMatchesTheGuardedOneFromEveryValidState)
{
    // from the seed along the sequence, and from the edges of the valid range
    const auto matchesFrom = [] (double start, int steps)
    {
        double guarded = start, bare = start;
        for (int i = 0; i < steps; ++i)
        {
            const float x = nextNoise (guarded);
            if (! sameBits (x, nextNoiseOfValidState (bare)) || guarded != bare || ! isNoiseState (bare))
                return false;
        }
        return true;
    };
    EXPECT_TRUE (matchesFrom (kNoiseSeed, 200000));
    for (const double edge : { 0.0, std::nextafter (1.0, 0.0), 0.5, std::nextafter (0.0, 1.0) })
        EXPECT_TRUE (matchesFrom (edge, 1000)) << edge;

    EXPECT_FALSE (isNoiseState (1.0));
    EXPECT_FALSE (isNoiseState (-0.1));
    EXPECT_FALSE (isNoiseState (std::nan ("")));
}

TEST (Waveforms, StayBoundedAndFinite)
{
    for (int w = 0; w <= 7; ++w)
        for (float sh : { 0.0f, 0.5f, 1.0f })
            for (float p = 0.0f; p < 1.0f; p += 0.001f)
            {
                const float y = coreWave (p, w, sh, 1.0f, 1.0f);
                ASSERT_TRUE (std::isfinite (y));
                ASSERT_LE (std::fabs (y), 1.0f + 1.0e-6f) << "wave " << w;
            }
    for (int d = 0; d <= 6; ++d)
        for (float sh : { 0.0f, 0.5f, 1.0f })
            for (float p = 0.0f; p < 1.0f; p += 0.001f)
            {
                const float y = subWave (p, d, sh, 1.0f);
                ASSERT_TRUE (std::isfinite (y));
                ASSERT_LE (std::fabs (y), 1.0f + 1.0e-6f) << "sub shape " << d;
            }
    // shape 0 of both is a plain sine blend
    EXPECT_NEAR (subWave (0.25f, 0, 0.7f, 0.3f), 1.0f, 1.0e-6f);
    EXPECT_NEAR (coreWave (0.25f, 0, 0.0f, 0.5f, 0.5f), 1.0f, 1.0e-6f);
}

// Between its edges every waveform moves by at most a bounded slope per unit
// of phase: a step of 1e-4 cycles never jumps. The edges are where the
// waveform defines one: the pulse of core wave 4 and sub shape 6 (at the pulse
// width and where the phase wraps). Phases run a little past 0..1, as the
// core oscillators' offsets take them.
TEST (Waveforms, AreContinuousBetweenTheirEdges)
{
    constexpr float kStep = 1.0e-4f;
    constexpr float kMaxSlope = 120.0f; // wave 6 at full scrape and bright: about 90 per cycle
    const auto nearEdge = [] (float p, float width)
    {
        for (float edge : { 0.0f, width, 1.0f })
            if (std::fabs (p - edge) < 2.0f * kStep)
                return true;
        return false;
    };

    for (int w = 0; w <= 6; ++w)
        for (float sh : { 0.0f, 0.4f, 1.0f })
            for (float bright : { 0.0f, 1.0f })
            {
                const auto shape = makeCoreWaveShape (w, sh, bright, 1.0f);
                float previous = coreWave (-0.05f, shape);
                for (int i = 1; i <= 11000; ++i)
                {
                    const float p = -0.05f + (float) i * kStep;
                    const float y = coreWave (p, shape);
                    if (! (w == 4 && nearEdge (p, shape.pulseWidth)))
                        ASSERT_LE (std::fabs (y - previous), kMaxSlope * kStep)
                            << "core wave " << w << " jumps at phase " << p << " (sh " << sh << ", bright " << bright << ")";
                    previous = y;
                }
            }

    for (int d = 0; d <= 6; ++d)
        for (float sh : { 0.0f, 0.4f, 1.0f })
        {
            const auto shape = makeSubWaveShape (d, sh, 1.0f);
            float previous = subWave (0.0f, shape);
            for (int i = 1; i < 10000; ++i)
            {
                const float p = (float) i * kStep;
                const float y = subWave (p, shape);
                if (! (d == 6 && nearEdge (p, shape.pulseWidth)))
                    ASSERT_LE (std::fabs (y - previous), kMaxSlope * kStep)
                        << "sub shape " << d << " jumps at phase " << p << " (sh " << sh << ")";
                previous = y;
            }
        }
}
