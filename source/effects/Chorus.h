#pragma once

#include "effects/DelayLine.h"
#include "effects/EffectMath.h"

namespace durovar
{

// Two cross-reading modulated delay lines with a little filtered feedback.
class Chorus
{
public:
    void prepare (double sampleRate);
    void reset() noexcept;

    // sL, sR: the conditioned sends (0 while the switch is off).
    void tick (float sL, float sR, float amount, float depth, float rateHz, float& wetL, float& wetR) noexcept
    {
        const float md = (2.8f * amount + 2.4f) * depth + 0.45f;
        const float cd = 5.5f * amount + 6.5f;
        const float d1 = (fx::fastSin (phase) * md + cd) * msToSamples;
        const float d2 = (fx::fastSin (phase + 0.22f + 0.28f * amount) * md + cd) * msToSamples;

        const DelayLine* const taps[4] = { &lineB, &lineA, &lineA, &lineB };
        const float delays[4] = { 1.07f * d1, d1, 0.93f * d2, d2 };
        float x[4];
        DelayLine::read4 (taps, delays, x);
        const float eL = 0.24f * x[0] + 0.76f * x[1];
        const float eR = 0.24f * x[2] + 0.76f * x[3];

        feedbackB += (eL - feedbackB) * 0.08f;
        feedbackA += (eR - feedbackA) * 0.08f;

        lineA.write (sL + 0.055f * feedbackA);
        lineB.write (sR + 0.055f * feedbackB);

        wetL = eL;
        wetR = eR;
        fx::advancePhase (phase, rateHz * inverseRate);
    }

private:
    DelayLine lineA, lineB;
    float phase = 0.0f, feedbackA = 0.0f, feedbackB = 0.0f;
    float msToSamples = 48.0f, inverseRate = 1.0f / 48000.0f;
};

} // namespace durovar
