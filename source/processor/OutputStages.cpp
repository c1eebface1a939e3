#include "processor/OutputStages.h"

#include "engine/VectorMath.h"

#include <algorithm>
#include <cmath>

namespace durovar
{

namespace
{
constexpr float kTwoPi = 6.283185307179586f;

float clamp01 (float x) noexcept { return std::min (1.0f, std::max (0.0f, x)); }

float onePoleCoefficient (float frequency, double sampleRate) noexcept
{
    return 1.0f - std::exp (-kTwoPi * frequency / (float) std::max (sampleRate, 1000.0));
}
} // namespace

void ToneStage::process (float* const* channels, int numChannels, int numSamples, double sampleRate,
                         float dynamics, float density, float spread) noexcept
{
    const float d = std::pow (clamp01 (dynamics), 0.55f);
    const float w = std::pow (clamp01 (density), 0.62f);
    const float s = std::pow (clamp01 (spread), 0.62f);

    const float split = 72.0f + 72.0f * s + 46.0f * w;
    const float a = onePoleCoefficient (split, sampleRate);
    const float lowGain = 0.46f + 0.82f * w + 0.68f * s;
    const float highGain = std::clamp (0.92f + 0.12f * d - 0.3f * s + 0.06f * w, 0.46f, 1.18f);
    const float k = 1.0f + 3.4f * d;
    const float normaliser = 1.0f / std::tanh (k);
    const float mix = 0.04f + 0.42f * d;
    const float gain = std::clamp (0.74f + 0.12f * d + 0.16f * w + 0.1f * s, 0.54f, 1.18f);

    // The saturated copy tanh (k * in) depends on the input alone: it is
    // worked out a chunk at a time, four samples per call, before the filter loop.
    constexpr int kChunk = 64;
    float saturated[kChunk];

    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* x = channels[ch];
        float& lp = state[ch == 0 ? 0 : 1];
        for (int start = 0; start < numSamples; start += kChunk)
        {
            const int count = std::min (kChunk, numSamples - start);
            float* chunk = x + start;
            for (int i = 0; i < count; ++i)
                saturated[i] = k * chunk[i];
            tanhInPlace (saturated, count);

            for (int i = 0; i < count; ++i)
            {
                const float in = chunk[i];
                lp += (in - lp) * a;
                const float y = gain * ((in - lp) * highGain + lp * lowGain + (saturated[i] * normaliser - in) * mix);
                chunk[i] = std::clamp (y, -1.6f, 1.6f);
            }
        }
    }
}

float BassMonoStage::weightFor (float delayMix, float reverbMix, float chorusMix, float upperWidthMix, float dimensionMix) noexcept
{
    return std::clamp (0.86f + 0.12f * (delayMix + reverbMix) + 0.08f * (chorusMix + upperWidthMix + dimensionMix), 0.72f, 0.96f);
}

void BassMonoStage::process (const float* dryLeft, const float* dryRight, float* left, float* right, int numSamples,
                             double sampleRate, float w) noexcept
{
    const float a = onePoleCoefficient (145.0f, sampleRate);
    for (int i = 0; i < numSamples; ++i)
    {
        const float dL = dryLeft[i];
        const float dR = dryRight != nullptr ? dryRight[i] : dL;
        const float L = left[i];
        const float R = right != nullptr ? right[i] : L;
        dryMid += ((dL + dR) * 0.5f - dryMid) * a;
        wetLeft += (L - wetLeft) * a;
        wetRight += (R - wetRight) * a;
        const float shared = (wetLeft + wetRight) * 0.5f * (1.0f - w);
        left[i] = dryMid * w + (L - wetLeft) + shared;
        if (right != nullptr)
            right[i] = dryMid * w + (R - wetRight) + shared;
    }
}

bool blockHasRunaway (const float* const* channels, int numChannels, int numSamples) noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
        {
            const float x = channels[ch][i];
            if (! std::isfinite (x) || std::abs (x) > 8.0f)
                return true;
        }
    return false;
}

float nextOutputLevel (float previous, const float* const* channels, int numChannels, int numSamples) noexcept
{
    float peak = 0.0f;
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            peak = std::max (peak, std::abs (channels[ch][i]));
    const float v = std::clamp (2.4f * peak, 0.0f, 1.0f);
    return v > previous ? 0.35f * previous + 0.65f * v : 0.12f * v + 0.88f * previous;
}

} // namespace durovar
