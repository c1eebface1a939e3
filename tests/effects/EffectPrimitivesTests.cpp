/*
 * Checks the delay line and the fx math helpers. A DelayLine is prepared with a length and written
 * one sample at a time, and it is read with a fractional delay counted back from the newest
 * sample. The run-based read and write calls are held to exact agreement with sample-by-sample
 * reads and writes. The batch and shortcut math forms are compared bit for bit with their scalar
 * or general forms, while pade, limitOutput and cornerCoefficient are pinned to closed-form values
 * and bounds.
 */
#include "effects/DelayLine.h"
#include "effects/EffectMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

using namespace durovar;

namespace
{
    // Non-finite inputs for checking how reads, writes and the math helpers treat NaN and
    // infinity.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();

    // A 16-sample line holding 1, 2, ... 16, the newest sample being 16.
    DelayLine makeRamp()
    {
        // With 16 writes into a 16-long line, a whole delay d reads 17 - d: delay 1 gives 16 and
        // delay 14 gives 3.
        DelayLine line;
        line.prepare (16);
        for (int i = 1; i <= 16; ++i)
            line.write (static_cast<float> (i));
        return line;
    }
} // namespace

TEST (DelayLine, ReadsInterpolateAndRespectLimits)
{
    const auto line = makeRamp();
    struct Case { float delay; float expected; const char* what; };
    // Fractions interpolate linearly: 2.5 lies between 15 (delay 2) and 14 (delay 3), giving 14.5,
    // and 4.25 gives 13 - 0.25 = 12.75. Delays are held to 1 ... length - 2, so 100, infinity and
    // NaN all read 3.
    const Case cases[] = {
        { 1.0f, 16.0f, "newest sample" },
        { 3.0f, 14.0f, "whole delay" },
        { 2.5f, 14.5f, "halfway between two samples" },
        { 4.25f, 12.75f, "quarter step" },
        { 0.0f, 16.0f, "below one sample reads the newest" },
        { -5.0f, 16.0f, "negative delay is limited to one sample" },
        { 14.0f, 3.0f, "longest legal delay (length - 2)" },
        { 100.0f, 3.0f, "too long is limited to length - 2" },
        { kInf, 3.0f, "infinite delay is limited" },
        { kNaN, 3.0f, "NaN delay stays finite" },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (line.read (c.delay), c.expected) << c.what;
}

TEST (DelayLine, InterpolatesAcrossTheWrapPoint)
{
    DelayLine line;
    // Eight slots and eleven writes leave 4 to 11 in the line with the write position wrapped.
    line.prepare (8);
    for (int i = 1; i <= 11; ++i)   // write index ends at 3
        line.write (static_cast<float> (i));
    // Delay 3 reads 9 (11, 10, 9); 5.5 sits between delay 5 (7) and delay 6 (6), giving 6.5.
    EXPECT_FLOAT_EQ (line.read (3.0f), 9.0f);
    EXPECT_FLOAT_EQ (line.read (3.5f), 8.5f);
    EXPECT_FLOAT_EQ (line.read (5.5f), 6.5f);
}

TEST (DelayLine, NonFiniteSamplesAreStoredAsZero)
{
    DelayLine line;
    line.prepare (8);
    // NaN, +inf and -inf land at delays 4, 3 and 2 and must read back as exactly 0, while the
    // finite 0.5 is kept.
    line.write (kNaN);
    line.write (kInf);
    line.write (-kInf);
    line.write (0.5f);
    EXPECT_EQ (line.read (1.0f), 0.5f);
    EXPECT_EQ (line.read (2.0f), 0.0f);
    EXPECT_EQ (line.read (3.0f), 0.0f);
    EXPECT_EQ (line.read (4.0f), 0.0f);
}

// A run of taps read up front, before the run is written, must give what
// sample-by-sample reads and writes give, as far as readableEnd allows.
TEST (DelayLine, RunReadsMatchSampleBySampleReads)
{
    // Each case gives the length of both lines, the base delay, the sine wobble depth, whether a
    // tap is read after its own sample is written, and whether every tap in a run shares one
    // delay.
    struct Case { const char* what; int length; float delay; float wobble; bool writeFirst; bool fixed; };
    const Case cases[] = {
        { "long fixed tap", 3000, 700.25f, 0.0f, false, true },
        { "long fixed whole tap", 3000, 700.0f, 0.0f, false, true },
        { "wobbling tap", 3000, 300.0f, 40.0f, false, false },
        { "tap shorter than the run", 3000, 20.5f, 3.0f, false, false },
        { "one-sample tap", 3000, 1.0f, 0.0f, false, true },
        { "write-first tap", 3000, 30.75f, 2.0f, true, false },
        { "clamped taps", 40, 60.0f, 50.0f, false, false },
        { "short line near the wrap", 40, 12.5f, 0.0f, false, true },
        { "slow tap", 3000, 300.0f, 0.5f, false, false },
        { "taps below one sample", 3000, 0.5f, 1.0f, false, false },
    };
    for (const auto& c : cases)
    {
        DelayLine byRun, bySample;
        byRun.prepare (c.length);
        bySample.prepare (c.length);
        float delays[fx::kRunLength], taps[fx::kRunLength], input[fx::kRunLength];
        long t = 0;
        for (int block = 0; block < 200; ++block)
        {
            for (int i = 0; i < fx::kRunLength; ++i, ++t)
            {
                // Varying cases slip in a NaN delay every 61 samples; every 7th input is NaN,
                // which both lines must store alike.
                delays[i] = t % 61 == 0 && ! c.fixed ? kNaN : c.delay + c.wobble * std::sin (0.05f * static_cast<float> (t));
                input[i] = std::sin (0.37f * static_cast<float> (t)) + (t % 7 == 0 ? kNaN : 0.0f);
            }
            // For fixed cases every tap in the run takes the first tap's delay.
            if (c.fixed)
                std::fill (delays, delays + fx::kRunLength, delays[0]);

            // (a planner's check for the whole run: then no run within it is cut short)
            const bool reachesPast = byRun.reachesPast (delays, 0, fx::kRunLength, fx::kRunLength);
            // Consumes the run in pieces, each ending where readableEnd says. ASSERT_GT keeps the
            // loop advancing, and when reachesPast held, the first piece must cover the whole run.
            int begin = 0;
            while (begin < fx::kRunLength)
            {
                const int end = byRun.readableEnd (delays, begin, fx::kRunLength, c.writeFirst);
                ASSERT_GT (end, begin);
                if (reachesPast)
                    ASSERT_EQ (end, fx::kRunLength) << c.what;
                byRun.readRun (delays, taps, begin, end, c.writeFirst, c.fixed ? 0 : -1);
                byRun.writeRun (input, begin, end);
                // The reference line takes one write per sample. Read-first taps are compared
                // before that write and write-first taps after it, and they must be bit-equal.
                for (int i = begin; i < end; ++i)
                {
                    if (! c.writeFirst)
                        ASSERT_EQ (taps[i], bySample.read (delays[i])) << c.what << " sample " << t;
                    bySample.write (input[i]);
                    if (c.writeFirst)
                        ASSERT_EQ (taps[i], bySample.read (delays[i])) << c.what << " sample " << t;
                }
                begin = end;
            }
        }
    }
}

TEST (DelayLine, LengthsHaveAFloorAndClearKeepsTheSize)
{
    // Exact lengths for two rate and time pairs; a zero time at 8000 Hz gives 8, the same floor
    // prepare (2) shows below.
    EXPECT_EQ (DelayLine::lengthFor (48000.0, 0.06, 16), 2896);
    EXPECT_EQ (DelayLine::lengthFor (44100.0, 0.52), 22932);
    EXPECT_EQ (DelayLine::lengthFor (8000.0, 0.0), 8);

    DelayLine line;
    line.prepare (2);
    EXPECT_EQ (line.size(), 8);
    line.write (1.0f);
    // clear zeroes the contents but keeps the prepared size, so delay 1 reads 0.
    line.clear();
    EXPECT_EQ (line.size(), 8);
    EXPECT_EQ (line.read (1.0f), 0.0f);

    // A line never prepared reads 0 and accepts a write.
    DelayLine empty;
    EXPECT_EQ (empty.read (2.0f), 0.0f);
    empty.write (1.0f);   // must not crash
}

TEST (EffectMath, FastSinFollowsASineShape)
{
    // The shape is an inverted sine: 0 at phase 0, -1 at a quarter, +1 at three quarters.
    for (int i = 0; i <= 64; ++i)
    {
        // 65 evenly spaced phases from 0 to 1 inclusive, each within 0.0011 of the negated sine.
        const float phase = static_cast<float> (i) / 64.0f;
        EXPECT_NEAR (fx::fastSin (phase), -std::sin (kTwoPi * phase), 0.0011f) << phase;
    }
    // The phase wraps with period 1, including for negative phases.
    EXPECT_FLOAT_EQ (fx::fastSin (1.25f), fx::fastSin (0.25f));
    EXPECT_FLOAT_EQ (fx::fastSin (-0.25f), fx::fastSin (0.75f));
}

TEST (EffectMath, RunsMatchScalarSteps)
{
    // Runs of LFO phases, and runs with a phase outside 0 ... 2^23 somewhere.
    const float phases[][11] = { { 0.0f, 0.25f, 0.999f, 1.37f, 0.5f, 0.75f, 0.1f, 3.9f, 1.0e-30f, 0.9999999f, 8388607.0f },
                                 { 0.0f, 0.25f, 0.999f, 1.37f, -0.2f, 2.5f, 0.5f, 0.75f, 0.1f, 3.9f, 0.3f },
                                 { 0.3f, 1.0e9f, kNaN, 0.1f, 3.9f, 0.2f, 0.6f, 0.7f, 8388608.0f, 0.4f, 0.5f } };
    for (const auto& p : phases)
    {
        float x[11];
        std::copy (std::begin (p), std::end (p), x);
        // Transforms x[1] to x[10] in place and leaves x[0] as it was. Each result must equal the
        // scalar fastSin bit for bit, and NaN phases are skipped.
        fx::fastSinRun (x, 1, 11);
        EXPECT_EQ (x[0], p[0]);   // outside the run
        for (int k = 1; k < 11; ++k)
        {
            if (std::isnan (p[k]))
                continue;
            EXPECT_EQ (x[k], fx::fastSin (p[k])) << p[k];
        }
    }

    const float inputs[][4] = { { 0.0f, 0.3f, -1.7f, 3.99f }, { 4.5f, -100.0f, kInf, -kInf }, { 1.0e-20f, -0.0f, 2.0f, kNaN } };
    for (const auto& in : inputs)
    {
        float x[4] = { in[0], in[1], in[2], in[3] };
        // pade4 handles four values at once; each must equal scalar pade exactly, infinite and NaN
        // inputs included.
        fx::pade4 (x);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (x[k], fx::pade (in[k])) << in[k];
    }
}

TEST (EffectMath, TapPlannerShortcutsMatchTheGeneralForms)
{
    // The range check by bits: the same answer as truncatesExactly (-0 goes the long way).
    for (const float x : { 0.0f, 1.0e-30f, 0.5f, 1.59f, 8388607.0f, 8388608.0f, 1.0e9f, -1.0e-30f, -0.5f, kInf, -kInf, kNaN, -kNaN })
        EXPECT_EQ (fx::allTruncateExactly (fx::largerBits (0u, x)), fx::truncatesExactly (x)) << x;
    // -0.0 fails the bit test, and folding a negative value into bits that already hold an
    // in-range value makes the whole set fail.
    EXPECT_FALSE (fx::allTruncateExactly (fx::largerBits (0u, -0.0f)));
    EXPECT_FALSE (fx::allTruncateExactly (fx::largerBits (fx::largerBits (0u, 0.25f), -0.5f)));

    // Delays in samples with the rate as a float: samplesOf's bits, for every
    // rate that is a float, over milliseconds of every magnitude.
    const auto sameBits = [] (float a, float b) { return std::isnan (a) ? std::isnan (b) : floatBits (a) == floatBits (b); };
    for (const double rate : { 8000.0, 22050.5, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 768000.0 })
    {
        ASSERT_TRUE (fx::rateIsFloat (rate)) << rate;
        const fx::FloatRateSamples quick { static_cast<float> (rate) };
        std::uint32_t bits = 0x2f000000u;   // 1.2e-10 upwards, through the overflow to infinity, and NaNs
        int differ = 0;
        // Each milliseconds value is tried both positive and negative, and every mismatch with
        // samplesOf is counted.
        for (int k = 0; k < 200000; ++k, bits += 0x3333u)
        {
            const float ms = floatFromBits (bits);
            differ += ! sameBits (quick (ms), fx::samplesOf (ms, rate)) + ! sameBits (quick (-ms), fx::samplesOf (-ms, rate));
        }
        EXPECT_EQ (differ, 0) << rate;
    }

    // Any other rate, or a phase out of range, takes the general way.
    struct Case { bool inRange; double rate; bool quick; };
    // The quick forms are chosen only when the phase is in range and the rate is exactly a float;
    // 44100.3, 1/3 and NaN all take the general way.
    for (const Case c : { Case { true, 48000.0, true }, Case { false, 48000.0, false }, Case { true, 44100.3, false },
                          Case { true, 1.0 / 3.0, false }, Case { true, std::nan (""), false } })
    {
        const bool quick = fx::planEitherWay (c.inRange, c.rate, [] (auto sine, auto samples)
        {
            // The generic callback reports whether it was instantiated with the quick sine and
            // sample types.
            return std::is_same_v<decltype (sine), fx::InRangeSine> && std::is_same_v<decltype (samples), fx::FloatRateSamples>;
        });
        EXPECT_EQ (quick, c.quick) << c.rate;
    }
}

TEST (EffectMath, PadeSaturatesWithinUnity)
{
    EXPECT_FLOAT_EQ (fx::pade (0.0f), 0.0f);
    // Both values fit x(27 + x²) / (27 + 9x²): 0.5 gives 0.5 · 27.25 / 29.25, and 3 gives 3 · 36 /
    // 108 = 1.
    EXPECT_FLOAT_EQ (fx::pade (0.5f), 0.5f * 27.25f / 29.25f);
    EXPECT_FLOAT_EQ (fx::pade (3.0f), 1.0f);                  // 3 * 36 / 108
    EXPECT_FLOAT_EQ (fx::pade (100.0f), fx::pade (4.0f));     // input limited to 4
    EXPECT_FLOAT_EQ (fx::pade (-100.0f), -fx::pade (4.0f));
    // At the input limit 4 that form gives 4 · 43 / 171, about 1.006, under 1.04.
    EXPECT_LE (fx::pade (4.0f), 1.04f);
}

TEST (EffectMath, LimiterCurve)
{
    struct Case { float in; float expected; };
    // Up to magnitude 0.98 the input passes unchanged. Above it the excess bends toward 0.98 +
    // 0.22 with exponent 4 × the excess: 1.0 gives exp (-0.08), and -2.0 gives exp (-4.08) with
    // the sign restored. Non-finite inputs give 0.
    const Case cases[] = {
        { 0.0f, 0.0f },
        { 0.5f, 0.5f },
        { 0.98f, 0.98f },
        { -0.98f, -0.98f },
        { 1.0f, 0.98f + 0.22f * (1.0f - std::exp (-0.08f)) },
        { -2.0f, -(0.98f + 0.22f * (1.0f - std::exp (-4.08f))) },
        { kNaN, 0.0f },
        { kInf, 0.0f },
        { -kInf, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (fx::limitOutput (c.in), c.expected) << c.in;

    float previous = 0.0f;
    // x grows by 5% plus 0.001 per step up to 1000, checking the 1.2 bound, monotonic rise and odd
    // symmetry at each step.
    for (float x = 0.0f; x < 1000.0f; x = x * 1.05f + 0.001f)
    {
        const float y = fx::limitOutput (x);
        EXPECT_LE (y, 1.2f);
        EXPECT_GE (y, previous) << "limiter must be monotonic at " << x;
        EXPECT_FLOAT_EQ (fx::limitOutput (-x), -y);
        previous = y;
    }
}

TEST (EffectMath, CornerCoefficientLimits)
{
    // The coefficient is 1 - exp (-2π f / rate). 0 Hz acts as 1 Hz, and at 8000 Hz anything above
    // 3600 Hz (0.45 of the rate) acts as 3600; results stay within 1e-6 to 1.
    EXPECT_NEAR (fx::cornerCoefficient (1000.0f, 48000.0), 1.0f - std::exp (-kTwoPi * 1000.0f / 48000.0f), 1.0e-7f);
    EXPECT_FLOAT_EQ (fx::cornerCoefficient (0.0f, 48000.0), fx::cornerCoefficient (1.0f, 48000.0));
    EXPECT_FLOAT_EQ (fx::cornerCoefficient (20000.0f, 8000.0), fx::cornerCoefficient (3600.0f, 8000.0));
    EXPECT_GE (fx::cornerCoefficient (1.0f, 768000.0), 0.000001f);
    EXPECT_LE (fx::cornerCoefficient (1.0e9f, 8000.0), 1.0f);
}
