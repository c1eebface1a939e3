/*
 * Plans the widener's four tap delays for a run: U and V read lineA, W and Z read lineB, each
 * swung by one of the LFO phases in lfoA and lfoB, with W and Z moved on by the spread. The
 * constructor binds the taps and fills the smoothing run; prepare sizes both lines for 0.09 s and
 * resets. planTaps needs the LFO runs already stepped.
 */
#include "effects/UpperWidth.h"
#include "common/VectorClones.h"

#include <algorithm>
#include <iterator>

namespace durovar
{

UpperWidth::UpperWidth() noexcept
{
    taps.assign (0, lineA, delayU, tapU);
    taps.assign (1, lineA, delayV, tapV);
    taps.assign (2, lineB, delayW, tapW);
    taps.assign (3, lineB, delayZ, tapZ);
    // Every sample holds 0.2, so the fixed filters read a valid coefficient at any index.
    std::fill (std::begin (smoothingCoefficients), std::end (smoothingCoefficients), 0.2f);
}

void UpperWidth::prepare (double sampleRate)
{
    lineA.prepare (DelayLine::lengthFor (sampleRate, 0.09));
    lineB.prepare (DelayLine::lengthFor (sampleRate, 0.09));
    this->sampleRate = sampleRate;
    reset();
}

void UpperWidth::reset() noexcept
{
    lineA.clear();
    lineB.clear();
    current = State();
}

DUROVAR_VECTOR_CLONES void UpperWidth::planTaps (const float* __restrict amount, const float* __restrict depth,
                                                 const float* __restrict spread, int begin, int end) noexcept
{
    // The four phases: A, B (a little ahead) and both moved on by the spread.
    struct Phases { float a, b, aOffset, bOffset; };
    const auto phasesAt = [&] (int i)
    {
        const float o = 0.14f + 0.36f * spread[i];
        const float b = lfoB[i] + 0.31f;
        return Phases { lfoA[i], b, lfoA[i] + o, b + o };
    };
    std::uint32_t largestBits = 0;
    for (int i = begin; i < end; ++i)
    {
        const Phases p = phasesAt (i);
        // The largest of all phases in the run goes to fx::allTruncateExactly, whose answer
        // planEitherWay takes together with the plan lambda.
        largestBits = fx::largerBits (fx::largerBits (fx::largerBits (fx::largerBits (largestBits, p.a), p.b), p.aOffset), p.bOffset);
    }

    const float reach = DelayLine::reachFor (end - begin);
    const auto plan = [&] (auto sine, auto samples)
    {
        int shortTaps = 0;
        for (int i = begin; i < end; ++i)
        {
            const Phases p = phasesAt (i);
            // At amount 1 and depth 1, mA is 11.1, so U swings 15 ± 11.1 before samples().
            const float mA = (5.6f * amount[i] + 4.3f) * depth[i] + 1.2f;
            const float mB = (4.2f * amount[i] + 3.2f) * depth[i] + 0.8f;
            delayU[i] = samples (sine (p.b) * mA + 15.0f);
            delayV[i] = samples (sine (p.a) * mB + 8.5f);
            delayW[i] = samples (sine (p.bOffset) * mA + 16.2f);
            delayZ[i] = samples (sine (p.aOffset) * mB + 9.3f);
            // Flags any tap no shorter than nothing beyond reach, the reach DelayLine gives for
            // this run length; planned receives the flag.
            shortTaps |= (delayU[i] <= reach) | (delayV[i] <= reach) | (delayW[i] <= reach) | (delayZ[i] <= reach);
        }
        return shortTaps != 0;
    };
    taps.planned (4, begin, end, fx::planEitherWay (fx::allTruncateExactly (largestBits), sampleRate, plan));
}

} // namespace durovar
