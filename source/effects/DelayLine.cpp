#include "effects/DelayLine.h"
#include "common/VectorClones.h"

#include <algorithm>
#include <cstring>
#include <limits>

// GCC's vector types: eight lanes that the AVX2 copy keeps in one register
// (two SSE registers in the baseline copy). Other compilers take the SSE path.
#if ! defined(DUROVAR_FX_EIGHT_LANES) && defined(__GNUC__) && ! defined(__clang__)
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

DUROVAR_FX_BUILT_IN void DelayLine::readMoving (const float* delays, float* out, int begin, int end, bool writeFirst) const noexcept
{
    if (length < 4)
    {
        readRunAt (delays[begin], out, begin, end, writeFirst);
        return;
    }
    const int start = writeIndex - begin + (writeFirst ? 1 : 0);   // write position of sample i: start + i
    // Every sample's tap (a plain loop), and whether they step back by more
    // than one whole number of samples.
    alignas (64) int backs[fx::kRunLength];
    alignas (64) float fracs[fx::kRunLength];
    const bool steps = tapsOf (delays, backs, fracs, begin, end);
    const int firstBack = backs[begin];

    // A slowly moving tap almost always steps back by the same whole number
    // of samples over the whole run: then it reads consecutive slots.
    const int first = (start + begin - firstBack) & mask;
    prefetchAfter (first, end - begin);
    if (! steps && first + (end - begin) <= mask)
    {
        interpolateAt (buffer.data() + first, fracs + begin, out + begin, end - begin);
        return;
    }
    readSteps (start, backs, fracs, out, begin, end);
}

DUROVAR_FX_BUILT_IN bool DelayLine::tapsOf (const float* __restrict delays, int* __restrict backs, float* __restrict fracs,
                                            int begin, int end) const noexcept
{
    int fewest = std::numeric_limits<int>::max(), most = std::numeric_limits<int>::min();
    const auto tapAt = [=, &fewest, &most] (int i)   // (the pointers by value: they stay __restrict)
    {
        const Tap tap = tapFor (delays[i]);
        backs[i] = tap.back;
        fracs[i] = tap.frac;
        fewest = tap.back < fewest ? tap.back : fewest;
        most = tap.back > most ? tap.back : most;
    };
    fx::forEachInRun (begin, end, tapAt);
    return fewest != most;
}

DUROVAR_VECTOR_CLONES void DelayLine::readSteps (int start, const int* backs, const float* fracs, float* out, int begin,
                                                  int end) const noexcept
{
    const float* data = buffer.data();
    int i = begin;
#if DUROVAR_FX_EIGHT_LANES
    // Else eight samples at a time: all eight step back by the same whole
    // number of samples, or by one more or less from some sample on. Each such
    // stretch reads consecutive slots, two plain vector loads, and a blend
    // picks each sample's stretch. Anything else (more steps, a wrap) reads
    // sample by sample.
    using Floats = float __attribute__ ((vector_size (32)));
    using Ints = int __attribute__ ((vector_size (32)));
    using Pairs = long long __attribute__ ((vector_size (32)));
    const int wrap = mask;
    for (; i + 8 <= end; i += 8)
    {
        Ints back;
        Floats frac;
        std::memcpy (&back, backs + i, sizeof back);
        std::memcpy (&frac, fracs + i, sizeof frac);
        const int backFirst = backs[i], backLast = backs[i + 7];
        const Ints fromFirst = back == backFirst;
        const Pairs inStretch = reinterpret_cast<Pairs> (fromFirst | (back == backLast));
        const int firstSlot = (start + i - backFirst) & wrap;
        const int lastSlot = (start + i - backLast) & wrap;
        if ((inStretch[0] & inStretch[1] & inStretch[2] & inStretch[3]) == -1 && firstSlot + 8 <= wrap
            && lastSlot + 8 <= wrap)
        {
            Floats x0, x1;
            std::memcpy (&x0, data + firstSlot, sizeof x0);
            std::memcpy (&x1, data + firstSlot + 1, sizeof x1);
            Floats y = x0 + (x1 - x0) * frac;
            if (backLast != backFirst)
            {
                std::memcpy (&x0, data + lastSlot, sizeof x0);
                std::memcpy (&x1, data + lastSlot + 1, sizeof x1);
                y = fromFirst ? y : x0 + (x1 - x0) * frac;
            }
            std::memcpy (out + i, &y, sizeof y);
            continue;
        }
        for (int k = i; k < i + 8; ++k)
            out[k] = interpolate (data, (start + k - backs[k]) & wrap, fracs[k]);
    }
#elif DUROVAR_FX_SSE2
    // Else four samples at a time: when all four step back by the same whole
    // number of samples, they read consecutive slots, two plain vector loads.
    for (; i + 4 <= end; i += 4)
    {
        const __m128i back = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (backs + i));
        const __m128i sameBack = _mm_cmpeq_epi32 (back, _mm_set1_epi32 (backs[i]));
        const int firstSlot = (start + i - backs[i]) & mask;
        if (_mm_movemask_ps (_mm_castsi128_ps (sameBack)) == 0xf && firstSlot + 4 <= mask)
        {
            const __m128 x0 = _mm_loadu_ps (data + firstSlot);
            const __m128 x1 = _mm_loadu_ps (data + firstSlot + 1);
            _mm_storeu_ps (out + i, _mm_add_ps (x0, _mm_mul_ps (_mm_sub_ps (x1, x0), _mm_loadu_ps (fracs + i))));
            continue;
        }
        for (int k = i; k < i + 4; ++k)
            out[k] = interpolate (data, (start + k - backs[k]) & mask, fracs[k]);
    }
#endif
    for (; i < end; ++i)
        out[i] = interpolate (data, (start + i - backs[i]) & mask, fracs[i]);
}

DUROVAR_VECTOR_CLONES void DelayLine::readRun (const float* delays, float* out, int begin, int end, bool writeFirst, int heldAt) const noexcept
{
    if (heldAt >= 0)
        readRunAt (delays[heldAt], out, begin, end, writeFirst);
    else
        readMoving (delays, out, begin, end, writeFirst);
}

DUROVAR_VECTOR_CLONES void DelayLine::writeRuns (DelayLine& a, const float* __restrict x, DelayLine& b,
                                                 const float* __restrict y, int begin, int end) noexcept
{
    writeRunsOf (a, [x] (int i) { return x[i]; }, b, [y] (int i) { return y[i]; }, begin, end);
}

DUROVAR_VECTOR_CLONES void DelayLine::readRuns (const RunRead* reads, int count, int begin, int end) noexcept
{
    for (int k = 0; k < count; ++k)
        reads[k].line->readMoving (reads[k].delays, reads[k].out, begin, end, reads[k].writeFirst);
}

} // namespace durovar
