/*
 * Implements the batched math entry points by dispatching through one table of kernel function
 * pointers, chosen once during static initialisation. SSE2 builds always have the four-lane SLEEF
 * set. The AVX2 and AVX-512 sets, compiled in their own files, are taken only when the processor
 * and the operating system support them and the environment does not ask for less. Builds without
 * SSE2 fall back to loops over the std:: functions. The single-value helpers run one element
 * through the same active kernels a batch uses.
 */
#include "engine/VectorMath.h"
#include "engine/VectorMathKernels.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #include <sleef.h>
 #include "engine/VectorMathLanes.h"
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
    // Adapts the SSE2 intrinsics and the four-lane SLEEF routines to the operations LaneKernels
    // expects; tanh, sin, sinCos, exp2 and tan use the 3.5-ULP variants, while exp and pow use the
    // 1-ULP ones.
    struct Sse
    {
        using V = __m128;
        using Curve = decltype (&Sleef_tanhf4_u35); // (SLEEF's curves all have this type)
        static constexpr int kLanes = 4;
        static constexpr const char* kName = "portable";
        static V load (const float* p) noexcept { return _mm_load_ps (p); }
        static V loadu (const float* p) noexcept { return _mm_loadu_ps (p); }
        static void store (float* p, V v) noexcept { _mm_store_ps (p, v); }
        static void storeu (float* p, V v) noexcept { _mm_storeu_ps (p, v); }
        static V set1 (float x) noexcept { return _mm_set1_ps (x); }
        static constexpr Curve tanh = Sleef_tanhf4_u35;
        static constexpr Curve sin = Sleef_sinf4_u35;
        static Sleef___m128_2 sinCos (V v) noexcept { return Sleef_sincosf4_u35 (v); }
        static constexpr Curve exp = Sleef_expf4_u10;
        static constexpr Curve exp2 = Sleef_exp2f4_u35;
        static constexpr Curve tan = Sleef_tanf4_u35;
        static V pow (V v, V e) noexcept { return Sleef_powf4_u10 (v, e); }
    };

    // A reference to the template's static table, so the portable set is built by the same code as
    // the wider sets.
    const Kernels& kPortable = LaneKernels<Sse>::kernels;
#else
    // Fallback without SSE2: each value goes through the scalar std:: function in turn.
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

    // The field order must match Kernels: tanh, sin, sinCos, exp, exp2, pow, tan, then the name.
    constexpr Kernels kPortable { tanhKernel, sinKernel, sinCosKernel, expKernel, exp2Kernel, powKernel, tanKernel, "scalar" };
#endif

    // The wider sets need the processor's instructions and the system's
    // saving of their registers.
    struct Support
    {
        bool avx2 = false, avx512 = false;
    };

    // Detection is done only on x86 builds with MSVC or GCC/Clang; elsewhere both flags stay
    // false, and only the portable or scalar set is used.
    Support processorSupport() noexcept
    {
        Support s;
#if defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
        int info[4] {};
        __cpuid (info, 1);
        // AVX2 is accepted only with FMA, with the register state enabled in XCR0 and with its
        // leaf-7 feature bit. AVX-512 additionally needs further XCR0 state bits and its own
        // leaf-7 bit.
        const bool fma = (info[2] & (1 << 12)) != 0;
        const bool osxsave = (info[2] & (1 << 27)) != 0 && (info[2] & (1 << 28)) != 0;
        const unsigned long long xcr0 = osxsave ? _xgetbv (0) : 0;
        __cpuidex (info, 7, 0);
        s.avx2 = fma && (xcr0 & 0x6) == 0x6 && (info[1] & (1 << 5)) != 0;
        s.avx512 = s.avx2 && (xcr0 & 0xe6) == 0xe6 && (info[1] & (1 << 16)) != 0;
#elif (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
        // AVX2 also requires FMA here, because the eight-lane file is built for both.
        s.avx2 = __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
        s.avx512 = s.avx2 && __builtin_cpu_supports ("avx512f");
#endif
        return s;
    }

    // The widest set the processor has. DUROVAR_VECTOR_MATH=avx2 or =portable
    // asks for a narrower one (the tests run every set the machine can).
    const Kernels& pickKernels() noexcept
    {
        const char* choice = std::getenv ("DUROVAR_VECTOR_MATH");
        // Any other value, or none, allows the widest set. "portable" skips both wide sets, and
        // "avx2" skips only the sixteen-lane one.
        const bool portable = choice != nullptr && std::strcmp (choice, "portable") == 0;
        const bool upToAvx2 = choice != nullptr && std::strcmp (choice, "avx2") == 0;
        const auto support = processorSupport();
        if (! portable && ! upToAvx2 && support.avx512)
            if (const auto* k = avx512Kernels())
                return *k;
        if (! portable && support.avx2)
            if (const auto* k = avx2Kernels())
                return *k;
        return kPortable;
    }

    // Chosen once, before any audio runs (at load time).
    const Kernels& active = pickKernels();
} // namespace
} // namespace vectormath

// Each entry point calls through the active table; a count of 0 does nothing in both the lane and
// the scalar kernels.
void tanhInPlace (float* x, int count) noexcept { vectormath::active.tanh (x, count); }
void sinInPlace (float* x, int count) noexcept { vectormath::active.sin (x, count); }
void sinCos (const float* x, float* s, float* c, int count) noexcept { vectormath::active.sinCos (x, s, c, count); }
void expInPlace (float* x, int count) noexcept { vectormath::active.exp (x, count); }
void exp2InPlace (float* x, int count) noexcept { vectormath::active.exp2 (x, count); }
void powInPlace (float* x, float exponent, int count) noexcept { vectormath::active.pow (x, exponent, count); }
void tanInPlace (float* x, int count) noexcept { vectormath::active.tan (x, count); }

const char* vectorMathKernelName() noexcept { return vectormath::active.name; }

float tanOf (float x) noexcept
{
    // A single value goes through the lane kernels' padded tail path, the same vector routine a
    // batch uses.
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
