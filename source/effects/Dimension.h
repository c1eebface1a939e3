#pragma once

#include "effects/DelayLine.h"
#include "effects/EffectMath.h"

namespace durovar
{

// Short modulated ensemble taps, band-passed so the bass stays out of the wet signal.
// Works on runs of samples like Chorus.
class Dimension
{
public:
    void prepare (double sampleRate);
    void reset() noexcept;

    // What the per-sample passes carry from one sample to the next. The chain
    // holds it in a local during a pass (state / setState) so it stays in registers.
    struct State { float phaseA = 0.19f, phaseB = 0.63f, highQ = 0.0f, lowQ = 0.0f, highR = 0.0f, lowR = 0.0f; };
    State state() const noexcept { return current; }
    void setState (const State& s) noexcept { current = s; }

    void prepareLfo (const float* rateHz, int begin, int end) noexcept
    {
        for (int i = begin; i < end; ++i)
        {
            incrementA[i] = fx::phaseStep (rateHz[i], sampleRate);
            incrementB[i] = fx::phaseStep (0.617f * rateHz[i], sampleRate);
        }
    }

    void planTaps (const float* amount, const float* depth, const float* spread, int begin, int end) noexcept;

    // Pieces of the planned span: see DelayLine::readableEnd.
    int readableEnd (int begin, int end) const noexcept
    {
        if (longTaps)
            return end;
        end = lineA.readableEnd (delayQ1, begin, end, false);
        end = lineB.readableEnd (delayQ2, begin, end, false);
        end = lineB.readableEnd (delayR1, begin, end, false);
        return lineA.readableEnd (delayR2, begin, end, false);
    }

    void readTaps (int begin, int end) noexcept
    {
        lineA.readRun (delayQ1, tapQ1, begin, end, false);
        lineB.readRun (delayQ2, tapQ2, begin, end, false);
        lineB.readRun (delayR1, tapR1, begin, end, false);
        lineA.readRun (delayR2, tapR2, begin, end, false);
        for (int i = begin; i < end; ++i)
        {
            mixQ[i] = 0.32f * tapQ1[i] + 0.68f * tapQ2[i];
            mixR[i] = 0.32f * tapR1[i] + 0.68f * tapR2[i];
        }
    }

    void finish (const float* sL, const float* sR, float* wetL, float* wetR, int begin, int end) noexcept
    {
        lineA.writeRun (sL, begin, end);
        lineB.writeRun (sR, begin, end);
        for (int i = begin; i < end; ++i)
        {
            wetL[i] = bandQ[i];
            wetR[i] = bandR[i];
        }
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

    alignas (16) double incrementA[N], incrementB[N];
    alignas (16) float lfoA[N], lfoB[N], lfoAOffset[N], lfoBOffset[N];
    alignas (16) float delayQ1[N], delayQ2[N], delayR1[N], delayR2[N];
    alignas (16) float tapQ1[N], tapQ2[N], tapR1[N], tapR2[N];
    alignas (16) float mixQ[N], mixR[N], bandQ[N], bandR[N];
};

} // namespace durovar
