#include "modulation/MotionEnvelopeLanes.h"

#include "modulation/ModulationSources.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>

#if defined(__SSE2__)
 #include <emmintrin.h>
 #define DUROVAR_MOTION_ENVELOPE_LANES 1
#endif

namespace durovar
{

namespace
{
constexpr float kReleaseFloor = 0.00001f;
constexpr float kFullSustain = 0.99999f; // a sustain this high skips the decay

// The end of a stage once its step has taken the level past it.
void endStage (const MotionEnvSteps& e, float& level, int& stage) noexcept
{
    switch (stage)
    {
        case motionEnvAttack:
            if (level >= 1.0f)
            {
                level = 1.0f;
                stage = e.sustain >= kFullSustain ? motionEnvSustain : motionEnvDecay;
            }
            break;
        case motionEnvDecay:
            if (level <= e.sustain)
            {
                level = e.sustain;
                stage = motionEnvSustain;
            }
            break;
        case motionEnvRelease:
            if (level < kReleaseFloor)
            {
                level = 0.0f;
                stage = motionEnvIdle;
            }
            break;
        default:
            break;
    }
}

bool moving (int stage) noexcept
{
    return stage == motionEnvAttack || stage == motionEnvDecay || stage == motionEnvRelease;
}

#if DUROVAR_MOTION_ENVELOPE_LANES
// Lane k steps level * scale[k] + offset[k] (exact: times 1 plus the step,
// times 1 minus the step, times the factor plus -0, times 0 plus the
// sustain level) and ends its stage at or past its bounds.
class Lanes
{
    static_assert (kNumMotionEnvs == 4 && sizeof (MotionEnvSteps) == 4 * sizeof (float) && sizeof (int) == 4,
                   "four envelopes of four floats: one vector per field");

public:
    Lanes (const std::array<MotionEnvSteps, kNumMotionEnvs>& s, const std::array<float, kNumMotionEnvs>& levels,
           const std::array<int, kNumMotionEnvs>& stages) noexcept
        : steps (s), stage (stages)
    {
        for (int k = 0; k < kNumMotionEnvs; ++k)
            level[k] = levels[(size_t) k];
        enterAll();
    }

    // Every level finite, and every step finite and moving its stage its own
    // way (attack up, decay and release down: attack and decay steps of 0 or
    // more, a release factor within 0..1, as prepareBlock makes them). A
    // whole record of steps is four floats: the four records are four vectors.
    static bool usable (const std::array<MotionEnvSteps, kNumMotionEnvs>& s, const std::array<float, kNumMotionEnvs>& levels) noexcept
    {
        static_assert (offsetof (MotionEnvSteps, attackStep) == 0 && offsetof (MotionEnvSteps, decayStep) == 4
                           && offsetof (MotionEnvSteps, sustain) == 8 && offsetof (MotionEnvSteps, releaseFactor) == 12,
                       "the record's order of fields");
        const __m128 magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
        const __m128 largest = _mm_set1_ps (FLT_MAX);
        const __m128 lowest = _mm_setr_ps (0.0f, 0.0f, -FLT_MAX, 0.0f), highest = _mm_setr_ps (FLT_MAX, FLT_MAX, FLT_MAX, 1.0f);
        const float* records = reinterpret_cast<const float*> (s.data());
        __m128 all = _mm_cmple_ps (_mm_and_ps (_mm_loadu_ps (levels.data()), magnitude), largest); // (NaN: false)
        for (int k = 0; k < kNumMotionEnvs; ++k)
        {
            const __m128 record = _mm_loadu_ps (records + 4 * k);
            all = _mm_and_ps (all, _mm_and_ps (_mm_cmpge_ps (record, lowest), _mm_cmple_ps (record, highest)));
        }
        return _mm_movemask_ps (all) == 0xF;
    }

    // Steps up to count samples; returns how many it stepped (fewer once
    // every lane holds still).
    int run (int count) noexcept
    {
        constexpr int kCheckEvery = 16;
        int done = 0;
        Form form = Form::general;
        bool formKnown = false;   // (worked out again after a stage ends or while a sustain has to settle)
        while (done < count && anyMoving())
        {
            const int end = std::min (count, done + kCheckEvery);
            __m128 v = _mm_load_ps (level);
            __m128 mul = _mm_load_ps (scale), add = _mm_load_ps (offset);
            __m128 up = _mm_load_ps (upper), low = _mm_load_ps (lowerOrEqual), below = _mm_load_ps (lowerThan);
            const auto endsAt = [&] (__m128 x)
            {
                return _mm_or_ps (_mm_or_ps (_mm_cmpge_ps (x, up), _mm_cmple_ps (x, low)), _mm_cmplt_ps (x, below));
            };

            // Every stage moves its level one way (attack up, decay and
            // release down, sustain and idle not at all) and its end stays
            // passed once passed: a stretch whose last level ends no stage
            // ended none on the way, and needs no test per sample.
            //
            // That first pass takes one operation a sample where the lanes
            // allow (half the multiply-add's latency): with no lane releasing,
            // the add alone (times 1 is exact); with none rising or falling,
            // the multiply alone (plus -0 is exact). A sustaining lane joins
            // either once it rests on its level (then adding -0 or
            // multiplying by 1 holds it there, as times 0 plus the level does).
            __m128 w = v;
            if (! formKnown)
                form = firstPassForm (formKnown);
            switch (form)
            {
                case Form::adding:
                {
                    const __m128 step = _mm_load_ps (adds);
                    for (int i = done; i < end; ++i)
                        w = _mm_add_ps (w, step);
                    break;
                }
                case Form::scaling:
                {
                    const __m128 factor = _mm_load_ps (scales);
                    for (int i = done; i < end; ++i)
                        w = _mm_mul_ps (w, factor);
                    break;
                }
                case Form::general:
                    for (int i = done; i < end; ++i)
                        w = _mm_add_ps (_mm_mul_ps (w, mul), add);
                    break;
            }
            if (_mm_movemask_ps (endsAt (w)) == 0)
            {
                v = w;
                done = end;
            }

            for (; done < end; ++done)
            {
                v = _mm_add_ps (_mm_mul_ps (v, mul), add);
                const __m128 ends = endsAt (v);
                if (const int mask = _mm_movemask_ps (ends); mask != 0)
                {
                    _mm_store_ps (level, v);
                    for (int k = 0; k < kNumMotionEnvs; ++k)
                        if ((mask >> k) & 1)
                        {
                            endStage (steps[(size_t) k], level[k], stage[(size_t) k]);
                            formKnown = false;
                            enter (k);
                        }
                    v = _mm_load_ps (level);
                    mul = _mm_load_ps (scale), add = _mm_load_ps (offset);
                    up = _mm_load_ps (upper), low = _mm_load_ps (lowerOrEqual), below = _mm_load_ps (lowerThan);
                }
            }
            _mm_store_ps (level, v);
        }
        return done;
    }

    void finish (std::array<float, kNumMotionEnvs>& levels, std::array<int, kNumMotionEnvs>& stages) const noexcept
    {
        for (int k = 0; k < kNumMotionEnvs; ++k)
            levels[(size_t) k] = level[k];
        stages = stage;
    }

private:
    enum class Form
    {
        general, // level * scale + offset
        adding,  // level + adds
        scaling  // level * scales
    };

    // known: false while a sustaining lane has still to settle on its level
    // (one general step does that).
    Form firstPassForm (bool& known) const noexcept
    {
        const __m128i stages = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (stage.data()));
        const auto is = [stages] (int s) { return _mm_cmpeq_epi32 (stages, _mm_set1_epi32 (s)); };
        const __m128i levelBits = _mm_castps_si128 (_mm_load_ps (level));
        const __m128i sustainBits = _mm_castps_si128 (_mm_load_ps (sustainLevel));
        const int adding = _mm_movemask_ps (_mm_castsi128_ps (_mm_or_si128 (is (motionEnvAttack), is (motionEnvDecay))));
        const int scaling = _mm_movemask_ps (_mm_castsi128_ps (is (motionEnvRelease)));
        const int unsettled = _mm_movemask_ps (_mm_castsi128_ps (_mm_andnot_si128 (_mm_cmpeq_epi32 (levelBits, sustainBits),
                                                                                    is (motionEnvSustain))));
        known = unsettled == 0;
        if (unsettled != 0 || (adding != 0 && scaling != 0))
            return Form::general;
        return scaling != 0 ? Form::scaling : Form::adding;
    }

    bool anyMoving() const noexcept
    {
        bool any = false;
        for (int s : stage)
            any = any || moving (s);
        return any;
    }

    // enter (k) for the four lanes at once.
    void enterAll() noexcept
    {
        const float* records = reinterpret_cast<const float*> (steps.data());
        __m128 attack = _mm_loadu_ps (records), decay = _mm_loadu_ps (records + 4);
        __m128 sustain = _mm_loadu_ps (records + 8), release = _mm_loadu_ps (records + 12);
        _MM_TRANSPOSE4_PS (attack, decay, sustain, release); // now one field of the four envelopes each

        const __m128i stages = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (stage.data()));
        const auto is = [stages] (int s) { return _mm_castsi128_ps (_mm_cmpeq_epi32 (stages, _mm_set1_epi32 (s))); };
        const auto select = [] (__m128 mask, __m128 a, __m128 b) { return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b)); };
        const __m128 isAttack = is (motionEnvAttack), isDecay = is (motionEnvDecay);
        const __m128 isSustain = is (motionEnvSustain), isRelease = is (motionEnvRelease);
        const __m128 one = _mm_set1_ps (1.0f), minusZero = _mm_set1_ps (-0.0f);
        const __m128 inf = _mm_set1_ps (HUGE_VALF), minusInf = _mm_set1_ps (-HUGE_VALF);

        _mm_store_ps (scale, select (isSustain, _mm_setzero_ps(), select (isRelease, release, one)));
        _mm_store_ps (offset, select (isAttack, attack,
                                      select (isDecay, _mm_xor_ps (decay, minusZero), select (isSustain, sustain, minusZero))));
        _mm_store_ps (sustainLevel, sustain);
        _mm_store_ps (adds, select (isSustain, minusZero, _mm_load_ps (offset)));
        _mm_store_ps (scales, select (isSustain, one, _mm_load_ps (scale)));
        _mm_store_ps (upper, select (isAttack, one, inf));
        _mm_store_ps (lowerOrEqual, select (isDecay, sustain, minusInf));
        _mm_store_ps (lowerThan, select (isRelease, _mm_set1_ps (kReleaseFloor), minusInf));
    }

    void enter (int k) noexcept
    {
        const auto& e = steps[(size_t) k];
        constexpr float inf = HUGE_VALF;
        scale[k] = 1.0f;
        offset[k] = -0.0f;
        upper[k] = inf;
        lowerOrEqual[k] = -inf;
        lowerThan[k] = -inf;
        switch (stage[(size_t) k])
        {
            case motionEnvAttack:  offset[k] = e.attackStep; upper[k] = 1.0f; break;
            case motionEnvDecay:   offset[k] = -e.decayStep; lowerOrEqual[k] = e.sustain; break;
            case motionEnvSustain: scale[k] = 0.0f; offset[k] = e.sustain; break;
            case motionEnvRelease: scale[k] = e.releaseFactor; lowerThan[k] = kReleaseFloor; break;
            default: break;
        }
        const bool sustaining = stage[(size_t) k] == motionEnvSustain;
        adds[k] = sustaining ? -0.0f : offset[k];
        scales[k] = sustaining ? 1.0f : scale[k];
    }

    const std::array<MotionEnvSteps, kNumMotionEnvs>& steps;
    std::array<int, kNumMotionEnvs> stage;
    alignas (16) float level[kNumMotionEnvs];
    alignas (16) float scale[kNumMotionEnvs], offset[kNumMotionEnvs];
    alignas (16) float adds[kNumMotionEnvs], scales[kNumMotionEnvs];   // the one-operation forms' (firstPassForm)
    alignas (16) float sustainLevel[kNumMotionEnvs];
    alignas (16) float upper[kNumMotionEnvs], lowerOrEqual[kNumMotionEnvs], lowerThan[kNumMotionEnvs];
};
#endif
} // namespace

void stepMotionEnvelope (const MotionEnvSteps& e, float& level, int& stage) noexcept
{
    switch (stage)
    {
        case motionEnvAttack:  level += e.attackStep; break;
        case motionEnvDecay:   level -= e.decayStep; break;
        case motionEnvSustain: level = e.sustain; break;
        case motionEnvRelease: level *= e.releaseFactor; break;
        default: return;
    }
    endStage (e, level, stage);
}

void runMotionEnvelopesScalar (const std::array<MotionEnvSteps, kNumMotionEnvs>& steps,
                               std::array<float, kNumMotionEnvs>& level, std::array<int, kNumMotionEnvs>& stage,
                               int count) noexcept
{
    for (int k = 0; k < kNumMotionEnvs; ++k)
        for (int n = 0; n < count; ++n)
            stepMotionEnvelope (steps[(size_t) k], level[(size_t) k], stage[(size_t) k]);
}

void runMotionEnvelopes (const std::array<MotionEnvSteps, kNumMotionEnvs>& steps,
                         std::array<float, kNumMotionEnvs>& level, std::array<int, kNumMotionEnvs>& stage,
                         int count) noexcept
{
    if (count <= 0)
        return;

#if DUROVAR_MOTION_ENVELOPE_LANES
    if (Lanes::usable (steps, level))
    {
        Lanes lanes (steps, level, stage);
        const int stepped = lanes.run (count);
        lanes.finish (level, stage);

        // The lanes stop once every envelope holds still: one more step holds
        // a sustaining one at its level and leaves an idle one where it is.
        if (stepped < count)
            for (int k = 0; k < kNumMotionEnvs; ++k)
                stepMotionEnvelope (steps[(size_t) k], level[(size_t) k], stage[(size_t) k]);
        return;
    }
#endif
    runMotionEnvelopesScalar (steps, level, stage, count);
}

} // namespace durovar
