#pragma once

#include <cmath>

#include "common/Clamp.h"
#include "common/MathConstants.h"

namespace durovar
{

// The LFO wave rules shared by the sources and the editor's shape previews:
// raw wave by shape, then bend (a power curve on the wave lifted to 0..1),
// then bias, clamped to -1..1.

// Shape indices of the LFO shape choice.
enum LfoShape : int
{
    lfoSine = 0,
    lfoTriangle = 1,
    lfoSaw = 2,
    lfoStepped = 3
};

// Raw wave at cycle position d (0..1) for shape 0..3 (anything else is Sine).
inline float lfoRawWave (int shape, float d) noexcept
{
    switch (shape)
    {
        case lfoTriangle: return 1.0f - 4.0f * std::fabs (d - 0.5f);
        case lfoSaw:      return 2.0f * d - 1.0f;
        case lfoStepped:  return std::sin (kTwoPi * std::floor (16.0f * d) / 16.0f); // 16 steps per cycle
        default:          return std::sin (kTwoPi * d);
    }
}

// Bend and bias derived from the 0..1 controls; worked out once per block.
struct LfoShaping
{
    int bendMode = 0;          // 0 none, 1 power, -1 inverted power
    float bendExponent = 1.0f;
    float biasOffset = 0.0f;   // (bias - 0.5) * 1.2

    static LfoShaping fromControls (float bend, float bias) noexcept
    {
        LfoShaping s;
        const float g = (clampTo (bend, 0.0f, 1.0f) - 0.5f) * 2.0f;
        s.bendMode = g > 0.001f ? 1 : (g < -0.001f ? -1 : 0);
        s.bendExponent = g > 0.0f ? 1.0f + 4.0f * g : 1.0f - 4.0f * g;
        s.biasOffset = (clampTo (bias, 0.0f, 1.0f) - 0.5f) * 1.2f;
        return s;
    }

    // Raw wave (-1..1) through bend and bias, clamped to -1..1.
    float apply (float raw) const noexcept
    {
        float h = clampTo (raw * 0.5f + 0.5f, 0.0f, 1.0f);
        if (bendMode > 0)
            h = std::pow (h, bendExponent);
        else if (bendMode < 0)
            h = 1.0f - std::pow (1.0f - h, bendExponent);
        return clampTo (2.0f * h - 1.0f + biasOffset, -1.0f, 1.0f);
    }
};

// The shaped (unsmoothed, full-depth) LFO value at cycle position x (any real
// number; its fractional part is used), shape clamped to 0..3, bend and bias
// 0..1. This is what the LFO produces before smoothing and depth.
float lfoShapedValue (int shape, double x, float bend, float bias) noexcept;

} // namespace durovar
