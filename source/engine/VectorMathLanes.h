#pragma once

// The batch kernels written once over a lane type. Included only by the
// kernel files, each built for its own instruction set; everything here has
// internal linkage, so no file ever runs another's instructions.
//
// Ops provides: V (the register type), kLanes, load/store (aligned),
// loadu/storeu, set1, the SLEEF curves tanh, sin, exp, exp2 and tan (function
// pointers of type Curve) and the SLEEF calls sinCos and pow.

#include "engine/VectorMathKernels.h"

namespace durovar::vectormath
{
namespace
{
    template <typename Ops>
    struct LaneKernels
    {
        using V = typename Ops::V;
        static constexpr int kLanes = Ops::kLanes;

        // Runs f over x a register at a time; the last partial group through a padded copy.
        template <typename Function>
        static void map (float* x, int count, Function f) noexcept
        {
            int i = 0;
            for (; i + kLanes <= count; i += kLanes)
                Ops::storeu (x + i, f (Ops::loadu (x + i)));
            if (i < count)
            {
                alignas (64) float rest[kLanes] = {};
                for (int k = 0; i + k < count; ++k)
                    rest[k] = x[i + k];
                Ops::store (rest, f (Ops::load (rest)));
                for (int k = 0; i + k < count; ++k)
                    x[i + k] = rest[k];
            }
        }

        // One curve over x (map through a function pointer): out of line and
        // never specialised for a curve, so that the curves a block runs share
        // the one copy of its loop.
        using Curve = typename Ops::Curve;
#if defined(__GNUC__)
        __attribute__ ((noinline, noclone))
#endif
        static void mapCurve (float* x, int count, Curve curve) noexcept
        {
            map (x, count, curve);
        }

        static void tanh (float* x, int n) noexcept { mapCurve (x, n, Ops::tanh); }
        static void sin (float* x, int n) noexcept { mapCurve (x, n, Ops::sin); }
        static void exp (float* x, int n) noexcept { mapCurve (x, n, Ops::exp); }
        static void exp2 (float* x, int n) noexcept { mapCurve (x, n, Ops::exp2); }
        static void tan (float* x, int n) noexcept { mapCurve (x, n, Ops::tan); }

        static void pow (float* x, float exponent, int n) noexcept
        {
            const V e = Ops::set1 (exponent);
            map (x, n, [e] (V v) { return Ops::pow (v, e); });
        }

        static void sinCos (const float* x, float* s, float* c, int n) noexcept
        {
            int i = 0;
            for (; i + kLanes <= n; i += kLanes)
            {
                const auto sc = Ops::sinCos (Ops::loadu (x + i));
                Ops::storeu (s + i, sc.x);
                Ops::storeu (c + i, sc.y);
            }
            if (i < n)
            {
                alignas (64) float rest[kLanes] = {}, rs[kLanes], rc[kLanes];
                for (int k = 0; i + k < n; ++k)
                    rest[k] = x[i + k];
                const auto sc = Ops::sinCos (Ops::load (rest));
                Ops::store (rs, sc.x);
                Ops::store (rc, sc.y);
                for (int k = 0; i + k < n; ++k)
                {
                    s[i + k] = rs[k];
                    c[i + k] = rc[k];
                }
            }
        }

        static constexpr Kernels kernels { tanh, sin, sinCos, exp, exp2, pow, tan, Ops::kName };
    };
} // namespace
} // namespace durovar::vectormath
