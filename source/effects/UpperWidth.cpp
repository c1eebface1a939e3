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

DUROVAR_VECTOR_CLONES void UpperWidth::planTaps (const float* amount, const float* depth, const float* spread, int begin, int end) noexcept
{
    for (int i = begin; i < end; ++i)
    {
        const float o = 0.14f + 0.36f * spread[i];
        lfoBOffset[i] = lfoB[i] + 0.31f + o;
        lfoAOffset[i] = lfoA[i] + o;
        lfoB[i] = lfoB[i] + 0.31f;
    }
    fx::fastSinRun (lfoA, begin, end);
    fx::fastSinRun (lfoB, begin, end);
    fx::fastSinRun (lfoAOffset, begin, end);
    fx::fastSinRun (lfoBOffset, begin, end);
    for (int i = begin; i < end; ++i)
    {
        const float mA = (5.6f * amount[i] + 4.3f) * depth[i] + 1.2f;
        const float mB = (4.2f * amount[i] + 3.2f) * depth[i] + 0.8f;
        delayU[i] = fx::samplesOf (lfoB[i] * mA + 15.0f, sampleRate);
        delayV[i] = fx::samplesOf (lfoA[i] * mB + 8.5f, sampleRate);
        delayW[i] = fx::samplesOf (lfoBOffset[i] * mA + 16.2f, sampleRate);
        delayZ[i] = fx::samplesOf (lfoAOffset[i] * mB + 9.3f, sampleRate);
    }
    taps.planned (4, begin, end);
}

} // namespace durovar
