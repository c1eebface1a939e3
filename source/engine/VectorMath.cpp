#include "engine/VectorMath.h"

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #include <sleef.h>
 #define DUROVAR_VECTOR_MATH 1
#endif

namespace durovar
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
#else
    template <typename ScalarFunction>
    inline void mapInPlace (float* x, int count, ScalarFunction f) noexcept
    {
        for (int i = 0; i < count; ++i)
            x[i] = f (x[i]);
    }
#endif
} // namespace

#if DUROVAR_VECTOR_MATH
void tanhInPlace (float* x, int count) noexcept { mapInPlace (x, count, [] (__m128 v) { return Sleef_tanhf4_u35 (v); }); }
void sinInPlace (float* x, int count) noexcept { mapInPlace (x, count, [] (__m128 v) { return Sleef_sinf4_u35 (v); }); }
void expInPlace (float* x, int count) noexcept { mapInPlace (x, count, [] (__m128 v) { return Sleef_expf4_u10 (v); }); }
void exp2InPlace (float* x, int count) noexcept { mapInPlace (x, count, [] (__m128 v) { return Sleef_exp2f4_u35 (v); }); }
void tanInPlace (float* x, int count) noexcept { mapInPlace (x, count, [] (__m128 v) { return Sleef_tanf4_u35 (v); }); }

void powInPlace (float* x, float exponent, int count) noexcept
{
    const __m128 e = _mm_set1_ps (exponent);
    mapInPlace (x, count, [e] (__m128 v) { return Sleef_powf4_u10 (v, e); });
}

void sinCos (const float* x, float* s, float* c, int count) noexcept
{
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const auto sc = Sleef_sincosf4_u35 (_mm_loadu_ps (x + i));
        _mm_storeu_ps (s + i, sc.x);
        _mm_storeu_ps (c + i, sc.y);
    }
    if (i < count)
    {
        alignas (16) float rest[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
        alignas (16) float rs[4], rc[4];
        for (int k = 0; i + k < count; ++k)
            rest[k] = x[i + k];
        const auto sc = Sleef_sincosf4_u35 (_mm_load_ps (rest));
        _mm_store_ps (rs, sc.x);
        _mm_store_ps (rc, sc.y);
        for (int k = 0; i + k < count; ++k)
        {
            s[i + k] = rs[k];
            c[i + k] = rc[k];
        }
    }
}
#else
void tanhInPlace (float* x, int count) noexcept { mapInPlace (x, count, [] (float v) { return std::tanh (v); }); }
void sinInPlace (float* x, int count) noexcept { mapInPlace (x, count, [] (float v) { return std::sin (v); }); }
void expInPlace (float* x, int count) noexcept { mapInPlace (x, count, [] (float v) { return std::exp (v); }); }
void exp2InPlace (float* x, int count) noexcept { mapInPlace (x, count, [] (float v) { return std::exp2 (v); }); }
void tanInPlace (float* x, int count) noexcept { mapInPlace (x, count, [] (float v) { return std::tan (v); }); }

void powInPlace (float* x, float exponent, int count) noexcept
{
    mapInPlace (x, count, [exponent] (float v) { return std::pow (v, exponent); });
}

void sinCos (const float* x, float* s, float* c, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        s[i] = std::sin (x[i]);
        c[i] = std::cos (x[i]);
    }
}
#endif

} // namespace durovar
