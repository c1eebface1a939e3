#pragma once

#include "effects/DelayLine.h"
#include "effects/EffectMath.h"

namespace durovar
{

// Stereo widener: two lines with four modulated taps and a mid/side spread.
class UpperWidth
{
public:
    void prepare (double sampleRate);
    void reset() noexcept;

    void tick (float sL, float sR, float amount, float depth, float spread, float rateHz,
               float& wetL, float& wetR) noexcept
    {
        const float mA = (5.6f * amount + 4.3f) * depth + 1.2f;
        const float mB = (4.2f * amount + 3.2f) * depth + 0.8f;
        const float o = 0.14f + 0.36f * spread;

        float lfo[4] = { phaseB + 0.31f, phaseA, phaseB + 0.31f + o, phaseA + o };
        fx::fastSin4 (lfo);
        const DelayLine* const taps[4] = { &lineA, &lineA, &lineB, &lineB };
        const float delays[4] = { (lfo[0] * mA + 15.0f) * msToSamples, (lfo[1] * mB + 8.5f) * msToSamples,
                                  (lfo[2] * mA + 16.2f) * msToSamples, (lfo[3] * mB + 9.3f) * msToSamples };
        float x[4];
        DelayLine::read4 (taps, delays, x);
        const float u = x[0], v = x[1], w = x[2], z = x[3];

        const float outA = 0.58f * v + 0.42f * u;
        const float outB = 0.58f * z + 0.42f * w;
        const float side = (outA - outB) * 0.5f * (1.0f + 0.72f * spread);
        const float mid = (outA + outB) * 0.5f;

        smoothA += (mid + side - smoothA) * 0.2f;
        smoothB += (mid - side - smoothB) * 0.2f;

        const float g = 0.025f + 0.075f * spread;
        lineA.write (g * sR + (1.0f - g) * sL);
        lineB.write (g * sL + (1.0f - g) * sR);

        float padeL = 1.08f * smoothA, padeR = 1.08f * smoothB;
        fx::pade2 (padeL, padeR);
        wetL = 0.94f * padeL;
        wetR = 0.94f * padeR;

        const float increment = rateHz * inverseRate;
        fx::advancePhase (phaseA, increment);
        fx::advancePhase (phaseB, (0.61f + 0.22f * spread) * increment);
    }

private:
    DelayLine lineA, lineB;
    float phaseA = 0.0f, phaseB = 0.37f, smoothA = 0.0f, smoothB = 0.0f;
    float msToSamples = 48.0f, inverseRate = 1.0f / 48000.0f;
};

} // namespace durovar
