/*
 * Checks that the lane-parallel ways of computing the conditioner's sends and of stepping one-pole
 * filters match the scalar definitions bit for bit. It also checks that the run copies between
 * per-sample arrays and lanes touch only the lanes and samples they name. scalarSend is the
 * reference for the sends. row builds eight-lane inputs with the channel pair in lanes 0 and 1, so
 * a form that mixed lanes would show up in the two lanes that are checked. The single-register
 * form is compiled and checked only when DUROVAR_WIDE_VECTOR is set.
 */
#include "effects/EffectMath.h"
#include "effects/InputConditioner.h"
#include "effects/LaneRun.h"
#include "effects/WideLaneRun.h"
#include "effects/WideLanes.h"
#include "effects/WideVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <memory>

using namespace durovar;

namespace
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();

    // The sends of one channel as the chain defines them, one scalar call at a time.
    float scalarSend (float low, float aboveLow, float mid)
    {
        // Every comparison against this sum uses EXPECT_EQ, so each lane form must round exactly
        // as this scalar expression does; the third term is driven by aboveLow minus mid.
        return 0.98f * fx::pade (1.12f * low) + 0.96f * fx::pade (1.34f * mid) + 0.84f * fx::pade (1.54f * (aboveLow - mid));
    }

    // Eight-lane rows whose lanes 0 and 1 hold a channel pair; the other lanes hold unrelated values.
    template <typename Wide>
    Wide row (float left, float right)
    {
        // The filler lanes include NaN and 1.0e30, so any mixing between lanes would spoil lanes 0
        // and 1; the array is 32-byte aligned for the eight-float load.
        alignas (32) const float x[8] = { left, right, 7.0f, -3.0f, kNaN, 1.0e30f, 0.5f, -0.25f };
        return Wide::load (x);
    }
} // namespace

// Each way of computing the sends (four lanes, eight lanes as two groups, eight
// lanes in one register) gives the scalar result bit for bit, saturated and
// non-finite inputs included.
TEST (FilterLanes, EveryFormOfTheSendsMatchesTheScalarOne)
{
    // low, above low, mid: left then right
    const float cases[][6] = {
        { 0.0f, 0.0f, 0.0f, -0.0f, 0.3f, 0.1f },          { 0.25f, -0.4f, 0.6f, 0.1f, -0.2f, 0.35f },
        { 5.0f, -7.0f, 9.0f, -2.0f, 3.0f, -4.5f },        { kNaN, 0.2f, kInf, -kInf, 0.1f, kNaN },
        { 1.0e-20f, -1.0e-38f, 1.0e30f, -1.0e30f, 2.0f, -2.0f },
    };
    for (const auto& c : cases)
    {
        // For the second case the left channel is low 0.25, above low 0.6 and mid -0.2, taken from
        // c[0], c[2] and c[4].
        const float expected[2] = { scalarSend (c[0], c[2], c[4]), scalarSend (c[1], c[3], c[5]) };
        const auto check = [&] (FilterLanes sends, const char* form)
        {
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_EQ (sends.lane (ch), expected[ch]) << form << ", channel " << ch << ", low " << c[ch];
        };
        // The four-lane form pads lanes 2 and 3 with zeros, and only lanes 0 and 1 are compared.
        check (InputConditioner::sends (FilterLanes::of (c[0], c[1], 0.0f, 0.0f), FilterLanes::of (c[2], c[3], 0.0f, 0.0f),
                                        FilterLanes::of (c[4], c[5], 0.0f, 0.0f)),
               "four lanes");
        check (InputConditioner::sends (row<WideLanes> (c[0], c[1]), row<WideLanes> (c[2], c[3]), row<WideLanes> (c[4], c[5])),
               "two groups");
#if DUROVAR_WIDE_VECTOR
        check (InputConditioner::sends (row<WideVector> (c[0], c[1]), row<WideVector> (c[2], c[3]), row<WideVector> (c[4], c[5])),
               "one register");
#endif
    }
}

// Eight one-poles stepped as a row follow the scalar filter lane by lane.
TEST (FilterLanes, EightLaneStepsMatchScalarOnes)
{
    alignas (32) const float coefficients[8] = { 0.08f, 0.2f, 1.0f, 0.000001f, 0.5f, 0.33f, 0.06f, 0.9f };
    // The lanes start from different states and the three copies start equal; five steps let any
    // mismatch carry forward through the state.
    alignas (32) float scalar[8] = { 0.0f, 1.0f, -2.0f, 1.0e-30f, 3.0f, -0.5f, 0.25f, 100.0f };
    alignas (32) float lanes[8], vector[8];
    std::copy (scalar, scalar + 8, lanes);
    std::copy (scalar, scalar + 8, vector);
    for (int step = 0; step < 5; ++step)
    {
        alignas (32) float x[8];
        for (int k = 0; k < 8; ++k)
            x[k] = 0.37f * static_cast<float> ((step * 8 + k) % 11) - 1.5f;
        for (int k = 0; k < 8; ++k)
            fx::onePole (scalar[k], x[k], coefficients[k]);
        WideLanes two = WideLanes::load (lanes);
        WideLanes::onePole (two, WideLanes::load (x), WideLanes::load (coefficients));
        // Storing back makes the next step start from the row's own states, as the scalar filters
        // do.
        two.store (lanes);
#if DUROVAR_WIDE_VECTOR
        WideVector one = WideVector::load (vector);
        WideVector::onePole (one, WideVector::load (x), WideVector::load (coefficients));
        one.store (vector);
#else
        // Without the single-register form, the second check below repeats the first.
        std::copy (lanes, lanes + 8, vector);
#endif
        for (int k = 0; k < 8; ++k)
        {
            EXPECT_EQ (lanes[k], scalar[k]) << "step " << step << ", lane " << k;
            EXPECT_EQ (vector[k], scalar[k]) << "step " << step << ", lane " << k;
        }
    }
}

// Copies between per-sample arrays and lanes move exactly the named lanes of
// exactly the named samples, over ranges that start and end between groups of four.
TEST (FilterLanes, RunCopiesMoveOnlyTheirLanesAndSamples)
{
    constexpr int kLength = 16;
    float in[4][kLength];
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < kLength; ++i)
            in[k][i] = static_cast<float> (100 * (k + 1) + i);
    const float* const inputs[4] = { in[0], in[1], in[2], in[3] };

    // The ranges start and end off multiples of four; 5 ... 7 stays inside one group, and 3 ... 3
    // moves nothing.
    const struct { int begin, end; } ranges[] = { { 0, 16 }, { 1, 11 }, { 5, 7 }, { 3, 3 } };
    for (const auto r : ranges)
    {
        auto wide = std::make_unique<WideLaneRun>();
        for (auto& v : wide->values)
            std::fill (std::begin (v), std::end (v), -1.0f);
        wide->gatherFour (4, inputs, r.begin, r.end);
        wide->gatherTwo (2, inputs, r.begin, r.end);
        for (int i = 0; i < kLength; ++i)
        {
            const bool inside = i >= r.begin && i < r.end;
            const float* v = wide->values[i];
            for (int k = 0; k < 8; ++k)
            {
                // Lanes 0 and 1 are never written, lanes 2 and 3 expect inputs 0 and 1, and lanes
                // 4 to 7 expect inputs 0 to 3: sample 5, lane 6 should be in[2][5] = 305.
                const float expected = ! inside || k < 2 ? -1.0f : k < 4 ? in[k - 2][i] : in[k - 4][i];
                EXPECT_EQ (v[k], expected) << "sample " << i << ", lane " << k << ", range " << r.begin << " ... " << r.end;
            }
        }

        float out[4][kLength] = {};
        float* const outputs[4] = { out[0], out[1], out[2], out[3] };
        wide->scatterFour (4, outputs, r.begin, r.end);
        LaneRun narrow;
        for (int i = 0; i < kLength; ++i)
            for (int k = 0; k < 4; ++k)
                narrow.values[i][k] = static_cast<float> (-(k + 1) * 1000 - i);
        float two[2][kLength] = {};
        float* const twoOutputs[2] = { two[0], two[1] };
        // The distinct negatives, such as values[5][2] = -3005, show which lane landed in two[0]
        // and two[1].
        narrow.scatterTwo (2, twoOutputs, r.begin, r.end);
        for (int i = 0; i < kLength; ++i)
        {
            const bool inside = i >= r.begin && i < r.end;
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ (out[k][i], inside ? in[k][i] : 0.0f) << "sample " << i << ", lane " << k;
            for (int k = 0; k < 2; ++k)
                EXPECT_EQ (two[k][i], inside ? narrow.values[i][k + 2] : 0.0f) << "sample " << i << ", lane " << k + 2;
        }
    }
}
