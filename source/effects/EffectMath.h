#pragma once

#include <cmath>

namespace durovar::fx
{

inline constexpr float kTwoPi = 6.28318530717958647692f;

// Limits x to lo ... hi; a NaN lands on lo.
inline float clampValue (float x, float lo, float hi) noexcept
{
    if (! (x >= lo)) return lo;
    return x > hi ? hi : x;
}

inline float clamp01 (float x) noexcept { return clampValue (x, 0.0f, 1.0f); }

// Fractional part, x - floor(x).
inline float fractionalPart (float x) noexcept
{
    if (x >= 0.0f && x < 8388608.0f)
        return x - static_cast<float> (static_cast<int> (x));
    return x - std::floor (x);
}

// Parabolic sine used by every effect LFO.
inline float fastSin (float phase) noexcept
{
    const float x = 2.0f * fractionalPart (phase) - 1.0f;
    const float y = 4.0f * x * (1.0f - std::fabs (x));
    return y + 0.225f * (y * std::fabs (y) - y);
}

// Rational soft saturator; input limited to +-4, output within +-1.
inline float pade (float x) noexcept
{
    x = x < -4.0f ? -4.0f : (x > 4.0f ? 4.0f : x);
    const float x2 = x * x;
    return x * (x2 + 27.0f) / (9.0f * x2 + 27.0f);
}

// One-pole coefficient for a corner frequency: 1 - exp(-2 pi f / rate), with
// f at least 1 Hz and at most 0.45 of the rate, limited to 0.000001 ... 1.
inline float cornerCoefficient (float hz, double sampleRate) noexcept
{
    const float rate = static_cast<float> (sampleRate);
    float f = hz >= 1.0f ? hz : 1.0f;
    if (f > 0.45f * rate) f = 0.45f * rate;
    const float c = 1.0f - std::exp (-kTwoPi * f / rate);
    return clampValue (c, 0.000001f, 1.0f);
}

// One-pole smoothing coefficient for a time constant in seconds.
inline float smoothingCoefficient (float seconds, double sampleRate) noexcept
{
    return 1.0f - std::exp (-1.0f / (seconds * static_cast<float> (sampleRate)));
}

// Output limiter: transparent up to 0.98, then an exponential knee that never
// exceeds 1.2 in magnitude. Non-finite input gives 0.
inline float limitOutput (float y) noexcept
{
    if (! std::isfinite (y)) return 0.0f;
    const float a = std::fabs (y);
    if (a <= 0.98f) return y;
    const float shaped = 0.98f + 0.22f * (1.0f - std::exp (-4.0f * (a - 0.98f)));
    return y < 0.0f ? -shaped : shaped;
}

// Advances a 0 ... 1 phase by an increment below 1.
inline void advancePhase (float& phase, float increment) noexcept
{
    phase += increment;
    if (phase >= 1.0f) phase -= 1.0f;
}

} // namespace durovar::fx
