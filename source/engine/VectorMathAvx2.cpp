// Eight-lane kernels; this file alone is compiled for AVX2 and FMA, and is
// only called after a run-time check of the processor.

#include "engine/VectorMathKernels.h"

#if defined(__AVX2__) && (defined(__FMA__) || defined(_MSC_VER)) // MSVC has no __FMA__; /arch:AVX2 implies it
 #include <immintrin.h>
 #include <sleef.h>
 #include "engine/VectorMathLanes.h"

namespace durovar::vectormath
{
namespace
{
    struct Avx2
    {
        using V = __m256;
        using Curve = decltype (&Sleef_tanhf8_u35avx2); // (SLEEF's curves all have this type)
        static constexpr int kLanes = 8;
        static constexpr const char* kName = "avx2";
        static V load (const float* p) noexcept { return _mm256_load_ps (p); }
        static V loadu (const float* p) noexcept { return _mm256_loadu_ps (p); }
        static void store (float* p, V v) noexcept { _mm256_store_ps (p, v); }
        static void storeu (float* p, V v) noexcept { _mm256_storeu_ps (p, v); }
        static V set1 (float x) noexcept { return _mm256_set1_ps (x); }
        static constexpr Curve tanh = Sleef_tanhf8_u35avx2;
        static constexpr Curve sin = Sleef_sinf8_u35avx2;
        static Sleef___m256_2 sinCos (V v) noexcept { return Sleef_sincosf8_u35avx2 (v); }
        static constexpr Curve exp = Sleef_expf8_u10avx2;
        static constexpr Curve exp2 = Sleef_exp2f8_u35avx2;
        static constexpr Curve tan = Sleef_tanf8_u35avx2;
        static V pow (V v, V e) noexcept { return Sleef_powf8_u10avx2 (v, e); }
    };
} // namespace

const Kernels* avx2Kernels() noexcept { return &LaneKernels<Avx2>::kernels; }

} // namespace durovar::vectormath

#else

namespace durovar::vectormath
{
const Kernels* avx2Kernels() noexcept { return nullptr; }
} // namespace durovar::vectormath

#endif
