#include "engine/Filters.h"

#include "common/FloatBits.h"
#include "common/MathConstants.h"
#include "common/VectorClones.h"
#include "engine/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define DUROVAR_FILTER_LANES 1
#endif

namespace durovar
{

namespace
{
    // Per-model cutoff factor, resonance scale and drive scale: Silk, Ladder, Ripple.
    struct ModelShape
    {
        float cutoffFactor, resonanceScale, driveScale;
    };

    constexpr ModelShape kModelShapes[3] = {
        { 1.0f, 0.96f, 0.82f },
        { 0.88f, 1.1f, 1.24f },
        { 1.08f, 1.26f, 1.46f },
    };

    int clampIndex (int value, int lo, int hi) noexcept
    {
        return value < lo ? lo : (value > hi ? hi : value);
    }
} // namespace

namespace
{
    // The stage's rate: at least 1000 Hz (NaN rates land on 1000 too).
    double stageRate (double sampleRate) noexcept
    {
        return sampleRate > 1000.0 ? sampleRate : 1000.0;
    }

    // Non-finite -> min (0.4 r, 1000), then limited to 18 .. 0.4 r (0.4 r in
    // double, rounded where it becomes the cutoff).
    float legalCutoff (float cutoffHz, double r) noexcept
    {
        const double maxCutoff = 0.4f * r;
        if (! std::isfinite (cutoffHz))
            cutoffHz = static_cast<float> (std::min (maxCutoff, 1000.0));
        if (cutoffHz < 18.0f)
            cutoffHz = 18.0f;
        if (cutoffHz > maxCutoff)
            cutoffHz = static_cast<float> (maxCutoff);
        return cutoffHz;
    }

    // The argument of g = tan (pi fc / r): pi fc in float, the quotient in
    // double (r is the double rate), rounded once for the single-precision tan.
    float tanArgument (float cutoffHz, double r) noexcept
    {
        return static_cast<float> ((kPi * cutoffHz) / r);
    }

    float dampingOf (float resonance) noexcept
    {
        return clampFinite (2.0f - 1.5f * clamp01 (resonance), 0.36f, 2.0f);
    }

    // The trapezoidal gains from g = tan (pi fc / r) and the damping k.
    void setGains (SvfCoefficients& c, float g) noexcept
    {
        c.a1 = 1.0f / (1.0f + g * (g + c.k));
        c.a2 = g * c.a1;
        c.a3 = g * c.a2;
    }
} // namespace

SvfCoefficients svfCoefficients (float cutoffHz, float resonance, double sampleRate) noexcept
{
    const double r = stageRate (sampleRate);
    SvfCoefficients c;
    c.k = dampingOf (resonance);
    setGains (c, tanOf (tanArgument (legalCutoff (cutoffHz, r), r))); // the batch path's tan
    return c;
}

float svfTick (SvfState& st, float input, const SvfCoefficients& c, int mode) noexcept
{
    switch (clampIndex (mode, kFilterLowPass, kFilterNotch))
    {
        case kFilterBandPass: return svfTickMode<kFilterBandPass> (st, input, c);
        case kFilterHighPass: return svfTickMode<kFilterHighPass> (st, input, c);
        case kFilterNotch:    return svfTickMode<kFilterNotch> (st, input, c);
        default:              return svfTickMode<kFilterLowPass> (st, input, c);
    }
}

float svfTick (SvfState& st, float input, float cutoffHz, float resonance, int mode, double sampleRate) noexcept
{
    return svfTick (st, input, svfCoefficients (cutoffHz, resonance, sampleRate), mode);
}

const SvfCoefficients& SvfCoefficientCache::refresh (float cutoffHz, float resonance, double sampleRate) noexcept
{
    coefficients = svfCoefficients (cutoffHz, resonance, sampleRate);
    cutoff = cutoffHz;
    res = resonance;
    rate = sampleRate;
    valid = true;
    return coefficients;
}

//==============================================================================
FilterControls FilterControls::filter1 (const EngineSettings& s) noexcept
{
    return { s.filter1Enabled, s.filter1Mode, s.filter1Slope, s.filter1Model, s.filter1Cutoff, s.filter1Resonance,
             s.filter1Drive, s.filter1KeyTrack, s.filter1EnvAmount, s.filter1Velocity };
}

FilterControls FilterControls::filter2 (const EngineSettings& s) noexcept
{
    return { s.filter2Enabled, s.filter2Mode, s.filter2Slope, s.filter2Model, s.filter2Cutoff, s.filter2Resonance,
             s.filter2Drive, s.filter2KeyTrack, s.filter2EnvAmount, s.filterEnvVelocity };
}

FilterSharedControls FilterSharedControls::fromSettings (const EngineSettings& s) noexcept
{
    return { s.filterLowFocus, s.filterStereo, s.gestureTremoloDepth, s.filterMotion,
             s.filterFormantShift, s.filterHarmonicTracking, s.filterAirDamping };
}

//==============================================================================
void PreparedFilter::prepare (const FilterControls& c, const FilterSharedControls& shared, double rate) noexcept
{
    enabled = c.enabled;
    mode = clampIndex (c.mode, kFilterLowPass, kFilterNotch);
    const int slope = clampIndex (c.slope, kFilterSlope12, kFilterSlope24);
    const int model = clampIndex (c.model, kFilterSilk, kFilterRipple);
    const auto& shape = kModelShapes[model];

    twoStages = slope == kFilterSlope24;
    ripple = model == kFilterRipple;
    ladder = model == kFilterLadder;

    cutoff = c.cutoff;
    keyTrack = c.keyTrack;
    envAmount = clamp11 (c.envAmount);
    velocityDepth = 1.12f * clamp01 (c.velocityAmount);

    const float u = clamp11 (shared.lowFocus);
    focusFactor = std::pow (2.0f, -0.55f * u);

    const float st = clamp01 (shared.stereo);
    for (int sign = -1; sign <= 1; ++sign)
        stereoFactor[(size_t) (sign + 1)] = std::pow (2.0f, st * static_cast<float> (sign) * 0.22f);

    motionDepth = (0.42f + 0.18f * clamp01 (shared.tremoloDepth)) * clamp01 (shared.motion);
    formantFactor = std::pow (2.0f, 0.9f * clamp11 (shared.formantShift));
    harmonicTracking = clamp11 (shared.harmonicTracking);
    airFactor = 1.0f - 0.42f * clamp01 (shared.airDamping);
    modelFactor = shape.cutoffFactor;

    resonance = clamp01 (c.resonance * shape.resonanceScale);
    drive = clamp01 (c.drive);
    preClip.setAmount ((5.6f * drive + 0.08f) * shape.driveScale * 0.22f);
    ladderClip.setAmount (0.3f * drive + 0.1f);
    rippleDepth = 0.02f * resonance + 0.004f + 0.018f * drive;
    rippleFrequency = 5.0f * resonance + 3.0f;

    lowFocusMix = u > 0.0f && mode != kFilterHighPass;
    lowFocusWet = 1.0f - 0.16f * u;
    lowFocusDry = 0.1f * u;

    sampleRate = rate > 1000.0 ? rate : 44100.0; // the engine's floor for bogus rates
    maxCutoff = static_cast<float> (0.43f * sampleRate); // (min in double, then stored: the same as this)
}

namespace
{
    // out[i] = q * amount * env * 6.2 with the velocity factor
    // q = clamp (1 + depth (vel - 0.62), 0.18, 1.65); true when every out[i]
    // has the bits of out[0] (tested in the same pass). Built into its caller
    // (the caller's instruction set).
#if defined(__GNUC__)
    __attribute__ ((always_inline))
#endif
    inline bool envelopeExponents (const float* __restrict vel, const float* __restrict env, float depth, float amount,
                            float* __restrict out, int n) noexcept
    {
        const auto exponent = [depth, amount] (float v, float e)
        {
            const float q = clampFinite (1.0f + depth * (v - 0.62f), 0.18f, 1.65f);
            return q * amount * e * 6.2f;
        };
        const std::uint32_t first = floatBits (exponent (vel[0], env[0]));
        std::uint32_t differ = 0;
        for (int i = 0; i < n; ++i)
        {
            const float x = exponent (vel[i], env[i]);
            out[i] = x;
            differ |= floatBits (x) ^ first;
        }
        return differ == 0;
    }

    // fc[i] = base[i] * factor limited to 22 .. highest; true when every
    // fc[i] has the bits of fc[0] (tested in the same pass), in its caller.
#if defined(__GNUC__)
    __attribute__ ((always_inline))
#endif
    inline bool pathCutoffs (const float* __restrict base, float factor, float highest, float* __restrict fc, int n) noexcept
    {
        const auto limited = [factor, highest] (float b)
        {
            const float f = b * factor;
            return f < 22.0f ? 22.0f : (f > highest ? highest : f);
        };
        const std::uint32_t first = floatBits (limited (base[0]));
        std::uint32_t differ = 0;
        for (int i = 0; i < n; ++i)
        {
            const float f = limited (base[i]);
            fc[i] = f;
            differ |= floatBits (f) ^ first;
        }
        return differ == 0;
    }

    // One state-variable stage over the samples of one or two paths, in place.
    // Two paths run side by side so that their recursions overlap.
    struct StageRun
    {
        SvfState* state;
        float* y;
        bool held;          // coefficients c throughout, else per sample from scratch
        SvfCoefficients c;
        FilterScratch* scratch;
    };

#if DUROVAR_FILTER_LANES
    // Two paths' stages as two lanes of one register: svfTickMode's formulas
    // lane by lane (the same operations, so the same bits), its resets and
    // limits as masks.
    namespace svfLanes
    {
        inline __m128 pair (float a, float b) { return _mm_unpacklo_ps (_mm_set_ss (a), _mm_set_ss (b)); }
        inline __m128 pairAt (const float* a, const float* b) { return _mm_unpacklo_ps (_mm_load_ss (a), _mm_load_ss (b)); }
        inline __m128 magnitudeOf (__m128 v) { return _mm_and_ps (v, _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff))); }
        inline __m128 finite (__m128 v) { return _mm_cmple_ps (magnitudeOf (v), _mm_set1_ps (3.40282347e+38f)); } // beyond: infinite or NaN
        inline __m128 allLanes() { return _mm_castsi128_ps (_mm_set1_epi32 (-1)); }
        inline bool resetIn (__m128 kept, int lane) { return (_mm_movemask_ps (kept) & (1 << lane)) == 0; }

        struct Coefficients
        {
            __m128 k, a1, a2, a3;
        };

        inline Coefficients coefficientsOf (const StageRun (&runs)[2]) noexcept
        {
            return { pair (runs[0].c.k, runs[1].c.k), pair (runs[0].c.a1, runs[1].c.a1),
                     pair (runs[0].c.a2, runs[1].c.a2), pair (runs[0].c.a3, runs[1].c.a3) };
        }

        // the gains of sample i, for runs that read them per sample
        inline void gainsAt (Coefficients& c, const FilterScratch& s0, const FilterScratch& s1, int i) noexcept
        {
            c.a1 = pairAt (s0.a1 + i, s1.a1 + i);
            c.a2 = pairAt (s0.a2 + i, s1.a2 + i);
            c.a3 = pairAt (s0.a3 + i, s1.a3 + i);
        }

        // both lanes' states
        struct States
        {
            __m128 ic1, ic2;

            explicit States (const StageRun (&runs)[2]) noexcept
                : ic1 (pair (runs[0].state->ic1, runs[1].state->ic1)), ic2 (pair (runs[0].state->ic2, runs[1].state->ic2)) {}

            void storeTo (const StageRun (&runs)[2]) const noexcept
            {
                float lanes[4];
                _mm_storeu_ps (lanes, ic1);
                runs[0].state->ic1 = lanes[0];
                runs[1].state->ic1 = lanes[1];
                _mm_storeu_ps (lanes, ic2);
                runs[0].state->ic2 = lanes[0];
                runs[1].state->ic2 = lanes[1];
            }
        };

        // one step of both lanes' recursions, before the reset test
        struct Tick
        {
            __m128 input, band, low, ic1, ic2;
        };

        inline Tick tick (__m128 input, const States& st, const Coefficients& c) noexcept
        {
            input = _mm_and_ps (input, finite (input));
            const __m128 x = _mm_sub_ps (input, st.ic2);
            const __m128 band = _mm_add_ps (_mm_mul_ps (c.a1, st.ic1), _mm_mul_ps (c.a2, x));
            const __m128 low = _mm_add_ps (_mm_add_ps (st.ic2, _mm_mul_ps (c.a2, st.ic1)), _mm_mul_ps (c.a3, x));
            const __m128 two = _mm_set1_ps (2.0f);
            return Tick { input, band, low, _mm_sub_ps (_mm_mul_ps (two, band), st.ic1), _mm_sub_ps (_mm_mul_ps (two, low), st.ic2) };
        }

        // a state beyond +-6 (or not finite) resets its stage, which gives 0
        inline __m128 keptOf (const Tick& t) noexcept
        {
            const __m128 stateLimit = _mm_set1_ps (6.0f);
            return _mm_and_ps (_mm_cmple_ps (magnitudeOf (t.ic1), stateLimit), _mm_cmple_ps (magnitudeOf (t.ic2), stateLimit));
        }

        // the output of a step, 0 in the lanes not kept
        template <int Mode>
        __m128 outputOf (const Tick& t, __m128 k, __m128 kept) noexcept
        {
            __m128 out = t.low;
            if constexpr (Mode == kFilterBandPass)
                out = t.band;
            else if constexpr (Mode == kFilterHighPass)
                out = _mm_sub_ps (_mm_sub_ps (t.input, _mm_mul_ps (k, t.band)), t.low);
            else if constexpr (Mode == kFilterNotch)
                out = _mm_add_ps (t.low, _mm_sub_ps (_mm_sub_ps (t.input, _mm_mul_ps (k, t.band)), t.low));

            // non-finite gives 0; then -4 .. 4 (finite: min and max pick as the compares do)
            out = _mm_and_ps (out, _mm_and_ps (kept, finite (out)));
            return _mm_max_ps (_mm_min_ps (out, _mm_set1_ps (4.0f)), _mm_set1_ps (-4.0f));
        }

        inline void storeAt (float* y0, float* y1, int i, __m128 out) noexcept
        {
            _mm_store_ss (y0 + i, out);
            _mm_store_ss (y1 + i, _mm_shuffle_ps (out, out, _MM_SHUFFLE (1, 1, 1, 1)));
        }

        // the samples of both paths, to run a block again from its start
        struct SavedInputs
        {
            alignas (64) float inputs[2][kFilterBlockSize];

            SavedInputs (const float* y0, const float* y1, int n) noexcept
            {
                std::copy (y0, y0 + n, inputs[0]);
                std::copy (y1, y1 + n, inputs[1]);
            }

            void restore (float* y0, float* y1, int n) const noexcept
            {
                std::copy (inputs[0], inputs[0] + n, y0);
                std::copy (inputs[1], inputs[1] + n, y1);
            }
        };
    } // namespace svfLanes

    // One stage of two paths. Held runs keep their coefficients c throughout,
    // the others read them per sample.
    template <int Mode, bool Held>
    void runStageLanes (const StageRun (&runs)[2], int n) noexcept
    {
        using namespace svfLanes;
        States st (runs);
        Coefficients c = coefficientsOf (runs);
        float* const y0 = runs[0].y;
        float* const y1 = runs[1].y;
        const FilterScratch& s0 = *runs[0].scratch;
        const FilterScratch& s1 = *runs[1].scratch;
        const auto tickAt = [&] (int i)
        {
            if constexpr (! Held)
                gainsAt (c, s0, s1, i);
            return tick (pairAt (y0 + i, y1 + i), st, c);
        };

        // Until a stage resets, its states go on unmasked: the reset test is
        // then not on the recursion's path from one sample to the next (4 of
        // its 19 cycles); the tests of the block are gathered, and a block in
        // which a stage did reset is run again from its start with the
        // checked steps. (A stage that reset in its last block runs the
        // checked steps at once.)
        bool checked = runs[0].state->resetLately || runs[1].state->resetLately;
        if (! checked)
        {
            const SavedInputs saved (y0, y1, n);
            const States start = st;
            __m128 allKept = allLanes();
            for (int i = 0; i < n; ++i)
            {
                const Tick t = tickAt (i);
                allKept = _mm_and_ps (allKept, keptOf (t));
                st.ic1 = t.ic1;
                st.ic2 = t.ic2;
                storeAt (y0, y1, i, outputOf<Mode> (t, c.k, allLanes()));
            }
            checked = resetIn (allKept, 0) || resetIn (allKept, 1);
            if (checked)
            {
                saved.restore (y0, y1, n);
                st = start;
            }
        }
        if (checked)
        {
            __m128 allKept = allLanes();
            for (int i = 0; i < n; ++i)
            {
                const Tick t = tickAt (i);
                const __m128 kept = keptOf (t);
                allKept = _mm_and_ps (allKept, kept);
                st.ic1 = _mm_and_ps (t.ic1, kept);
                st.ic2 = _mm_and_ps (t.ic2, kept);
                storeAt (y0, y1, i, outputOf<Mode> (t, c.k, kept));
            }
            runs[0].state->resetLately = resetIn (allKept, 0);
            runs[1].state->resetLately = resetIn (allKept, 1);
        }
        st.storeTo (runs);
    }

    // Both stages of two paths in one loop, so that the two stages'
    // recursions overlap: stage B takes stage A's output of each sample as it
    // would take it from the samples stage A stored (the two stages share
    // their coefficients). Unchecked steps only: false, with nothing changed,
    // when a stage reset lately or resets in this block; the caller then runs
    // the stages one after the other.
    template <int Mode, bool Held>
    bool runBothStageLanes (const StageRun (&runsA)[2], const StageRun (&runsB)[2], int n) noexcept
    {
        using namespace svfLanes;
        for (int p = 0; p < 2; ++p)
            if (runsA[p].state->resetLately || runsB[p].state->resetLately)
                return false;

        States a (runsA), b (runsB);
        Coefficients c = coefficientsOf (runsA);
        float* const y0 = runsA[0].y;
        float* const y1 = runsA[1].y;
        const FilterScratch& s0 = *runsA[0].scratch;
        const FilterScratch& s1 = *runsA[1].scratch;
        const SavedInputs saved (y0, y1, n);
        __m128 allKept = allLanes();
        for (int i = 0; i < n; ++i)
        {
            if constexpr (! Held)
                gainsAt (c, s0, s1, i);
            const Tick ta = tick (pairAt (y0 + i, y1 + i), a, c);
            const Tick tb = tick (outputOf<Mode> (ta, c.k, allLanes()), b, c);
            allKept = _mm_and_ps (allKept, _mm_and_ps (keptOf (ta), keptOf (tb)));
            a.ic1 = ta.ic1;
            a.ic2 = ta.ic2;
            b.ic1 = tb.ic1;
            b.ic2 = tb.ic2;
            storeAt (y0, y1, i, outputOf<Mode> (tb, c.k, allLanes()));
        }
        if (resetIn (allKept, 0) || resetIn (allKept, 1))
        {
            saved.restore (y0, y1, n);
            return false;
        }
        a.storeTo (runsA);
        b.storeTo (runsB);
        return true;
    }
#endif

    // The runs' states, sample pointers and coefficients live in locals
    // (registers) for the loop, not behind the runs' pointers: Held runs keep
    // their coefficients c throughout, the others read them per sample.
    template <int Mode, int Paths, bool Held>
    void runStages (const StageRun (&runs)[Paths], int n) noexcept
    {
#if DUROVAR_FILTER_LANES
        if constexpr (Paths == 2)
        {
            runStageLanes<Mode, Held> (runs, n);
            return;
        }
#endif
        SvfState states[Paths];
        SvfCoefficients c[Paths];
        float* y[Paths];
        const float* a1[Paths];
        const float* a2[Paths];
        const float* a3[Paths];
        for (int p = 0; p < Paths; ++p)
        {
            states[p] = *runs[p].state;
            c[p] = runs[p].c;
            y[p] = runs[p].y;
            a1[p] = runs[p].scratch->a1;
            a2[p] = runs[p].scratch->a2;
            a3[p] = runs[p].scratch->a3;
        }

        for (int i = 0; i < n; ++i)
        {
            for (int p = 0; p < Paths; ++p)
            {
                if constexpr (! Held)
                {
                    c[p].a1 = a1[p][i];
                    c[p].a2 = a2[p][i];
                    c[p].a3 = a3[p][i];
                }
                y[p][i] = svfTickMode<Mode> (states[p], y[p][i], c[p]);
            }
        }

        for (int p = 0; p < Paths; ++p)
            *runs[p].state = states[p];
    }

    template <int Paths, bool Held>
    void runStages (const StageRun (&runs)[Paths], int n, int mode) noexcept
    {
        switch (mode)
        {
            case kFilterBandPass: runStages<kFilterBandPass, Paths, Held> (runs, n); break;
            case kFilterHighPass: runStages<kFilterHighPass, Paths, Held> (runs, n); break;
            case kFilterNotch:    runStages<kFilterNotch, Paths, Held> (runs, n); break;
            default:              runStages<kFilterLowPass, Paths, Held> (runs, n); break;
        }
    }

    // A held run among moving ones takes its coefficients per sample too:
    // true when all runs are held, else every run reads them per sample.
    template <int Paths>
#if defined(__GNUC__)
    __attribute__ ((always_inline))
#endif
    inline bool holdAll (StageRun (&runs)[Paths], int n) noexcept
    {
        bool allHeld = true;
        for (int p = 0; p < Paths; ++p)
            allHeld = allHeld && runs[p].held;
        if (allHeld)
            return true;
        for (int p = 0; p < Paths; ++p)
        {
            if (runs[p].held)
            {
                auto& scratch = *runs[p].scratch;
                std::fill (scratch.a1, scratch.a1 + n, runs[p].c.a1);
                std::fill (scratch.a2, scratch.a2 + n, runs[p].c.a2);
                std::fill (scratch.a3, scratch.a3 + n, runs[p].c.a3);
                runs[p].held = false;
            }
        }
        return false;
    }

    template <int Paths>
    void runStages (StageRun (&runs)[Paths], int n, int mode) noexcept
    {
        if (holdAll (runs, n))
            runStages<Paths, true> (runs, n, mode);
        else
            runStages<Paths, false> (runs, n, mode);
    }

    // Both stages of two paths in one loop where that gives the same bits
    // (see runBothStageLanes); false when the caller must run them in turn.
    // (Stage B's runs share stage A's coefficients and scratch.)
    bool runBothStages (StageRun (&runsA)[2], StageRun (&runsB)[2], int n, int mode) noexcept
    {
#if DUROVAR_FILTER_LANES
        const bool held = holdAll (runsA, n);
        for (int p = 0; p < 2; ++p)
            runsB[p].held = runsA[p].held;
        const auto run = [&] (auto mode)
        {
            constexpr int Mode = decltype (mode)::value;
            return held ? runBothStageLanes<Mode, true> (runsA, runsB, n) : runBothStageLanes<Mode, false> (runsA, runsB, n);
        };
        switch (mode)
        {
            case kFilterBandPass: return run (std::integral_constant<int, kFilterBandPass>());
            case kFilterHighPass: return run (std::integral_constant<int, kFilterHighPass>());
            case kFilterNotch:    return run (std::integral_constant<int, kFilterNotch>());
            default:              return run (std::integral_constant<int, kFilterLowPass>());
        }
#else
        (void) runsA;
        (void) runsB;
        (void) n;
        (void) mode;
        return false;
#endif
    }

    // x[i] = clip (x[i]) through a soft clipper, a batch at a time.
    void softClipBlock (const SoftClipper& clip, float* x, int n) noexcept
    {
        const float k = clip.k, normaliser = clip.n;   // (locals: the stores below cannot change them)
        if (! (normaliser > 0.000001f))
            return;
        for (int i = 0; i < n; ++i)
            x[i] = k * x[i];
        tanhInPlace (x, n);
        for (int i = 0; i < n; ++i)
            x[i] = x[i] / normaliser;
    }

    // The same for paths' samples x and, if given, y, side by side in pair
    // (one batch call for both); with Keep, the unclipped samples are kept in
    // keepX and keepY on the way. Built into its caller, so that its loops
    // take the caller's instructions.
    template <bool Keep = false>
#if defined(__GNUC__)
    __attribute__ ((always_inline))
#endif
    inline void softClipBlocks (const SoftClipper& clip, float* __restrict x, float* __restrict y, float* __restrict pair, int n,
                                float* __restrict keepX = nullptr, float* __restrict keepY = nullptr) noexcept
    {
        const float k = clip.k, normaliser = clip.n;
        if (y == nullptr || ! (normaliser > 0.000001f))
        {
            if constexpr (Keep)
            {
                std::copy (x, x + n, keepX);
                if (y != nullptr)
                    std::copy (y, y + n, keepY);
            }
            if (y == nullptr)
                softClipBlock (clip, x, n);
            return;
        }
        for (int i = 0; i < n; ++i)
        {
            if constexpr (Keep)
            {
                keepX[i] = x[i];
                keepY[i] = y[i];
            }
            pair[i] = k * x[i];
            pair[n + i] = k * y[i];
        }
        tanhInPlace (pair, 2 * n);
        for (int i = 0; i < n; ++i)
        {
            x[i] = pair[i] / normaliser;
            y[i] = pair[n + i] / normaliser;
        }
    }

    // x[i] = clamp (wet x[i] + dry input[i], -2.2, 2.2), in its caller.
#if defined(__GNUC__)
    __attribute__ ((always_inline))
#endif
    inline void mixInput (float* __restrict x, const float* __restrict input, float wet, float dry, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            x[i] = clampFinite (wet * x[i] + dry * input[i], -2.2f, 2.2f);
    }
} // namespace

DUROVAR_VECTOR_CLONES void PreparedFilter::baseCutoff (const FilterBlockInputs& voice, int n, float* out, CutoffCache& cache) const noexcept
{
    const auto pow2 = [] (float x) { return exp2Of (x); }; // the batch path's 2^x
    const float key = cache.key (static_cast<float> (voice.note - 48) * keyTrack / 58.0f, pow2);
    const float harmonic = cache.harmonic (static_cast<float> (voice.note - 36) * harmonicTracking / 62.0f, pow2);
    const float dark = 1.0f - 0.38f * clamp01 (voice.darkening);

    // (locals: the stores to out below cannot change them)
    const float depth = velocityDepth, amount = envAmount, motionAmount = motionDepth;
    const float base = cutoff, focus = focusFactor, formant = formantFactor, air = airFactor;
    const float* vel = voice.vel;
    const float* filterEnv = voice.filterEnv;
    const float* motionSine = voice.motionSine;

    // the envelope factor 2^(q * amount * env * 6.2): one pow while it rests
    if (envelopeExponents (vel, filterEnv, depth, amount, out, n))
    {
        const float env = cache.env (out[0], pow2);
        for (int i = 0; i < n; ++i)
            out[i] = env;
    }
    else
    {
        exp2InPlace (out, n);
    }

    for (int i = 0; i < n; ++i)
    {
        const float motion = 1.0f + motionAmount * motionSine[i];
        out[i] = base * key * out[i] * focus * motion * formant * harmonic * air * dark;
    }
}

void PreparedFilter::run (float* x, const float* baseCutoffHz, int n, int stereoSign, const float* motionPhase,
                          SvfState& stageA, SvfState& stageB, SvfCoefficientCache& coefficientCache,
                          FilterScratch& scratch, bool forceOn) const noexcept
{
    FilterPath path { x, stereoSign, &stageA, &stageB, &coefficientCache, &scratch };
    run (&path, 1, baseCutoffHz, n, motionPhase, forceOn);
}

DUROVAR_VECTOR_CLONES void PreparedFilter::run (const FilterPath* paths, int numPaths, const float* baseCutoffHz, int n,
                          const float* motionPhase, bool forceOn) const noexcept
{
    if ((! enabled && ! forceOn) || n <= 0 || numPaths <= 0)
        return;
    numPaths = std::min (numPaths, 2);

    // Two paths with the same cutoff factor (no filter stereo) have the same
    // cutoffs and stage gains: the second takes the first's.
    const auto factorOf = [this] (const FilterPath& path)
    {
        return stereoFactor[(size_t) (clampIndex (path.stereoSign, -1, 1) + 1)] * modelFactor;
    };
    const bool sameCutoffs = numPaths == 2 && sameBits (factorOf (paths[0]), factorOf (paths[1]));

    StageRun stageA[2], stageB[2];
    for (int p = 0; p < numPaths; ++p)
    {
        const FilterPath& path = paths[p];
        if (p == 1 && sameCutoffs)
        {
            stageA[1] = { path.stageA, path.x, stageA[0].held, stageA[0].c, stageA[0].scratch };
            stageB[1] = { path.stageB, path.x, stageA[0].held, stageA[0].c, stageA[0].scratch };
            break;
        }
        FilterScratch& scratch = *path.scratch;

        // cutoff per sample, and the stage gains: one tan while the cutoff rests
        float* fc = scratch.cutoff;
        const bool held = pathCutoffs (baseCutoffHz, factorOf (path), maxCutoff, fc, n);
        SvfCoefficients c;
        if (held)
        {
            c = path.coefficients->get (fc[0], resonance, sampleRate);
        }
        else
        {
            c.k = dampingOf (resonance);
            const double r = stageRate (sampleRate);
            for (int i = 0; i < n; ++i)
                scratch.a1[i] = tanArgument (legalCutoff (fc[i], r), r);
            tanInPlace (scratch.a1, n);
            for (int i = 0; i < n; ++i)
            {
                setGains (c, scratch.a1[i]);
                scratch.a1[i] = c.a1;
                scratch.a2[i] = c.a2;
                scratch.a3[i] = c.a3;
            }
        }
        stageA[p] = { path.stageA, path.x, held, c, &scratch };
        stageB[p] = { path.stageB, path.x, held, c, &scratch };
    }
    float* const y = numPaths == 2 ? paths[1].x : nullptr;
    if (lowFocusMix) // (the only reader of the unclipped input)
        softClipBlocks<true> (preClip, paths[0].x, y, paths[0].scratch->pair, n, paths[0].scratch->input,
                              y != nullptr ? paths[1].scratch->input : nullptr);
    else
        softClipBlocks (preClip, paths[0].x, y, paths[0].scratch->pair, n);

#if DUROVAR_FILTER_LANES
    // One path runs as both lanes of the two-path stages (its samples and
    // states come out of each lane with the same bits and are stored twice):
    // their reset tests stay off the recursion's path.
    if (numPaths == 1)
    {
        stageA[1] = stageA[0];
        stageB[1] = stageB[0];
    }
    constexpr bool pairedStages = true;
#else
    const bool pairedStages = numPaths == 2;
#endif
    const auto runStage = [&] (StageRun (&runs)[2])
    {
        if (pairedStages)
        {
            runStages (runs, n, mode);
        }
        else
        {
            StageRun single[1] = { runs[0] };
            runStages (single, n, mode);
        }
    };

    // (two stages with nothing between them run in one loop)
    const bool bothStagesRun = twoStages && ! ripple && pairedStages && runBothStages (stageA, stageB, n, mode);
    if (! bothStagesRun)
    {
        runStage (stageA);

        for (int p = 0; p < numPaths; ++p)
        {
            float* x = paths[p].x;
            if (ripple)
            {
                float* w = paths[p].scratch->work;
                for (int i = 0; i < n; ++i)
                    w[i] = rippleFrequency * x[i] + 3.0f * motionPhase[i];
                sinInPlace (w, n);
                for (int i = 0; i < n; ++i)
                    x[i] += rippleDepth * w[i];
            }
        }

        if (twoStages)
            runStage (stageB);
    }
    if (twoStages && ladder)
        softClipBlocks (ladderClip, paths[0].x, y, paths[0].scratch->pair, n);

    if (lowFocusMix) // a little of the unfiltered input comes back
    {
        for (int p = 0; p < numPaths; ++p)
            mixInput (paths[p].x, paths[p].scratch->input, lowFocusWet, lowFocusDry, n);
    }
}

float filterStage (float input, const FilterControls& controls, const FilterSharedControls& shared,
                   const FilterVoiceInputs& voice, int stereoSign,
                   SvfState& stageA, SvfState& stageB, double sampleRate) noexcept
{
    if (! controls.enabled)
        return input;

    PreparedFilter f;
    f.prepare (controls, shared, sampleRate);
    CutoffCache cutoffCache;
    SvfCoefficientCache coefficientCache;
    FilterScratch scratch;

    const float motionSine = std::sin (kTwoPi * voice.motionPhase);
    const auto in = FilterBlockInputs::ofOneSample (voice, motionSine);

    float base = 0.0f;
    f.baseCutoff (in, 1, &base, cutoffCache);
    f.run (&input, &base, 1, stereoSign, &voice.motionPhase, stageA, stageB, coefficientCache, scratch);
    return input;
}

FilterBlockInputs FilterBlockInputs::ofOneSample (const FilterVoiceInputs& voice, const float& motionSine) noexcept
{
    FilterBlockInputs in;
    in.vel = &voice.vel;
    in.filterEnv = &voice.filterEnv;
    in.motionPhase = &voice.motionPhase;
    in.motionSine = &motionSine;
    in.upperEnveloped = &voice.upperEnveloped;
    in.darkening = voice.darkening;
    in.note = voice.note;
    return in;
}

//==============================================================================
void FilterSection::prepareBlock (const EngineSettings& s, double sampleRate) noexcept
{
    const auto shared = FilterSharedControls::fromSettings (s);
    filter1.prepare (FilterControls::filter1 (s), shared, sampleRate);
    filter2.prepare (FilterControls::filter2 (s), shared, sampleRate);

    routing = s.filterRouting;
    balance = clamp01 (s.filterBalance);
    splitMidGain = 1.0f - 0.18f * balance;
    splitSideGain = (0.45f + 0.55f * clamp01 (s.filterStereo)) * (0.35f + 0.85f * balance);
}

void FilterSection::process (float& left, float& right, const FilterVoiceInputs& voice, FilterStates& states) noexcept
{
    if (! isActive())
        return;

    const float motionSine = std::sin (kTwoPi * voice.motionPhase);
    const auto in = FilterBlockInputs::ofOneSample (voice, motionSine);
    processBlock (&left, &right, 1, in, states);
}

void FilterSection::processBlock (float* left, float* right, int numSamples, const FilterBlockInputs& voice,
                                  FilterStates& st) noexcept
{
    const bool on1 = filter1.enabled;
    const bool on2 = filter2.enabled;
    if (! on1 && ! on2)
        return;

    for (int start = 0; start < numSamples; start += kFilterBlockSize)
    {
        const int n = std::min (numSamples - start, kFilterBlockSize);
        float* L = left + start;
        float* R = right + start;
        FilterBlockInputs in = voice;
        in.vel += start;
        in.filterEnv += start;
        in.motionPhase += start;
        in.motionSine += start;
        in.upperEnveloped += start;
        const float* phase = in.motionPhase;

        if (on1)
            filter1.baseCutoff (in, n, base1, st.cutoffs[0]);
        if (on2)
            filter2.baseCutoff (in, n, base2, st.cutoffs[1]);
        auto& c = st.coefficients;

        // each filter's left and right side by side
        const auto runFirst = [&] (float* l, float* r)
        {
            const PreparedFilter::FilterPath paths[2] = {
                { l, -1, &st[FilterStates::filter1LeftA], &st[FilterStates::filter1LeftB], &c[0], &scratch },
                { r, 1, &st[FilterStates::filter1RightA], &st[FilterStates::filter1RightB], &c[1], &rightScratch },
            };
            filter1.run (paths, 2, base1, n, phase);
        };
        const auto runSecond = [&] (float* l, float* r)
        {
            const PreparedFilter::FilterPath paths[2] = {
                { l, -1, &st[FilterStates::filter2LeftA], &st[FilterStates::filter2LeftB], &c[2], &scratch },
                { r, 1, &st[FilterStates::filter2RightA], &st[FilterStates::filter2RightB], &c[3], &rightScratch },
            };
            filter2.run (paths, 2, base2, n, phase);
        };

        if (on1 && on2 && routing == kFilterParallel)
        {
            std::copy (L, L + n, left2);
            std::copy (R, R + n, right2);
            runFirst (L, R);
            runSecond (left2, right2);
            for (int i = 0; i < n; ++i)
            {
                L[i] = (1.0f - balance) * L[i] + balance * left2[i];
                R[i] = (1.0f - balance) * R[i] + balance * right2[i];
            }
            continue;
        }

        if (on1 && on2 && routing == kFilterSplit)
        {
            for (int i = 0; i < n; ++i)
            {
                left2[i] = (L[i] + R[i]) / 2.0f;                                 // mid
                right2[i] = (L[i] - R[i]) / 2.0f + 0.12f * in.upperEnveloped[i]; // side
            }
            filter1.run (left2, base1, n, 0, phase, st[FilterStates::filter1LeftA], st[FilterStates::filter1LeftB], c[0], scratch, true);
            filter2.run (right2, base2, n, 1, phase, st[FilterStates::filter2LeftA], st[FilterStates::filter2LeftB], c[2], scratch, true);
            for (int i = 0; i < n; ++i)
            {
                const float m = splitMidGain * left2[i];
                const float s = splitSideGain * right2[i];
                L[i] = m + s;
                R[i] = m - s;
            }
            continue;
        }

        // Serial (and parallel or split with a single filter on): left and right side by side.
        if (on1)
            runFirst (L, R);
        if (on2)
            runSecond (L, R);
    }
}

} // namespace durovar
