#pragma once

#include "effects/DelayLine.h"
#include "effects/EffectMath.h"

namespace durovar
{

// Glass (bright cross-fed short taps) and glow (warm saturating feedback pair)
// under one switch. Each voice ticks on its own so that either can ring alone.
class GlassGlow
{
public:
    void prepare (double sampleRate);
    void reset() noexcept;

    // highPass: the glass high-pass coefficient.
    void tickGlass (float sL, float sR, float amount, float colour, float motion, float highPass,
                    float& wetL, float& wetR) noexcept
    {
        glassHighL += (sL - glassHighL) * highPass;
        glassHighR += (sR - glassHighR) * highPass;
        const float xL = sL - glassHighL;
        const float xR = sR - glassHighR;

        const float mod = fx::fastSin (glassPhase) * 2.8f * motion;
        const float n = glassB.read ((42.0f * colour + 18.0f + mod) * msToSamples);
        const float o = glassA.read ((47.0f * colour + 23.0f - 0.73f * mod) * msToSamples);

        const float inputGain = 0.45f + 0.55f * amount;
        const float crossGain = 0.12f + 0.32f * amount;
        glassA.write (xL * inputGain + crossGain * n);
        glassB.write (xR * inputGain + crossGain * o);

        const float drive = 1.1f + 1.4f * amount;
        wetL = n * drive;
        wetR = o * drive;
        fx::pade2 (wetL, wetR);

        fx::advancePhase (glassPhase, (0.025f + 0.24f * motion) * inverseRate);
    }

    // lowPass: the glow low-pass coefficient.
    void tickGlow (float sL, float sR, float amount, float warmth, float bloom, float lowPass,
                   float& wetL, float& wetR) noexcept
    {
        glowLowL += (sL - glowLowL) * lowPass;
        glowLowR += (sR - glowLowR) * lowPass;

        const float dv = glowG.read ((145.0f * bloom + 52.0f) * msToSamples);
        const float dw = glowH.read ((161.0f * bloom + 61.0f) * msToSamples);

        const float z = 0.06f + 0.18f * warmth;
        toneG += (dv - toneG) * z;
        toneH += (dw - toneH) * z;

        const float inputGain = 0.35f + 0.65f * amount;
        const float crossGain = 0.18f + 0.43f * bloom;
        float feedG = inputGain * glowLowL + crossGain * toneH;
        float feedH = crossGain * toneG + inputGain * glowLowR;
        fx::pade2 (feedG, feedH);
        glowG.write (feedG);
        glowH.write (feedH);

        wetL = 0.28f * toneH + 0.72f * dv;
        wetR = 0.28f * toneG + 0.72f * dw;
    }

private:
    DelayLine glassA, glassB, glowG, glowH;
    float glassPhase = 0.31f;
    float glassHighL = 0.0f, glassHighR = 0.0f;
    float glowLowL = 0.0f, glowLowR = 0.0f, toneG = 0.0f, toneH = 0.0f;
    float msToSamples = 48.0f, inverseRate = 1.0f / 48000.0f;
};

} // namespace durovar
