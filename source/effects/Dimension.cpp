#include "effects/Dimension.h"
#include "common/VectorClones.h"

namespace durovar
{

Dimension::Dimension() noexcept
{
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

DUROVAR_VECTOR_CLONES void Dimension::planTaps (const float* amount, const float* depth, const float* spread, int begin, int end) noexcept
{
    for (int i = begin; i < end; ++i)
    {
        const float o = 0.18f + 0.42f * spread[i];
        lfoAOffset[i] = lfoA[i] + o;
        lfoBOffset[i] = lfoB[i] + o;
    }
    fx::fastSinRun (lfoA, begin, end);
    fx::fastSinRun (lfoB, begin, end);
    fx::fastSinRun (lfoAOffset, begin, end);
    fx::fastSinRun (lfoBOffset, begin, end);
    for (int i = begin; i < end; ++i)
    {
        const float md = (2.8f * amount[i] + 1.8f) * depth[i] + 0.4f;
        const float s = spread[i];
        delayQ1[i] = fx::samplesOf (0.65f * md * lfoB[i] + 11.0f * s + 13.0f, sampleRate);
        delayQ2[i] = fx::samplesOf (md * lfoA[i] + 7.5f * s + 5.0f, sampleRate);
        delayR1[i] = fx::samplesOf (0.65f * md * lfoBOffset[i] + 12.0f * s + 15.0f, sampleRate);
        delayR2[i] = fx::samplesOf (md * lfoAOffset[i] + 9.0f * s + 6.5f, sampleRate);
    }
    taps.planned (4, begin, end);
}

} // namespace durovar
