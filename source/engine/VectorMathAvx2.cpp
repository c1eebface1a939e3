// Eight-lane kernels; this file alone is compiled for AVX2 and FMA, and is
// only called after a run-time check of the processor.

#include "engine/VectorMathKernels.h"

#if defined(__AVX2__) && defined(__FMA__)
 #include <immintrin.h>
 #include <sleef.h>

namespace durovar::vectormath
{

namespace
{
    // Runs f over x eight at a time; the last partial group through a padded copy.
    template <typename VectorFunction>
    inline void mapInPlace (float* x, int count, VectorFunction f) noexcept
    {
        int i = 0;
        for (; i + 8 <= count; i += 8)
            _mm256_storeu_ps (x + i, f (_mm256_loadu_ps (x + i)));
        if (i < count)
        {
            alignas (32) float rest[8] = {};
            for (int k = 0; i + k < count; ++k)
                rest[k] = x[i + k];
            _mm256_store_ps (rest, f (_mm256_load_ps (rest)));
            for (int k = 0; i + k < count; ++k)
                x[i + k] = rest[k];
        }
    }

    void tanhKernel (float* x, int n) noexcept { mapInPlace (x, n, [] (__m256 v) { return Sleef_tanhf8_u35avx2 (v); }); }
    void sinKernel (float* x, int n) noexcept { mapInPlace (x, n, [] (__m256 v) { return Sleef_sinf8_u35avx2 (v); }); }
    void expKernel (float* x, int n) noexcept { mapInPlace (x, n, [] (__m256 v) { return Sleef_expf8_u10avx2 (v); }); }
    void exp2Kernel (float* x, int n) noexcept { mapInPlace (x, n, [] (__m256 v) { return Sleef_exp2f8_u35avx2 (v); }); }
    void tanKernel (float* x, int n) noexcept { mapInPlace (x, n, [] (__m256 v) { return Sleef_tanf8_u35avx2 (v); }); }

    void powKernel (float* x, float exponent, int n) noexcept
    {
        const __m256 e = _mm256_set1_ps (exponent);
        mapInPlace (x, n, [e] (__m256 v) { return Sleef_powf8_u10avx2 (v, e); });
    }

    void sinCosKernel (const float* x, float* s, float* c, int n) noexcept
    {
        int i = 0;
        for (; i + 8 <= n; i += 8)
        {
            const auto sc = Sleef_sincosf8_u35avx2 (_mm256_loadu_ps (x + i));
            _mm256_storeu_ps (s + i, sc.x);
            _mm256_storeu_ps (c + i, sc.y);
        }
        if (i < n)
        {
            alignas (32) float rest[8] = {}, rs[8], rc[8];
            for (int k = 0; i + k < n; ++k)
                rest[k] = x[i + k];
            const auto sc = Sleef_sincosf8_u35avx2 (_mm256_load_ps (rest));
            _mm256_store_ps (rs, sc.x);
            _mm256_store_ps (rc, sc.y);
            for (int k = 0; i + k < n; ++k)
            {
                s[i + k] = rs[k];
                c[i + k] = rc[k];
            }
        }
    }

    constexpr Kernels kAvx2 { tanhKernel, sinKernel, sinCosKernel, expKernel, exp2Kernel, powKernel, tanKernel };
} // namespace

const Kernels* avx2Kernels() noexcept { return &kAvx2; }

} // namespace durovar::vectormath

#else

namespace durovar::vectormath
{
const Kernels* avx2Kernels() noexcept { return nullptr; }
} // namespace durovar::vectormath

#endif
