#pragma once

#include "effects/EffectMath.h"

#include <cmath>
#include <vector>

namespace durovar
{

// Circular delay buffer with linearly interpolated reads. Effects read before
// they write in the same sample.
//
// The storage is rounded up to a power of two so that wrapping is a mask; reads
// are limited by the nominal length, so the extra room is never heard.
class DelayLine
{
public:
    // Allocates at least 8 samples and clears them.
    void prepare (int lengthInSamples);
    void clear() noexcept;

    int size() const noexcept { return length; }

    // Delay in samples, limited to 1 ... size - 2. Lines shorter than 4 read 0.
    float read (float delaySamples) const noexcept
    {
        if (length < 4)
            return 0.0f;

        // (a NaN delay lands on the longest delay)
        float d = delaySamples < maxDelay ? delaySamples : maxDelay;
        if (d < 1.0f) d = 1.0f;

        // position = writeIndex - d, split exactly into an index and a fraction
        const int whole = static_cast<int> (d);
        const float part = d - static_cast<float> (whole);
        int index = writeIndex - whole;
        float frac = 0.0f;
        if (part > 0.0f)
        {
            --index;
            frac = 1.0f - part;
        }
        index &= mask;

        const float* data = buffer.data();
        const float x0 = data[index];
        return x0 + (data[(index + 1) & mask] - x0) * frac;
    }

    // Four reads at once, lines[k] at delays[k] (a line may appear more than
    // once); the same results as four read() calls.
    static void read4 (const DelayLine* const* lines, const float* delays, float* out) noexcept
    {
#if DUROVAR_FX_SSE2
        const DelayLine& a = *lines[0];
        const DelayLine& b = *lines[1];
        const DelayLine& c = *lines[2];
        const DelayLine& e = *lines[3];
        if (a.length >= 4 && b.length >= 4 && c.length >= 4 && e.length >= 4)
        {
            __m128 d = _mm_min_ps (_mm_loadu_ps (delays), _mm_setr_ps (a.maxDelay, b.maxDelay, c.maxDelay, e.maxDelay));
            d = _mm_max_ps (d, _mm_set1_ps (1.0f));
            const __m128i whole = _mm_cvttps_epi32 (d);
            const __m128 part = _mm_sub_ps (d, _mm_cvtepi32_ps (whole));
            const __m128 hasPart = _mm_cmpgt_ps (part, _mm_setzero_ps());
            const __m128 frac = _mm_and_ps (hasPart, _mm_sub_ps (_mm_set1_ps (1.0f), part));
            const __m128i masks = _mm_setr_epi32 (a.mask, b.mask, c.mask, e.mask);
            const __m128i writes = _mm_setr_epi32 (a.writeIndex, b.writeIndex, c.writeIndex, e.writeIndex);
            // hasPart lanes are all ones, i.e. -1: one sample further back
            const __m128i index = _mm_and_si128 (_mm_add_epi32 (_mm_sub_epi32 (writes, whole), _mm_castps_si128 (hasPart)), masks);
            const __m128i next = _mm_and_si128 (_mm_add_epi32 (index, _mm_set1_epi32 (1)), masks);

            alignas (16) int i0[4];
            alignas (16) int i1[4];
            _mm_store_si128 (reinterpret_cast<__m128i*> (i0), index);
            _mm_store_si128 (reinterpret_cast<__m128i*> (i1), next);
            const float* pa = a.buffer.data();
            const float* pb = b.buffer.data();
            const float* pc = c.buffer.data();
            const float* pe = e.buffer.data();
            const __m128 x0 = _mm_setr_ps (pa[i0[0]], pb[i0[1]], pc[i0[2]], pe[i0[3]]);
            const __m128 x1 = _mm_setr_ps (pa[i1[0]], pb[i1[1]], pc[i1[2]], pe[i1[3]]);
            _mm_storeu_ps (out, _mm_add_ps (x0, _mm_mul_ps (_mm_sub_ps (x1, x0), frac)));
            return;
        }
#endif
        for (int k = 0; k < 4; ++k)
            out[k] = lines[k]->read (delays[k]);
    }

    // Stores x (non-finite values as 0) and advances the write index.
    void write (float x) noexcept
    {
        if (length == 0)
            return;
        buffer.data()[writeIndex] = std::isfinite (x) ? x : 0.0f;
        writeIndex = (writeIndex + 1) & mask;
    }

    // Length for a time in seconds plus extra samples: ceil(rate * seconds) + extra, at least 8.
    static int lengthFor (double sampleRate, double seconds, int extraSamples = 0) noexcept;

private:
    std::vector<float> buffer;
    int length = 0;
    int mask = 0;
    int writeIndex = 0;
    float maxDelay = 0.0f;
};

} // namespace durovar
