#pragma once

#include "effects/DelayLine.h"
#include "effects/DelayTaps.h"
#include "effects/EffectMath.h"
#include "effects/LfoTrack.h"
#include "effects/OnePoleFilter.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace durovar
{

// Glass (bright cross-fed short taps) and glow (warm saturating feedback pair)
// under one switch. Each voice runs on its own so that either can ring alone.
// Works on runs of samples like Chorus.
class GlassGlow
{
public:
    GlassGlow() noexcept;
    void prepare (double sampleRate);
    void reset() noexcept;

    // What the per-sample passes carry from one sample to the next: the LFO
    // phases and the filter states (stepped by the chain: lfoTrack, filters).
    struct State
    {
        float glassPhase = 0.31f, glassHighL = 0.0f, glassHighR = 0.0f;
        float glowLowL = 0.0f, glowLowR = 0.0f, toneG = 0.0f, toneH = 0.0f;
    };

    // The filters, in this order: the glass high-passes of the sends (left,
    // right; the glass reads the sends above them), the glow low-passes of the
    // sends (left, right), the glow tone filters of the taps (G, H; 0.06 + 0.18
    // warmth a sample, planned by planGlow, gliding with the smoothed values).
    // sL, sR: the sends; glassHighPass, glowLowPass: the chain's smoothed coefficients.
    enum Filter { glassLeft, glassRight, warmLeft, warmRight, toneLeft, toneRight, numFilters };
    std::array<OnePoleFilter, numFilters> filters (const float* sL, const float* sR, const float* glassHighPass,
                                                   const float* glowLowPass) noexcept
    {
        using F = OnePoleFilter;
        return { F::highPassOf (sL, brightL, &current.glassHighL, glassHighPass, F::withCoefficients),
                 F::highPassOf (sR, brightR, &current.glassHighR, glassHighPass, F::withCoefficients),
                 F::lowPassOf (sL, warmL, &current.glowLowL, glowLowPass, F::withCoefficients),
                 F::lowPassOf (sR, warmR, &current.glowLowR, glowLowPass, F::withCoefficients),
                 F::lowPassOf (tapV, toneGs, &current.toneG, toneCoefficients, F::withValues),
                 F::lowPassOf (tapW, toneHs, &current.toneH, toneCoefficients, F::withValues) };
    }

    //==========================================================================
    // Glass
    LfoTrack glassLfoTrack() noexcept { return { &current.glassPhase, glassIncrement, glassLfo }; }

    void prepareGlassLfo (const float* __restrict motion, int begin, int end) noexcept
    {
        for (int i = begin; i < end; ++i)
            glassIncrement[i] = fx::phaseStep (0.025f + 0.24f * motion[i], sampleRate);
    }

    void planGlass (const float* __restrict colour, const float* __restrict motion, int begin, int end) noexcept
    {
        std::uint32_t largestBits = 0;
        for (int i = begin; i < end; ++i)
            largestBits = fx::largerBits (largestBits, glassLfo[i]);
        const float reach = DelayLine::reachFor (end - begin);
        const auto plan = [&] (auto sine, auto samples)
        {
            int shortTaps = 0;
            for (int i = begin; i < end; ++i)
            {
                const float mod = sine (glassLfo[i]) * 2.8f * motion[i];
                delayN[i] = samples (42.0f * colour[i] + 18.0f + mod);
                delayO[i] = samples (47.0f * colour[i] + 23.0f - 0.73f * mod);
                shortTaps |= (delayN[i] <= reach) | (delayO[i] <= reach);
            }
            return shortTaps != 0;
        };
        glassTaps.planned (2, begin, end, fx::planEitherWay (fx::allTruncateExactly (largestBits), sampleRate, plan));
    }

    // Pieces of the planned span: see DelayLine::readableEnd.
    int glassReadableEnd (int begin, int end) const noexcept { return glassTaps.readableEnd (begin, end); }

    // Taps read as Chorus's (with nothing to mix).
    DUROVAR_FX_BUILT_IN void readGlass (DelayLine::RunRead* moving, int& numMoving, int begin, int end) const noexcept
    {
        glassTaps.readHeld (moving, numMoving, begin, end);
    }
    static constexpr int kGlassTaps = 2, kGlowTaps = 2;

    void finishGlass (const float* __restrict amount, float* __restrict wetL, float* __restrict wetR, int begin,
                      int end) noexcept
    {
        for (int i = begin; i < end; ++i)
        {
            const float inputGain = 0.45f + 0.55f * amount[i];
            const float crossGain = 0.12f + 0.32f * amount[i];
            writeA[i] = brightL[i] * inputGain + crossGain * tapN[i];
            writeB[i] = brightR[i] * inputGain + crossGain * tapO[i];
            const float drive = 1.1f + 1.4f * amount[i];
            wetL[i] = fx::pade (tapN[i] * drive);
            wetR[i] = fx::pade (tapO[i] * drive);
        }
        DelayLine::writeRuns (glassA, writeA, glassB, writeB, begin, end);
    }

    //==========================================================================
    // Glow: the taps and the tone coefficients. fixedBloom: bloom and warmth hold still over the run.
    void planGlow (const float* __restrict bloom, const float* __restrict warmth, bool fixedBloom, int begin,
                   int end) noexcept
    {
        const auto plan = [&] (int i)
        {
            delayV[i] = fx::samplesOf (145.0f * bloom[i] + 52.0f, sampleRate);
            delayW[i] = fx::samplesOf (161.0f * bloom[i] + 61.0f, sampleRate);
        };
        if (! fixedBloom || ! glowTaps.keepsPlan (bloom[begin], begin, end))
        {
            glowTaps.hold (0, 2, fixedBloom ? begin : -1);
            if (fixedBloom)
                plan (begin);   // fixed taps: planned once, read at the span's first sample
            else
                for (int i = begin; i < end; ++i)
                    plan (i);
            glowTaps.planned (2, begin, end);
            if (fixedBloom)
                glowTaps.heldPlan (bloom[begin], begin, end);
        }
        if (! fixedBloom)
        {
            for (int i = begin; i < end; ++i)
                toneCoefficients[i] = 0.06f + 0.18f * warmth[i];
            toneHeld = false;
        }
        else if (! toneHeld || warmth[begin] != heldWarmth)
        {
            // (while nothing glides, every sample of every run holds the one coefficient)
            heldWarmth = warmth[begin];
            std::fill (std::begin (toneCoefficients), std::end (toneCoefficients), 0.06f + 0.18f * heldWarmth);
            toneHeld = true;
        }
    }

    // Pieces of the planned span: see DelayLine::readableEnd.
    int glowReadableEnd (int begin, int end) const noexcept { return glowTaps.readableEnd (begin, end); }

    DUROVAR_FX_BUILT_IN void readGlow (DelayLine::RunRead* moving, int& numMoving, int begin, int end) const noexcept
    {
        glowTaps.readHeld (moving, numMoving, begin, end);
    }

    void finishGlow (const float* __restrict amount, const float* __restrict bloom, float* __restrict wetL,
                     float* __restrict wetR, int begin, int end) noexcept
    {
        for (int i = begin; i < end; ++i)
        {
            const float inputGain = 0.35f + 0.65f * amount[i];
            const float crossGain = 0.18f + 0.43f * bloom[i];
            writeG[i] = fx::pade (inputGain * warmL[i] + crossGain * toneHs[i]);
            writeH[i] = fx::pade (crossGain * toneGs[i] + inputGain * warmR[i]);
            wetL[i] = 0.28f * toneHs[i] + 0.72f * tapV[i];
            wetR[i] = 0.28f * toneGs[i] + 0.72f * tapW[i];
        }
        DelayLine::writeRuns (glowG, writeG, glowH, writeH, begin, end);
    }

private:
    static constexpr int N = fx::kRunLength;

    DelayLine glassA, glassB, glowG, glowH;
    State current;
    double sampleRate = 48000.0;
    DelayTaps<kGlassTaps> glassTaps;
    DelayTaps<kGlowTaps> glowTaps;
    bool toneHeld = false;   // toneCoefficients hold 0.06 + 0.18 heldWarmth throughout
    float heldWarmth = 0.0f;

    alignas (64) double glassIncrement[N];
    alignas (64) float glassLfo[N], delayN[N], delayO[N], tapN[N], tapO[N];
    alignas (64) float brightL[N], brightR[N], writeA[N], writeB[N];
    alignas (64) float delayV[N], delayW[N], tapV[N], tapW[N];
    alignas (64) float warmL[N], warmR[N], toneGs[N], toneHs[N], writeG[N], writeH[N];
    alignas (64) float toneCoefficients[N] = {};
};

} // namespace durovar
