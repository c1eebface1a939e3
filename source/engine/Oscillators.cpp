/*
 * Evaluates the core and sub oscillator waveforms over a block of phases. Each shape is built from
 * plain loops over the phases and the vector sin and tanh passes, using weights prepared once in
 * CoreWaveShape or SubWaveShape. Sine terms go into the caller's scratch array or into out itself
 * before a final loop combines them. Every case therefore writes all count outputs. The one-sample
 * coreWave and subWave are these same functions with a count of 1.
 */
#include "engine/Oscillators.h"

#include "common/VectorClones.h"
#include "engine/VectorMath.h"

namespace durovar
{

namespace
{
    // triangle gives +1 at phase 0, -1 at 0.5 and +1 at 1. saw runs from -1 at 0 to +1 at 1.
    inline float triangle (float p) noexcept { return 4.0f * std::fabs (p - 0.5f) - 1.0f; }
    inline float saw (float p) noexcept { return 2.0f * p - 1.0f; }

    // out[i] = sin (factor * p[i])
    void sinOfScaled (const float* __restrict p, float factor, float* __restrict out, int count) noexcept
    {
        // Scaled first, then sin is taken in place, so out must hold count floats. A factor of 2
        // pi gives one cycle per unit of phase.
        for (int i = 0; i < count; ++i)
            out[i] = factor * p[i];
        sinInPlace (out, count);
    }
} // namespace

// (Every array is distinct: __restrict spares the loops their overlap checks.)
DUROVAR_VECTOR_CLONES void coreWaveBlock (const float* __restrict p, const float* __restrict sinTwoPiP, float* __restrict out,
                                          float* __restrict scratch, int count, const CoreWaveShape& c) noexcept
{
    // The sine is produced only by the cases that use it. A caller's ready sin (2 pi p) is reused;
    // otherwise it is computed into scratch. Each case calls this at most once.
    const auto sine = [&]() -> const float*
    {
        if (sinTwoPiP != nullptr)
            return sinTwoPiP;
        sinOfScaled (p, kTwoPi, scratch, count);
        return scratch;
    };

    switch (c.wave)
    {
        case 0:
        {
            const float* __restrict s = sine();
            for (int i = 0; i < count; ++i)
                out[i] = c.sineWeight * s[i] + c.triWeight * triangle (p[i]);
            break;
        }
        case 1:
            for (int i = 0; i < count; ++i)
                out[i] = triangle (p[i]);
            break;
        case 2:
        {
            const float* __restrict s = sine();
            for (int i = 0; i < count; ++i)
                out[i] = (0.45f * s[i] + saw (p[i])) * c.tanhDrive;
            tanhInPlace (out, count);
            break;
        }
        case 3:
            for (int i = 0; i < count; ++i)
                out[i] = saw (p[i]);
            break;
        case 4:
        {
            const float* __restrict s = sine();
            for (int i = 0; i < count; ++i)
                out[i] = 0.22f * s[i] + 0.78f * (p[i] < c.pulseWidth ? 1.0f : -1.0f);
            break;
        }
        case 5:
        {
            const float* __restrict s = sine();
            // sin (6 pi p) is three cycles per phase. It is written into out and then mixed in
            // place with the fundamental s, which lives in scratch or the caller's array, never in
            // out.
            sinOfScaled (p, 6.0f * kPi, out, count);
            for (int i = 0; i < count; ++i)
                out[i] = 0.55f * s[i] + c.thirdWeight * out[i];
            break;
        }
        default:
        {
            // scrapeRatio already holds the 2 pi factor, so scrape 0 gives 2 cycles per phase and
            // scrape 0.25 gives 3. The result is mixed with a saw and squashed by tanh.
            sinOfScaled (p, c.scrapeRatio, out, count);
            for (int i = 0; i < count; ++i)
                out[i] = (out[i] * c.scrapeDepth + 0.7f * saw (p[i])) * c.scrapeDrive;
            tanhInPlace (out, count);
            break;
        }
    }
}

DUROVAR_VECTOR_CLONES void subWaveBlock (const float* __restrict p, float* __restrict out, float* __restrict scratch, int count,
                                         const SubWaveShape& c) noexcept
{
    float* __restrict s = scratch;
    // Shape 2 is the only one with no sine term, so it alone skips the sin pass.
    if (c.shape != 2)
        sinOfScaled (p, kTwoPi, s, count);

    switch (c.shape)
    {
        case 0:
            for (int i = 0; i < count; ++i)
                out[i] = s[i];
            break;
        case 1:
            for (int i = 0; i < count; ++i)
                out[i] = c.sineWeight * s[i] + c.otherWeight * triangle (p[i]);
            break;
        case 2:
            for (int i = 0; i < count; ++i)
                out[i] = triangle (p[i]);
            break;
        case 3:
            // The driven sine is squashed into out, then blended in place with the clean sine by
            // the shape's weights.
            for (int i = 0; i < count; ++i)
                out[i] = c.drive * s[i];
            tanhInPlace (out, count);
            for (int i = 0; i < count; ++i)
                out[i] = c.sineWeight * s[i] + c.otherWeight * out[i];
            break;
        case 4:
            for (int i = 0; i < count; ++i)
                out[i] = c.drive * s[i];
            tanhInPlace (out, count);
            break;
        case 5:
            // sin (drive s pi/2) at drive 1 maps the sine's peak of 1 to exactly 1. Larger drives
            // carry the peak past pi/2 and fold it back down.
            for (int i = 0; i < count; ++i)
                out[i] = c.drive * s[i] * kHalfPi;
            sinInPlace (out, count);
            break;
        default:
            // The two pulse levels were put through tanh when the shape was built, so this loop
            // only picks one per sample and adds 0.18 of the sine.
            for (int i = 0; i < count; ++i)
                out[i] = c.sineWeight * s[i] + (p[i] < c.pulseWidth ? c.pulseHigh : c.pulseLow);
            break;
    }
}

} // namespace durovar
