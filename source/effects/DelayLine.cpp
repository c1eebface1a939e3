#include "effects/DelayLine.h"
#include "engine/VectorClones.h"

#include <algorithm>
#include <cstring>

// GCC's vector types: eight lanes that the AVX2 copy keeps in one register
// (two SSE registers in the baseline copy). Other compilers take the SSE path.
#if defined(__GNUC__) && ! defined(__clang__)
 #define DUROVAR_FX_EIGHT_LANES 1
#endif

namespace durovar
{

void DelayLine::prepare (int lengthInSamples)
{
    length = std::max (lengthInSamples, 8);
    int storage = 8;
    while (storage < length)
        storage *= 2;
    buffer.assign (static_cast<size_t> (storage), 0.0f);
    mask = storage - 1;
    maxDelay = static_cast<float> (length - 2);
    writeIndex = 0;
}

void DelayLine::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writeIndex = 0;
}

int DelayLine::lengthFor (double sampleRate, double seconds, int extraSamples) noexcept
{
    const double samples = std::ceil (sampleRate * seconds) + extraSamples;
    return std::max (static_cast<int> (samples), 8);
}

DUROVAR_VECTOR_CLONES void DelayLine::readRun (const float* delays, float* out, int begin, int end, bool writeFirst, bool fixedDelay) const noexcept
{
    const int start = writeIndex - begin + (writeFirst ? 1 : 0);   // write position of sample i: start + i
    if (length < 4)
    {
        for (int i = begin; i < end; ++i)
            out[i] = 0.0f;
        return;
    }
    const float* data = buffer.data();
    if (fixedDelay)
    {
        Tap tap = tapFor (delays[begin]);
        const int first = (start + begin - tap.back) & mask;
        if (first + (end - begin) <= mask)
        {
            // no wrap inside the run: consecutive samples read consecutive slots
            const float* x = data + first - begin;
            for (int i = begin; i < end; ++i)
                out[i] = x[i] + (x[i + 1] - x[i]) * tap.frac;
            return;
        }
        for (int i = begin; i < end; ++i)
            out[i] = interpolate (data, (start + i - tap.back) & mask, tap.frac);
        return;
    }
    int i = begin;
#if DUROVAR_FX_EIGHT_LANES
    // Eight samples at a time. A slowly moving tap steps back by the same
    // whole number of samples for all eight, or by one more or less from some
    // sample on: each such stretch reads consecutive slots, two plain vector
    // loads, and a blend picks each sample's stretch. Anything else (more
    // steps, a wrap) reads sample by sample.
    using Floats = float __attribute__ ((vector_size (32)));
    using Ints = int __attribute__ ((vector_size (32)));
    using Pairs = long long __attribute__ ((vector_size (32)));
    const Floats longest = Floats {} + maxDelay, one = Floats {} + 1.0f, zero = Floats {};
    const int wrap = mask;
    for (; i + 8 <= end; i += 8)
    {
        Floats d;
        std::memcpy (&d, delays + i, sizeof d);
        d = d < longest ? d : longest;   // (NaN: longest)
        d = d < one ? one : d;
        const Ints whole = __builtin_convertvector (d, Ints);
        const Floats part = d - __builtin_convertvector (whole, Floats);
        const Ints hasPart = part > zero;   // lanes -1 or 0
        const Floats frac = hasPart ? one - part : zero;
        const Ints back = whole - hasPart;
        const int backFirst = back[0], backLast = back[7];
        const Ints fromFirst = back == backFirst;
        const Pairs inStretch = reinterpret_cast<Pairs> (fromFirst | (back == backLast));
        const int first = (start + i - backFirst) & wrap;
        const int last = (start + i - backLast) & wrap;
        if ((inStretch[0] & inStretch[1] & inStretch[2] & inStretch[3]) == -1 && first + 8 <= wrap && last + 8 <= wrap)
        {
            Floats x0, x1;
            std::memcpy (&x0, data + first, sizeof x0);
            std::memcpy (&x1, data + first + 1, sizeof x1);
            Floats y = x0 + (x1 - x0) * frac;
            if (backLast != backFirst)
            {
                std::memcpy (&x0, data + last, sizeof x0);
                std::memcpy (&x1, data + last + 1, sizeof x1);
                y = fromFirst ? y : x0 + (x1 - x0) * frac;
            }
            std::memcpy (out + i, &y, sizeof y);
            continue;
        }
        for (int k = 0; k < 8; ++k)
            out[i + k] = interpolate (data, (start + i + k - back[k]) & wrap, frac[k]);
    }
#elif DUROVAR_FX_SSE2
    // Four samples at a time. A slowly moving tap steps back by the same
    // whole number of samples for all four almost always: then the four
    // read consecutive slots, two plain vector loads.
    const __m128 longest = _mm_set1_ps (maxDelay);
    const __m128 one = _mm_set1_ps (1.0f);
    for (; i + 4 <= end; i += 4)
    {
        const __m128 d = _mm_max_ps (_mm_min_ps (_mm_loadu_ps (delays + i), longest), one);   // (NaN: longest)
        const __m128i whole = _mm_cvttps_epi32 (d);
        const __m128 part = _mm_sub_ps (d, _mm_cvtepi32_ps (whole));
        const __m128 hasPart = _mm_cmpgt_ps (part, _mm_setzero_ps());
        const __m128 frac = _mm_and_ps (hasPart, _mm_sub_ps (one, part));
        const __m128i back = _mm_sub_epi32 (whole, _mm_castps_si128 (hasPart));   // hasPart lanes are -1
        const int first = (start + i - _mm_cvtsi128_si32 (back)) & mask;
        const __m128i sameBack = _mm_cmpeq_epi32 (back, _mm_shuffle_epi32 (back, 0));
        if (_mm_movemask_ps (_mm_castsi128_ps (sameBack)) == 0xf && first + 4 <= mask)
        {
            const __m128 x0 = _mm_loadu_ps (data + first);
            const __m128 x1 = _mm_loadu_ps (data + first + 1);
            _mm_storeu_ps (out + i, _mm_add_ps (x0, _mm_mul_ps (_mm_sub_ps (x1, x0), frac)));
            continue;
        }
        alignas (16) int backs[4];
        alignas (16) float fracs[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (backs), back);
        _mm_store_ps (fracs, frac);
        for (int k = 0; k < 4; ++k)
            out[i + k] = interpolate (data, (start + i + k - backs[k]) & mask, fracs[k]);
    }
#endif
    for (; i < end; ++i)
    {
        const Tap tap = tapFor (delays[i]);
        out[i] = interpolate (data, (start + i - tap.back) & mask, tap.frac);
    }
}

} // namespace durovar
