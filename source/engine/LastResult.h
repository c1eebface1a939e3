#pragma once

#include "common/FloatBits.h"

#include <cstdint>

namespace durovar
{

// True when two floats have the same bits (so any pure function gives both
// the same result; unlike ==, +0 and -0 differ and a NaN can match).
inline bool sameBits (float a, float b) noexcept
{
    return floatBits (a) == floatBits (b);
}

// True when every x[i] has the bits of x[0] (one pass from 0 without an
// early exit, so that it vectorises).
inline bool allSameBits (const float* x, int n) noexcept
{
    std::uint32_t first = 0, differ = 0;
    if (n > 0)
        first = floatBits (x[0]);
    for (int i = 0; i < n; ++i)
        differ |= floatBits (x[i]) ^ first;
    return differ == 0;
}

// Remembers the last argument of a pure function of one float and its result,
// so that a per-sample call whose argument did not change (a filter's cutoff
// held still, an envelope resting on its sustain) costs a compare instead of a
// library call. The result is always exactly the function's own.
struct LastResult
{
    float argument = 0.0f;
    float result = 0.0f;
    bool valid = false;

    template <typename Function>
    float operator() (float x, Function&& f) noexcept
    {
        if (! valid || ! sameBits (x, argument))
        {
            argument = x;
            result = f (x);
            valid = true;
        }
        return result;
    }

    void forget() noexcept { valid = false; }
};

} // namespace durovar
