#pragma once

// Limiting to a range. clampTo(v, lo, hi) sends NaN to lo and infinities to
// their edge; it is the one general limit of the sound code.
//
// Limiting to 0..1. Two rules exist because their users need different
// answers for infinities, and changing either would change the sound:
//  - clamp01: any non-finite input gives 0, so bad modulation never poisons
//    the voice (+inf counts as bad, not as "all the way up").
//  - clamp01Saturating: NaN gives 0, but infinities go to their edge (+inf
//    gives 1); the effects and the output stages have always limited this way.
// Both keep every finite input bit for bit, -0 included.

#include "common/FloatBits.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace durovar
{

/** v limited to lo..hi; NaN lands on lo, infinities on their edge. */
template <typename T>
constexpr T clampTo (T v, T lo, T hi) noexcept
{
    if (! (v >= lo))
        return lo;
    return v > hi ? hi : v;
}

/** x itself when finite, else 0. (A mask on the bits: a vectorised loop
    spends two instructions on it, where a test and a branch cost seven.) */
inline float zeroUnlessFinite (float x) noexcept
{
    const std::uint32_t keep = 0u - static_cast<std::uint32_t> (std::fabs (x) <= std::numeric_limits<float>::max());
    return floatFromBits (floatBits (x) & keep);
}

/** x limited to 0..1; NaN or infinity gives 0. */
inline float clamp01 (float x) noexcept
{
    const float finite = zeroUnlessFinite (x);
    const float belowOne = 1.0f < finite ? 1.0f : finite;
    return finite < 0.0f ? 0.0f : belowOne;
}

/** x limited to 0..1; NaN gives 0, infinities go to their edge. */
inline float clamp01Saturating (float x) noexcept
{
    return clampTo (x, 0.0f, 1.0f);
}

} // namespace durovar
