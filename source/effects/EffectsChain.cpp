#include "effects/EffectsChain.h"

#include <algorithm>
#include <cfloat>

namespace durovar
{

namespace
{
    constexpr double kMinimumRate = 8000.0;
    constexpr double kMaximumRate = 768000.0;   // keeps the line allocation bounded for bogus rates

    constexpr float kWetCaps[EffectsChain::numEffects] = { 0.72f, 0.68f, 0.64f, 0.65f, 0.72f, 0.42f, 0.44f };

    // Wet and dry weights of each effect's mix into the running signal.
    inline void mixInto (float& L, float& R, float w, float dryLoss, float wetL, float wetR) noexcept
    {
        const float dry = 1.0f - dryLoss * w;
        L = dry * L + w * wetL;
        R = dry * R + w * wetR;
    }

    inline float larger (float a, float b) noexcept { return a > b ? a : b; }
} // namespace

void EffectsChain::prepare (double newSampleRate, int maxBlockSize)
{
    sampleRate = newSampleRate >= kMinimumRate ? std::min (newSampleRate, kMaximumRate) : kMinimumRate;
    blockSize = std::max (maxBlockSize, 1);
    smoothingCoefficient = fx::smoothingCoefficient (0.03f, sampleRate);
    conditionLowCoefficient = fx::cornerCoefficient (160.0f, sampleRate);
    conditionMidCoefficient = fx::cornerCoefficient (2100.0f, sampleRate);

    chorus.prepare (sampleRate);
    upperWidth.prepare (sampleRate);
    dimension.prepare (sampleRate);
    glassGlow.prepare (sampleRate);
    delay.prepare (sampleRate);
    reverb.prepare (sampleRate);
    reset();
}

void EffectsChain::reset() noexcept
{
    chorus.reset();
    upperWidth.reset();
    dimension.reset();
    glassGlow.reset();
    delay.reset();
    reverb.reset();

    std::fill (std::begin (values), std::end (values), 0.0f);
    std::fill (std::begin (targets), std::end (targets), 0.0f);
    std::fill (std::begin (coefficients), std::end (coefficients), 0.0f);
    std::fill (std::begin (coefficientTargets), std::end (coefficientTargets), 0.0f);
    std::fill (std::begin (detectors), std::end (detectors), 0.0f);
    std::fill (std::begin (held), std::end (held), 0.0f);
    std::fill (std::begin (outputPeaks), std::end (outputPeaks), 0.0f);
    conditionLow[0] = conditionLow[1] = conditionMid[0] = conditionMid[1] = 0.0f;
    firstBlock = true;
}

bool EffectsChain::tailActive() const noexcept
{
    for (int e = 0; e < numEffects; ++e)
        if (detectors[e] > kTailThreshold || held[e] > kWetThreshold)
            return true;
    return false;
}

void EffectsChain::updateTargets (const EffectSettings& s, bool switches[numEffects]) noexcept
{
    using fx::clamp01;
    using fx::clampValue;

    const int mode = std::clamp (s.performanceMode, 0, 3);
    const bool fullMode = mode <= 1;

    switches[chorusEffect] = s.chorus && fullMode;
    switches[widthEffect] = s.upperWidthFx && fullMode;
    switches[dimensionEffect] = s.dimension && fullMode;
    switches[delayEffect] = s.delayEnabled && fullMode;
    switches[reverbEffect] = s.reverb;
    switches[glassEffect] = s.sparkleGlowEnabled && fullMode;
    switches[glowEffect] = s.sparkleGlowEnabled && fullMode;

    targets[chorusAmount] = clamp01 (s.chorusAmount);
    targets[chorusRate] = clampValue (s.chorusRate, 0.01f, 1.2f);
    targets[chorusDepth] = clamp01 (s.chorusDepth);
    targets[widthAmount] = clamp01 (s.upperWidthFxAmount);
    targets[widthRate] = clampValue (s.upperWidthFxRate, 0.01f, 1.2f);
    targets[widthDepth] = clamp01 (s.upperWidthFxDepth);
    targets[widthSpread] = clamp01 (s.upperWidthFxSpread);
    targets[dimensionAmount] = clamp01 (s.dimensionAmount);
    targets[dimensionRate] = clampValue (s.dimensionRate, 0.01f, 1.2f);
    targets[dimensionDepth] = clamp01 (s.dimensionDepth);
    targets[dimensionSpread] = clamp01 (s.dimensionSpread);
    targets[dimensionTone] = clamp01 (s.dimensionTone);
    targets[delayTime] = clampValue (s.delayTime, 0.02f, 1.2f);
    targets[delayFeedback] = clampValue (s.delayFeedback, 0.0f, 0.9f);
    targets[reverbAmount] = clamp01 (s.reverbAmount);
    targets[reverbSize] = clamp01 (s.reverbSize);
    targets[reverbDamping] = clamp01 (s.reverbDamp);
    targets[glassAmount] = clamp01 (s.sparkleAmount);
    targets[glassColour] = clamp01 (s.sparkleColor);
    targets[glassMotion] = clamp01 (s.sparkleMotion);
    targets[glowAmount] = clamp01 (s.glowAmount);
    targets[glowWarmth] = clamp01 (s.glowWarmth);
    targets[glowBloom] = clamp01 (s.glowBloom);

    float reverbCap = kWetCaps[reverbEffect];
    if (mode == 2) reverbCap = 0.48f;
    if (mode == 3) reverbCap = 0.3f;

    const float wetLevels[numEffects] = {
        clampValue (s.chorusAmount * s.chorusMix, 0.0f, kWetCaps[chorusEffect]),
        clampValue (s.upperWidthFxAmount * s.upperWidthFxMix, 0.0f, kWetCaps[widthEffect]),
        clampValue (s.dimensionAmount * s.dimensionMix, 0.0f, kWetCaps[dimensionEffect]),
        clampValue (s.delayMix, 0.0f, kWetCaps[delayEffect]),
        clampValue (s.reverbAmount * s.reverbMix, 0.0f, reverbCap),
        clampValue (s.sparkleAmount * s.sparkleMix, 0.0f, kWetCaps[glassEffect]),
        clampValue (s.glowAmount * s.glowMix, 0.0f, kWetCaps[glowEffect]),
    };

    for (int e = 0; e < numEffects; ++e)
    {
        if (switches[e])
            held[e] = wetLevels[e];
        else if (e == reverbEffect && held[e] > reverbCap)
            held[e] = reverbCap;   // a ringing reverb still obeys the mode's cap

        const bool ringing = detectors[e] > kTailThreshold || held[e] > kWetThreshold;
        targets[kWetIndex[e]] = switches[e] || ringing ? held[e] : 0.0f;
    }
}

void EffectsChain::updateTailDetectors (const bool switches[numEffects], bool inputAudible, float inputPeak) noexcept
{
    for (int e = 0; e < numEffects; ++e)
    {
        const float inputTerm = switches[e] && inputAudible ? inputPeak * held[e] : 0.0f;
        detectors[e] = larger (larger (0.94f * detectors[e], inputTerm), outputPeaks[e]);
        if (detectors[e] < kTailThreshold)
        {
            detectors[e] = 0.0f;
            if (! switches[e])
                held[e] = 0.0f;
        }
    }
}

void EffectsChain::process (float* left, float* right, int numSamples, const EffectSettings& s) noexcept
{
    if (numSamples < 1 || ! (sampleRate > 0.0) || left == nullptr)
        return;

    const bool mono = right == nullptr || right == left;
    settings = s;

    // Block input peak (non-finite samples count as silence).
    float inputPeak = 0.0f;
    for (int i = 0; i < numSamples; ++i)
    {
        const float a = std::fabs (left[i]);
        if (a > inputPeak && a <= FLT_MAX) inputPeak = a;
    }
    if (! mono)
        for (int i = 0; i < numSamples; ++i)
        {
            const float a = std::fabs (right[i]);
            if (a > inputPeak && a <= FLT_MAX) inputPeak = a;
        }
    const bool inputAudible = inputPeak > kTailThreshold;

    bool switches[numEffects];
    updateTargets (s, switches);

    bool anythingToDo = tailActive();
    for (int e = 0; e < numEffects && ! anythingToDo; ++e)
        anythingToDo = values[kWetIndex[e]] > kWetThreshold || targets[kWetIndex[e]] > kWetThreshold;
    if (! anythingToDo)
        return;

    const int mode = std::clamp (s.performanceMode, 0, 3);
    const DelayType& delayType = delayTypeFor (s.delayType);
    const ReverbType& reverbType = reverbTypeFor (s.reverbType);
    const int reverbLines = mode <= 1 ? 8 : (mode == 2 ? 6 : 4);
    delay.setType (delayType);
    reverb.setType (reverbType, reverbLines, mode <= 1);

    using fx::clamp01;
    using fx::cornerCoefficient;
    coefficientTargets[dimensionHighPass] = cornerCoefficient (120.0f + 120.0f * clamp01 (s.dimensionSpread), sampleRate);
    coefficientTargets[dimensionLowPass] = cornerCoefficient (3800.0f + 12700.0f * clamp01 (s.dimensionTone), sampleRate);
    coefficientTargets[delayLowCut] = cornerCoefficient (delayType.lowCutHz, sampleRate);
    coefficientTargets[delayHighCut] = cornerCoefficient (delayType.highCutHz, sampleRate);
    coefficientTargets[glassHighPass] = cornerCoefficient (900.0f + 6800.0f * clamp01 (s.sparkleColor), sampleRate);
    coefficientTargets[glowLowPass] = cornerCoefficient (450.0f + 4600.0f * clamp01 (s.glowWarmth), sampleRate);
    coefficientTargets[reverbHighPass] = cornerCoefficient (reverbType.inputHighPassHz, sampleRate);
    coefficientTargets[reverbLowPass] = cornerCoefficient (reverbType.inputLowPassHz, sampleRate);
    coefficientTargets[reverbDampingLowPass] = cornerCoefficient (Reverb::dampingCornerHz (reverbType, s.reverbDamp), sampleRate);

    if (firstBlock)
    {
        std::copy (std::begin (coefficientTargets), std::end (coefficientTargets), std::begin (coefficients));
        std::copy (std::begin (targets), std::end (targets), std::begin (values));
        firstBlock = false;
    }

    // Skip the per-sample glides when one step would change nothing.
    bool valuesGliding = false;
    for (int k = 0; k < numSmoothedValues; ++k)
        valuesGliding = valuesGliding || values[k] != targets[k];
    bool coefficientsGliding = false;
    for (int k = 0; k < numCoefficients; ++k)
        coefficientsGliding = coefficientsGliding
                              || coefficients[k] + (coefficientTargets[k] - coefficients[k]) * 0.0025f != coefficients[k];

    bool tails[numEffects];
    for (int e = 0; e < numEffects; ++e)
    {
        tails[e] = detectors[e] > kTailThreshold || held[e] > kWetThreshold;
        outputPeaks[e] = 0.0f;
    }

    const bool parallelSwitched = switches[chorusEffect] || switches[widthEffect] || switches[dimensionEffect]
                                  || switches[glassEffect];
    const float smoothing = smoothingCoefficient;
    float* const v = values;
    float* const c = coefficients;

    for (int i = 0; i < numSamples; ++i)
    {
        float L = left[i];
        float R = mono ? L : right[i];
        if (! std::isfinite (L)) L = 0.0f;
        if (! std::isfinite (R)) R = 0.0f;

        if (valuesGliding)
            for (int k = 0; k < numSmoothedValues; ++k)
            {
                // Snap when close, or when a 30 ms step is too small to move the
                // float at all (which would otherwise stall it just short of the target).
                const float moved = v[k] + (targets[k] - v[k]) * smoothing;
                v[k] = (moved == v[k] || std::fabs (targets[k] - moved) <= 0.0000001f) ? targets[k] : moved;
            }

        if (coefficientsGliding)
            for (int k = 0; k < numCoefficients; ++k)
                c[k] += (coefficientTargets[k] - c[k]) * 0.0025f;

        // Input conditioning: split into low, mid and high bands and saturate
        // each into the send that feeds the parallel effects.
        conditionLow[0] += (L - conditionLow[0]) * conditionLowCoefficient;
        conditionMid[0] += ((L - conditionLow[0]) - conditionMid[0]) * conditionMidCoefficient;
        conditionLow[1] += (R - conditionLow[1]) * conditionLowCoefficient;
        conditionMid[1] += ((R - conditionLow[1]) - conditionMid[1]) * conditionMidCoefficient;

        float sendL = 0.0f, sendR = 0.0f;
        if (parallelSwitched)
        {
            const float highL = 1.54f * (L - conditionLow[0] - conditionMid[0]);
            const float highR = 1.54f * (R - conditionLow[1] - conditionMid[1]);
            float bands[8] = { 1.12f * conditionLow[0], 1.34f * conditionMid[0], highL, 0.0f,
                               1.12f * conditionLow[1], 1.34f * conditionMid[1], highR, 0.0f };
            fx::pade4 (bands);
            fx::pade4 (bands + 4);
            sendL = 0.98f * bands[0] + 0.96f * bands[1] + 0.84f * bands[2];
            sendR = 0.98f * bands[4] + 0.96f * bands[5] + 0.84f * bands[6];
        }

        float wetL, wetR;

        const float wChorus = v[chorusWet];
        if (wChorus > kWetThreshold || tails[chorusEffect])
        {
            const bool on = switches[chorusEffect];
            chorus.tick (on ? sendL : 0.0f, on ? sendR : 0.0f, v[chorusAmount], v[chorusDepth], v[chorusRate], wetL, wetR);
            mixInto (L, R, wChorus, 0.22f, wetL, wetR);
            outputPeaks[chorusEffect] = larger (outputPeaks[chorusEffect], larger (std::fabs (wetL), std::fabs (wetR)));
        }

        const float wWidth = v[widthWet];
        if (wWidth > kWetThreshold || tails[widthEffect])
        {
            const bool on = switches[widthEffect];
            upperWidth.tick (on ? sendL : 0.0f, on ? sendR : 0.0f, v[widthAmount], v[widthDepth], v[widthSpread],
                             v[widthRate], wetL, wetR);
            mixInto (L, R, wWidth, 0.2f, wetL, wetR);
            outputPeaks[widthEffect] = larger (outputPeaks[widthEffect], larger (std::fabs (wetL), std::fabs (wetR)));
        }

        const float wDimension = v[dimensionWet];
        if (wDimension > kWetThreshold || tails[dimensionEffect])
        {
            const bool on = switches[dimensionEffect];
            dimension.tick (on ? sendL : 0.0f, on ? sendR : 0.0f, v[dimensionAmount], v[dimensionDepth],
                            v[dimensionSpread], v[dimensionRate], c[dimensionHighPass], c[dimensionLowPass], wetL, wetR);
            mixInto (L, R, wDimension, 0.16f, wetL, wetR);
            outputPeaks[dimensionEffect] = larger (outputPeaks[dimensionEffect], larger (std::fabs (wetL), std::fabs (wetR)));
        }

        const float wGlass = v[glassWet];
        const float wGlow = v[glowWet];
        const bool glassRuns = wGlass > kWetThreshold || tails[glassEffect];
        const bool glowRuns = wGlow > kWetThreshold || tails[glowEffect];
        if (glassRuns || glowRuns)
        {
            const bool on = switches[glassEffect];
            const float inL = on ? sendL : 0.0f;
            const float inR = on ? sendR : 0.0f;
            float glassL = 0.0f, glassR = 0.0f, glowL = 0.0f, glowR = 0.0f;
            if (glassRuns)
            {
                glassGlow.tickGlass (inL, inR, v[glassAmount], v[glassColour], v[glassMotion], c[glassHighPass], glassL, glassR);
                outputPeaks[glassEffect] = larger (outputPeaks[glassEffect], larger (std::fabs (glassL), std::fabs (glassR)));
            }
            if (glowRuns)
            {
                glassGlow.tickGlow (inL, inR, v[glowAmount], v[glowWarmth], v[glowBloom], c[glowLowPass], glowL, glowR);
                outputPeaks[glowEffect] = larger (outputPeaks[glowEffect], larger (std::fabs (glowL), std::fabs (glowR)));
            }
            const float norm = 1.0f + 0.18f * wGlass + 0.22f * wGlow;
            L = (L + wGlass * glassL + wGlow * glowL) / norm;
            R = (R + wGlass * glassR + wGlow * glowR) / norm;
        }

        const float wDelay = v[delayWet];
        if (wDelay > kWetThreshold || tails[delayEffect])
        {
            delay.tick (L, R, switches[delayEffect], v[delayTime], v[delayFeedback], c[delayLowCut], c[delayHighCut], wetL, wetR);
            mixInto (L, R, wDelay, 0.1f, wetL, wetR);
            outputPeaks[delayEffect] = larger (outputPeaks[delayEffect], larger (std::fabs (wetL), std::fabs (wetR)));
        }

        const float wReverb = v[reverbWet];
        if (wReverb > kWetThreshold || tails[reverbEffect])
        {
            reverb.tick (L, R, switches[reverbEffect], v[reverbAmount], v[reverbSize],
                         c[reverbHighPass], c[reverbLowPass], c[reverbDampingLowPass], wetL, wetR);
            mixInto (L, R, wReverb, 0.18f, wetL, wetR);
            outputPeaks[reverbEffect] = larger (outputPeaks[reverbEffect], larger (std::fabs (wetL), std::fabs (wetR)));
        }

        L = fx::limitOutput (L);
        R = fx::limitOutput (R);

        if (mono)
            left[i] = (L + R) * 0.5f;
        else
        {
            left[i] = L;
            right[i] = R;
        }
    }

    updateTailDetectors (switches, inputAudible, inputPeak);
}

} // namespace durovar
