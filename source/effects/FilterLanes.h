#pragma once

#include "effects/EffectMath.h"

namespace durovar
{

// Four filter values side by side, one per vector lane. Every operation acts
// lane by lane with the same single-precision step as the scalar code (no
// fused multiply-add, no reordering), so four filters run in lanes give
// bit-identical results to four scalar filters.
struct FilterLanes
{
#if DUROVAR_FX_SSE2
    __m128 v;

    static FilterLanes of (float a, float b, float c, float d) noexcept { return { _mm_setr_ps (a, b, c, d) }; }
    static FilterLanes load (const float* p) noexcept { return { _mm_load_ps (p) }; }
    void store (float* p) const noexcept { _mm_store_ps (p, v); }

    friend FilterLanes operator+ (FilterLanes a, FilterLanes b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
    friend FilterLanes operator- (FilterLanes a, FilterLanes b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
    friend FilterLanes operator* (FilterLanes a, FilterLanes b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }

    // Lanes 0, 1 of a, then lanes 0, 1 of b.
    static FilterLanes lowHalves (FilterLanes a, FilterLanes b) noexcept { return { _mm_movelh_ps (a.v, b.v) }; }
    // Lanes 0, 1 of a, then lanes 2, 3 of b.
    static FilterLanes firstTwoThenLastTwo (FilterLanes a, FilterLanes b) noexcept
    {
        return { _mm_shuffle_ps (a.v, b.v, _MM_SHUFFLE (3, 2, 1, 0)) };
    }
#else
    float v[4];

    static FilterLanes of (float a, float b, float c, float d) noexcept { return { { a, b, c, d } }; }
    static FilterLanes load (const float* p) noexcept { return { { p[0], p[1], p[2], p[3] } }; }
    void store (float* p) const noexcept { for (int k = 0; k < 4; ++k) p[k] = v[k]; }

    friend FilterLanes operator+ (FilterLanes a, FilterLanes b) noexcept { return of (a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3]); }
    friend FilterLanes operator- (FilterLanes a, FilterLanes b) noexcept { return of (a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2], a.v[3] - b.v[3]); }
    friend FilterLanes operator* (FilterLanes a, FilterLanes b) noexcept { return of (a.v[0] * b.v[0], a.v[1] * b.v[1], a.v[2] * b.v[2], a.v[3] * b.v[3]); }

    static FilterLanes lowHalves (FilterLanes a, FilterLanes b) noexcept { return of (a.v[0], a.v[1], b.v[0], b.v[1]); }
    static FilterLanes firstTwoThenLastTwo (FilterLanes a, FilterLanes b) noexcept { return of (a.v[0], a.v[1], b.v[2], b.v[3]); }
#endif

    static FilterLanes all (float x) noexcept { return of (x, x, x, x); }

    float lane (int k) const noexcept
    {
        alignas (16) float x[4];
        store (x);
        return x[k];
    }

    // One step of four one-pole low-passes (fx::onePole lane by lane).
    static FilterLanes onePole (FilterLanes& state, FilterLanes x, FilterLanes c) noexcept
    {
        state = state + (x - state) * c;
        return state;
    }
};

} // namespace durovar
