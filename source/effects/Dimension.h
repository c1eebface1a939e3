#pragma once

#include "effects/DelayLine.h"
#include "effects/EffectMath.h"

namespace durovar
{

// Short modulated ensemble taps, band-passed so the bass stays out of the wet signal.
class Dimension
{
public:
    void prepare (double sampleRate);
    void reset() noexcept;

    // highPass, lowPass: the current (smoothed) band-pass coefficients.
    void tick (float sL, float sR, float amount, float depth, float spread, float rateHz,
               float highPass, float lowPass, float& wetL, float& wetR) noexcept
    {
        const float md = (2.8f * amount + 1.8f) * depth + 0.4f;
        const float o = 0.18f + 0.42f * spread;

        float lfo[4] = { phaseB, phaseA, phaseB + o, phaseA + o };
        fx::fastSin4 (lfo);
        const DelayLine* const taps[4] = { &lineA, &lineB, &lineB, &lineA };
        const float delays[4] = { (0.65f * md * lfo[0] + 11.0f * spread + 13.0f) * msToSamples,
                                  (md * lfo[1] + 7.5f * spread + 5.0f) * msToSamples,
                                  (0.65f * md * lfo[2] + 12.0f * spread + 15.0f) * msToSamples,
                                  (md * lfo[3] + 9.0f * spread + 6.5f) * msToSamples };
        float x[4];
        DelayLine::read4 (taps, delays, x);
        const float q1 = x[0], q2 = x[1], r1 = x[2], r2 = x[3];

        const float q = 0.32f * q1 + 0.68f * q2;
        const float r = 0.32f * r1 + 0.68f * r2;

        highQ += (q - highQ) * highPass;
        lowQ += ((q - highQ) - lowQ) * lowPass;
        highR += (r - highR) * highPass;
        lowR += ((r - highR) - lowR) * lowPass;

        lineA.write (sL);
        lineB.write (sR);

        wetL = lowQ;
        wetR = lowR;

        const float increment = rateHz * inverseRate;
        fx::advancePhase (phaseA, increment);
        fx::advancePhase (phaseB, 0.617f * increment);
    }

private:
    DelayLine lineA, lineB;
    float phaseA = 0.19f, phaseB = 0.63f;
    float highQ = 0.0f, lowQ = 0.0f, highR = 0.0f, lowR = 0.0f;
    float msToSamples = 48.0f, inverseRate = 1.0f / 48000.0f;
};

} // namespace durovar
