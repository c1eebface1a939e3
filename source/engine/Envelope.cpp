#include "engine/Envelope.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define DUROVAR_ENVELOPE_LANES 1
#endif

#include "common/FloatBits.h"
#include "common/VectorClones.h"
#include "common/KeptLoop.h"
#include "engine/LastResult.h" // sameBits
#include "engine/VectorMath.h"

namespace durovar
{

namespace
{
    constexpr float kMinimumSeconds = 0.0005f;

    // The release step of an envelope: max(0.02, releaseLevel) / releaseSamples.
    double releaseStep (const EnvelopeState& e, const EnvelopeRates& r) noexcept
    {
        return (e.releaseLevel > 0.02f ? e.releaseLevel : 0.02f) / r.releaseSamples;
    }

    // The stage rules, shared by the single envelope and the four-lane form.
    //
    // Each sample a moving stage adds its step to the level (in double, rounded
    // to the float level): attack +attackStep, decay -decayStep, release
    // -releaseStep. Sustain and idle hold the level (-0 leaves every value as
    // it is).
    double stageStep (const EnvelopeState& e, const EnvelopeRates& r) noexcept
    {
        switch (e.stage)
        {
            case kEnvelopeAttack:  return r.attackStep;
            case kEnvelopeDecay:   return -r.decayStep;
            case kEnvelopeRelease: return -releaseStep (e, r);
            default:               return -0.0;
        }
    }

    // After a step: attack ends at 1 and decays, decay ends at the sustain
    // level and holds there, release ends at 0 and the envelope goes idle; a
    // level that is not finite stops the envelope.
    void endStage (EnvelopeState& e, float& level, float sustain) noexcept
    {
        if (e.stage == kEnvelopeAttack && level >= 1.0f)
        {
            level = 1.0f;
            e.stage = kEnvelopeDecay;
        }
        else if (e.stage == kEnvelopeDecay && sustain >= level)
        {
            level = sustain;
            e.stage = kEnvelopeSustain;
        }
        else if (e.stage == kEnvelopeRelease && level <= 0.0f)
        {
            e.stage = kEnvelopeIdle;
            level = 0.0f;
        }
        if (! std::isfinite (level))
        {
            e.reset();
            level = 0.0f;
        }
    }

    // Times are raised to 0.5 ms; a non-finite time also becomes 0.5 ms.
    float atLeastMinimum (float seconds) noexcept
    {
        return seconds >= kMinimumSeconds ? seconds : kMinimumSeconds;
    }

    struct TimeBounds
    {
        float attackMin, attackMax, decayMin, decayMax, releaseMin, releaseMax;
    };

    // Square-law bounds of each envelope's time controls, in EnvelopeIndex order.
    constexpr TimeBounds kTimeBounds[kNumEnvelopes] = {
        { 0.004f, 0.85f, 0.012f, 2.2f, 0.028f, 5.0f },  // amplitude
        { 0.0008f, 0.4f, 0.018f, 1.4f, 0.01f, 2.8f },   // punch
        { 0.002f, 1.2f, 0.03f, 3.0f, 0.02f, 5.5f },     // body
        { 0.001f, 0.8f, 0.02f, 2.4f, 0.02f, 4.5f },     // spectral
        { 0.001f, 0.9f, 0.018f, 2.8f, 0.02f, 5.0f },    // filter
    };
} // namespace

float envelopeSeconds (float control, float minSeconds, float maxSeconds) noexcept
{
    const float x = clamp01 (control);
    return minSeconds * std::pow (maxSeconds / minSeconds, x * x);
}

EnvelopeRates EnvelopeRates::fromTimes (float attack, float decay, float sustainLevel,
                                        float release, double sampleRate) noexcept
{
    const double sr = sampleRate > 0.0 ? sampleRate : 44100.0;

    EnvelopeRates r;
    r.attackSeconds = atLeastMinimum (attack);
    r.decaySeconds = atLeastMinimum (decay);
    r.sustain = clamp01 (sustainLevel);
    r.releaseSeconds = atLeastMinimum (release);
    r.attackStep = 1.0 / (r.attackSeconds * sr);
    r.decayStep = (1.0f - r.sustain) / (r.decaySeconds * sr);
    r.releaseSamples = r.releaseSeconds * sr;
    return r;
}

DUROVAR_VECTOR_CLONES int advanceEnvelope (EnvelopeState& state, const EnvelopeRates& rates, float* levels, int n) noexcept
{
    // (local copies: the level and the steps stay in registers while the loops store levels)
    EnvelopeState e = state;
    const EnvelopeRates r = rates;
    int firstIdle = n;
    int i = 0;
    while (i < n)
    {
        switch (e.stage)
        {
            case kEnvelopeIdle:
                e.level = 0.0f;
                firstIdle = std::min (firstIdle, i);
                for (; i < n; ++i)
                    levels[i] = 0.0f;
                state = e;
                return firstIdle;

            case kEnvelopeSustain:
            {
                e.level = r.sustain;
                if (! std::isfinite (e.level))
                {
                    e.reset();
                    break;
                }
                const float level = clamp01 (e.level);
                for (; i < n; ++i)
                    levels[i] = level;
                state = e;
                return firstIdle;
            }

            case kEnvelopeAttack:
            case kEnvelopeDecay:
            case kEnvelopeRelease:
            {
                const int stage = e.stage;
                const double step = stageStep (e, r);

                // A quiet run first: every stage moves its level one way
                // (attack up, decay and release down, as fromTimes makes the
                // steps) and a level past its stage's end or not finite stays
                // so, so a run whose last level ends nothing ended nothing on
                // the way and needs no test per sample (only the conversions
                // and the add stay in the loop's latency). Else the run is
                // stepped again with the tests.
                if (stage == kEnvelopeAttack ? step >= 0.0 : step <= 0.0)
                {
                    constexpr int kQuietRun = 64;
                    const int end = std::min (n, i + kQuietRun);
                    float x = e.level;
                    for (int j = i; j < end; ++j)
                    {
                        x = static_cast<float> (x + step);
                        levels[j] = clamp01 (x);
                    }
                    const bool ends = stage == kEnvelopeAttack ? x >= 1.0f
                                    : stage == kEnvelopeDecay  ? r.sustain >= x
                                                               : x <= 0.0f;
                    if (! ends && std::isfinite (x))
                    {
                        e.level = x;
                        i = end;
                        break;
                    }
                }
                for (; i < n && e.stage == stage; ++i)
                {
                    e.level = static_cast<float> (e.level + step);
                    endStage (e, e.level, r.sustain);
                    levels[i] = clamp01 (e.level);
                }
                break;
            }

            default: // unknown stage: treat as a stopped envelope
                e.reset();
                levels[i++] = 0.0f;
                break;
        }

        if (e.stage == kEnvelopeIdle)
            firstIdle = std::min (firstIdle, i - 1);
    }
    state = e;
    return firstIdle;
}

namespace
{
#if DUROVAR_ENVELOPE_LANES
    // Four envelopes in the lanes of a vector. Every stage moves the level by
    // a constant each sample (stageStep), so a sample is one addition, in
    // double and rounded to the float level; a lane that reaches the end of
    // its stage (or is not finite) is settled by endStage, as one envelope is.
    class EnvelopeLanes
    {
    public:
        EnvelopeLanes (EnvelopeState* const s[4], const EnvelopeRates* const r[4]) noexcept
        {
            for (int k = 0; k < 4; ++k)
            {
                states[k] = *s[k];
                rates[k] = *r[k];
                level[k] = states[k].level;
                enter (k);
            }
        }

        // Whether every lane is in a known stage with finite rates that move
        // each stage its own way (attack up, decay and release down, as
        // fromTimes makes them); else the scalar path runs.
        static bool usable (EnvelopeState* const s[4], const EnvelopeRates* const r[4]) noexcept
        {
            const auto finiteAtLeastZero = [] (double x) { return x >= 0.0 && x <= DBL_MAX; }; // (NaN: false)
            for (int k = 0; k < 4; ++k)
            {
                const auto& e = *s[k];
                const auto& q = *r[k];
                if (e.stage < kEnvelopeIdle || e.stage > kEnvelopeRelease || ! finiteAtLeastZero (q.attackStep)
                    || ! finiteAtLeastZero (q.decayStep) || ! std::isfinite (q.sustain) || ! finiteAtLeastZero (releaseStep (e, q)))
                    return false;
            }
            return true;
        }

#if defined(__GNUC__)
        __attribute__ ((always_inline))
#endif
        inline void run (float* const levels[4], int n) noexcept
        {
            const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps (1.0f);
            const __m128 magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
            const __m128 largest = _mm_set1_ps (FLT_MAX);
            alignas (16) float out[kRun][4];

            for (int start = 0; start < n; start += kRun)
            {
                if (holding())
                {
                    // sustain and idle: every level stays where it is
                    for (int k = 0; k < 4; ++k)
                        std::fill (levels[k] + start, levels[k] + n, clamp01 (level[k]));
                    return;
                }
                const int count = std::min (kRun, n - start);
                __m128 v = _mm_load_ps (level);
                __m128d d01 = _mm_load_pd (delta), d23 = _mm_load_pd (delta + 2);
                __m128 up = _mm_load_ps (upper), low = _mm_load_ps (lower);
                const auto step = [&] (__m128 x)
                {
                    const __m128d x01 = _mm_add_pd (_mm_cvtps_pd (x), d01);
                    const __m128d x23 = _mm_add_pd (_mm_cvtps_pd (_mm_movehl_ps (x, x)), d23);
                    return _mm_movelh_ps (_mm_cvtpd_ps (x01), _mm_cvtpd_ps (x23));
                };
                const auto endsAt = [&] (__m128 x)
                {
                    return _mm_or_ps (_mm_or_ps (_mm_cmpge_ps (x, up), _mm_cmple_ps (x, low)),
                                      _mm_cmpnle_ps (_mm_and_ps (x, magnitude), largest));   // (NaN too)
                };

                // Every stage moves its level one way (attack up, decay and
                // release down, sustain and idle not at all), and a level past
                // its stage's end or not finite stays so: a run whose last
                // level ends no stage ended none on the way, and needs no
                // test per sample.
                //
                // That pass keeps lanes 0-1 and lanes 2-3 as two separate
                // recurrences (each in the low half of its register), so the
                // halves need no shuffle on the way round: only the
                // conversions and the add stay in the loop's latency.
                const auto stepLow = [] (__m128 x, __m128d d) { return _mm_cvtpd_ps (_mm_add_pd (_mm_cvtps_pd (x), d)); };
                __m128 w01 = v, w23 = _mm_movehl_ps (v, v);
                for (int i = 0; i < count; ++i)
                {
                    w01 = stepLow (w01, d01);
                    w23 = stepLow (w23, d23);
                    _mm_store_ps (out[i], _mm_min_ps (one, _mm_max_ps (zero, _mm_movelh_ps (w01, w23))));
                }
                const __m128 w = _mm_movelh_ps (w01, w23);
                const bool quiet = _mm_movemask_ps (endsAt (w)) == 0;
                if (quiet)
                    v = w;

                for (int i = 0; i < count && ! quiet; ++i)
                {
                    v = step (v);
                    const __m128 ends = endsAt (v);
                    if (_mm_movemask_ps (ends) != 0)
                    {
                        _mm_store_ps (level, v);
                        const int mask = _mm_movemask_ps (ends);
                        for (int k = 0; k < 4; ++k)
                            if ((mask >> k) & 1)
                                settle (k);
                        v = _mm_load_ps (level);
                        d01 = _mm_load_pd (delta), d23 = _mm_load_pd (delta + 2);
                        up = _mm_load_ps (upper), low = _mm_load_ps (lower);
                    }
                    _mm_store_ps (out[i], _mm_min_ps (one, _mm_max_ps (zero, v)));   // clamp01 (v is finite)
                }
                _mm_store_ps (level, v);

                int i = 0;
                DUROVAR_KEPT_LOOP
                for (; i + 4 <= count; i += 4)
                {
                    __m128 a = _mm_load_ps (out[i]), b = _mm_load_ps (out[i + 1]);
                    __m128 c = _mm_load_ps (out[i + 2]), e = _mm_load_ps (out[i + 3]);
                    _MM_TRANSPOSE4_PS (a, b, c, e);
                    _mm_storeu_ps (levels[0] + start + i, a);
                    _mm_storeu_ps (levels[1] + start + i, b);
                    _mm_storeu_ps (levels[2] + start + i, c);
                    _mm_storeu_ps (levels[3] + start + i, e);
                }
                DUROVAR_KEPT_LOOP
                for (; i < count; ++i)
                    for (int k = 0; k < 4; ++k)
                        levels[k][start + i] = out[i][k];
            }
        }

        void finish (EnvelopeState* const s[4]) const noexcept
        {
            for (int k = 0; k < 4; ++k)
            {
                *s[k] = states[k];
                s[k]->level = level[k];
            }
        }

    private:
        static constexpr int kRun = 64;

        bool holding() const noexcept
        {
            for (const auto& e : states)
                if (e.stage != kEnvelopeSustain && e.stage != kEnvelopeIdle)
                    return false;
            return true;
        }

    public:
        // Whether every envelope is in sustain or idle (nothing moves).
        static bool holding (EnvelopeState* const s[4]) noexcept
        {
            for (int k = 0; k < 4; ++k)
                if (s[k]->stage != kEnvelopeSustain && s[k]->stage != kEnvelopeIdle)
                    return false;
            return true;
        }

    private:
        static constexpr float kInfinity = HUGE_VALF;

        // The step and the stage's end for lane k's current stage.
        void enter (int k) noexcept
        {
            const auto& r = rates[k];
            upper[k] = kInfinity;
            lower[k] = -kInfinity;
            delta[k] = stageStep (states[k], r);
            switch (states[k].stage)   // where endStage would act
            {
                case kEnvelopeAttack:  upper[k] = 1.0f; break;
                case kEnvelopeDecay:   lower[k] = r.sustain; break;
                case kEnvelopeRelease: lower[k] = 0.0f; break;
                case kEnvelopeSustain: level[k] = r.sustain; break;
                default:               level[k] = 0.0f; break;   // idle
            }
        }

        // Lane k's level has moved by its step: the scalar stage rules.
        void settle (int k) noexcept
        {
            auto& e = states[k];
            float& x = level[k];
            const int before = e.stage;
            endStage (e, x, rates[k].sustain);
            if (e.stage != before)
            {
                const float settled = x;
                enter (k);
                x = settled;
            }
        }

        EnvelopeState states[4];
        EnvelopeRates rates[4];
        alignas (16) float level[4], upper[4], lower[4];
        alignas (16) double delta[4];
    };
#endif
} // namespace

DUROVAR_VECTOR_CLONES void advanceEnvelopes (EnvelopeState* const states[4], const EnvelopeRates* const rates[4], float* const levels[4],
                       int n) noexcept
{
#if DUROVAR_ENVELOPE_LANES
    if (n > 0 && EnvelopeLanes::holding (states))
    {
        // Sustain and idle: every level stays where it is (what the lanes
        // would do, without setting them up). Only a sustain level has to be
        // finite for that; the other steps are never taken.
        bool finite = true;
        for (int k = 0; k < 4; ++k)
            finite = finite && (states[k]->stage != kEnvelopeSustain || std::isfinite (rates[k]->sustain));
        if (finite)
        {
            for (int k = 0; k < 4; ++k)
            {
                const float level = states[k]->stage == kEnvelopeSustain ? rates[k]->sustain : 0.0f;
                states[k]->level = level;
                std::fill (levels[k], levels[k] + n, clamp01 (level));
            }
            return;
        }
    }
    if (n > 0 && EnvelopeLanes::usable (states, rates))
    {
        EnvelopeLanes lanes (states, rates);
        lanes.run (levels, n);
        lanes.finish (states);
        return;
    }
#endif
    for (int k = 0; k < 4; ++k)
        advanceEnvelope (*states[k], *rates[k], levels[k], n);
}

float advanceEnvelope (EnvelopeState& e, const EnvelopeRates& r) noexcept
{
    float level = 0.0f;
    advanceEnvelope (e, r, &level, 1);
    return level;
}

float stepEnvelope (EnvelopeState& state, float attackSeconds, float decaySeconds, float sustain,
                    float releaseSeconds, double sampleRate) noexcept
{
    return advanceEnvelope (state, EnvelopeRates::fromTimes (attackSeconds, decaySeconds, sustain,
                                                             releaseSeconds, sampleRate));
}

//==============================================================================
void EnvelopeBlock::prepare (const EngineSettings& s, float dyn, double sampleRate) noexcept
{
    struct Controls
    {
        float attack, decay, sustain, release;
    };

    const Controls controls[kNumEnvelopes] = {
        { s.mainAttack, s.envAmpDecay, s.envAmpSustain, s.mainRelease },
        { s.envGestureAttack, s.envGestureDecay, s.envGestureSustain, s.envGestureRelease },
        { s.envBodyAttack, s.envBodyDecay, s.envBodySustain, s.envBodyRelease },
        { s.envSpectralAttack, s.envSpectralDecay, s.envSpectralSustain, s.envSpectralRelease },
        { s.filterEnvAttack, s.filterEnvDecay, s.filterEnvSustain, s.filterEnvRelease },
    };

    for (int i = 0; i < kNumEnvelopes; ++i)
    {
        const auto& b = kTimeBounds[i];
        const auto& c = controls[i];
        float attack = envelopeSeconds (c.attack, b.attackMin, b.attackMax);

        if (i == kAmpEnvelope) // a harder Force position shortens the amplitude attack by up to 22 %
            attack *= 1.0f - 0.22f * clamp01 (dyn);

        rates[(size_t) i] = EnvelopeRates::fromTimes (attack,
                                                      envelopeSeconds (c.decay, b.decayMin, b.decayMax),
                                                      c.sustain,
                                                      envelopeSeconds (c.release, b.releaseMin, b.releaseMax),
                                                      sampleRate);
    }

    ampCurveExponent = std::pow (2.0f, (0.5f - clamp01 (s.envAmpCurve)) * 1.55f);
    punchAmount = clamp11 (s.envGestureAmount);
    punchVelocityDepth = 1.15f * clamp01 (s.envGestureVelocity);
    bodyAmount = clamp11 (0.65f * clamp01 (s.gestureSwellDepth) + clamp11 (s.envBodyAmount));
    bodyVelocityDepth = 0.95f * clamp01 (s.envBodyVelocity);
    spectralAmount = clamp11 (s.envSpectralAmount);
    spectralVelocityDepth = 1.05f * clamp01 (s.envSpectralVelocity);
    filterVelocityDepth = 0.95f * clamp01 (s.filterEnvVelocity);

    ampSustainLevel = clamp01 (rates[kAmpEnvelope].sustain);
    ampSustainCurve = ampCurve (ampSustainLevel, ampCurveExponent);
}

float ampCurve (float level, float exponent) noexcept
{
    const float x = clamp01 (level);
    return exponent == 1.0f ? x : powOf (x, exponent); // pow (x, 1) is x; the batch path's pow
}

EnvelopeOutputs computeEnvelopeOutputs (const EnvelopeBlock& b,
                                        const std::array<float, kNumEnvelopes>& levels,
                                        float vel) noexcept
{
    return computeEnvelopeOutputs (b, levels, vel, ampCurve (levels[kAmpEnvelope], b.ampCurveExponent));
}

EnvelopeOutputs computeEnvelopeOutputs (const EnvelopeBlock& b,
                                        const std::array<float, kNumEnvelopes>& levels,
                                        float vel, float ampEnv) noexcept
{
    EnvelopeOutputs out;
    out.levels = levels;
    const float* rows[kNumEnvelopes];
    for (int e = 0; e < kNumEnvelopes; ++e)
        rows[e] = &levels[(size_t) e];
    computeEnvelopeOutputs (b, rows, &vel, 1, { &out.ampEnv, &out.punchMod, &out.bodyMod, &out.specMod, &out.filterEnv });
    out.ampEnv = ampEnv;
    return out;
}

namespace
{
    // out = amount * level * clamp (1 + depth * (vel - 0.62), 0.2, hi) for punch,
    // body, spectral and filter, side by side; true when every amp[i] has the
    // bits of amp[0] (tested in the same pass). Built into its caller.
#if defined(__GNUC__)
    __attribute__ ((always_inline))
#endif
    inline bool envelopeModulations (const EnvelopeBlock& b, const float* __restrict amp, const float* __restrict punch,
                                     const float* __restrict body, const float* __restrict spectral,
                                     const float* __restrict filter, const float* __restrict vel, int n,
                                     float* __restrict punchMod, float* __restrict bodyMod,
                                     float* __restrict specMod, float* __restrict filterEnv) noexcept
    {
        // (locals: the stores below cannot change them)
        const float punchAmount = b.punchAmount, punchDepth = b.punchVelocityDepth;
        const float bodyAmount = b.bodyAmount, bodyDepth = b.bodyVelocityDepth;
        const float spectralAmount = b.spectralAmount, spectralDepth = b.spectralVelocityDepth;
        const float filterDepth = b.filterVelocityDepth;
        std::uint32_t first = 0, differ = 0;
        if (n > 0)
            first = floatBits (amp[0]);
        for (int i = 0; i < n; ++i)
        {
            const float u = vel[i] - 0.62f;
            punchMod[i] = punchAmount * punch[i] * clampFinite (1.0f + punchDepth * u, 0.2f, 1.7f);
            bodyMod[i] = bodyAmount * body[i] * clampFinite (1.0f + bodyDepth * u, 0.2f, 1.65f);
            specMod[i] = spectralAmount * spectral[i] * clampFinite (1.0f + spectralDepth * u, 0.2f, 1.7f);
            filterEnv[i] = filter[i] * clampFinite (1.0f + filterDepth * u, 0.2f, 1.7f);
            differ |= floatBits (amp[i]) ^ first;
        }
        return differ == 0;
    }
} // namespace

DUROVAR_VECTOR_CLONES void computeEnvelopeOutputs (const EnvelopeBlock& b, const float* const* levels, const float* vel, int n,
                             const EnvelopeOutputArrays& out) noexcept
{
    const float* amp = levels[kAmpEnvelope];
    const float* punch = levels[kPunchEnvelope];
    const float* body = levels[kBodyEnvelope];
    const float* spectral = levels[kSpectralEnvelope];
    const float* filter = levels[kFilterEnvelope];

    // the four modulations and the amplitude level's rest test in one pass
    const bool resting = envelopeModulations (b, amp, punch, body, spectral, filter, vel, n,
                                              out.punchMod, out.bodyMod, out.specMod, out.filterEnv);

    // the amplitude curve: one pow while the level rests
    if (resting || b.ampCurveExponent == 1.0f)
    {
        const float first = n <= 0 ? 0.0f
                          : sameBits (amp[0], b.ampSustainLevel) ? b.ampSustainCurve // resting on the sustain
                                                                 : ampCurve (amp[0], b.ampCurveExponent);
        for (int i = 0; i < n; ++i)
            out.ampEnv[i] = resting ? first : clamp01 (amp[i]);
        return;
    }
    for (int i = 0; i < n; ++i)
        out.ampEnv[i] = clamp01 (amp[i]);
    powInPlace (out.ampEnv, b.ampCurveExponent, n);
}

//==============================================================================
void EnvelopeSet::reset() noexcept
{
    for (auto& e : states)
        e.reset();
}

void EnvelopeSet::startNote() noexcept
{
    for (auto& e : states)
        e.start();
}

void EnvelopeSet::retrigger() noexcept
{
    for (auto& e : states)
        e.retrigger();
}

void EnvelopeSet::release() noexcept
{
    for (auto& e : states)
        e.release();
}

EnvelopeOutputs EnvelopeSet::advance (const EnvelopeBlock& block, float vel) noexcept
{
    std::array<float, kNumEnvelopes> levels {};
    for (size_t i = 0; i < states.size(); ++i)
        levels[i] = advanceEnvelope (states[i], block.rates[i]);
    return computeEnvelopeOutputs (block, levels, vel);
}

} // namespace durovar
