#pragma once

#include "effects/EffectMath.h"
#include "effects/FilterLanes.h"
#include "effects/OnePoleFilter.h"
#include "effects/WideLanes.h"
#include "effects/WideVector.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace durovar
{

// Input conditioning of the chain: splits each channel into low (160 Hz),
// mid (2100 Hz) and high bands and saturates each into the send that feeds
// the parallel effects.
class InputConditioner
{
public:
    void prepare (double sampleRate) noexcept
    {
        std::fill (std::begin (lowCoefficients), std::end (lowCoefficients), fx::cornerCoefficient (160.0f, sampleRate));
        std::fill (std::begin (midCoefficients), std::end (midCoefficients), fx::cornerCoefficient (2100.0f, sampleRate));
        reset();
    }

    void reset() noexcept { current = State(); }

    // The filter states (low L, low R, mid L, mid R), stepped in the chain's filter lanes.
    struct State { float v[4] = {}; };

    // The band split of each channel, left then right, of the input runs x:
    // the 160 Hz low band, then the 2100 Hz mid band of the rest. Its states
    // make the sends (sends below), so it stores no output.
    std::array<OnePoleFilter, 2> filters (const float* xL, const float* xR) noexcept
    {
        const auto fixed = OnePoleFilter::fixed;
        return { OnePoleFilter::bandPassOf (xL, nullptr, &current.v[0], &current.v[2], lowCoefficients, midCoefficients, fixed),
                 OnePoleFilter::bandPassOf (xR, nullptr, &current.v[1], &current.v[3], lowCoefficients, midCoefficients, fixed) };
    }

    // The send of one channel from its low band, the input above it and the mid band, as scalar code.
    static float send (float low, float aboveLow, float mid) noexcept
    {
        return 0.98f * fx::pade (1.12f * low) + 0.96f * fx::pade (1.34f * mid) + 0.84f * fx::pade (1.54f * (aboveLow - mid));
    }

    // The sends of one sample from the 160 Hz low band (the first filter's
    // state), the input above it (input - low) and the mid band (the second
    // filter's state), each in lanes 0 (left) and 1 (right). The result holds
    // the sends in lanes 0 and 1. (The filters run in the chain's filter lanes.)
    static FilterLanes sends (FilterLanes low, FilterLanes aboveLow, FilterLanes mid) noexcept
    {
#if DUROVAR_FX_SSE2
        const __m128 lo = low.v, mi = mid.v;
        const __m128 high = _mm_mul_ps (_mm_set1_ps (1.54f), _mm_sub_ps (aboveLow.v, mi));
        // low L, low R, mid L, mid R
        const __m128 lowMid = fx::pade (_mm_movelh_ps (_mm_mul_ps (_mm_set1_ps (1.12f), lo), _mm_mul_ps (_mm_set1_ps (1.34f), mi)));
        __m128 out = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (0.98f), lowMid),
                                 _mm_mul_ps (_mm_set1_ps (0.96f), _mm_movehl_ps (lowMid, lowMid)));
        out = _mm_add_ps (out, _mm_mul_ps (_mm_set1_ps (0.84f), fx::pade (high)));
        return { out };
#else
        float out[2];
        for (int ch = 0; ch < 2; ++ch)
            out[ch] = send (low.lane (ch), aboveLow.lane (ch), mid.lane (ch));
        return FilterLanes::of (out[0], out[1], 0.0f, 0.0f);
#endif
    }

    // The same from eight-lane rows whose lanes 0 and 1 hold the filters.
    static FilterLanes sends (WideLanes low, WideLanes aboveLow, WideLanes mid) noexcept
    {
        return sends (low.low(), aboveLow.low(), mid.low());
    }

#if DUROVAR_WIDE_VECTOR
    // The same with the three saturators of both channels side by side in one eight-lane pade.
    static FilterLanes sends (WideVector low, WideVector aboveLow, WideVector mid) noexcept
    {
        const __m128 lo = low.low().v, mi = mid.low().v;
        const __m128 aboveMid = _mm_sub_ps (aboveLow.low().v, mi);
        // low L, low R, above mid L, above mid R | mid L, mid R (the last two lanes are not used),
        // each scaled and limited to -4 ... 4 as fx::pade does
        const auto limit = [] (__m128 x) { return _mm_min_ps (_mm_max_ps (x, _mm_set1_ps (-4.0f)), _mm_set1_ps (4.0f)); };
        const __m128 lowHigh = limit (_mm_mul_ps (_mm_shuffle_ps (lo, aboveMid, _MM_SHUFFLE (1, 0, 1, 0)), _mm_setr_ps (1.12f, 1.12f, 1.54f, 1.54f)));
        const __m128 midBand = limit (_mm_mul_ps (mi, _mm_set1_ps (1.34f)));
        const WideVector shaped = WideVector::padeLimited (WideVector::of ({ lowHigh }, { midBand }));
        const __m128 weighted = _mm_mul_ps (shaped.low().v, _mm_setr_ps (0.98f, 0.98f, 0.84f, 0.84f));
        const __m128 out = _mm_add_ps (weighted, _mm_mul_ps (shaped.high().v, _mm_set1_ps (0.96f)));   // low + mid
        return { _mm_add_ps (out, _mm_movehl_ps (weighted, weighted)) };                               // + high
    }
#endif

private:
    State current;
    alignas (64) float lowCoefficients[fx::kRunLength] = {}, midCoefficients[fx::kRunLength] = {};
};

} // namespace durovar
