#include "effects/Chorus.h"
#include "common/VectorClones.h"

namespace durovar
{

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
    const int n = end - begin;
    longTaps = lineB.reachesPast (delayBLeft, begin, end, n) && lineA.reachesPast (delayALeft, begin, end, n)
               && lineA.reachesPast (delayARight, begin, end, n) && lineB.reachesPast (delayBRight, begin, end, n);
}

} // namespace durovar
