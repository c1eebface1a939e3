#include "engine/VectorMath.h"
#include "engine/VectorMathKernels.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #include <sleef.h>
 #define DUROVAR_VECTOR_MATH 1
#endif

#if defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
 #include <immintrin.h>
 #include <intrin.h>
#endif

namespace durovar
{

namespace vectormath
{
namespace
{
#if DUROVAR_VECTOR_MATH
    // Runs f over x four at a time; the last partial group through a padded copy.
    template <typename VectorFunction>
    inline void mapInPlace (float* x, int count, VectorFunction f) noexcept
    {
        int i = 0;
        for (; i + 4 <= count; i += 4)
            _mm_storeu_ps (x + i, f (_mm_loadu_ps (x + i)));
        if (i < count)
        {
            alignas (16) float rest[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
            for (int k = 0; i + k < count; ++k)
                rest[k] = x[i + k];
            _mm_store_ps (rest, f (_mm_load_ps (rest)));
            for (int k = 0; i + k < count; ++k)
                x[i + k] = rest[k];
        }
    }

    void tanhKernel (float* x, int n) noexcept { mapInPlace (x, n, [] (__m128 v) { return Sleef_tanhf4_u35 (v); }); }
    void sinKernel (float* x, int n) noexcept { mapInPlace (x, n, [] (__m128 v) { return Sleef_sinf4_u35 (v); }); }
    void expKernel (float* x, int n) noexcept { mapInPlace (x, n, [] (__m128 v) { return Sleef_expf4_u10 (v); }); }
    void exp2Kernel (float* x, int n) noexcept { mapInPlace (x, n, [] (__m128 v) { return Sleef_exp2f4_u35 (v); }); }
    void tanKernel (float* x, int n) noexcept { mapInPlace (x, n, [] (__m128 v) { return Sleef_tanf4_u35 (v); }); }

    void powKernel (float* x, float exponent, int n) noexcept
    {
        const __m128 e = _mm_set1_ps (exponent);
        mapInPlace (x, n, [e] (__m128 v) { return Sleef_powf4_u10 (v, e); });
    }

    void sinCosKernel (const float* x, float* s, float* c, int n) noexcept
    {
        int i = 0;
        for (; i + 4 <= n; i += 4)
        {
            const auto sc = Sleef_sincosf4_u35 (_mm_loadu_ps (x + i));
            _mm_storeu_ps (s + i, sc.x);
            _mm_storeu_ps (c + i, sc.y);
        }
        if (i < n)
        {
            alignas (16) float rest[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
            alignas (16) float rs[4], rc[4];
            for (int k = 0; i + k < n; ++k)
                rest[k] = x[i + k];
            const auto sc = Sleef_sincosf4_u35 (_mm_load_ps (rest));
            _mm_store_ps (rs, sc.x);
            _mm_store_ps (rc, sc.y);
            for (int k = 0; i + k < n; ++k)
            {
                s[i + k] = rs[k];
                c[i + k] = rc[k];
            }
        }
    }
#else
    template <typename ScalarFunction>
    inline void mapInPlace (float* x, int count, ScalarFunction f) noexcept
    {
        for (int i = 0; i < count; ++i)
            x[i] = f (x[i]);
    }

    void tanhKernel (float* x, int n) noexcept { mapInPlace (x, n, [] (float v) { return std::tanh (v); }); }
    void sinKernel (float* x, int n) noexcept { mapInPlace (x, n, [] (float v) { return std::sin (v); }); }
    void expKernel (float* x, int n) noexcept { mapInPlace (x, n, [] (float v) { return std::exp (v); }); }
    void exp2Kernel (float* x, int n) noexcept { mapInPlace (x, n, [] (float v) { return std::exp2 (v); }); }
    void tanKernel (float* x, int n) noexcept { mapInPlace (x, n, [] (float v) { return std::tan (v); }); }

    void powKernel (float* x, float exponent, int n) noexcept
    {
        mapInPlace (x, n, [exponent] (float v) { return std::pow (v, exponent); });
    }

    void sinCosKernel (const float* x, float* s, float* c, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            s[i] = std::sin (x[i]);
            c[i] = std::cos (x[i]);
        }
    }
#endif

    constexpr Kernels kPortable { tanhKernel, sinKernel, sinCosKernel, expKernel, exp2Kernel, powKernel, tanKernel };

    bool processorHasAvx2() noexcept
    {
#if defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
        int info[4] {};
        __cpuid (info, 1);
        const bool fma = (info[2] & (1 << 12)) != 0;
        const bool osSavesAvx = (info[2] & (1 << 27)) != 0 && (info[2] & (1 << 28)) != 0
                             && (_xgetbv (0) & 0x6) == 0x6;
        __cpuidex (info, 7, 0);
        const bool avx2 = (info[1] & (1 << 5)) != 0;
        return fma && osSavesAvx && avx2;
#elif (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
        return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
#else
        return false;
#endif
    }

    // AVX2 when the processor has it, unless DUROVAR_VECTOR_MATH=portable asks
    // for the four-lane kernels (the tests run both).
    const Kernels& pickKernels() noexcept
    {
        const char* choice = std::getenv ("DUROVAR_VECTOR_MATH");
        const bool portable = choice != nullptr && std::strcmp (choice, "portable") == 0;
        if (! portable && processorHasAvx2())
            if (const auto* avx2 = avx2Kernels())
                return *avx2;
        return kPortable;
    }

    // Chosen once, before any audio runs (at load time).
    const Kernels& active = pickKernels();
} // namespace
} // namespace vectormath

void tanhInPlace (float* x, int count) noexcept { vectormath::active.tanh (x, count); }
void sinInPlace (float* x, int count) noexcept { vectormath::active.sin (x, count); }
void sinCos (const float* x, float* s, float* c, int count) noexcept { vectormath::active.sinCos (x, s, c, count); }
void expInPlace (float* x, int count) noexcept { vectormath::active.exp (x, count); }
void exp2InPlace (float* x, int count) noexcept { vectormath::active.exp2 (x, count); }
void powInPlace (float* x, float exponent, int count) noexcept { vectormath::active.pow (x, exponent, count); }
void tanInPlace (float* x, int count) noexcept { vectormath::active.tan (x, count); }

float tanOf (float x) noexcept
{
    tanInPlace (&x, 1);
    return x;
}

float exp2Of (float x) noexcept
{
    exp2InPlace (&x, 1);
    return x;
}

float powOf (float x, float exponent) noexcept
{
    powInPlace (&x, exponent, 1);
    return x;
}

} // namespace durovar
