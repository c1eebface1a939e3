#pragma once

#include "effects/FilterLanes.h"
#include "common/VectorClones.h"

#include <cstring>

// Where the hot functions also get an AVX2 copy (see common/VectorClones.h)
// eight lanes can be one GCC vector.
#if DUROVAR_HAS_VECTOR_CLONES && DUROVAR_FX_SSE2
 #define DUROVAR_WIDE_VECTOR 1
#endif

#if DUROVAR_WIDE_VECTOR
namespace durovar
{

// WideLanes as one GCC vector of eight floats: a single 256-bit register
// where the code is built for AVX2. (Without AVX every operation is split
// through memory: use WideLanes there.) Lane by lane the same single-precision
// steps, so bit-identical to WideLanes.
struct WideVector
{
    typedef float Vector __attribute__ ((vector_size (32)));
    typedef float Half __attribute__ ((vector_size (16)));
    Vector v;

    static WideVector of (FilterLanes low, FilterLanes high) noexcept
    {
        const Half a = low.v, b = high.v;
        return { __builtin_shufflevector (a, b, 0, 1, 2, 3, 4, 5, 6, 7) };
    }
    static WideVector load (const float* p) noexcept
    {
        WideVector x;
        std::memcpy (&x.v, p, sizeof (x.v));
        return x;
    }
    void store (float* p) const noexcept { std::memcpy (p, &v, sizeof (v)); }
    FilterLanes low() const noexcept { return { __builtin_shufflevector (v, v, 0, 1, 2, 3) }; }
    FilterLanes high() const noexcept { return { __builtin_shufflevector (v, v, 4, 5, 6, 7) }; }

    friend WideVector operator+ (WideVector a, WideVector b) noexcept { return { a.v + b.v }; }
    friend WideVector operator- (WideVector a, WideVector b) noexcept { return { a.v - b.v }; }
    friend WideVector operator* (WideVector a, WideVector b) noexcept { return { a.v * b.v }; }

    static WideVector all (float x) noexcept { return { Vector {} + x }; }

    // |x| lane by lane (the sign bit cleared, as std::fabs).
    WideVector magnitude() const noexcept
    {
        typedef int Bits __attribute__ ((vector_size (32)));
        return { reinterpret_cast<Vector> (reinterpret_cast<Bits> (v) & 0x7fffffff) };
    }

    // a > b ? a : b lane by lane (b where either is NaN).
    static WideVector larger (WideVector a, WideVector b) noexcept { return { a.v > b.v ? a.v : b.v }; }

    // Eight vectors as the rows of an 8 x 8 matrix, transposed: x[k] lane j becomes x[j] lane k.
    DUROVAR_FX_BUILT_IN static void transpose (WideVector (&x)[8]) noexcept
    {
        Vector t[8], u[8];
#pragma GCC unroll 8
        for (int k = 0; k < 8; k += 2)
        {
            t[k] = __builtin_shufflevector (x[k].v, x[k + 1].v, 0, 8, 1, 9, 4, 12, 5, 13);
            t[k + 1] = __builtin_shufflevector (x[k].v, x[k + 1].v, 2, 10, 3, 11, 6, 14, 7, 15);
        }
#pragma GCC unroll 8
        for (int k = 0; k < 8; k += 4)
#pragma GCC unroll 8
            for (int h = 0; h < 2; ++h)
            {
                u[k + 2 * h] = __builtin_shufflevector (t[k + h], t[k + h + 2], 0, 1, 8, 9, 4, 5, 12, 13);
                u[k + 2 * h + 1] = __builtin_shufflevector (t[k + h], t[k + h + 2], 2, 3, 10, 11, 6, 7, 14, 15);
            }
#pragma GCC unroll 8
        for (int k = 0; k < 4; ++k)
        {
            x[k].v = __builtin_shufflevector (u[k], u[k + 4], 0, 1, 2, 3, 8, 9, 10, 11);
            x[k + 4].v = __builtin_shufflevector (u[k], u[k + 4], 4, 5, 6, 7, 12, 13, 14, 15);
        }
    }

    // One step of eight one-pole low-passes (fx::onePole lane by lane).
    static WideVector onePole (WideVector& state, WideVector x, WideVector c) noexcept
    {
        state = state + (x - state) * c;
        return state;
    }

    // fx::pade lane by lane for input already limited to -4 ... 4.
    static WideVector padeLimited (WideVector x) noexcept
    {
        const Vector x2 = x.v * x.v;
        return { x.v * (x2 + 27.0f) / (9.0f * x2 + 27.0f) };
    }
};

} // namespace durovar
#endif
