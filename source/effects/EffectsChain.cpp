/*
 * Runs a stereo or mono block through a conditioner and seven effects (chorus, width, dimension,
 * glass, glow, delay, reverb), mixing each wet signal into one running signal in a fixed order.
 * process rebuilds targets only when the settings change, returns early when no effect is on or
 * ringing, and otherwise glides the smoothed values and filter coefficients into per-sample
 * tracks. A block is cut into runs of at most kRun samples, each run into spans where the set of
 * running effects stays the same, and each span into pieces no longer than every running tap can
 * read. Each piece reads the taps, runs the filter rows, then finishes and mixes the effects in
 * turn, recording each one's output peak. Those peaks and the input peak feed per-effect tail
 * detectors, so a switched-off effect keeps running until its tail dies; prepare must come before
 * process, and reset returns everything to zero.
 */
#include "effects/EffectsChain.h"
#include "effects/WideVector.h"
#include "common/KeptLoop.h"
#include "common/VectorClones.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <cstdint>
#include <type_traits>

namespace durovar
{

namespace
{
    // prepare clamps the host rate into [kMinimumRate, kMaximumRate]; a NaN rate fails the >= test
    // and becomes the minimum.
    constexpr double kMinimumRate = 8000.0;
    constexpr double kMaximumRate = 768000.0;   // keeps the line allocation bounded for bogus rates

    // After n samples the gap left is (1 - 0.0025)^n: about 8% after 1000 samples, which is
    // roughly 21 ms at 48 kHz.
    constexpr float kCoefficientGlide = 0.0025f;   // of the way to the target, per sample

    // (Loops over the effects stay loops, DUROVAR_KEPT_LOOP: a block runs
    // each once, and unrolled seven times over they are only more code for
    // every block to fetch.)

    constexpr float kWetCaps[EffectsChain::numEffects] = { 0.72f, 0.68f, 0.64f, 0.65f, 0.72f, 0.42f, 0.44f };

    // Wet and dry weights of each effect's mix into the running signal.
    inline void mixInto (float& L, float& R, float w, float dryLoss, float wetL, float wetR) noexcept
    {
        // The dry signal loses only dryLoss of the wet weight. For example w = 0.5 and dryLoss =
        // 0.22 give 0.89 * dry + 0.5 * wet, so a full-scale wet adds level rather than
        // crossfading.
        const float dry = 1.0f - dryLoss * w;
        L = dry * L + w * wetL;
        R = dry * R + w * wetR;
    }

    // When a is NaN the comparison fails and b is returned.
    inline float larger (float a, float b) noexcept { return a > b ? a : b; }

    // The larger of peak and the largest finite magnitude in x[0] ... x[n - 1]
    // and y[0] ... y[n - 1] (infinities and NaNs count as silence), in one pass.
    inline float finitePeak (const float* x, const float* y, int n, float peak) noexcept
    {
        // i is shared by the vector loop and the scalar loop, so the scalar loop picks up the zero
        // to three samples left over, or all of them without SSE2.
        int i = 0;
#if DUROVAR_FX_SSE2
        // Clearing the sign bit of each lane gives the absolute value without a branch.
        const __m128 magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
        const __m128 largest = _mm_set1_ps (FLT_MAX);
        __m128 peak4 = _mm_set1_ps (peak);
        for (; i + 4 <= n; i += 4)
        {
            const __m128 a = _mm_and_ps (_mm_loadu_ps (x + i), magnitude);
            const __m128 b = _mm_and_ps (_mm_loadu_ps (y + i), magnitude);
            // The compare with FLT_MAX is false for infinity and NaN, so the AND turns those lanes
            // into 0 before the max.
            peak4 = _mm_max_ps (peak4, _mm_and_ps (a, _mm_cmple_ps (a, largest)));   // (NaN, infinity: 0)
            peak4 = _mm_max_ps (peak4, _mm_and_ps (b, _mm_cmple_ps (b, largest)));
        }
        alignas (16) float lanes[4];
        _mm_store_ps (lanes, peak4);
        // The four lane peaks fold into the scalar peak, which the scalar loop then continues
        // from.
        peak = larger (larger (lanes[0], lanes[1]), larger (lanes[2], lanes[3]));
#endif
        for (; i < n; ++i)
            for (const float v : { x[i], y[i] })
            {
                const float a = std::fabs (v);
                // a <= FLT_MAX rejects infinity, and a NaN fails both comparisons, so neither can
                // become the peak.
                if (a > peak && a <= FLT_MAX) peak = a;
            }
        return peak;
    }

    // Whether a[k] != b[k] for any k < n (a NaN differs from everything).
    inline bool anyDiffers (const float* a, const float* b, int n) noexcept
    {
        bool differs = false;
        int k = 0;
#if DUROVAR_FX_SSE2
        __m128 unequal = _mm_setzero_ps();
        for (; k + 4 <= n; k += 4)
            unequal = _mm_or_ps (unequal, _mm_cmpneq_ps (_mm_loadu_ps (a + k), _mm_loadu_ps (b + k)));
        // Any lane set in any iteration counts; the scalar loop then ORs in the last n % 4
        // elements.
        differs = _mm_movemask_ps (unequal) != 0;
#endif
        for (; k < n; ++k)
            differs |= a[k] != b[k];
        return differs;
    }

    // Whether one step c += (t - c) * rate moves any c[k] (k < n).
    inline bool anyStepMoves (const float* c, const float* t, float rate, int n) noexcept
    {
        // The stepped value is computed in float and compared, so a gap too small to move the
        // float counts as no movement. With c = 1 and t one float step above it, (t - c) * 0.0025
        // is lost in rounding and c stays 1.
        bool moves = false;
        int k = 0;
#if DUROVAR_FX_SSE2
        const __m128 rate4 = _mm_set1_ps (rate);
        __m128 moved = _mm_setzero_ps();
        for (; k + 4 <= n; k += 4)
        {
            const __m128 now = _mm_loadu_ps (c + k);
            // This is the same formula processRun uses to glide coefficients, so a false result
            // means a whole block of glide steps would leave every coefficient as it is.
            const __m128 next = _mm_add_ps (now, _mm_mul_ps (_mm_sub_ps (_mm_loadu_ps (t + k), now), rate4));
            moved = _mm_or_ps (moved, _mm_cmpneq_ps (next, now));
        }
        moves = _mm_movemask_ps (moved) != 0;
#endif
        for (; k < n; ++k)
            moves |= c[k] + (t[k] - c[k]) * rate != c[k];
        return moves;
    }

    // Mixes a wet signal into the running one and returns its peak, in one pass;
    // eight peak lanes side by side so the pass vectorises. (One copy for every
    // effect's mix: each block runs it several times but fetches it once.)
    DUROVAR_VECTOR_CLONES float mixWet (float* __restrict runL, float* __restrict runR, const float* __restrict wetL,
                         const float* __restrict wetR, const float* __restrict w, float dryLoss, int begin, int end,
                         float peak) noexcept
    {
        // Mixes sample i in place and returns that sample's larger wet magnitude. The wet is not
        // filtered for NaN here, since recordPeak's note holds that wet signals are finite.
        const auto mixAt = [=] (int i)
        {
            mixInto (runL[i], runR[i], w[i], dryLoss, wetL[i], wetR[i]);
            return larger (std::fabs (wetL[i]), std::fabs (wetR[i]));
        };
        // Every lane starts at the incoming peak, so the result is never below it and peaks add up
        // across pieces.
        float lanes[8];
        for (float& lane : lanes)
            lane = peak;
        int i = begin;
#if DUROVAR_WIDE_VECTOR
        // (Eight lanes in one register in the AVX2 copy: left to the vectoriser,
        // the wet runs of some effects got an overlap check every eight samples.)
        if (__builtin_cpu_supports ("avx2"))
        {
            using Wide = WideVector;
            const Wide one = Wide::all (1.0f), loss = Wide::all (dryLoss);
            Wide peaks = Wide::load (lanes);
            // Eight samples per step with the same arithmetic as mixInto. Whatever is left of the
            // run falls through to the scalar loop below, because i carries over.
            for (; i + 8 <= end; i += 8)
            {
                const Wide weight = Wide::load (w + i), dry = one - loss * weight;
                const Wide l = Wide::load (wetL + i), r = Wide::load (wetR + i);
                (dry * Wide::load (runL + i) + weight * l).store (runL + i);
                (dry * Wide::load (runR + i) + weight * r).store (runR + i);
                peaks = Wide::larger (peaks, Wide::larger (l.magnitude(), r.magnitude()));
            }
            peaks.store (lanes);
        }
        else
#endif
            for (; i + 8 <= end; i += 8)
                for (int k = 0; k < 8; ++k)
                    lanes[k] = larger (lanes[k], mixAt (i + k));
        for (; i < end; ++i)
            peak = larger (peak, mixAt (i));
        // The eight lane peaks and the scalar tail's peak fold into one.
        for (float lane : lanes)
            peak = larger (peak, lane);
        return peak;
    }
} // namespace

EffectsChain::EffectsChain() noexcept
{
    // The order here is the one stepLfos assumes in runsLfo: chorus, width A and B, dimension A
    // and B, glass, delay, reverb.
    const LfoTrack lfos[kLfos] = { chorus.lfoTrack(), upperWidth.lfoTrackA(), upperWidth.lfoTrackB(), dimension.lfoTrackA(),
                                   dimension.lfoTrackB(), glassGlow.glassLfoTrack(), delay.lfoTrack(), reverb.lfoTrack() };
    std::copy (std::begin (lfos), std::end (lfos), lfoTable.tracks);

    // Some effects' filters are bound to the shared gliding coefficient tracks, and some to the
    // input or send buffers, so the filter rows read coefficients and signals straight from the
    // chain's arrays.
    const auto conditionerFilters = conditioner.filters (inputL, inputR);
    const auto chorusFilters = chorus.filters();
    const auto widthFilters = upperWidth.filters();
    const auto dimensionFilters = dimension.filters (coefficientTracks[dimensionHighPass], coefficientTracks[dimensionLowPass]);
    const auto glassGlowFilters = glassGlow.filters (sendL, sendR, coefficientTracks[glassHighPass], coefficientTracks[glowLowPass]);
    const auto delayFilters = delay.filters (coefficientTracks[delayLowCut], coefficientTracks[delayHighCut]);
    const auto reverbFilters = reverb.filters (coefficientTracks[reverbHighPass], coefficientTracks[reverbLowPass],
                                               coefficientTracks[reverbDampingLowPass]);
    OnePoleFilter filters[kNumFilterLanes];
    FilterRows::Place places[kNumFilterLanes];
    // Each kFilterLanes entry names an owner, an index into that owner's filter set, and the row
    // and lane the filter occupies in filterRows.
    for (int k = 0; k < kNumFilterLanes; ++k)
    {
        const FilterLane& f = kFilterLanes[k];
        switch (f.owner)
        {
            case chorusEffect: filters[k] = chorusFilters[(size_t) f.filter]; break;
            case widthEffect: filters[k] = widthFilters[(size_t) f.filter]; break;
            case dimensionEffect: filters[k] = dimensionFilters[(size_t) f.filter]; break;
            case glassEffect:
            // Glass and glow take their filters from the same GlassGlow set.
            case glowEffect: filters[k] = glassGlowFilters[(size_t) f.filter]; break;
            case delayEffect: filters[k] = delayFilters[(size_t) f.filter]; break;
            case reverbEffect: filters[k] = reverbFilters[(size_t) f.filter]; break;
            // Any other owner takes its filter from the conditioner's set.
            default: filters[k] = conditionerFilters[(size_t) f.filter]; break;
        }
        places[k] = { f.row, f.lane };
    }
    // The result is checked only by the assert, so release builds go on with whatever assign did.
    [[maybe_unused]] const bool assigned = filterRows.assign (filters, places, kNumFilterLanes, sendL, sendR);
    assert (assigned);   // (every lane holds one filter of its shape)
}

void EffectsChain::prepare (double newSampleRate, int maxBlockSize)
{
    sampleRate = newSampleRate >= kMinimumRate ? std::min (newSampleRate, kMaximumRate) : kMinimumRate;
    // A block size of zero or less is treated as 1.
    blockSize = std::max (maxBlockSize, 1);
    // processRun uses this as the per-sample fraction of the gap the smoothed values close.
    smoothingCoefficient = fx::smoothingCoefficient (0.03f, sampleRate);
    conditioner.prepare (sampleRate);

    chorus.prepare (sampleRate);
    upperWidth.prepare (sampleRate);
    dimension.prepare (sampleRate);
    glassGlow.prepare (sampleRate);
    delay.prepare (sampleRate);
    reverb.prepare (sampleRate);
    // Resetting after the effects are prepared clears tails, peaks and filter states, and sets
    // firstBlock, so the first block jumps straight to its targets.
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
    filterRows.reload();   // (the effects' filter states are 0 again)
    derivedFrom.forget();   // (the targets are 0 again)
    // The next block that does work copies the targets into the values instead of gliding up from
    // 0.
    firstBlock = true;
    // Clearing both flags makes holdTracks refill the tracks before they are next read as settled.
    valuesHeld = coefficientsHeld = false;
}

bool EffectsChain::tailActive() const noexcept
{
    // An effect rings while its detector is above the tail threshold or its held wet level is
    // above the wet threshold. held stays nonzero until updateTailDetectors clears it for a
    // switched-off effect whose detector has died.
    DUROVAR_KEPT_LOOP
    for (int e = 0; e < numEffects; ++e)
        if (detectors[e] > kTailThreshold || held[e] > kWetThreshold)
            return true;
    return false;
}

void EffectsChain::deriveFromSettings (const EffectSettings& s) noexcept
{
    // Modes 0 and 1 are full. Modes 2 and 3 switch off every effect but the reverb, change its wet
    // cap and use fewer reverb lines.
    const int mode = std::clamp (s.performanceMode, 0, 3);
    const bool fullMode = mode <= 1;

    switches[chorusEffect] = s.chorus && fullMode;
    switches[widthEffect] = s.upperWidthFx && fullMode;
    switches[dimensionEffect] = s.dimension && fullMode;
    switches[delayEffect] = s.delayEnabled && fullMode;
    // The reverb is the only switch not gated by the mode.
    switches[reverbEffect] = s.reverb;
    switches[glassEffect] = s.sparkleGlowEnabled && fullMode;
    // Glass and glow share one enable and are switched together.
    switches[glowEffect] = s.sparkleGlowEnabled && fullMode;

    // Amounts, depths, spreads and tones are held to 0..1. Rates, delay time and feedback get
    // their own ranges below.
    targets[chorusAmount] = clamp01Saturating (s.chorusAmount);
    targets[chorusRate] = clampTo (s.chorusRate, 0.01f, 1.2f);
    targets[chorusDepth] = clamp01Saturating (s.chorusDepth);
    targets[widthAmount] = clamp01Saturating (s.upperWidthFxAmount);
    targets[widthRate] = clampTo (s.upperWidthFxRate, 0.01f, 1.2f);
    targets[widthDepth] = clamp01Saturating (s.upperWidthFxDepth);
    targets[widthSpread] = clamp01Saturating (s.upperWidthFxSpread);
    targets[dimensionAmount] = clamp01Saturating (s.dimensionAmount);
    targets[dimensionRate] = clampTo (s.dimensionRate, 0.01f, 1.2f);
    targets[dimensionDepth] = clamp01Saturating (s.dimensionDepth);
    targets[dimensionSpread] = clamp01Saturating (s.dimensionSpread);
    targets[dimensionTone] = clamp01Saturating (s.dimensionTone);
    targets[delayTime] = clampTo (s.delayTime, 0.02f, 1.2f);
    targets[delayFeedback] = clampTo (s.delayFeedback, 0.0f, 0.9f);
    targets[reverbAmount] = clamp01Saturating (s.reverbAmount);
    targets[reverbSize] = clamp01Saturating (s.reverbSize);
    targets[reverbDamping] = clamp01Saturating (s.reverbDamp);
    targets[glassAmount] = clamp01Saturating (s.sparkleAmount);
    targets[glassColour] = clamp01Saturating (s.sparkleColor);
    targets[glassMotion] = clamp01Saturating (s.sparkleMotion);
    targets[glowAmount] = clamp01Saturating (s.glowAmount);
    targets[glowWarmth] = clamp01Saturating (s.glowWarmth);
    targets[glowBloom] = clamp01Saturating (s.glowBloom);

    // The reverb's cap is 0.42 in modes 0 and 1, 0.48 in mode 2 and 0.3 in mode 3;
    // updateWetTargets also holds a ringing reverb to it.
    reverbCap = kWetCaps[reverbEffect];
    if (mode == 2) reverbCap = 0.48f;
    if (mode == 3) reverbCap = 0.3f;

    // A wet level is amount times mix, clipped to the effect's cap. For example chorusAmount 0.9
    // with chorusMix 1 gives 0.9, clipped to 0.72. The delay's level comes from its mix alone.
    wetLevels[chorusEffect] = clampTo (s.chorusAmount * s.chorusMix, 0.0f, kWetCaps[chorusEffect]);
    wetLevels[widthEffect] = clampTo (s.upperWidthFxAmount * s.upperWidthFxMix, 0.0f, kWetCaps[widthEffect]);
    wetLevels[dimensionEffect] = clampTo (s.dimensionAmount * s.dimensionMix, 0.0f, kWetCaps[dimensionEffect]);
    wetLevels[delayEffect] = clampTo (s.delayMix, 0.0f, kWetCaps[delayEffect]);
    wetLevels[reverbEffect] = clampTo (s.reverbAmount * s.reverbMix, 0.0f, reverbCap);
    wetLevels[glassEffect] = clampTo (s.sparkleAmount * s.sparkleMix, 0.0f, kWetCaps[glassEffect]);
    wetLevels[glowEffect] = clampTo (s.glowAmount * s.glowMix, 0.0f, kWetCaps[glowEffect]);

    const DelayType& delayType = delayTypeFor (s.delayType);
    const ReverbType& reverbType = reverbTypeFor (s.reverbType);
    // The reverb runs 8 lines in full modes, 6 in mode 2 and 4 in mode 3.
    const int reverbLines = mode <= 1 ? 8 : (mode == 2 ? 6 : 4);
    delay.setType (delayType);
    reverb.setType (reverbType, reverbLines, mode <= 1);

    using fx::cornerCoefficient;
    // Corners move linearly with their control. Dimension spread 0.5 puts the high pass at 120 +
    // 60 = 180 Hz; the low pass spans 3800 to 16500 Hz, glass 900 to 7700 Hz and glow 450 to 5050
    // Hz.
    coefficientTargets[dimensionHighPass] = cornerCoefficient (120.0f + 120.0f * clamp01Saturating (s.dimensionSpread), sampleRate);
    coefficientTargets[dimensionLowPass] = cornerCoefficient (3800.0f + 12700.0f * clamp01Saturating (s.dimensionTone), sampleRate);
    coefficientTargets[delayLowCut] = cornerCoefficient (delayType.lowCutHz, sampleRate);
    coefficientTargets[delayHighCut] = cornerCoefficient (delayType.highCutHz, sampleRate);
    coefficientTargets[glassHighPass] = cornerCoefficient (900.0f + 6800.0f * clamp01Saturating (s.sparkleColor), sampleRate);
    coefficientTargets[glowLowPass] = cornerCoefficient (450.0f + 4600.0f * clamp01Saturating (s.glowWarmth), sampleRate);
    coefficientTargets[reverbHighPass] = cornerCoefficient (reverbType.inputHighPassHz, sampleRate);
    coefficientTargets[reverbLowPass] = cornerCoefficient (reverbType.inputLowPassHz, sampleRate);
    // The raw reverbDamp setting is passed on, not the clamped target.
    coefficientTargets[reverbDampingLowPass] = cornerCoefficient (Reverb::dampingCornerHz (reverbType, s.reverbDamp), sampleRate);
}

void EffectsChain::updateWetTargets() noexcept
{
    DUROVAR_KEPT_LOOP
    for (int e = 0; e < numEffects; ++e)
    {
        // A switched-on effect tracks its current level. A switched-off one keeps the last level
        // it held, so its tail fades out at that level.
        if (switches[e])
            held[e] = wetLevels[e];
        else if (e == reverbEffect && held[e] > reverbCap)
            held[e] = reverbCap;   // a ringing reverb still obeys the mode's cap

        // ringing uses the detector from the previous block, since updateTailDetectors runs after
        // processing.
        const bool ringing = detectors[e] > kTailThreshold || held[e] > kWetThreshold;
        // A switched-off effect with no tail gets a wet target of 0, and its wet value glides down
        // to it.
        targets[kWetIndex[e]] = switches[e] || ringing ? held[e] : 0.0f;
    }
}

void EffectsChain::updateTailDetectors (bool inputAudible, float inputPeak) noexcept
{
    DUROVAR_KEPT_LOOP
    for (int e = 0; e < numEffects; ++e)
    {
        // Only a switched-on effect with audible input is driven by the input, scaled by its wet
        // level. For example an input peak of 0.8 at a held level of 0.5 gives 0.4.
        const float inputTerm = switches[e] && inputAudible ? inputPeak * held[e] : 0.0f;
        // The detector decays by 0.94 per block, not per sample, and is raised to the input term
        // or to the effect's own output peak. With no input or output, 1.0 falls to about 0.045
        // after 50 blocks.
        detectors[e] = larger (larger (0.94f * detectors[e], inputTerm), outputPeaks[e]);
        // Below the threshold the detector snaps to 0, and a switched-off effect also drops its
        // held level, which ends its tail.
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
    // The negated compare also rejects a NaN sample rate.
    if (numSamples < 1 || ! (sampleRate > 0.0) || left == nullptr)
        return;

    // In mono, right is ignored and the averaged result is written to left only.
    const bool mono = right == nullptr || right == left;

    // Block input peak (non-finite samples count as silence).
    const float inputPeak = finitePeak (left, mono ? left : right, numSamples, 0.0f);
    // Only an audible input charges the tail detectors in updateTailDetectors.
    const bool inputAudible = inputPeak > kTailThreshold;

    // (The delay and reverb types are set here too: before a block that has
    // nothing to do, as before one that has.)
    if (! derivedFrom.check (s))
        deriveFromSettings (s);
    // Wet targets are rebuilt every block because held levels and detectors change between blocks
    // even when the settings do not.
    updateWetTargets();

    // Work is needed while any effect rings, or while any wet value or target is above the wet
    // threshold, including one still gliding down to 0.
    bool anythingToDo = tailActive();
    DUROVAR_KEPT_LOOP
    for (int e = 0; e < numEffects && ! anythingToDo; ++e)
        anythingToDo = values[kWetIndex[e]] > kWetThreshold || targets[kWetIndex[e]] > kWetThreshold;
    // With nothing to do the buffers come back exactly as given and the detectors are not touched.
    if (! anythingToDo)
        return;

    // The first block after reset starts with every value and coefficient at its target instead of
    // gliding from zero.
    if (firstBlock)
    {
        std::copy (std::begin (coefficientTargets), std::end (coefficientTargets), std::begin (coefficients));
        std::copy (std::begin (targets), std::end (targets), std::begin (values));
        firstBlock = false;
    }

    // Skip the per-sample glides when one step would change nothing.
    BlockState block;
    // Values glide whenever any differs from its target, including through a NaN. processRun snaps
    // them once they are close enough.
    block.valuesGliding = anyDiffers (values, targets, numSmoothedValues);
    // Coefficients never snap, so they glide only while a step would still change some float.
    block.coefficientsGliding = anyStepMoves (coefficients, coefficientTargets, kCoefficientGlide, numCoefficients);

    DUROVAR_KEPT_LOOP
    for (int e = 0; e < numEffects; ++e)
    {
        block.switches[e] = switches[e];
        // Switches and tails are frozen for the whole block, so every run and span sees the same
        // ones.
        block.tails[e] = detectors[e] > kTailThreshold || held[e] > kWetThreshold;
        // Peaks start at 0 each block, so updateTailDetectors sees only this block's output.
        outputPeaks[e] = 0.0f;
    }
    // When none of these parallel effects is switched on, runFilters is told not to write the
    // sends.
    block.parallelSwitched = switches[chorusEffect] || switches[widthEffect] || switches[dimensionEffect]
                             || switches[glassEffect];
    block.mono = mono;

    // Held tracks have to be filled before any settled run reads them.
    holdTracks (block);
    // Runs are kRun samples long; only the last one can be shorter.
    for (int offset = 0; offset < numSamples; offset += kRun)
        processRun (left + offset, mono ? nullptr : right + offset, std::min (kRun, numSamples - offset), block);

    updateTailDetectors (inputAudible, inputPeak);
}

void EffectsChain::holdTracks (const BlockState& block) noexcept
{
    // Values only move while they glide: tracks filled once stay valid until then.
    if (block.valuesGliding)
        valuesHeld = false;
    else if (! valuesHeld)
    {
        // Each track is filled whole with its constant value once; settled blocks after that read
        // it without rewriting it.
        for (int k = 0; k < numSmoothedValues; ++k)
            std::fill (std::begin (tracks[k]), std::end (tracks[k]), values[k]);
        valuesHeld = true;
        // Called after each refill, for both the value and the coefficient tracks.
        heldTracksChanged();
    }
    if (block.coefficientsGliding)
        coefficientsHeld = false;
    else if (! coefficientsHeld)
    {
        for (int k = 0; k < numCoefficients; ++k)
            std::fill (std::begin (coefficientTracks[k]), std::end (coefficientTracks[k]), coefficients[k]);
        coefficientsHeld = true;
        heldTracksChanged();
    }
}

DUROVAR_VECTOR_CLONES void EffectsChain::processRun (float* left, float* right, int numSamples, const BlockState& block) noexcept
{
    const int n = numSamples;
    for (int i = 0; i < n; ++i)
    {
        const float L = left[i];
        const float R = block.mono ? L : right[i];
        // Non-finite input becomes 0 in both the kept input and the running signal. In mono the
        // left sample feeds both channels.
        inputL[i] = runL[i] = std::isfinite (L) ? L : 0.0f;
        inputR[i] = runR[i] = std::isfinite (R) ? R : 0.0f;
    }

    if (block.valuesGliding)
    {
        // A local copy, so the loop does not reload the member each time.
        const float smoothing = smoothingCoefficient;
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < numSmoothedValues; ++k)
            {
                // Snap when close, or when a 30 ms step is too small to move the
                // float at all (which would otherwise stall it just short of the target).
                const float moved = values[k] + (targets[k] - values[k]) * smoothing;
                // This snap ends the glide; anyDiffers then finds every value at its target and
                // the next block is settled.
                values[k] = (moved == values[k] || std::fabs (targets[k] - moved) <= 0.0000001f) ? targets[k] : moved;
                tracks[k][i] = values[k];
            }
    }
    if (block.coefficientsGliding)
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < numCoefficients; ++k)
            {
                // The same step anyStepMoves tests at block start.
                coefficients[k] += (coefficientTargets[k] - coefficients[k]) * kCoefficientGlide;
                coefficientTracks[k][i] = coefficients[k];
            }

    // Which effects run in each sample; while the wet levels glide an effect
    // may start or stop inside the run, which splits it into spans.
    const auto runningAt = [this, &block] (int i)
    {
        // Bit e is set when the effect's wet track at sample i is above the threshold or the
        // effect had a tail at block start.
        RunSet set = 0;
        DUROVAR_KEPT_LOOP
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
        // While gliding, a span grows until the running set changes. For example a chorus wet
        // crossing the threshold at sample 40 of 64 splits the run into [0, 40) and [40, 64).
        if (block.valuesGliding)
            while (end < n && runningAt (end) == running)
                ++end;
        else
            end = n;
        processSpan (begin, end, running, block);
        begin = end;
    }

    const auto limit = [&] (int i)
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
    };
    int i = 0;
#if DUROVAR_FX_SSE2
    // Four samples at once where every one is finite and within 0.98: the limiter passes them unchanged.
    const __m128 magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    const __m128 knee = _mm_set1_ps (0.98f);
    // _mm_load_ps needs runL and runR 16-byte aligned; i starts at 0 and steps by 4, so every load
    // lands on a multiple of four samples.
    for (; i + 4 <= n; i += 4)
    {
        const __m128 L = _mm_load_ps (runL + i), R = _mm_load_ps (runR + i);
        const __m128 below = _mm_and_ps (_mm_cmple_ps (_mm_and_ps (L, magnitude), knee),
                                         _mm_cmple_ps (_mm_and_ps (R, magnitude), knee));   // (NaN: false)
        // If any lane is above the knee or NaN, all four samples go through the scalar limiter.
        if (_mm_movemask_ps (below) != 0xf)
            for (int k = i; k < i + 4; ++k)
                limit (k);
        else if (block.mono)
            _mm_storeu_ps (left + i, _mm_mul_ps (_mm_add_ps (L, R), _mm_set1_ps (0.5f)));
        else
        {
            _mm_storeu_ps (left + i, L);
            _mm_storeu_ps (right + i, R);
        }
    }
#endif
    // The last n % 4 samples, or all of them without SSE2.
    for (; i < n; ++i)
        limit (i);
}

namespace
{
    // Bit effect of set, as runningAt builds it.
    inline bool has (unsigned set, int effect) noexcept { return (set >> effect) & 1u; }

    // Which effects a run processes, decoded once from its set.
    struct Running
    {
        bool chorus, width, dimension, glass, glow, delay, reverb;

        explicit Running (unsigned set) noexcept
            : chorus (has (set, EffectsChain::chorusEffect)), width (has (set, EffectsChain::widthEffect)),
              dimension (has (set, EffectsChain::dimensionEffect)), glass (has (set, EffectsChain::glassEffect)),
              glow (has (set, EffectsChain::glowEffect)), delay (has (set, EffectsChain::delayEffect)),
              reverb (has (set, EffectsChain::reverbEffect))
        {
        }
    };
}

DUROVAR_VECTOR_CLONES void EffectsChain::processSpan (int begin, int end, RunSet running, const BlockState& block) noexcept
{
    // Settled means the value tracks are constant across the span.
    const bool settled = ! block.valuesGliding;

    const Running runs (running);

    // Every LFO phase of the span in one pass. (Settled: every rate's track
    // holds still, and the pass reads the increments of the first sample only.)
    const int lfoEnd = settled ? begin + 1 : end;
    if (runs.chorus) chorus.prepareLfo (tracks[chorusRate], begin, lfoEnd);
    if (runs.width) upperWidth.prepareLfo (tracks[widthSpread], tracks[widthRate], begin, lfoEnd);
    if (runs.dimension) dimension.prepareLfo (tracks[dimensionRate], begin, lfoEnd);
    if (runs.glass) glassGlow.prepareGlassLfo (tracks[glassMotion], begin, lfoEnd);
    if (runs.delay) delay.prepareLfo (begin, lfoEnd);
    if (runs.reverb && reverb.lfoInUse()) reverb.prepareLfo (begin, lfoEnd);
    // Phases are written for every sample of the span before any tap is planned from them.
    stepLfos (begin, end, running, settled);

    if (runs.chorus)
        chorus.planTaps (tracks[chorusAmount], tracks[chorusDepth], begin, end);
    if (runs.width)
        upperWidth.planTaps (tracks[widthAmount], tracks[widthDepth], tracks[widthSpread], begin, end);
    if (runs.dimension)
        dimension.planTaps (tracks[dimensionAmount], tracks[dimensionDepth], tracks[dimensionSpread], begin, end);
    if (runs.glass)
        glassGlow.planGlass (tracks[glassColour], tracks[glassMotion], begin, end);
    if (runs.glow)
        glassGlow.planGlow (tracks[glowBloom], tracks[glowWarmth], settled, begin, end);
    if (runs.delay)
        delay.planTaps (tracks[delayTime], settled, begin, end);
    if (runs.reverb)
        reverb.planTaps (tracks[reverbAmount], tracks[reverbSize], settled, begin, end);

    // Taps are read for a whole piece before its samples are written; a tap
    // shorter than the piece shortens the piece.
    while (begin < end)
    {
        // Each running effect may shorten the piece so its taps can be read before any sample is
        // written. The piece ends at the smallest readableEnd, and the loop continues from there.
        int pieceEnd = end;
        if (runs.chorus) pieceEnd = chorus.readableEnd (begin, pieceEnd);
        if (runs.width) pieceEnd = upperWidth.readableEnd (begin, pieceEnd);
        if (runs.dimension) pieceEnd = dimension.readableEnd (begin, pieceEnd);
        if (runs.glass) pieceEnd = glassGlow.glassReadableEnd (begin, pieceEnd);
        if (runs.glow) pieceEnd = glassGlow.glowReadableEnd (begin, pieceEnd);
        if (runs.delay) pieceEnd = delay.readableEnd (begin, pieceEnd);
        if (runs.reverb) pieceEnd = reverb.readableEnd (begin, pieceEnd);
        processPiece (begin, pieceEnd, running, block);
        begin = pieceEnd;
    }
}

DUROVAR_VECTOR_CLONES void EffectsChain::stepLfos (int begin, int end, RunSet running, bool steadyRates) noexcept
{
    const Running runs (running);
    // The reverb's LFO steps only when the reverb runs and reports its LFO in use.
    const bool reverbLfo = runs.reverb && reverb.lfoInUse();

    // Each running LFO: the phase of every sample, then p += rate / sample
    // rate, a double step added to the float phase and rounded once, wrapped.
    // (in lfoTable's order; a lane that does not run adds 0 and writes where nobody reads)
    const bool runsLfo[kLfos] = { runs.chorus, runs.width, runs.width, runs.dimension, runs.dimension, runs.glass, runs.delay, reverbLfo };
    static_assert (kLfos == 8, "two groups of four");
    const auto& lfos = lfoTable.tracks;
    alignas (16) float phase[kLfos];
    const double* increments[kLfos];
    float* out[kLfos];
    for (int k = 0; k < kLfos; ++k)
    {
        // A lane that does not run starts at 0, adds stillIncrements and writes to discard, so the
        // vector groups can always step four lanes.
        phase[k] = runsLfo[k] ? *lfos[k].phase : 0.0f;
        increments[k] = runsLfo[k] ? lfos[k].increments : stillIncrements;
        out[k] = runsLfo[k] ? lfos[k].phases : discard;
    }
    // Lanes 0–3 and 4–7 form the two groups; a group with no running lane is skipped.
    const bool lowRuns = runsLfo[0] || runsLfo[1] || runsLfo[2] || runsLfo[3];
    const bool highRuns = runsLfo[4] || runsLfo[5] || runsLfo[6] || runsLfo[7];
#if DUROVAR_FX_SSE2 && defined(__GNUC__)
    // Two groups of four phases, each group's double sums in one vector (one
    // register in the AVX2 copy).
    typedef double Sums __attribute__ ((vector_size (32)));
    const __m128 one = _mm_set1_ps (1.0f);
    __m128 low = _mm_load_ps (phase), high = _mm_load_ps (phase + 4);
    Sums lowSteps, highSteps;
    // p + step in double, rounded to float: lane by lane, which the AVX2 copy
    // builds as one four-lane conversion each way (__builtin_convertvector
    // split the float-to-double one into two halves and a join: three more
    // cycles on each phase step's path).
    const auto stepped = [] (__m128 p, const Sums& steps) __attribute__ ((always_inline))
    {
        // Widens the four float phases to double, adds the double increments and rounds back to
        // float once per lane.
        const Sums sums = Sums { p[0], p[1], p[2], p[3] } + steps;
        return __m128 { static_cast<float> (sums[0]), static_cast<float> (sums[1]), static_cast<float> (sums[2]),
                        static_cast<float> (sums[3]) };
    };
    const auto readSteps = [&] (int i) __attribute__ ((always_inline))
    {
        lowSteps = Sums { increments[0][i], increments[1][i], increments[2][i], increments[3][i] };
        highSteps = Sums { increments[4][i], increments[5][i], increments[6][i], increments[7][i] };
    };
    // (A group without a running LFO is left out.)
    const auto stepAll = [&] (auto steady, auto lowOn, auto highOn) __attribute__ ((always_inline))
    {
        // Steady rates read their increments only at begin; otherwise they are reloaded each
        // sample.
        readSteps (begin);   // (steady: these hold for all)
        for (int i = begin; i < end; ++i)
        {
            if (! steady)
                readSteps (i);
            alignas (16) float now[kLfos];
            _mm_store_ps (now, low);
            _mm_store_ps (now + 4, high);
            // The phase before the step is written, so out[k][i] is the phase at sample i and the
            // state ends one step past end.
            for (int k = lowOn ? 0 : 4; k < (highOn ? kLfos : 4); ++k)
                out[k][i] = now[k];
            __m128 wraps = _mm_setzero_ps();
            if (lowOn)
            {
                low = stepped (low, lowSteps);
                wraps = _mm_cmpge_ps (low, one);
            }
            if (highOn)
            {
                high = stepped (high, highSteps);
                wraps = _mm_or_ps (wraps, _mm_cmpge_ps (high, one));
            }
            if (_mm_movemask_ps (wraps) != 0)   // (rare: a branch keeps the compare off the phase's path)
            {
                // Lanes at or above 1 lose exactly 1; at most one wrap is applied per sample.
                low = _mm_sub_ps (low, _mm_and_ps (_mm_cmpge_ps (low, one), one));   // (x - 0 is x)
                high = _mm_sub_ps (high, _mm_and_ps (_mm_cmpge_ps (high, one), one));
            }
        }
    };
    const auto stepGroups = [&] (auto steady) __attribute__ ((always_inline))
    {
        using On = std::true_type;
        using Off = std::false_type;
        // The true_type and false_type arguments make each combination a separate instance in
        // which the steady and group branches are constant.
        if (lowRuns && highRuns)
            stepAll (steady, On(), On());
        else if (lowRuns)
            stepAll (steady, On(), Off());
        else if (highRuns)
            stepAll (steady, Off(), On());
    };
    steadyRates ? stepGroups (std::true_type()) : stepGroups (std::false_type());
    // Stored back so the write-back below reads the advanced phases.
    _mm_store_ps (phase, low);
    _mm_store_ps (phase + 4, high);
#else
    for (int k = 0; k < kLfos; ++k)
        if ((k < 4 ? lowRuns : highRuns))
            for (int i = begin; i < end; ++i)
                out[k][i] = fx::nextPhase (phase[k], increments[k][steadyRates ? begin : i]);
#endif
    // Only running LFOs keep their new phase; idle lanes started from 0 and are discarded.
    for (int k = 0; k < kLfos; ++k)
        if (runsLfo[k])
            *lfos[k].phase = phase[k];
}

namespace
{
    // The filters of kFilterLanes as bits (bit k: the table's row k): for
    // each owner, those of its filters whose index is below n.
    constexpr int kMostFiltersOwned = Reverb::numFilters;
    // below[owner][n] has bit k set for each lane k owned by owner whose filter index is less than
    // n. A lane with filter index 2 sets its bit in below[owner][3] and every higher n.
    struct FilterBits
    {
        std::uint32_t below[EffectsChain::numEffects + 1][kMostFiltersOwned + 1] = {};
    };
    constexpr FilterBits filterBits()
    {
        FilterBits bits;
        for (int k = 0; k < EffectsChain::kNumFilterLanes; ++k)
        {
            const auto& lane = EffectsChain::kFilterLanes[k];
            for (int n = lane.filter + 1; n <= kMostFiltersOwned; ++n)
                bits.below[lane.owner][n] |= std::uint32_t { 1 } << k;
        }
        return bits;
    }
    // Built at compile time, so runFilters only ORs stored masks.
    constexpr FilterBits kFilterBits = filterBits();
    static_assert (EffectsChain::kNumFilterLanes <= FilterRows::kMaxFilters, "one bit per filter");
} // namespace

void EffectsChain::runFilters (int begin, int end, RunSet running, const BlockState& block) noexcept
{
    // A filter runs while its owner runs (the conditioning always; the reverb's, those of its lines in use).
    std::uint32_t runs = kFilterBits.below[conditioning][kMostFiltersOwned];
    DUROVAR_KEPT_LOOP
    for (int e = 0; e < numEffects; ++e)
        if (has (running, e))
            runs |= kFilterBits.below[e][e == reverbEffect ? reverb.filtersInUse() : kMostFiltersOwned];
    FilterRows::Pass pass;
    pass.running = runs;
    pass.valuesGliding = block.valuesGliding;
    pass.coefficientsGliding = block.coefficientsGliding;
    pass.sendsOn = block.switches[glassEffect];   // (glass and glow share the switch)
    pass.writeSends = block.parallelSwitched;     // (the sends are read only by switched-on effects)
    pass.keepStates = true;                       // (nothing but the rows reads a filter's state; see reset, copies)
    // (Held coefficients come from the held tracks, tone coefficients made of
    // them, or runs filled once in prepare, whose reset has the rows read them again.)
    pass.heldCoefficients = heldTracksId;
    // The rows filter [begin, end) for every bit in pass.running.
    filterRows.run (begin, end, pass);
}

// Raises the effect's recorded peak to the largest finite magnitude of both channels over [begin,
// end).
DUROVAR_FX_BUILT_IN void EffectsChain::recordPeak (int effect, const float* peakL, const float* peakR, int begin, int end) noexcept
{
    // (the wet signals are always finite: every sample counts)
    outputPeaks[effect] = finitePeak (peakL + begin, peakR + begin, end - begin, outputPeaks[effect]);
}

DUROVAR_VECTOR_CLONES void EffectsChain::mixGlassGlow (int begin, int end, bool glassRuns, bool glowRuns) noexcept
{
    // Per-sample glass and glow wet weights, taken from the gliding tracks.
    const float* wGlass = tracks[glassWet];
    const float* wGlow = tracks[glowWet];
    int i = begin;
#if DUROVAR_WIDE_VECTOR
    // (The AVX2 copy takes both peaks in the mix's pass, eight samples at a time.)
    if (__builtin_cpu_supports ("avx2"))
    {
        using Wide = WideVector;
        // The same dry losses as the scalar loop, 0.18 for glass and 0.22 for glow.
        const Wide one = Wide::all (1.0f), glassLoss = Wide::all (0.18f), glowLoss = Wide::all (0.22f);
        const Wide zero = Wide::all (0.0f), largest = Wide::all (FLT_MAX);
        const auto finiteMagnitude = [&] (Wide x)   // (NaN, infinity: 0)
        {
            const Wide a = x.magnitude();
            // Lanes that are infinite or NaN count as 0 toward the peaks.
            return Wide { a.v <= largest.v ? a.v : zero.v };
        };
        Wide glassPeak = zero, glowPeak = zero;
        for (; i + 8 <= end; i += 8)
        {
            const Wide a = Wide::load (wGlass + i), b = Wide::load (wGlow + i);
            const Wide glassLeft = Wide::load (wetL + i), glassRight = Wide::load (wetR + i);
            const Wide glowLeft = Wide::load (glowL + i), glowRight = Wide::load (glowR + i);
            // The sum is divided by norm, not crossfaded. With weights 0.4 and 0.3, norm is 1 +
            // 0.072 + 0.066 = 1.138.
            const Wide norm = one + glassLoss * a + glowLoss * b;
            Wide { (Wide::load (runL + i) + a * glassLeft + b * glowLeft).v / norm.v }.store (runL + i);
            Wide { (Wide::load (runR + i) + a * glassRight + b * glowRight).v / norm.v }.store (runR + i);
            glassPeak = Wide::larger (glassPeak, Wide::larger (finiteMagnitude (glassLeft), finiteMagnitude (glassRight)));
            glowPeak = Wide::larger (glowPeak, Wide::larger (finiteMagnitude (glowLeft), finiteMagnitude (glowRight)));
        }
        alignas (32) float lanes[2][8];
        glassPeak.store (lanes[0]);
        glowPeak.store (lanes[1]);
        // The eight lanes are folded as two halves of four; a voice that does not run records
        // nothing.
        if (glassRuns)
            outputPeaks[glassEffect] = finitePeak (lanes[0], lanes[0] + 4, 4, outputPeaks[glassEffect]);
        if (glowRuns)
            outputPeaks[glowEffect] = finitePeak (lanes[1], lanes[1] + 4, 4, outputPeaks[glowEffect]);
    }
#endif
    // Once the vector loop has covered the piece there is no tail to record or mix.
    if (i == end)
        return;
    // The wet buffers are not changed by the mix, so recording the tail's peaks before it gives
    // the same result.
    if (glassRuns)
        recordPeak (glassEffect, wetL, wetR, i, end);
    if (glowRuns)
        recordPeak (glowEffect, glowL, glowR, i, end);
    for (; i < end; ++i)
    {
        const float norm = 1.0f + 0.18f * wGlass[i] + 0.22f * wGlow[i];
        runL[i] = (runL[i] + wGlass[i] * wetL[i] + wGlow[i] * glowL[i]) / norm;
        runR[i] = (runR[i] + wGlass[i] * wetR[i] + wGlow[i] * glowR[i]) / norm;
    }
}

DUROVAR_VECTOR_CLONES void EffectsChain::processPiece (int begin, int end, RunSet running, const BlockState& block) noexcept
{
    const Running runs (running);

    // Every effect's taps: those that hold still now, those that follow their delays in one call.
    constexpr int kMostMoving = Chorus::kTaps + UpperWidth::kTaps + Dimension::kTaps + GlassGlow::kGlassTaps
                                + GlassGlow::kGlowTaps + Delay::kTaps + Reverb::kTaps;
    // The array holds every tap of every effect, so any running set fits.
    DelayLine::RunRead moving[kMostMoving];
    int numMoving = 0;
    // Each running effect appends its moving taps and advances numMoving.
    if (runs.chorus) chorus.readTaps (moving, numMoving, begin, end);
    if (runs.width) upperWidth.readTaps (moving, numMoving, begin, end);
    if (runs.dimension) dimension.readTaps (moving, numMoving, begin, end);
    if (runs.glass) glassGlow.readGlass (moving, numMoving, begin, end);
    if (runs.glow) glassGlow.readGlow (moving, numMoving, begin, end);
    if (runs.delay) delay.readTaps (moving, numMoving, begin, end);
    if (runs.reverb) reverb.readTaps (moving, numMoving, begin, end);
    // All moving taps are read in one batch over the piece.
    if (numMoving > 0)
        DelayLine::readRuns (moving, numMoving, begin, end);
    if (runs.chorus) chorus.mixTaps (begin, end);
    if (runs.width) upperWidth.mixTaps (tracks[widthSpread], begin, end);
    if (runs.dimension) dimension.mixTaps (begin, end);
    if (runs.delay) delay.mixTaps (begin, end);

    // Filters run after the taps are read and before any effect finishes the piece.
    runFilters (begin, end, running, block);

    // Then each effect finishes the piece and mixes into the running signal in order.
    const auto sendsFor = [this, &block] (int effect, bool right)
    {
        // A switched-off effect is fed silence, so it only plays out what it already holds.
        return block.switches[effect] ? (right ? sendR : sendL) : silence;
    };
    const auto mixAndRecord = [this, begin, end] (int effect, const float* w, float dryLoss,
                                                  const float* effectL, const float* effectR)
    {
        // The effect's peak accumulates across the block's pieces, since mixWet starts from the
        // stored one.
        outputPeaks[effect] = mixWet (runL, runR, effectL, effectR, w, dryLoss, begin, end, outputPeaks[effect]);
    };

    if (runs.chorus)
    {
        chorus.finish (sendsFor (chorusEffect, false), sendsFor (chorusEffect, true), begin, end);
        // Each effect has its own dry loss: chorus 0.22, width 0.2, dimension 0.16, delay 0.1,
        // reverb 0.18.
        mixAndRecord (chorusEffect, tracks[chorusWet], 0.22f, chorus.wetLeft(), chorus.wetRight());
    }
    if (runs.width)
    {
        // Width writes into the shared wetL and wetR scratch, which is mixed right away and then
        // reused by later effects.
        upperWidth.finish (sendsFor (widthEffect, false), sendsFor (widthEffect, true), tracks[widthSpread], wetL, wetR,
                           begin, end);
        mixAndRecord (widthEffect, tracks[widthWet], 0.2f, wetL, wetR);
    }
    if (runs.dimension)
    {
        dimension.finish (sendsFor (dimensionEffect, false), sendsFor (dimensionEffect, true), begin, end);
        mixAndRecord (dimensionEffect, tracks[dimensionWet], 0.16f, dimension.wetLeft(), dimension.wetRight());
    }
    if (runs.glass || runs.glow)
    {
        // (a voice that does not run adds silence)
        if (runs.glass)
            glassGlow.finishGlass (tracks[glassAmount], wetL, wetR, begin, end);
        else
        {
            // A voice that does not run is zeroed for the piece, so mixGlassGlow adds nothing from
            // it.
            std::fill (wetL + begin, wetL + end, 0.0f);
            std::fill (wetR + begin, wetR + end, 0.0f);
        }
        if (runs.glow)
            glassGlow.finishGlow (tracks[glowAmount], tracks[glowBloom], glowL, glowR, begin, end);
        else
        {
            std::fill (glowL + begin, glowL + end, 0.0f);
            std::fill (glowR + begin, glowR + end, 0.0f);
        }
        mixGlassGlow (begin, end, runs.glass, runs.glow);
    }
    if (runs.delay)
    {
        // The delay is fed the running signal after the earlier effects have been mixed in.
        delay.finish (runL, runR, block.switches[delayEffect], tracks[delayFeedback], wetL, wetR, begin, end);
        mixAndRecord (delayEffect, tracks[delayWet], 0.1f, wetL, wetR);
    }
    if (runs.reverb)
    {
        // The reverb comes last and is fed the running signal with the delay already mixed in.
        reverb.finish (runL, runR, block.switches[reverbEffect], tracks[reverbAmount], tracks[reverbSize], wetL, wetR,
                       begin, end);
        mixAndRecord (reverbEffect, tracks[reverbWet], 0.18f, wetL, wetR);
    }
}

} // namespace durovar
