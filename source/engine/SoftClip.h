#pragma once

#include <cmath>

namespace durovar
{

// The engine's saturator: tanh(k·x) / tanh(k) with k = 8·max(amount, 0) + 1.
inline float softClip (float x, float amount) noexcept
{
    const float k = 8.0f * (amount > 0.0f ? amount : 0.0f) + 1.0f;
    const float n = std::tanh (k);
    return n > 0.000001f ? std::tanh (k * x) / n : x;
}

// Same curve with the drive and normaliser already computed (k, tanh(k)), for
// callers whose amount is constant over a block. Gives exactly softClip's result.
struct SoftClipper
{
    float k = 1.0f;
    float n = std::tanh (1.0f);

    void setAmount (float amount) noexcept
    {
        k = 8.0f * (amount > 0.0f ? amount : 0.0f) + 1.0f;
        n = std::tanh (k);
    }

    float operator() (float x) const noexcept
    {
        return n > 0.000001f ? std::tanh (k * x) / n : x;
    }
};

} // namespace durovar
