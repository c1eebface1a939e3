#pragma once

#include <cmath>

#include "common/Clamp.h"
#include "common/FloatBits.h"
#include "common/MathConstants.h"

#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
 #include <emmintrin.h>
 #define DUROVAR_FX_SSE2 1
#endif

// A function built into each copy of its callers (so that a caller's AVX2
// copy gets AVX2 code, however long the function).
#if defined(__GNUC__)
 #define DUROVAR_FX_BUILT_IN inline __attribute__ ((always_inline))
#else
 #define DUROVAR_FX_BUILT_IN inline
#endif

namespace durovar::fx
{

// The chain works through each block in runs of at most this many samples.
inline constexpr int kRunLength = 192;

// Calls f (i) for i = begin ... end - 1: first the samples of whole groups
// of eight, a loop whose count the compiler knows divides by eight (so that
// it vectorises with no remainder loop), then the few left over.
template <typename F>
DUROVAR_FX_BUILT_IN void forEachInRun (int begin, int end, F&& f) noexcept
{
    const int whole = (end - begin) & ~7;
    for (int k = 0; k < whole; ++k)
        f (begin + k);
    for (int i = begin + whole; i < end; ++i)
        f (i);
}

// Whether x - (int) x is the fractional part of x: 0 <= x < 2^23.
inline bool truncatesExactly (float x) noexcept { return x >= 0.0f && x < 8388608.0f; }

// Fractional part, x - floor(x).
inline float fractionalPart (float x) noexcept
{
    if (truncatesExactly (x))
        return x - static_cast<float> (static_cast<int> (x));
    return x - std::floor (x);
}

// The parabolic sine of a phase's fractional part (0 ... 1).
inline float parabolicSine (float fraction) noexcept
{
    const float x = 2.0f * fraction - 1.0f;
    const float y = 4.0f * x * (1.0f - std::fabs (x));
    return y + 0.225f * (y * std::fabs (y) - y);
}

// Parabolic sine used by every effect LFO.
inline float fastSin (float phase) noexcept { return parabolicSine (fractionalPart (phase)); }

// Rational soft saturator; input limited to +-4 (a NaN becomes -4), output within +-1.01.
inline float pade (float x) noexcept
{
    x = x > -4.0f ? x : -4.0f;
    x = x < 4.0f ? x : 4.0f;
    const float x2 = x * x;
    return x * (x2 + 27.0f) / (9.0f * x2 + 27.0f);
}

#if DUROVAR_FX_SSE2
// pade on four lanes; the same result as four scalar calls.
inline __m128 pade (__m128 v) noexcept
{
    v = _mm_max_ps (v, _mm_set1_ps (-4.0f));
    v = _mm_min_ps (v, _mm_set1_ps (4.0f));
    const __m128 v2 = _mm_mul_ps (v, v);
    const __m128 numerator = _mm_mul_ps (v, _mm_add_ps (v2, _mm_set1_ps (27.0f)));
    const __m128 denominator = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (9.0f), v2), _mm_set1_ps (27.0f));
    return _mm_div_ps (numerator, denominator);
}
#endif

// pade on four values in place; the same result as four scalar calls.
inline void pade4 (float* x) noexcept
{
#if DUROVAR_FX_SSE2
    _mm_storeu_ps (x, pade (_mm_loadu_ps (x)));
#else
    for (int i = 0; i < 4; ++i)
        x[i] = pade (x[i]);
#endif
}

// pade on two values in place.
inline void pade2 (float& a, float& b) noexcept
{
#if DUROVAR_FX_SSE2
    float x[4] = { a, b, 0.0f, 0.0f };
    pade4 (x);
    a = x[0];
    b = x[1];
#else
    a = pade (a);
    b = pade (b);
#endif
}

// The largest of a run's float bits so far, for the range checks of runs of
// LFO phases (fastSinRun, the tap planners; one unsigned max a value, which
// vectorises): all the values truncatesExactly when the largest stays below
// the bits of 2^23. (Negative values, -0 among them, infinities and NaNs all
// have larger bits; -0 then takes fastSin's general path, which gives the
// same result.)
inline std::uint32_t largerBits (std::uint32_t largest, float x) noexcept
{
    const std::uint32_t bits = floatBits (x);
    return bits > largest ? bits : largest;
}

inline bool allTruncateExactly (std::uint32_t largestBits) noexcept { return largestBits < 0x4b000000u; }   // (2^23)

// fastSin over x[begin] ... x[end - 1] in place; the same results as scalar calls.
// LFO phases are small and positive: then the run is two plain loops the compiler
// vectorises as wide as the build allows (a check, then fastSin's in-range
// path); a run with any other phase goes through fastSin sample by sample.
inline void fastSinRun (float* x, int begin, int end) noexcept
{
    std::uint32_t largestBits = 0;
    for (int i = begin; i < end; ++i)
        largestBits = largerBits (largestBits, x[i]);
    if (! allTruncateExactly (largestBits))
    {
        for (int i = begin; i < end; ++i)
            x[i] = fastSin (x[i]);
        return;
    }
    for (int i = begin; i < end; ++i)
        x[i] = parabolicSine (x[i] - static_cast<float> (static_cast<int> (x[i])));
}

// The LFO sine for a tap planner's loop, two ways with fastSin's results:
// InRangeSine for runs whose phases are all small and positive (truncatesExactly
// for every one: a plain expression the compiler vectorises), AnySine for any.
struct InRangeSine
{
    float operator() (float phase) const noexcept { return parabolicSine (phase - static_cast<float> (static_cast<int> (phase))); }
};

struct AnySine
{
    float operator() (float phase) const noexcept { return fastSin (phase); }
};

// Holds x[begin] over x[begin + 1] ... x[end - 1]: a tap planned once for a
// span that does not move, so that every piece of the span reads the same delay.
inline void holdRun (float* x, int begin, int end) noexcept
{
    const float first = x[begin];
    for (int i = begin + 1; i < end; ++i)
        x[i] = first;
}

// One step of a one-pole low-pass: the state moves by c of the way to x.
inline float onePole (float& state, float x, float c) noexcept
{
    state += (x - state) * c;
    return state;
}

// One-pole coefficient for a corner frequency: 1 - exp(-2 pi f / rate), with
// f at least 1 Hz and at most 0.45 of the rate, limited to 0.000001 ... 1.
// Worked out in double (the rate is one) and rounded once.
inline float cornerCoefficient (float hz, double sampleRate) noexcept
{
    float f = hz >= 1.0f ? hz : 1.0f;
    if (f > 0.45f * sampleRate) f = static_cast<float> (0.45f * sampleRate);
    const double c = 1.0 - std::exp (-kTwoPi * f / sampleRate);
    return static_cast<float> (c < 0.000001 ? 0.000001 : (c > 1.0 ? 1.0 : c));
}

// One-pole smoothing coefficient for a time constant in seconds:
// 1 - exp(-1 / (seconds * rate)), in double, rounded once.
inline float smoothingCoefficient (float seconds, double sampleRate) noexcept
{
    return static_cast<float> (1.0 - std::exp (-1.0 / (seconds * sampleRate)));
}

// A time in milliseconds as a delay in samples: ms * 0.001 * rate (the
// product with the double rate in double, rounded once).
inline float samplesOf (float ms, double sampleRate) noexcept
{
    return static_cast<float> (ms * 0.001f * sampleRate);
}

// samplesOf for a tap planner's loop, two ways with its results: AnyRateSamples
// for any rate, FloatRateSamples for a rate that is a float (rateIsFloat), one
// float product and no conversions. (A float times a float is exact in double,
// so samplesOf's double product rounded to float is the float product.)
struct AnyRateSamples
{
    double rate;
    float operator() (float ms) const noexcept { return samplesOf (ms, rate); }
};

struct FloatRateSamples
{
    float rate;
    float operator() (float ms) const noexcept { return ms * 0.001f * rate; }
};

inline bool rateIsFloat (double rate) noexcept { return static_cast<double> (static_cast<float> (rate)) == rate; }

// A tap planner's loop plan (sine, samples): the quick way (InRangeSine,
// FloatRateSamples) when every phase is in range (allTruncateExactly) and the
// rate is a float, else AnySine, AnyRateSamples; both give the same delays.
template <typename Plan>
DUROVAR_FX_BUILT_IN auto planEitherWay (bool phasesInRange, double rate, Plan&& plan) noexcept
{
    if (phasesInRange && rateIsFloat (rate))
        return plan (InRangeSine(), FloatRateSamples { static_cast<float> (rate) });
    return plan (AnySine(), AnyRateSamples { rate });
}

// An LFO's phase step for a rate in Hz: hz / rate, a double (the rate is one).
inline double phaseStep (float hz, double sampleRate) noexcept
{
    return hz / sampleRate;
}

// Output limiter: transparent up to 0.98, then an exponential knee that never
// exceeds 1.2 in magnitude. Non-finite input gives 0.
inline float limitOutput (float y) noexcept
{
    if (! std::isfinite (y)) return 0.0f;
    const float a = std::fabs (y);
    if (a <= 0.98f) return y;
    const float shaped = 0.98f + 0.22f * (1.0f - std::exp (-4.0f * (a - 0.98f)));
    return y < 0.0f ? -shaped : shaped;
}

// Advances a 0 ... 1 phase by an increment below 1 (a double increment is
// added in double and the sum rounded once to the float phase).
inline void advancePhase (float& phase, float increment) noexcept
{
    phase += increment;
    if (phase >= 1.0f) phase -= 1.0f;
}

inline void advancePhase (float& phase, double increment) noexcept
{
    phase = static_cast<float> (phase + increment);
    if (phase >= 1.0f) phase -= 1.0f;
}

// The phase of this sample; the phase then moves on by the increment.
inline float nextPhase (float& phase, double increment) noexcept
{
    const float current = phase;
    advancePhase (phase, increment);
    return current;
}

inline float nextPhase (float& phase, float increment) noexcept
{
    const float current = phase;
    advancePhase (phase, increment);
    return current;
}

} // namespace durovar::fx
