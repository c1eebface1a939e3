#pragma once

#include "effects/DelayLine.h"
#include "effects/DelayTaps.h"
#include "effects/EffectMath.h"
#include "effects/LfoTrack.h"
#include "effects/OnePoleFilter.h"

#include <array>

namespace durovar
{

// Stereo widener: two lines with four modulated taps and a mid/side spread.
// Works on runs of samples like Chorus.
class UpperWidth
{
public:
    UpperWidth() noexcept;
    void prepare (double sampleRate);
    void reset() noexcept;

    // What the per-sample passes carry from one sample to the next: the LFO
    // phases and the filter states (stepped by the chain: lfoTrack, filters).
    struct State { float phaseA = 0.0f, phaseB = 0.37f, smoothA = 0.0f, smoothB = 0.0f; };

    // The LFOs A and B, stepped by the chain's LFO pass.
    LfoTrack lfoTrackA() noexcept { return { &current.phaseA, incrementA, lfoA }; }
    LfoTrack lfoTrackB() noexcept { return { &current.phaseB, incrementB, lfoB }; }

    // The smoothing filters of the two outputs, A then B: low-passed by 0.2 a sample.
    std::array<OnePoleFilter, 2> filters() noexcept
    {
        return { OnePoleFilter::lowPassOf (targetA, smoothedA, &current.smoothA, smoothingCoefficients, OnePoleFilter::fixed),
                 OnePoleFilter::lowPassOf (targetB, smoothedB, &current.smoothB, smoothingCoefficients, OnePoleFilter::fixed) };
    }

    void prepareLfo (const float* __restrict spread, const float* __restrict rateHz, int begin, int end) noexcept
    {
        for (int i = begin; i < end; ++i)
        {
            incrementA[i] = fx::phaseStep (rateHz[i], sampleRate);
            incrementB[i] = fx::phaseStep ((0.61f + 0.22f * spread[i]) * rateHz[i], sampleRate);
        }
    }

    void planTaps (const float* __restrict amount, const float* __restrict depth, const float* __restrict spread,
                   int begin, int end) noexcept;

    // Pieces of the planned span: see DelayLine::readableEnd.
    int readableEnd (int begin, int end) const noexcept { return taps.readableEnd (begin, end); }

    // Taps read in two steps, as Chorus's.
    DUROVAR_FX_BUILT_IN void readTaps (DelayLine::RunRead* moving, int& numMoving, int begin, int end) const noexcept
    {
        taps.readHeld (moving, numMoving, begin, end);
    }
    static constexpr int kTaps = 4;

    void mixTaps (const float* __restrict spread, int begin, int end) noexcept
    {
        for (int i = begin; i < end; ++i)
        {
            const float outA = 0.58f * tapV[i] + 0.42f * tapU[i];
            const float outB = 0.58f * tapZ[i] + 0.42f * tapW[i];
            const float side = (outA - outB) * 0.5f * (1.0f + 0.72f * spread[i]);
            const float mid = (outA + outB) * 0.5f;
            targetA[i] = mid + side;
            targetB[i] = mid - side;
        }
    }

    void finish (const float* __restrict sL, const float* __restrict sR, const float* __restrict spread,
                 float* __restrict wetL, float* __restrict wetR, int begin, int end) noexcept
    {
        for (int i = begin; i < end; ++i)
        {
            const float g = 0.025f + 0.075f * spread[i];
            writeA[i] = g * sR[i] + (1.0f - g) * sL[i];
            writeB[i] = g * sL[i] + (1.0f - g) * sR[i];
            wetL[i] = 0.94f * fx::pade (1.08f * smoothedA[i]);
            wetR[i] = 0.94f * fx::pade (1.08f * smoothedB[i]);
        }
        DelayLine::writeRuns (lineA, writeA, lineB, writeB, begin, end);
    }

private:
    static constexpr int N = fx::kRunLength;

    DelayLine lineA, lineB;
    State current;
    double sampleRate = 48000.0;
    DelayTaps<kTaps> taps;

    alignas (64) double incrementA[N], incrementB[N];
    alignas (64) float lfoA[N], lfoB[N];
    alignas (64) float delayU[N], delayV[N], delayW[N], delayZ[N];
    alignas (64) float tapU[N], tapV[N], tapW[N], tapZ[N];
    alignas (64) float targetA[N], targetB[N], smoothedA[N], smoothedB[N], writeA[N], writeB[N];
    alignas (64) float smoothingCoefficients[N];
};

} // namespace durovar
