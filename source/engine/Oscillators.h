#pragma once

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define DUROVAR_PHASE_LANES 1
#else
 #define DUROVAR_PHASE_LANES 0
#endif

#include "common/MathConstants.h"
#include "engine/EngineSettings.h"

namespace durovar
{

// ---------------------------------------------------------------------------
// Core waveforms. The shaping terms depend only on the block's controls, so a
// CoreWaveShape is prepared once and then evaluated per sample.
struct CoreWaveShape
{
    int wave = 0;
    float sineWeight = 1.0f;     // 0: 1 - 0.4 sh
    float triWeight = 0.0f;      // 0: 0.4 sh
    float tanhDrive = 1.0f;      // 2: 2 bright + 1
    float pulseWidth = 0.5f;     // 4: clamp (0.5 + 0.54 (sh - 0.5), 0.04, 0.96)
    float thirdWeight = 0.25f;   // 5: 0.25 + 0.18 sh
    float scrapeRatio = 2.0f;    // 6: (4 scrape + 2) 2 pi
    float scrapeDepth = 0.25f;   // 6: 0.4 scrape + 0.25
    float scrapeDrive = 1.1f;    // 6: 2.4 bright + 1.1
};

inline CoreWaveShape makeCoreWaveShape (int wave, float sh, float bright, float scrape) noexcept
{
    CoreWaveShape c;
    c.wave = wave < 0 ? 0 : (wave > 6 ? 6 : wave);
    c.sineWeight = 1.0f - 0.4f * sh;
    c.triWeight = 0.4f * sh;
    c.tanhDrive = 2.0f * bright + 1.0f;
    c.pulseWidth = clampFinite (0.5f + 0.54f * (sh - 0.5f), 0.04f, 0.96f);
    c.thirdWeight = 0.25f + 0.18f * sh;
    c.scrapeRatio = (4.0f * scrape + 2.0f) * kTwoPi;
    c.scrapeDepth = 0.4f * scrape + 0.25f;
    c.scrapeDrive = 2.4f * bright + 1.1f;
    return c;
}

// A block of a core waveform: out[i] = wave at phase p[i] (used unwrapped; a
// phase may lie a little outside 0..1). sinTwoPiP, when given, holds
// sin (2 pi p[i]) already worked out; scratch holds count floats.
void coreWaveBlock (const float* p, const float* sinTwoPiP, float* out, float* scratch, int count,
                    const CoreWaveShape& shape) noexcept;

// One sample of a core waveform at phase p.
inline float coreWave (float p, const CoreWaveShape& c) noexcept
{
    float out = 0.0f, scratch = 0.0f;
    coreWaveBlock (&p, nullptr, &out, &scratch, 1, c);
    return out;
}

inline float coreWave (float p, int wave, float sh, float bright, float scrape) noexcept
{
    return coreWave (p, makeCoreWaveShape (wave, sh, bright, scrape));
}

// ---------------------------------------------------------------------------
// Sub oscillator, seven shapes chosen by the Depth position.
struct SubWaveShape
{
    int shape = 0;
    float sineWeight = 1.0f;  // 1: 1 - 0.3 sh     3: 1 - 0.45 sh     6: 0.18
    float otherWeight = 0.0f; // 1: 0.3 sh         3: 0.45 sh
    float drive = 1.6f;       // 3, 4: 3.4 force + 1.6     5: (0.45 sh + 0.2 force) 4 + 1
    float pulseWidth = 0.5f;  // 6: clamp (0.5 + 0.28 (sh - 0.5), 0.04, 0.96)
    float pulseHigh = 0.0f;   // 6: 0.82 tanh (2.4 force + 1.1)
    float pulseLow = 0.0f;    // 6: 0.82 tanh (-(2.4 force + 1.1))
};

inline SubWaveShape makeSubWaveShape (int shape, float sh, float force) noexcept
{
    SubWaveShape c;
    c.shape = shape < 0 ? 0 : (shape > 6 ? 6 : shape);
    switch (c.shape)
    {
        case 1: c.sineWeight = 1.0f - 0.3f * sh;  c.otherWeight = 0.3f * sh;  break;
        case 3: c.sineWeight = 1.0f - 0.45f * sh; c.otherWeight = 0.45f * sh; c.drive = 3.4f * force + 1.6f; break;
        case 4: c.drive = 3.4f * force + 1.6f; break;
        case 5: c.drive = (0.45f * sh + 0.2f * force) * 4.0f + 1.0f; break;
        case 6:
        {
            const float d = 2.4f * force + 1.1f;
            c.sineWeight = 0.18f;
            c.pulseWidth = clampFinite (0.5f + 0.28f * (sh - 0.5f), 0.04f, 0.96f);
            c.pulseHigh = 0.82f * std::tanh (d * 1.0f);
            c.pulseLow = 0.82f * std::tanh (d * -1.0f);
            break;
        }
        default: break;
    }
    return c;
}

// A block of the sub waveform: out[i] = sub wave at phase p[i]; scratch holds count floats.
void subWaveBlock (const float* p, float* out, float* scratch, int count, const SubWaveShape& shape) noexcept;

inline float subWave (float p, const SubWaveShape& c) noexcept
{
    float out = 0.0f, scratch = 0.0f;
    subWaveBlock (&p, &out, &scratch, 1, c);
    return out;
}

inline float subWave (float p, int shape, float sh, float force) noexcept
{
    return subWave (p, makeSubWaveShape (shape, sh, force));
}

// ---------------------------------------------------------------------------
// Deterministic noise: state <- frac (state * 16807 + 0.31337); returns 2 state - 1.
// The state is kept in double precision: in single precision this recurrence
// falls into a 66-sample loop after about 40 samples, which sounds as a
// 668 Hz buzz instead of noise; in double it repeats only after ~1.9 million samples.
constexpr double kNoiseSeed = 0.12345;

inline float nextNoise (double& state) noexcept
{
    const double x = state * 16807.0 + 0.31337;
    // x lies in 0 .. 16808 for a valid state, where truncation is the floor
    // (one rounding instruction where the processor has it, rather than a
    // round trip through an integer register)
    double next = (x >= 0.0 && x < 1.0e9) ? x - std::trunc (x) : x - std::floor (x);
    if (! (next >= 0.0 && next < 1.0))
        next = kNoiseSeed;
    state = next;
    return static_cast<float> (2.0 * next - 1.0);
}

// Every state nextNoise leaves, and the seed, lies in 0 .. 1.
inline bool isNoiseState (double state) noexcept
{
    return state >= 0.0 && state < 1.0;
}

// nextNoise for a state in 0 .. 1: x then lies in 0.31 .. 16808, where
// truncation is the floor, and x - trunc (x) (exact) lies in 0 .. 1, so
// neither of nextNoise's guards can act: the same result without them.
inline float nextNoiseOfValidState (double& state) noexcept
{
    const double x = state * 16807.0 + 0.31337;
    state = x - std::trunc (x);
    return static_cast<float> (2.0 * state - 1.0);
}

// Wraps a phase into 0..1 by subtracting its integer part.
inline float wrapPhase (float p) noexcept
{
    // phases advance by less than one cycle per sample, so the integer part is
    // almost always 0 or 1; the general case falls back to floor
    if (p >= 0.0f && p < 1.0f)
        return p;
    if (p >= 1.0f && p < 2.0f)
        return p - 1.0f;
    return p - std::floor (p);
}

#if DUROVAR_PHASE_LANES
// Two phases side by side in the double lanes of an SSE register, each held as
// the double of its float value. One step is, lane by lane,
// wrapPhase (float (p + step)) for every rounded sum in 0 ... 2: the sum is
// rounded once to float and 1 is subtracted from a rounded sum of 1 or more.
// The rounded sum is at least 1 exactly when the double sum is at least the
// midpoint between 1 and the float below it (that midpoint rounds to the even
// 1), so the wrap is known beside the rounding rather than after it, and the
// subtraction (exact) acts on the double of the rounded sum.
struct PhasePairStep
{
    __m128d next;    // the wrapped phases (as doubles; each exactly a float)
    __m128 rounded;  // float (p + step), before the wrap, in lanes 0 and 1 (2 and 3 are 0)
};

inline PhasePairStep stepPhasePair (__m128d p, __m128d step) noexcept
{
    constexpr double kRoundsToOne = 1.0 - 0x1.0p-25; // midpoint of 1 - 2^-24 and 1
    const __m128d sum = _mm_add_pd (p, step);
    const __m128d wrap = _mm_and_pd (_mm_cmpge_pd (sum, _mm_set1_pd (kRoundsToOne)), _mm_set1_pd (1.0));
    const __m128 rounded = _mm_cvtpd_ps (sum);
    return { _mm_sub_pd (_mm_cvtps_pd (rounded), wrap), rounded };
}

// Whether every rounded sum whose bits were or-ed into `sums` lay in 0 ... 2
// (bits 30 and 31 clear), where stepPhasePair is wrapPhase.
inline bool phaseSumsInRange (__m128 sums) noexcept
{
    return (_mm_movemask_ps (_mm_castsi128_ps (_mm_slli_epi32 (_mm_castps_si128 (sums), 1))) | _mm_movemask_ps (sums)) == 0;
}
#endif

} // namespace durovar
