#pragma once

#include "effects/EffectMath.h"

namespace durovar
{

// Input conditioning of the chain: splits each channel into low (160 Hz),
// mid (2100 Hz) and high bands and saturates each into the send that feeds
// the parallel effects. Both channels share one vector where SSE2 is there.
class InputConditioner
{
public:
    void prepare (double sampleRate) noexcept
    {
        lowCoefficient = fx::cornerCoefficient (160.0f, sampleRate);
        midCoefficient = fx::cornerCoefficient (2100.0f, sampleRate);
        reset();
    }

    void reset() noexcept { current = State(); }

    // The filter states (low L, low R, mid L, mid R). The chain holds them in a
    // local during its per-sample pass (state / setState) so they stay in registers.
    struct State { float v[4] = {}; };
    State state() const noexcept { return current; }
    void setState (const State& s) noexcept { current = s; }

    // One sample; the sends are only formed when makeSends is set (else 0).
    void step (State& s, float L, float R, bool makeSends, float& sendL, float& sendR) const noexcept
    {
#if DUROVAR_FX_SSE2
        const __m128 x = _mm_setr_ps (L, R, 0.0f, 0.0f);
        __m128 lo = _mm_loadu_ps (s.v);                 // low L, low R, mid L, mid R
        __m128 mi = _mm_movehl_ps (lo, lo);
        lo = _mm_add_ps (lo, _mm_mul_ps (_mm_sub_ps (x, lo), _mm_set1_ps (lowCoefficient)));
        const __m128 aboveLow = _mm_sub_ps (x, lo);
        mi = _mm_add_ps (mi, _mm_mul_ps (_mm_sub_ps (aboveLow, mi), _mm_set1_ps (midCoefficient)));
        _mm_storeu_ps (s.v, _mm_movelh_ps (lo, mi));
        if (! makeSends)
        {
            sendL = sendR = 0.0f;
            return;
        }
        const __m128 high = _mm_mul_ps (_mm_set1_ps (1.54f), _mm_sub_ps (aboveLow, mi));
        // low L, low R, mid L, mid R
        const __m128 lowMid = fx::pade (_mm_movelh_ps (_mm_mul_ps (_mm_set1_ps (1.12f), lo), _mm_mul_ps (_mm_set1_ps (1.34f), mi)));
        __m128 sends = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (0.98f), lowMid),
                                   _mm_mul_ps (_mm_set1_ps (0.96f), _mm_movehl_ps (lowMid, lowMid)));
        sends = _mm_add_ps (sends, _mm_mul_ps (_mm_set1_ps (0.84f), fx::pade (high)));
        sendL = _mm_cvtss_f32 (sends);
        sendR = _mm_cvtss_f32 (_mm_shuffle_ps (sends, sends, 1));
#else
        const float in[2] = { L, R };
        float out[2] = { 0.0f, 0.0f };
        for (int ch = 0; ch < 2; ++ch)
        {
            float& low = s.v[ch];
            float& mid = s.v[2 + ch];
            low += (in[ch] - low) * lowCoefficient;
            mid += ((in[ch] - low) - mid) * midCoefficient;
            if (makeSends)
                out[ch] = 0.98f * fx::pade (1.12f * low) + 0.96f * fx::pade (1.34f * mid)
                          + 0.84f * fx::pade (1.54f * (in[ch] - low - mid));
        }
        sendL = out[0];
        sendR = out[1];
#endif
    }

private:
    float lowCoefficient = 0.0f, midCoefficient = 0.0f;
    State current;
};

} // namespace durovar
