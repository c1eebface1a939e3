#include "effects/Chorus.h"
#include "common/VectorClones.h"

#include <algorithm>
#include <iterator>

namespace durovar
{

Chorus::Chorus() noexcept
{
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

DUROVAR_VECTOR_CLONES void Chorus::planTaps (const float* amount, const float* depth, int begin, int end) noexcept
{
    for (int i = begin; i < end; ++i)
        lfo2[i] = lfo1[i] + 0.22f + 0.28f * amount[i];
    fx::fastSinRun (lfo1, begin, end);
    fx::fastSinRun (lfo2, begin, end);
    for (int i = begin; i < end; ++i)
    {
        const float md = (2.8f * amount[i] + 2.4f) * depth[i] + 0.45f;
        const float cd = 5.5f * amount[i] + 6.5f;
        const float d1 = lfo1[i] * md + cd, d2 = lfo2[i] * md + cd;   // ms
        delayBLeft[i] = fx::samplesOf (1.07f * d1, sampleRate);
        delayALeft[i] = fx::samplesOf (d1, sampleRate);
        delayARight[i] = fx::samplesOf (0.93f * d2, sampleRate);
        delayBRight[i] = fx::samplesOf (d2, sampleRate);
    }
    taps.planned (4, begin, end);
}

} // namespace durovar
