#pragma once

// Limiting to 0..1. Two rules exist because their users need different
// answers for infinities, and changing either would change the sound:
//  - clamp01: any non-finite input gives 0, so bad modulation never poisons
//    the voice (+inf counts as bad, not as "all the way up").
//  - clamp01Saturating: NaN gives 0, but infinities go to their edge (+inf
//    gives 1); the effects and the output stages have always limited this way.
// Both keep every finite input bit for bit, -0 included.

#include <cmath>

namespace durovar
{

/** x limited to 0..1; NaN or infinity gives 0. */
inline float clamp01 (float x) noexcept
{
    if (! std::isfinite (x))
        return 0.0f;
    return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
}

/** x limited to 0..1; NaN gives 0, infinities go to their edge. */
inline float clamp01Saturating (float x) noexcept
{
    if (! (x >= 0.0f))
        return 0.0f;
    return x > 1.0f ? 1.0f : x;
}

} // namespace durovar
