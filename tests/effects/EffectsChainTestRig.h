/*
 * Drives an EffectsChain, prepared at construction, through fixed-size blocks for tests. runBlock
 * fills both channel buffers from a signal function called with the running sample position and a
 * channel number. It then processes the buffers in place, advances the position and returns the
 * block's peak. Helpers feed silence or seeded noise, and two builders give all-effects and
 * reverb-only settings.
 */
#pragma once

#include "effects/EffectsChain.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace durovar::test
{

// Drives an EffectsChain block by block from a signal function.
struct ChainRig
{
    explicit ChainRig (double rate = 48000.0, int block = 256) : blockSize (block)
    {
        chain.prepare (rate, block);
        // Tests may lower blockSize later, but it must never exceed these buffer sizes.
        left.resize (static_cast<size_t> (block));
        right.resize (static_cast<size_t> (block));
    }

    // Deterministic white noise in -amplitude ... amplitude.
    float noise (float amplitude)
    {
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits, divided by 2^23, span [0, 2); subtracting 1 gives [-1, 1) before
        // scaling.
        return amplitude * (static_cast<float> (seed >> 8) / 8388608.0f - 1.0f);
    }

    // Runs one block; signal(sampleIndex) gives the input of both channels.
    // Returns the largest output magnitude.
    template <typename Signal>
    float runBlock (const EffectSettings& s, Signal&& signal, bool mono = false)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            // The signal is called for channel 0 and then channel 1 at each sample, so noise draws
            // alternate between left and right.
            left[(size_t) i] = signal (position + i, 0);
            right[(size_t) i] = signal (position + i, 1);
        }
        // In mono the right buffer is filled but never passed, and the peak ignores it.
        chain.process (left.data(), mono ? nullptr : right.data(), blockSize, s);
        position += blockSize;
        float peak = 0.0f;
        for (int i = 0; i < blockSize; ++i)
        {
            peak = std::fmax (peak, std::fabs (left[(size_t) i]));
            if (! mono) peak = std::fmax (peak, std::fabs (right[(size_t) i]));
        }
        return peak;
    }

    float runSilence (const EffectSettings& s)
    {
        return runBlock (s, [] (long, int) { return 0.0f; });
    }

    float runNoise (const EffectSettings& s, float amplitude)
    {
        // Each call advances the seed, so left and right get different noise.
        return runBlock (s, [this, amplitude] (long, int) { return noise (amplitude); });
    }

    EffectsChain chain;
    int blockSize;
    // Absolute sample index across blocks, passed to signal functions.
    long position = 0;
    std::uint32_t seed = 12345u;
    std::vector<float> left, right;
};

// Every effect switched on with strong settings.
inline EffectSettings everythingOn (int mode)
{
    EffectSettings s;
    s.chorus = s.upperWidthFx = s.dimension = s.delayEnabled = s.reverb = s.sparkleGlowEnabled = true;
    s.chorusMix = s.upperWidthFxMix = s.dimensionMix = s.reverbMix = s.sparkleMix = s.glowMix = 0.8f;
    s.chorusAmount = s.upperWidthFxAmount = s.dimensionAmount = s.reverbAmount = s.sparkleAmount = s.glowAmount = 0.9f;
    s.delayMix = 0.5f;
    s.delayFeedback = 0.6f;
    s.performanceMode = mode;
    return s;
}

inline EffectSettings onlyReverb (int mode)
{
    EffectSettings s;
    s.reverb = true;
    s.reverbMix = 0.8f;
    s.reverbAmount = 0.9f;
    s.performanceMode = mode;
    return s;
}

} // namespace durovar::test
