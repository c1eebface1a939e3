// Sixteen-lane kernels; this file alone is compiled for AVX-512F, and is only
// called after a run-time check of the processor and the system.

#include "engine/VectorMathKernels.h"

#if defined(__AVX512F__)
 #include <immintrin.h>
 #include <sleef.h>
 #include "engine/VectorMathLanes.h"

namespace durovar::vectormath
{
namespace
{
    struct Avx512
    {
        using V = __m512;
        using Curve = decltype (&Sleef_tanhf16_u35avx512f); // (SLEEF's curves all have this type)
        static constexpr int kLanes = 16;
        static constexpr const char* kName = "avx512";
        static V load (const float* p) noexcept { return _mm512_load_ps (p); }
        static V loadu (const float* p) noexcept { return _mm512_loadu_ps (p); }
        static void store (float* p, V v) noexcept { _mm512_store_ps (p, v); }
        static void storeu (float* p, V v) noexcept { _mm512_storeu_ps (p, v); }
        static V set1 (float x) noexcept { return _mm512_set1_ps (x); }
        static constexpr Curve tanh = Sleef_tanhf16_u35avx512f;
        static constexpr Curve sin = Sleef_sinf16_u35avx512f;
        static Sleef___m512_2 sinCos (V v) noexcept { return Sleef_sincosf16_u35avx512f (v); }
        static constexpr Curve exp = Sleef_expf16_u10avx512f;
        static constexpr Curve exp2 = Sleef_exp2f16_u35avx512f;
        static constexpr Curve tan = Sleef_tanf16_u35avx512f;
        static V pow (V v, V e) noexcept { return Sleef_powf16_u10avx512f (v, e); }
    };
} // namespace

const Kernels* avx512Kernels() noexcept { return &LaneKernels<Avx512>::kernels; }

} // namespace durovar::vectormath

#else

namespace durovar::vectormath
{
const Kernels* avx512Kernels() noexcept { return nullptr; }
} // namespace durovar::vectormath

#endif
