// The batch math kernels: every value close to the library function, every
// batch length (tails included), and a value's result independent of where it
// sits in a batch, which keeps renders independent of the host's block size.

#include "engine/VectorMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

using namespace durovar;

namespace
{
// One entry per kernel under test: its in-place batch function, the scalar library function it is
// checked against, and the argument range and tolerance to try.
struct Kernel
{
    const char* name;
    std::function<void (float*, int)> batch;
    std::function<float (float)> reference;
    float lo, hi;       // argument range tried
    float tolerance;    // relative, against max (|reference|, 1)
};

std::vector<Kernel> kernels()
{
    return {
        { "tanh", tanhInPlace, [] (float x) { return std::tanh (x); }, -12.0f, 12.0f, 2.0e-6f },
        { "sin", sinInPlace, [] (float x) { return std::sin (x); }, -40.0f, 40.0f, 2.0e-6f },
        { "exp", expInPlace, [] (float x) { return std::exp (x); }, -110.0f, 20.0f, 2.0e-6f },
        { "exp2", exp2InPlace, [] (float x) { return std::exp2 (x); }, -20.0f, 20.0f, 2.0e-6f },
        { "tan", tanInPlace, [] (float x) { return std::tan (x); }, 0.0f, 1.5f, 2.0e-6f },
        { "pow 1.37", [] (float* x, int n) { powInPlace (x, 1.37f, n); }, [] (float x) { return std::pow (x, 1.37f); },
          0.0f, 1.0f, 2.0e-6f },
    };
}

// Places n arguments on a grid of 1000 evenly spaced points over [lo, hi], with index and seed
// picking the point; i = 1 and seed 0 give 7919 % 1000 = 919, so lo + (hi - lo) * 919 / 999.
std::vector<float> arguments (const Kernel& k, int n, int seed)
{
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = k.lo + (k.hi - k.lo) * (float) ((i * 7919 + seed * 104729) % 1000) / 999.0f;
    return x;
}
} // namespace

TEST (VectorMath, EveryBatchLengthMatchesTheLibraryFunction)
{
    for (const auto& k : kernels())
        for (int n = 0; n <= 41; ++n)
        {
            // Seeding with the length gives each batch length its own mix of arguments, and n = 0
            // checks an empty batch.
            auto x = arguments (k, n, n);
            // The inputs are copied because the kernel overwrites x in place.
            const auto in = x;
            k.batch (x.data(), n);
            for (int i = 0; i < n; ++i)
            {
                const float want = k.reference (in[(size_t) i]);
                // The bound is relative but floored at 1, so a result near zero, such as tanh of
                // 0, may differ by 2e-6 absolutely.
                ASSERT_NEAR (x[(size_t) i], want, k.tolerance * std::max (std::fabs (want), 1.0f))
                    << k.name << " of " << in[(size_t) i] << " in a batch of " << n;
            }
        }
}

TEST (VectorMath, AValueGivesTheSameBitsWhereverItSits)
{
    for (const auto& k : kernels())
    {
        const auto values = arguments (k, 23, 5);
        for (const float v : values)
        {
            float alone = v;
            k.batch (&alone, 1);
            // Each value is planted at positions 0, 5, 10 and so on within batches of 3 to 64, so
            // it is checked both in short tails and deep inside long batches.
            for (const int n : { 3, 8, 17, 64 })
                for (int at = 0; at < n; at += 5)
                {
                    // Seed 11 fills the neighbours with values other than v.
                    auto x = arguments (k, n, 11);
                    x[(size_t) at] = v;
                    k.batch (x.data(), n);
                    // memcmp compares bit patterns, so +0 against -0 counts as a difference where
                    // == would not.
                    ASSERT_EQ (std::memcmp (&x[(size_t) at], &alone, sizeof (float)), 0)
                        << k.name << " of " << v << " at " << at << " of " << n;
                }
        }
    }
}

TEST (VectorMath, SineAndCosineTogether)
{
    std::vector<float> x (37), s (37), c (37);
    // 37 points from -6 to 5.88 in steps of 0.33.
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = -6.0f + 0.33f * (float) i;
    sinCos (x.data(), s.data(), c.data(), (int) x.size());
    for (size_t i = 0; i < x.size(); ++i)
    {
        EXPECT_NEAR (s[i], std::sin (x[i]), 2.0e-6f);
        EXPECT_NEAR (c[i], std::cos (x[i]), 2.0e-6f);
    }
}

TEST (VectorMath, SingleValuesUseTheBatchCurve)
{
    for (const float x : { -3.0f, 0.0f, 0.7f, 5.5f })
    {
        // Scaling by 0.2 keeps tan arguments within -0.6 to 1.1, below its pole, and fabs gives
        // pow a non-negative base.
        float t = x * 0.2f, e = x, p = std::fabs (x);
        tanInPlace (&t, 1);
        exp2InPlace (&e, 1);
        powInPlace (&p, 0.8f, 1);
        // Exact equality: the scalar form must give the batch kernel's very bits.
        EXPECT_EQ (tanOf (x * 0.2f), t);
        EXPECT_EQ (exp2Of (x), e);
        EXPECT_EQ (powOf (std::fabs (x), 0.8f), p);
    }
}
