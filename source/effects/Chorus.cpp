/*
 * Binds four taps to the chorus's two lines and plans each run's tap delays from the LFO phases.
 * prepare sizes the lines, and reset clears them along with the carried state. planTaps reads
 * lfo1, so it runs after the chain's LFO pass.
 */
#include "effects/Chorus.h"
#include "common/VectorClones.h"

#include <algorithm>
#include <iterator>

namespace durovar
{

Chorus::Chorus() noexcept
{
    // Each side reads both lines: lineA is written from the left send and lineB from the right one
    // (see finish).
    taps.assign (0, lineB, delayBLeft, tapBLeft);
    taps.assign (1, lineA, delayALeft, tapALeft);
    taps.assign (2, lineA, delayARight, tapARight);
    taps.assign (3, lineB, delayBRight, tapBRight);
    std::fill (std::begin (feedbackCoefficients), std::end (feedbackCoefficients), 0.08f);
}

void Chorus::prepare (double sampleRate)
{
    lineA.prepare (DelayLine::lengthFor (sampleRate, 0.06, 16));
    lineB.prepare (DelayLine::lengthFor (sampleRate, 0.06));
    this->sampleRate = sampleRate;
    reset();
}

void Chorus::reset() noexcept
{
    lineA.clear();
    lineB.clear();
    current = State();
}

DUROVAR_VECTOR_CLONES void Chorus::planTaps (const float* __restrict amount, const float* __restrict depth, int begin,
                                             int end) noexcept
{
    // The LFO phase and the second one, offset from it.
    const auto second = [amount] (float phase, int i) { return phase + 0.22f + 0.28f * amount[i]; };
    std::uint32_t largestBits = 0;
    for (int i = begin; i < end; ++i)
        largestBits = fx::largerBits (fx::largerBits (largestBits, lfo1[i]), second (lfo1[i], i));

    const float reach = DelayLine::reachFor (end - begin);
    const auto plan = [&] (auto sine, auto samples)
    {
        int shortTaps = 0;
        for (int i = begin; i < end; ++i)
        {
            // Depth and centre are in ms. At amount 1 and depth 1, md = 5.2 + 0.45 = 5.65 and cd =
            // 12, so a unit sine swings d1 between 6.35 and 17.65 ms.
            const float md = (2.8f * amount[i] + 2.4f) * depth[i] + 0.45f;
            const float cd = 5.5f * amount[i] + 6.5f;
            const float d1 = sine (lfo1[i]) * md + cd, d2 = sine (second (lfo1[i], i)) * md + cd;   // ms
            delayBLeft[i] = samples (1.07f * d1);
            delayALeft[i] = samples (d1);
            delayARight[i] = samples (0.93f * d2);
            delayBRight[i] = samples (d2);
            // Flags whether any tap reaches no further back than the run length plus 2 samples.
            shortTaps |= (delayBLeft[i] <= reach) | (delayALeft[i] <= reach) | (delayARight[i] <= reach) | (delayBRight[i] <= reach);
        }
        return shortTaps != 0;
    };
    taps.planned (4, begin, end, fx::planEitherWay (fx::allTruncateExactly (largestBits), sampleRate, plan));
}

} // namespace durovar
