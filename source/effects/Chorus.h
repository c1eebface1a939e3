#pragma once

#include "effects/DelayLine.h"
#include "effects/EffectMath.h"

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
    void prepare (double sampleRate);
    void reset() noexcept;

    // What the per-sample passes carry from one sample to the next. The chain
    // holds it in a local during a pass (state / setState) so it stays in registers.
    struct State { float phase = 0.0f, feedbackA = 0.0f, feedbackB = 0.0f; };
    State state() const noexcept { return current; }
    void setState (const State& s) noexcept { current = s; }

    // LFO increments of samples begin ... end - 1; the chain's LFO pass then
    // steps the phase of each sample (fx::nextPhase into lfo1), then the tap delays.
    void prepareLfo (const float* rateHz, int begin, int end) noexcept
    {
        for (int i = begin; i < end; ++i)
            increments[i] = fx::phaseStep (rateHz[i], sampleRate);
    }

    void planTaps (const float* amount, const float* depth, int begin, int end) noexcept;

    // Pieces of the planned span: see DelayLine::readableEnd.
    int readableEnd (int begin, int end) const noexcept
    {
        if (longTaps)
            return end;
        end = lineB.readableEnd (delayBLeft, begin, end, false);
        end = lineA.readableEnd (delayALeft, begin, end, false);
        end = lineA.readableEnd (delayARight, begin, end, false);
        return lineB.readableEnd (delayBRight, begin, end, false);
    }

    void readTaps (int begin, int end) noexcept
    {
        lineB.readRun (delayBLeft, tapBLeft, begin, end, false);
        lineA.readRun (delayALeft, tapALeft, begin, end, false);
        lineA.readRun (delayARight, tapARight, begin, end, false);
        lineB.readRun (delayBRight, tapBRight, begin, end, false);
        for (int i = begin; i < end; ++i)
        {
            echoLeft[i] = 0.24f * tapBLeft[i] + 0.76f * tapALeft[i];
            echoRight[i] = 0.24f * tapARight[i] + 0.76f * tapBRight[i];
        }
    }

    // sL, sR: the conditioned sends (0 while the switch is off).
    void finish (const float* sL, const float* sR, float* wetL, float* wetR, int begin, int end) noexcept
    {
        for (int i = begin; i < end; ++i)
        {
            writeA[i] = sL[i] + 0.055f * feedbackRight[i];
            writeB[i] = sR[i] + 0.055f * feedbackLeft[i];
            wetL[i] = echoLeft[i];
            wetR[i] = echoRight[i];
        }
        lineA.writeRun (writeA, begin, end);
        lineB.writeRun (writeB, begin, end);
    }

private:
    // The chain steps every effect's one-pole filters side by side in vector
    // lanes (EffectsChain::runFilters): it reads the filter inputs and states
    // and writes the filtered runs.
    friend class EffectsChain;

    static constexpr int N = fx::kRunLength;

    DelayLine lineA, lineB;
    State current;
    double sampleRate = 48000.0;
    bool longTaps = false;   // every tap of the planned span reaches past it

    alignas (16) double increments[N];
    alignas (16) float lfo1[N], lfo2[N];
    alignas (16) float delayBLeft[N], delayALeft[N], delayARight[N], delayBRight[N];
    alignas (16) float tapBLeft[N], tapALeft[N], tapARight[N], tapBRight[N];
    alignas (16) float echoLeft[N], echoRight[N], feedbackLeft[N], feedbackRight[N];
    alignas (16) float writeA[N], writeB[N];
};

} // namespace durovar
