#pragma once

#include "effects/FilterLanes.h"

namespace durovar
{

// A run of four-lane values, one per sample, with the copies between four
// separate per-sample arrays and the lanes.
struct LaneRun
{
    alignas (16) float values[fx::kRunLength][4];

    FilterLanes at (int i) const noexcept { return FilterLanes::load (values[i]); }
    void set (int i, FilterLanes x) noexcept { x.store (values[i]); }

    // values[i][k] = in[k][i] for samples begin ... end - 1.
    void gather (const float* const in[4], int begin, int end) noexcept
    {
        int i = begin;
#if DUROVAR_FX_SSE2
        for (; i + 4 <= end; i += 4)
        {
            __m128 a = _mm_loadu_ps (in[0] + i), b = _mm_loadu_ps (in[1] + i);
            __m128 c = _mm_loadu_ps (in[2] + i), d = _mm_loadu_ps (in[3] + i);
            _MM_TRANSPOSE4_PS (a, b, c, d);
            _mm_store_ps (values[i], a);
            _mm_store_ps (values[i + 1], b);
            _mm_store_ps (values[i + 2], c);
            _mm_store_ps (values[i + 3], d);
        }
#endif
        for (; i < end; ++i)
            for (int k = 0; k < 4; ++k)
                values[i][k] = in[k][i];
    }

    // out[k][i] = values[i][k] for samples begin ... end - 1.
    void scatter (float* const out[4], int begin, int end) const noexcept
    {
        int i = begin;
#if DUROVAR_FX_SSE2
        for (; i + 4 <= end; i += 4)
        {
            __m128 a = _mm_load_ps (values[i]), b = _mm_load_ps (values[i + 1]);
            __m128 c = _mm_load_ps (values[i + 2]), d = _mm_load_ps (values[i + 3]);
            _MM_TRANSPOSE4_PS (a, b, c, d);
            _mm_storeu_ps (out[0] + i, a);
            _mm_storeu_ps (out[1] + i, b);
            _mm_storeu_ps (out[2] + i, c);
            _mm_storeu_ps (out[3] + i, d);
        }
#endif
        for (; i < end; ++i)
            for (int k = 0; k < 4; ++k)
                out[k][i] = values[i][k];
    }
};

} // namespace durovar
