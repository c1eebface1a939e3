#pragma once

#include "effects/DelayLine.h"
#include "effects/DelayTaps.h"
#include "effects/EffectMath.h"
#include "effects/LfoTrack.h"
#include "effects/OnePoleFilter.h"

#include <array>

namespace durovar
{

// Short modulated ensemble taps, band-passed so the bass stays out of the wet signal.
// Works on runs of samples like Chorus.
class Dimension
{
public:
    Dimension() noexcept;
    void prepare (double sampleRate);
    void reset() noexcept;

    // What the per-sample passes carry from one sample to the next: the LFO
    // phases and the filter states (stepped by the chain: lfoTrack, filters).
    struct State { float phaseA = 0.19f, phaseB = 0.63f, highQ = 0.0f, lowQ = 0.0f, highR = 0.0f, lowR = 0.0f; };

    // The LFOs A and B, stepped by the chain's LFO pass.
    LfoTrack lfoTrackA() noexcept { return { &current.phaseA, incrementA, lfoA }; }
    LfoTrack lfoTrackB() noexcept { return { &current.phaseB, incrementB, lfoB }; }

    // The band-passes of the two branches, Q then R, with the chain's smoothed
    // high-pass and low-pass coefficients (which glide with its coefficients).
    std::array<OnePoleFilter, 2> filters (const float* highPass, const float* lowPass) noexcept
    {
        const auto glide = OnePoleFilter::withCoefficients;
        return { OnePoleFilter::bandPassOf (mixQ, bandQ, &current.highQ, &current.lowQ, highPass, lowPass, glide),
                 OnePoleFilter::bandPassOf (mixR, bandR, &current.highR, &current.lowR, highPass, lowPass, glide) };
    }

    void prepareLfo (const float* __restrict rateHz, int begin, int end) noexcept
    {
        for (int i = begin; i < end; ++i)
        {
            incrementA[i] = fx::phaseStep (rateHz[i], sampleRate);
            incrementB[i] = fx::phaseStep (0.617f * rateHz[i], sampleRate);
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

    void mixTaps (int begin, int end) noexcept
    {
        for (int i = begin; i < end; ++i)
        {
            mixQ[i] = 0.32f * tapQ1[i] + 0.68f * tapQ2[i];
            mixR[i] = 0.32f * tapR1[i] + 0.68f * tapR2[i];
        }
    }

    // The wet pair is the band-passed pair (wetLeft, wetRight).
    void finish (const float* __restrict sL, const float* __restrict sR, int begin, int end) noexcept
    {
        DelayLine::writeRuns (lineA, sL, lineB, sR, begin, end);
    }

    // The wet pair of the pieces read and filtered (kept until the next piece is read).
    const float* wetLeft() const noexcept { return bandQ; }
    const float* wetRight() const noexcept { return bandR; }

private:
    static constexpr int N = fx::kRunLength;

    DelayLine lineA, lineB;
    State current;
    double sampleRate = 48000.0;
    DelayTaps<kTaps> taps;

    alignas (64) double incrementA[N], incrementB[N];
    alignas (64) float lfoA[N], lfoB[N];
    alignas (64) float delayQ1[N], delayQ2[N], delayR1[N], delayR2[N];
    alignas (64) float tapQ1[N], tapQ2[N], tapR1[N], tapR2[N];
    alignas (64) float mixQ[N], mixR[N], bandQ[N], bandR[N];
};

} // namespace durovar
