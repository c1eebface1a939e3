#pragma once

#include <cstdint>
#include <cstring>

namespace durovar
{
// A float's bits as an unsigned integer, and back (no conversion: the same
// 32 bits). Tests of "the same bits" and masks on a float go through these.
inline std::uint32_t floatBits (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

inline float floatFromBits (std::uint32_t bits) noexcept
{
    float x;
    std::memcpy (&x, &bits, sizeof x);
    return x;
}
} // namespace durovar
