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

#if DUROVAR_PHASE_LANES
// The voice advances its phases two at a time in double lanes: each lane must
// give what wrapPhase (float (p + step)) gives, above all where the sum rounds
// up to 1 (the wrap is decided on the double sum, before its rounding), and a
// sum outside 0 ... 2, where that shortcut does not hold, must be noticed.
TEST (PhasePair, StepMatchesTheScalarWrapAndFlagsSumsOutOfRange)
{
    const float belowOne = std::nextafter (1.0f, 0.0f);
    const double midpoint = 1.0 - 0x1.0p-25; // between belowOne and 1: rounds to 1
    struct Case { float p; double step; };
    const Case cases[] = {
        { 0.0f, 0.0 },                                           // no step
        { 0.25f, 0.125 },                                        // plain step
        { belowOne, midpoint - belowOne },                       // sum exactly the midpoint: wraps to 0
        { belowOne, std::nextafter (midpoint - belowOne, 0.0) }, // just below it: stays below 1
        { belowOne, std::nextafter (midpoint - belowOne, 1.0) }, // just above it: wraps
        { 0.75f, 0.25 },                                         // sum exactly 1
        { 0.9f, 0.25 },                                          // into 1 ... 2
        { belowOne, 0.9999999 },                                 // near 2
        { 0.5f, 1.0e-9 },                                        // a step lost in the rounding
    };

    const auto check = [] (float p, double step, float q, double stepQ)
    {
        const auto pair = stepPhasePair (_mm_setr_pd (p, q), _mm_setr_pd (step, stepQ));
        float next[2], rounded[4];
        _mm_store_ss (next, _mm_cvtpd_ps (pair.next));
        _mm_store_ss (next + 1, _mm_shuffle_ps (_mm_cvtpd_ps (pair.next), _mm_cvtpd_ps (pair.next), 1));
        _mm_storeu_ps (rounded, pair.rounded);
        const float expectP = wrapPhase ((float) (p + step)), expectQ = wrapPhase ((float) (q + stepQ));
        EXPECT_TRUE (sameBits (next[0], expectP) && sameBits (next[1], expectQ))
            << p << " + " << step << ": " << next[0] << " (expected " << expectP << "), " << q << " + " << stepQ
            << ": " << next[1] << " (expected " << expectQ << ")";
        // the lanes hold their floats exactly
        double lanes[2];
        _mm_storeu_pd (lanes, pair.next);
        EXPECT_EQ (lanes[0], (double) next[0]);
        EXPECT_EQ (lanes[1], (double) next[1]);
        EXPECT_EQ (rounded[0], (float) (p + step));
        EXPECT_TRUE (phaseSumsInRange (pair.rounded));
    };
    for (const auto& a : cases)
        for (const auto& b : cases)
            check (a.p, a.step, b.p, b.step);

    // a run of steps across many wraps, from just below 1
    __m128d phases = _mm_setr_pd (belowOne, 0.0);
    float p = belowOne, q = 0.0f;
    const double stepP = 0.0123456789, stepQ = 0x1.0p-25 + 0.3;
    for (int i = 0; i < 10000; ++i)
    {
        phases = stepPhasePair (phases, _mm_setr_pd (stepP, stepQ)).next;
        p = wrapPhase ((float) (p + stepP));
        q = wrapPhase ((float) (q + stepQ));
        double lanes[2];
        _mm_storeu_pd (lanes, phases);
        ASSERT_EQ (lanes[0], (double) p) << i;
        ASSERT_EQ (lanes[1], (double) q) << i;
    }

    // sums outside 0 ... 2 (and non-finite ones) are flagged
    for (const double sum : { -0.25, 2.0, 5.5, std::nan (""), HUGE_VAL, -HUGE_VAL })
    {
        const auto pair = stepPhasePair (_mm_setr_pd (0.5, 0.25), _mm_setr_pd (0.25, sum - 0.25));
        EXPECT_FALSE (phaseSumsInRange (pair.rounded)) << sum;
    }
}
#endif
