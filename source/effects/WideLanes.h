#pragma once

#include "effects/FilterLanes.h"

#include <cstring>

// Where the hot functions get an AVX2 copy (see engine/VectorClones.h), eight
// lanes are one GCC vector: a single 256-bit register in that copy, two
// 128-bit halves in the baseline one. Elsewhere they are two FilterLanes.
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__) && defined(__linux__) && ! defined(__INTEL_COMPILER) \
    && DUROVAR_FX_SSE2
 #define DUROVAR_WIDE_VECTOR 1
#endif

namespace durovar
{

// Eight filter values side by side: two FilterLanes groups (the low half,
// lanes 0 ... 3, and the high half, lanes 4 ... 7) stepped together. Every
// lane does exactly the single-precision step of a FilterLanes lane, so the
// results are bit-identical to two four-lane groups.
struct WideLanes
{
#if DUROVAR_WIDE_VECTOR
    typedef float Vector __attribute__ ((vector_size (32)));
    typedef float Half __attribute__ ((vector_size (16)));
    Vector v;

    static WideLanes of (FilterLanes low, FilterLanes high) noexcept
    {
        const Half a = low.v, b = high.v;
        return { __builtin_shufflevector (a, b, 0, 1, 2, 3, 4, 5, 6, 7) };
    }
    static WideLanes load (const float* p) noexcept
    {
        WideLanes x;
        std::memcpy (&x.v, p, sizeof (x.v));
        return x;
    }
    void store (float* p) const noexcept { std::memcpy (p, &v, sizeof (v)); }
    FilterLanes low() const noexcept { return { __builtin_shufflevector (v, v, 0, 1, 2, 3) }; }
    FilterLanes high() const noexcept { return { __builtin_shufflevector (v, v, 4, 5, 6, 7) }; }

    friend WideLanes operator+ (WideLanes a, WideLanes b) noexcept { return { a.v + b.v }; }
    friend WideLanes operator- (WideLanes a, WideLanes b) noexcept { return { a.v - b.v }; }
    friend WideLanes operator* (WideLanes a, WideLanes b) noexcept { return { a.v * b.v }; }
#else
    FilterLanes lo, hi;

    static WideLanes of (FilterLanes low, FilterLanes high) noexcept { return { low, high }; }
    static WideLanes load (const float* p) noexcept { return { FilterLanes::load (p), FilterLanes::load (p + 4) }; }
    void store (float* p) const noexcept { lo.store (p), hi.store (p + 4); }
    FilterLanes low() const noexcept { return lo; }
    FilterLanes high() const noexcept { return hi; }

    friend WideLanes operator+ (WideLanes a, WideLanes b) noexcept { return { a.lo + b.lo, a.hi + b.hi }; }
    friend WideLanes operator- (WideLanes a, WideLanes b) noexcept { return { a.lo - b.lo, a.hi - b.hi }; }
    friend WideLanes operator* (WideLanes a, WideLanes b) noexcept { return { a.lo * b.lo, a.hi * b.hi }; }
#endif

    static WideLanes all (float x) noexcept { return of (FilterLanes::all (x), FilterLanes::all (x)); }

    float lane (int k) const noexcept { return k < 4 ? low().lane (k) : high().lane (k - 4); }

#if DUROVAR_WIDE_VECTOR
    // fx::pade lane by lane (a NaN becomes -4, as there).
    static WideLanes pade (WideLanes x) noexcept
    {
        const Vector low = Vector {} - 4.0f, high = Vector {} + 4.0f;
        Vector v = x.v > low ? x.v : low;
        v = v < high ? v : high;
        const Vector v2 = v * v;
        return { v * (v2 + 27.0f) / (9.0f * v2 + 27.0f) };
    }
#endif

    // One step of eight one-pole low-passes (fx::onePole lane by lane).
    static WideLanes onePole (WideLanes& state, WideLanes x, WideLanes c) noexcept
    {
        state = state + (x - state) * c;
        return state;
    }
};

} // namespace durovar
