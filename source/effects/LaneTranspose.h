#pragma once

#include "effects/EffectMath.h"

namespace durovar::lanes
{

// Copies between separate per-sample arrays and rows of lanes: row i of a
// lane run starts at rows + i * stride (stride 4 or 8 floats, rows 16-byte
// aligned), and lanes first ... first + 3 (or first, first + 1) of each row
// hold the arrays' samples i. (Each copy takes its array pointers into locals
// first: the vector stores may alias anything, the pointers included, so
// pointers read through `in` or `out` would be read again for every group of samples.)

// rows[i][first + k] = in[k][i] for samples begin ... end - 1, k = 0 ... 3.
DUROVAR_FX_BUILT_IN void gatherFour (float* rows, int stride, int first, const float* const inputs[4], int begin, int end) noexcept
{
    const float* const in[4] = { inputs[0], inputs[1], inputs[2], inputs[3] };
    int i = begin;
#if DUROVAR_FX_SSE2
    for (; i + 4 <= end; i += 4)
    {
        __m128 a = _mm_loadu_ps (in[0] + i), b = _mm_loadu_ps (in[1] + i);
        __m128 c = _mm_loadu_ps (in[2] + i), d = _mm_loadu_ps (in[3] + i);
        _MM_TRANSPOSE4_PS (a, b, c, d);
        float* row = rows + i * stride + first;
        _mm_store_ps (row, a);
        _mm_store_ps (row + stride, b);
        _mm_store_ps (row + 2 * stride, c);
        _mm_store_ps (row + 3 * stride, d);
    }
#endif
    for (; i < end; ++i)
        for (int k = 0; k < 4; ++k)
            rows[i * stride + first + k] = in[k][i];
}

// out[k][i] = rows[i][first + k] for samples begin ... end - 1, k = 0 ... 3.
DUROVAR_FX_BUILT_IN void scatterFour (const float* rows, int stride, int first, float* const outputs[4], int begin, int end) noexcept
{
    float* const out[4] = { outputs[0], outputs[1], outputs[2], outputs[3] };
    int i = begin;
#if DUROVAR_FX_SSE2
    for (; i + 4 <= end; i += 4)
    {
        const float* row = rows + i * stride + first;
        __m128 a = _mm_load_ps (row), b = _mm_load_ps (row + stride);
        __m128 c = _mm_load_ps (row + 2 * stride), d = _mm_load_ps (row + 3 * stride);
        _MM_TRANSPOSE4_PS (a, b, c, d);
        _mm_storeu_ps (out[0] + i, a);
        _mm_storeu_ps (out[1] + i, b);
        _mm_storeu_ps (out[2] + i, c);
        _mm_storeu_ps (out[3] + i, d);
    }
#endif
    for (; i < end; ++i)
        for (int k = 0; k < 4; ++k)
            out[k][i] = rows[i * stride + first + k];
}

// rows[i][first + k] = in[k][i] for samples begin ... end - 1, k = 0, 1 (first even).
DUROVAR_FX_BUILT_IN void gatherTwo (float* rows, int stride, int first, const float* const inputs[2], int begin, int end) noexcept
{
    const float* const in[2] = { inputs[0], inputs[1] };
    int i = begin;
#if DUROVAR_FX_SSE2
    for (; i + 4 <= end; i += 4)
    {
        const __m128 a = _mm_loadu_ps (in[0] + i), b = _mm_loadu_ps (in[1] + i);
        const __m128 low = _mm_unpacklo_ps (a, b), high = _mm_unpackhi_ps (a, b);   // a0 b0 a1 b1, a2 b2 a3 b3
        float* row = rows + i * stride + first;
        _mm_storel_pi (reinterpret_cast<__m64*> (row), low);
        _mm_storeh_pi (reinterpret_cast<__m64*> (row + stride), low);
        _mm_storel_pi (reinterpret_cast<__m64*> (row + 2 * stride), high);
        _mm_storeh_pi (reinterpret_cast<__m64*> (row + 3 * stride), high);
    }
#endif
    for (; i < end; ++i)
        for (int k = 0; k < 2; ++k)
            rows[i * stride + first + k] = in[k][i];
}

// out[k][i] = rows[i][first + k] for samples begin ... end - 1, k = 0, 1 (first even).
DUROVAR_FX_BUILT_IN void scatterTwo (const float* rows, int stride, int first, float* const outputs[2], int begin, int end) noexcept
{
    float* const out[2] = { outputs[0], outputs[1] };
    int i = begin;
#if DUROVAR_FX_SSE2
    for (; i + 4 <= end; i += 4)
    {
        const float* row = rows + i * stride + first;
        const __m128 zero = _mm_setzero_ps();
        const __m128 low = _mm_loadh_pi (_mm_loadl_pi (zero, reinterpret_cast<const __m64*> (row)),
                                         reinterpret_cast<const __m64*> (row + stride));
        const __m128 high = _mm_loadh_pi (_mm_loadl_pi (zero, reinterpret_cast<const __m64*> (row + 2 * stride)),
                                          reinterpret_cast<const __m64*> (row + 3 * stride));
        _mm_storeu_ps (out[0] + i, _mm_shuffle_ps (low, high, _MM_SHUFFLE (2, 0, 2, 0)));
        _mm_storeu_ps (out[1] + i, _mm_shuffle_ps (low, high, _MM_SHUFFLE (3, 1, 3, 1)));
    }
#endif
    for (; i < end; ++i)
        for (int k = 0; k < 2; ++k)
            out[k][i] = rows[i * stride + first + k];
}

} // namespace durovar::lanes
