#pragma once

#include "effects/EffectMath.h"

namespace durovar
{

// One filter an effect steps sample by sample over a run of samples (indices
// into run arrays of fx::kRunLength), described by the effect so that the
// chain can step it in a vector lane beside the filters of the other effects
// (FilterRows). step is its scalar form: every lane form matches it bit for bit.
struct OnePoleFilter
{
    enum Shape
    {
        lowPass,    // s += (x - s) c; y = s
        highPass,   // s += (x - s) c; y = x - s
        bandPass,   // s += (x - s) c; t += ((x - s) - t) c2; y = t: a high-pass, then a low-pass of the rest
    };

    // When the coefficients change from sample to sample. Every coefficient
    // run holds a valid value for each sample of the run; while it does not
    // glide, all of them equal the run's first.
    enum Glide
    {
        fixed,              // never
        withValues,         // while the chain's smoothed values glide
        withCoefficients,   // while the chain's filter coefficients glide
    };

    Shape shape = lowPass;
    Glide glide = fixed;
    const float* input = nullptr;               // x[i]
    float* output = nullptr;                    // y[i] (nullptr: not stored; its user reads the states)
    float* state = nullptr;                     // s
    float* secondState = nullptr;               // t (band-pass only)
    const float* coefficients = nullptr;        // c[i]
    const float* secondCoefficients = nullptr;  // c2[i] (band-pass only)

    // One sample: x through the filter with the coefficients of sample k; returns y.
    float step (float x, int k) const noexcept
    {
        const float s = fx::onePole (*state, x, coefficients[k]);
        if (shape == lowPass)
            return s;
        if (shape == highPass)
            return x - s;
        return fx::onePole (*secondState, x - s, secondCoefficients[k]);
    }

    static OnePoleFilter lowPassOf (const float* x, float* y, float* s, const float* c, Glide glide) noexcept
    {
        return { lowPass, glide, x, y, s, nullptr, c, nullptr };
    }

    static OnePoleFilter highPassOf (const float* x, float* y, float* s, const float* c, Glide glide) noexcept
    {
        return { highPass, glide, x, y, s, nullptr, c, nullptr };
    }

    // s: the high-pass state, t: the low-pass state.
    static OnePoleFilter bandPassOf (const float* x, float* y, float* s, float* t, const float* c, const float* c2,
                                     Glide glide) noexcept
    {
        return { bandPass, glide, x, y, s, t, c, c2 };
    }
};

} // namespace durovar
