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
    conditioner.prepare (sampleRate);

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
    conditioner.reset();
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
    BlockState block;
    block.valuesGliding = false;
    for (int k = 0; k < numSmoothedValues; ++k)
        block.valuesGliding = block.valuesGliding || values[k] != targets[k];
    block.coefficientsGliding = false;
    for (int k = 0; k < numCoefficients; ++k)
        block.coefficientsGliding = block.coefficientsGliding
                                    || coefficients[k] + (coefficientTargets[k] - coefficients[k]) * 0.0025f != coefficients[k];

    for (int e = 0; e < numEffects; ++e)
    {
        block.switches[e] = switches[e];
        block.tails[e] = detectors[e] > kTailThreshold || held[e] > kWetThreshold;
        outputPeaks[e] = 0.0f;
    }
    block.parallelSwitched = switches[chorusEffect] || switches[widthEffect] || switches[dimensionEffect]
                             || switches[glassEffect];
    block.mono = mono;

    holdTracks (block);
    for (int offset = 0; offset < numSamples; offset += kRun)
        processRun (left + offset, mono ? nullptr : right + offset, std::min (kRun, numSamples - offset), block);

    updateTailDetectors (switches, inputAudible, inputPeak);
}

void EffectsChain::holdTracks (const BlockState& block) noexcept
{
    if (! block.valuesGliding)
        for (int k = 0; k < numSmoothedValues; ++k)
            std::fill (std::begin (tracks[k]), std::end (tracks[k]), values[k]);
    if (! block.coefficientsGliding)
        for (int k = 0; k < numCoefficients; ++k)
            std::fill (std::begin (coefficientTracks[k]), std::end (coefficientTracks[k]), coefficients[k]);
}

void EffectsChain::processRun (float* left, float* right, int numSamples, const BlockState& block) noexcept
{
    const int n = numSamples;
    for (int i = 0; i < n; ++i)
    {
        const float L = left[i];
        const float R = block.mono ? L : right[i];
        inputL[i] = runL[i] = std::isfinite (L) ? L : 0.0f;
        inputR[i] = runR[i] = std::isfinite (R) ? R : 0.0f;
    }

    if (block.valuesGliding)
    {
        const float smoothing = smoothingCoefficient;
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < numSmoothedValues; ++k)
            {
                // Snap when close, or when a 30 ms step is too small to move the
                // float at all (which would otherwise stall it just short of the target).
                const float moved = values[k] + (targets[k] - values[k]) * smoothing;
                values[k] = (moved == values[k] || std::fabs (targets[k] - moved) <= 0.0000001f) ? targets[k] : moved;
                tracks[k][i] = values[k];
            }
    }
    if (block.coefficientsGliding)
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < numCoefficients; ++k)
            {
                coefficients[k] += (coefficientTargets[k] - coefficients[k]) * 0.0025f;
                coefficientTracks[k][i] = coefficients[k];
            }

    // Which effects run in each sample; while the wet levels glide an effect
    // may start or stop inside the run, which splits it into spans.
    const auto runningAt = [this, &block] (int i)
    {
        RunSet set = 0;
        for (int e = 0; e < numEffects; ++e)
            if (tracks[kWetIndex[e]][i] > kWetThreshold || block.tails[e])
                set |= 1u << e;
        return set;
    };
    int begin = 0;
    while (begin < n)
    {
        const RunSet running = runningAt (begin);
        int end = begin + 1;
        if (block.valuesGliding)
            while (end < n && runningAt (end) == running)
                ++end;
        else
            end = n;
        processSpan (begin, end, running, block);
        begin = end;
    }

    for (int i = 0; i < n; ++i)
    {
        const float L = fx::limitOutput (runL[i]);
        const float R = fx::limitOutput (runR[i]);
        if (block.mono)
            left[i] = (L + R) * 0.5f;
        else
        {
            left[i] = L;
            right[i] = R;
        }
    }
}

namespace
{
    inline bool has (unsigned set, int effect) noexcept { return (set >> effect) & 1u; }
}

void EffectsChain::processSpan (int begin, int end, RunSet running, const BlockState& block) noexcept
{
    const bool settled = ! block.valuesGliding;

    const bool runsChorus = has (running, chorusEffect);
    const bool runsWidth = has (running, widthEffect);
    const bool runsDimension = has (running, dimensionEffect);
    const bool runsGlass = has (running, glassEffect);
    const bool runsDelay = has (running, delayEffect);
    const bool runsReverb = has (running, reverbEffect);

    // Every LFO phase of the span in one pass.
    if (runsChorus) chorus.prepareLfo (tracks[chorusRate], begin, end);
    if (runsWidth) upperWidth.prepareLfo (tracks[widthSpread], tracks[widthRate], begin, end);
    if (runsDimension) dimension.prepareLfo (tracks[dimensionRate], begin, end);
    if (runsGlass) glassGlow.prepareGlassLfo (tracks[glassMotion], begin, end);
    {
        auto chorusState = chorus.state();
        auto widthState = upperWidth.state();
        auto dimensionState = dimension.state();
        auto glassGlowState = glassGlow.state();
        auto delayState = delay.state();
        auto reverbState = reverb.state();
        for (int i = begin; i < end; ++i)
        {
            if (runsChorus) chorus.stepLfo (i, chorusState);
            if (runsWidth) upperWidth.stepLfo (i, widthState);
            if (runsDimension) dimension.stepLfo (i, dimensionState);
            if (runsGlass) glassGlow.stepGlassLfo (i, glassGlowState);
            if (runsDelay) delay.stepLfo (i, delayState);
            if (runsReverb) reverb.stepLfo (i, reverbState);
        }
        chorus.setState (chorusState);
        upperWidth.setState (widthState);
        dimension.setState (dimensionState);
        glassGlow.setState (glassGlowState);
        delay.setState (delayState);
        reverb.setState (reverbState);
    }

    if (runsChorus)
        chorus.planTaps (tracks[chorusAmount], tracks[chorusDepth], begin, end);
    if (runsWidth)
        upperWidth.planTaps (tracks[widthAmount], tracks[widthDepth], tracks[widthSpread], begin, end);
    if (runsDimension)
        dimension.planTaps (tracks[dimensionAmount], tracks[dimensionDepth], tracks[dimensionSpread], begin, end);
    if (has (running, glassEffect))
        glassGlow.planGlass (tracks[glassColour], tracks[glassMotion], begin, end);
    if (has (running, glowEffect))
        glassGlow.planGlow (tracks[glowBloom], settled, begin, end);
    if (has (running, delayEffect))
        delay.planTaps (tracks[delayTime], settled, begin, end);
    if (has (running, reverbEffect))
        reverb.planTaps (tracks[reverbAmount], tracks[reverbSize], settled, begin, end);

    // Taps are read for a whole piece before its samples are written; a tap
    // shorter than the piece shortens the piece.
    while (begin < end)
    {
        int pieceEnd = end;
        if (has (running, chorusEffect)) pieceEnd = chorus.readableEnd (begin, pieceEnd);
        if (has (running, widthEffect)) pieceEnd = upperWidth.readableEnd (begin, pieceEnd);
        if (has (running, dimensionEffect)) pieceEnd = dimension.readableEnd (begin, pieceEnd);
        if (has (running, glassEffect)) pieceEnd = glassGlow.glassReadableEnd (begin, pieceEnd);
        if (has (running, glowEffect)) pieceEnd = glassGlow.glowReadableEnd (begin, pieceEnd);
        if (has (running, delayEffect)) pieceEnd = delay.readableEnd (begin, pieceEnd);
        if (has (running, reverbEffect)) pieceEnd = reverb.readableEnd (begin, pieceEnd);
        processPiece (begin, pieceEnd, running, block);
        begin = pieceEnd;
    }
}

void EffectsChain::recordPeak (int effect, const float* peakL, const float* peakR, int begin, int end) noexcept
{
    // (the wet signals are always finite, so the order of the comparisons does not matter)
    float peak = outputPeaks[effect];
    int i = begin;
#if DUROVAR_FX_SSE2
    const __m128 magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    __m128 peak4 = _mm_set1_ps (peak);
    for (; i + 4 <= end; i += 4)
        peak4 = _mm_max_ps (peak4, _mm_max_ps (_mm_and_ps (_mm_loadu_ps (peakL + i), magnitude),
                                               _mm_and_ps (_mm_loadu_ps (peakR + i), magnitude)));
    alignas (16) float lanes[4];
    _mm_store_ps (lanes, peak4);
    for (float lane : lanes)
        peak = larger (peak, lane);
#endif
    for (; i < end; ++i)
        peak = larger (peak, larger (std::fabs (peakL[i]), std::fabs (peakR[i])));
    outputPeaks[effect] = peak;
}

void EffectsChain::processPiece (int begin, int end, RunSet running, const BlockState& block) noexcept
{
    const bool runsChorus = has (running, chorusEffect);
    const bool runsWidth = has (running, widthEffect);
    const bool runsDimension = has (running, dimensionEffect);
    const bool runsGlass = has (running, glassEffect);
    const bool runsGlow = has (running, glowEffect);
    const bool runsDelay = has (running, delayEffect);
    const bool runsReverb = has (running, reverbEffect);

    if (runsChorus) chorus.readTaps (begin, end);
    if (runsWidth) upperWidth.readTaps (tracks[widthSpread], begin, end);
    if (runsDimension) dimension.readTaps (begin, end);
    if (runsGlass) glassGlow.readGlass (begin, end);
    if (runsGlow) glassGlow.readGlow (begin, end);
    if (runsDelay) delay.readTaps (begin, end);
    if (runsReverb) reverb.readTaps (begin, end);

    // Sample by sample: the input conditioning and every effect's filters.
    const bool glassGlowOn = block.switches[glassEffect];
    auto conditionerState = conditioner.state();
    auto chorusState = chorus.state();
    auto widthState = upperWidth.state();
    auto dimensionState = dimension.state();
    auto glassGlowState = glassGlow.state();
    auto delayState = delay.state();
    auto reverbState = reverb.state();
    for (int i = begin; i < end; ++i)
    {
        float sL, sR;
        conditioner.step (conditionerState, inputL[i], inputR[i], block.parallelSwitched, sL, sR);
        sendL[i] = sL;
        sendR[i] = sR;

        if (runsChorus) chorus.step (i, chorusState);
        if (runsWidth) upperWidth.step (i, widthState);
        if (runsDimension)
            dimension.step (i, dimensionState, coefficientTracks[dimensionHighPass][i], coefficientTracks[dimensionLowPass][i]);
        if (runsGlass)
            glassGlow.stepGlass (i, glassGlowState, glassGlowOn ? sL : 0.0f, glassGlowOn ? sR : 0.0f,
                                 coefficientTracks[glassHighPass][i]);
        if (runsGlow)
            glassGlow.stepGlow (i, glassGlowState, glassGlowOn ? sL : 0.0f, glassGlowOn ? sR : 0.0f, tracks[glowWarmth][i],
                                coefficientTracks[glowLowPass][i]);
        if (runsDelay) delay.step (i, delayState, coefficientTracks[delayLowCut][i], coefficientTracks[delayHighCut][i]);
        if (runsReverb)
            reverb.step (i, reverbState, coefficientTracks[reverbHighPass][i], coefficientTracks[reverbLowPass][i],
                         coefficientTracks[reverbDampingLowPass][i]);
    }
    conditioner.setState (conditionerState);
    chorus.setState (chorusState);
    upperWidth.setState (widthState);
    dimension.setState (dimensionState);
    glassGlow.setState (glassGlowState);
    delay.setState (delayState);
    reverb.setState (reverbState);

    // Then each effect finishes the piece and mixes into the running signal in order.
    const auto sendsFor = [this, &block] (int effect, bool right)
    {
        return block.switches[effect] ? (right ? sendR : sendL) : silence;
    };
    const auto mix = [this, begin, end] (const float* w, float dryLoss)
    {
        for (int i = begin; i < end; ++i)
        {
            const float dry = 1.0f - dryLoss * w[i];
            runL[i] = dry * runL[i] + w[i] * wetL[i];
            runR[i] = dry * runR[i] + w[i] * wetR[i];
        }
    };

    if (runsChorus)
    {
        chorus.finish (sendsFor (chorusEffect, false), sendsFor (chorusEffect, true), wetL, wetR, begin, end);
        mix (tracks[chorusWet], 0.22f);
        recordPeak (chorusEffect, wetL, wetR, begin, end);
    }
    if (runsWidth)
    {
        upperWidth.finish (sendsFor (widthEffect, false), sendsFor (widthEffect, true), tracks[widthSpread], wetL, wetR,
                           begin, end);
        mix (tracks[widthWet], 0.2f);
        recordPeak (widthEffect, wetL, wetR, begin, end);
    }
    if (runsDimension)
    {
        dimension.finish (sendsFor (dimensionEffect, false), sendsFor (dimensionEffect, true), wetL, wetR, begin, end);
        mix (tracks[dimensionWet], 0.16f);
        recordPeak (dimensionEffect, wetL, wetR, begin, end);
    }
    if (runsGlass || runsGlow)
    {
        std::fill (wetL + begin, wetL + end, 0.0f);
        std::fill (wetR + begin, wetR + end, 0.0f);
        std::fill (glowL + begin, glowL + end, 0.0f);
        std::fill (glowR + begin, glowR + end, 0.0f);
        if (runsGlass)
        {
            glassGlow.finishGlass (tracks[glassAmount], wetL, wetR, begin, end);
            recordPeak (glassEffect, wetL, wetR, begin, end);
        }
        if (runsGlow)
        {
            glassGlow.finishGlow (tracks[glowAmount], tracks[glowBloom], glowL, glowR, begin, end);
            recordPeak (glowEffect, glowL, glowR, begin, end);
        }
        const float* wGlass = tracks[glassWet];
        const float* wGlow = tracks[glowWet];
        for (int i = begin; i < end; ++i)
        {
            const float norm = 1.0f + 0.18f * wGlass[i] + 0.22f * wGlow[i];
            runL[i] = (runL[i] + wGlass[i] * wetL[i] + wGlow[i] * glowL[i]) / norm;
            runR[i] = (runR[i] + wGlass[i] * wetR[i] + wGlow[i] * glowR[i]) / norm;
        }
    }
    if (runsDelay)
    {
        delay.finish (runL, runR, block.switches[delayEffect], tracks[delayFeedback], wetL, wetR, begin, end);
        mix (tracks[delayWet], 0.1f);
        recordPeak (delayEffect, wetL, wetR, begin, end);
    }
    if (runsReverb)
    {
        reverb.finish (runL, runR, block.switches[reverbEffect], tracks[reverbAmount], tracks[reverbSize], wetL, wetR,
                       begin, end);
        mix (tracks[reverbWet], 0.18f);
        recordPeak (reverbEffect, wetL, wetR, begin, end);
    }
}

} // namespace durovar
