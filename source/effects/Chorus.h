#pragma once

#include "effects/DelayLine.h"
#include "effects/DelayTaps.h"
#include "effects/EffectMath.h"
#include "effects/LfoTrack.h"
#include "effects/OnePoleFilter.h"

#include <array>

namespace durovar
{

// Two cross-reading modulated delay lines with a little filtered feedback.
//
// Works on runs of samples (indices into run arrays of fx::kRunLength): plan
// the taps, read them, step the feedback filters sample by sample, then finish
// (wet pair and line writes). See EffectsChain::processRun.
class Chorus
{
public:
    Chorus() noexcept;
    void prepare (double sampleRate);
    void reset() noexcept;

    // What the per-sample passes carry from one sample to the next: the LFO
    // phases and the filter states (stepped by the chain: lfoTrack, filters).
    struct State { float phase = 0.0f, feedbackA = 0.0f, feedbackB = 0.0f; };

    // The LFO, stepped by the chain's LFO pass (fx::nextPhase into lfo1).
    LfoTrack lfoTrack() noexcept { return { &current.phase, increments, lfo1 }; }

    // The feedback filters, left then right: the echoes, low-passed by 0.08 a
    // sample (fB follows the left echo, fA the right one).
    std::array<OnePoleFilter, 2> filters() noexcept
    {
        return { OnePoleFilter::lowPassOf (echoLeft, feedbackLeft, &current.feedbackB, feedbackCoefficients, OnePoleFilter::fixed),
                 OnePoleFilter::lowPassOf (echoRight, feedbackRight, &current.feedbackA, feedbackCoefficients, OnePoleFilter::fixed) };
    }

    // LFO increments of samples begin ... end - 1; the chain's LFO pass then
    // steps the phase of each sample, then the tap delays.
    void prepareLfo (const float* __restrict rateHz, int begin, int end) noexcept
    {
        for (int i = begin; i < end; ++i)
            increments[i] = fx::phaseStep (rateHz[i], sampleRate);
    }

    void planTaps (const float* __restrict amount, const float* __restrict depth, int begin, int end) noexcept;

    // Pieces of the planned span: see DelayLine::readableEnd.
    int readableEnd (int begin, int end) const noexcept { return taps.readableEnd (begin, end); }

    // The taps are read in two steps: those that hold still, and those that
    // follow their delays added to moving for the chain to read in one call
    // (see DelayTaps::readHeld); then, once all are read, mixTaps.
    DUROVAR_FX_BUILT_IN void readTaps (DelayLine::RunRead* moving, int& numMoving, int begin, int end) const noexcept
    {
        taps.readHeld (moving, numMoving, begin, end);
    }
    static constexpr int kTaps = 4;

    void mixTaps (int begin, int end) noexcept
    {
        for (int i = begin; i < end; ++i)
        {
            echoLeft[i] = 0.24f * tapBLeft[i] + 0.76f * tapALeft[i];
            echoRight[i] = 0.24f * tapARight[i] + 0.76f * tapBRight[i];
        }
    }

    // sL, sR: the conditioned sends (0 while the switch is off).
    // The wet pair is the echo pair (wetLeft, wetRight).
    void finish (const float* __restrict sL, const float* __restrict sR, int begin, int end) noexcept
    {
        for (int i = begin; i < end; ++i)
        {
            writeA[i] = sL[i] + 0.055f * feedbackRight[i];
            writeB[i] = sR[i] + 0.055f * feedbackLeft[i];
        }
        DelayLine::writeRuns (lineA, writeA, lineB, writeB, begin, end);
    }

    // The wet pair of the pieces read (kept until the next piece is read).
    const float* wetLeft() const noexcept { return echoLeft; }
    const float* wetRight() const noexcept { return echoRight; }

private:
    static constexpr int N = fx::kRunLength;

    DelayLine lineA, lineB;
    State current;
    double sampleRate = 48000.0;
    DelayTaps<kTaps> taps;

    alignas (64) double increments[N];
    alignas (64) float lfo1[N];
    alignas (64) float delayBLeft[N], delayALeft[N], delayARight[N], delayBRight[N];
    alignas (64) float tapBLeft[N], tapALeft[N], tapARight[N], tapBRight[N];
    alignas (64) float echoLeft[N], echoRight[N], feedbackLeft[N], feedbackRight[N];
    alignas (64) float writeA[N], writeB[N];
    alignas (64) float feedbackCoefficients[N];
};

} // namespace durovar
