#pragma once

// The circle constants every layer uses, as single-precision values.

namespace durovar
{

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kTwoPi = 6.28318530717958647692f;
inline constexpr float kHalfPi = 1.57079632679489661923f;

} // namespace durovar
