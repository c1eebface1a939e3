/*
 * Builds the four taps over two delay lines and plans their delays for a run. Each delay in
 * samples follows one of two LFOs, and the R taps read those phases moved on by the spread. The
 * planner reports whether any delay is short enough that the span must be read in pieces.
 */
#include "effects/Dimension.h"
#include "common/VectorClones.h"

namespace durovar
{

Dimension::Dimension() noexcept
{
    // Each branch mixes one tap from each line.
    taps.assign (0, lineA, delayQ1, tapQ1);
    taps.assign (1, lineB, delayQ2, tapQ2);
    taps.assign (2, lineB, delayR1, tapR1);
    taps.assign (3, lineA, delayR2, tapR2);
}

void Dimension::prepare (double sampleRate)
{
    lineA.prepare (DelayLine::lengthFor (sampleRate, 0.11));
    lineB.prepare (DelayLine::lengthFor (sampleRate, 0.11));
    this->sampleRate = sampleRate;
    reset();
}

void Dimension::reset() noexcept
{
    lineA.clear();
    lineB.clear();
    current = State();
}

DUROVAR_VECTOR_CLONES void Dimension::planTaps (const float* __restrict amount, const float* __restrict depth,
                                                const float* __restrict spread, int begin, int end) noexcept
{
    // The offset phases: both LFOs moved on by the spread.
    const auto offset = [spread] (float phase, int i) { return phase + (0.18f + 0.42f * spread[i]); };
    // The largest float bits over every phase the sines will see, so that one check can choose the
    // vectorised InRangeSine path.
    std::uint32_t largestBits = 0;
    for (int i = begin; i < end; ++i)
        largestBits = fx::largerBits (fx::largerBits (fx::largerBits (fx::largerBits (largestBits, lfoA[i]), lfoB[i]),
                                                      offset (lfoA[i], i)),
                                      offset (lfoB[i], i));

    const float reach = DelayLine::reachFor (end - begin);
    const auto plan = [&] (auto sine, auto samples)
    {
        int shortTaps = 0;
        for (int i = begin; i < end; ++i)
        {
            // md is the swing in ms: amount 1 and depth 1 give 5.0, so Q2 with spread 0 moves
            // between 0 and 10 ms.
            const float md = (2.8f * amount[i] + 1.8f) * depth[i] + 0.4f;
            const float s = spread[i];
            delayQ1[i] = samples (0.65f * md * sine (lfoB[i]) + 11.0f * s + 13.0f);
            delayQ2[i] = samples (md * sine (lfoA[i]) + 7.5f * s + 5.0f);
            delayR1[i] = samples (0.65f * md * sine (offset (lfoB[i], i)) + 12.0f * s + 15.0f);
            delayR2[i] = samples (md * sine (offset (lfoA[i], i)) + 9.0f * s + 6.5f);
            // Bitwise ors keep the loop free of branches so that it vectorises; a NaN compares
            // false and is not counted.
            shortTaps |= (delayQ1[i] <= reach) | (delayQ2[i] <= reach) | (delayR1[i] <= reach) | (delayR2[i] <= reach);
        }
        return shortTaps != 0;
    };
    taps.planned (4, begin, end, fx::planEitherWay (fx::allTruncateExactly (largestBits), sampleRate, plan));
}

} // namespace durovar
