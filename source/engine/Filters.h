#pragma once

// The voice's two filters: the zero-delay-feedback state-variable stage
// (svfTick), one filter with its model, mode, slope, drive, ripple and low
// focus (filterStage), and the serial / parallel / split routing of both
// filters over the left and right paths (FilterSection, prepared once per
// block and run per sample).

#include "engine/EngineSettings.h"
#include "engine/LastResult.h"
#include "engine/SoftClip.h"

#include <array>
#include <cmath>

namespace durovar
{

/** The two integrator states of one state-variable stage. */
struct SvfState
{
    float ic1 = 0.0f;
    float ic2 = 0.0f;
    // the stage reset in its last block (which picks how a block runs, not what it gives)
    bool resetLately = false;

    void reset() noexcept { ic1 = 0.0f; ic2 = 0.0f; }
};

enum FilterModeIndex : int { kFilterLowPass = 0, kFilterBandPass = 1, kFilterHighPass = 2, kFilterNotch = 3 };
enum FilterModelIndex : int { kFilterSilk = 0, kFilterLadder = 1, kFilterRipple = 2 };
enum FilterSlopeIndex : int { kFilterSlope12 = 0, kFilterSlope24 = 1 };
enum FilterRoutingIndex : int { kFilterSerial = 0, kFilterParallel = 1, kFilterSplit = 2 };

/** One sample of a trapezoidal state-variable filter.
    cutoff: non-finite -> min(0.4*r, 1000), then limited to 18 .. 0.4*r (r = max(sr, 1000));
    resonance 0..1 -> damping k = 2 - 1.5*res (0.36..2);
    mode 0 low, 1 band, 2 high (input - k*band - low), 3 notch (low + high = input - k*band);
    a state that leaves +-6 or turns non-finite resets both states and returns 0;
    the output is limited to +-4 (non-finite -> 0). */
float svfTick (SvfState& state, float input, float cutoffHz, float resonance, int mode, double sampleRate) noexcept;

/** The part of a state-variable stage that depends only on its cutoff,
    resonance and rate (the cutoff legalised as in svfTick): the damping k and
    the trapezoidal gains a1 = 1 / (1 + g (g + k)), a2 = g a1, a3 = g a2, g = tan (pi fc / r). */
struct SvfCoefficients
{
    float k = 2.0f, a1 = 1.0f, a2 = 0.0f, a3 = 0.0f;
};

SvfCoefficients svfCoefficients (float cutoffHz, float resonance, double sampleRate) noexcept;

/** One sample with coefficients worked out beforehand, for a mode known at
    compile time (0 low, 1 band, 2 high, 3 notch); the same result as the svfTick above. */
template <int Mode>
inline float svfTickMode (SvfState& st, float input, const SvfCoefficients& c) noexcept
{
    constexpr float kLargest = 3.40282347e+38f; // anything beyond is infinite or NaN
    if (! (std::fabs (input) <= kLargest))
        input = 0.0f;

    const float x = input - st.ic2;
    const float band = c.a1 * st.ic1 + c.a2 * x;
    const float low = st.ic2 + c.a2 * st.ic1 + c.a3 * x;
    st.ic1 = 2.0f * band - st.ic1;
    st.ic2 = 2.0f * low - st.ic2;

    // a state beyond +-6 (or not finite) resets the stage
    if (! (std::fabs (st.ic1) <= 6.0f && std::fabs (st.ic2) <= 6.0f))
    {
        st.reset();
        return 0.0f;
    }

    float out = low;
    if constexpr (Mode == kFilterBandPass)
        out = band;
    else if constexpr (Mode == kFilterHighPass)
        out = input - c.k * band - low;
    else if constexpr (Mode == kFilterNotch)
        out = low + (input - c.k * band - low);

    if (! (std::fabs (out) <= kLargest))
        return 0.0f;
    return out < -4.0f ? -4.0f : (out > 4.0f ? 4.0f : out);
}

/** The same for a mode chosen at run time (out-of-range modes are limited to 0..3). */
float svfTick (SvfState& state, float input, const SvfCoefficients& coefficients, int mode) noexcept;

/** The coefficients of the last cutoff, resonance and rate asked for: a held
    cutoff costs no tan. Exactly svfCoefficients' result. */
struct SvfCoefficientCache
{
    const SvfCoefficients& get (float cutoffHz, float resonance, double sampleRate) noexcept
    {
        // compared by bits: the same bits always give the same coefficients
        if (valid && sameBits (cutoff, cutoffHz) && sameBits (res, resonance) && rate == sampleRate)
            return coefficients;
        return refresh (cutoffHz, resonance, sampleRate);
    }
    void forget() noexcept { valid = false; }

private:
    const SvfCoefficients& refresh (float cutoffHz, float resonance, double sampleRate) noexcept;

    SvfCoefficients coefficients;
    float cutoff = 0.0f, res = 0.0f;
    double rate = 0.0;
    bool valid = false;
};

/** The cutoff factors 2^x of one filter that follow the note and the filter
    envelope, remembered while their exponents stay put. */
struct CutoffCache
{
    LastResult key, env, harmonic;

    void forget() noexcept { key.forget(); env.forget(); harmonic.forget(); }
};

//==============================================================================
/** The eight stage states the voice keeps for its filters. In split routing
    filter 1 runs the mid signal on its left states and filter 2 the side
    signal on its left states. */
struct FilterStates
{
    enum Index : int
    {
        filter1LeftA = 0, filter1LeftB, filter1RightA, filter1RightB,
        filter2LeftA, filter2LeftB, filter2RightA, filter2RightB,
        numStates
    };

    std::array<SvfState, numStates> stages {};

    // Remembered per-sample factors: the cutoff factors of filters 1 and 2,
    // and the stage coefficients of filter 1 left, 1 right, 2 left, 2 right
    // (both stages of a 24 dB path share their coefficients).
    std::array<CutoffCache, 2> cutoffs {};
    std::array<SvfCoefficientCache, 4> coefficients {};

    SvfState& operator[] (int index) noexcept { return stages[(size_t) index]; }
    void reset() noexcept
    {
        for (auto& s : stages) s.reset();
        for (auto& c : cutoffs) c.forget();
        for (auto& c : coefficients) c.forget();
    }
};

/** Per-sample values the voice hands to its filters. */
struct FilterVoiceInputs
{
    float vel = 1.0f;            // smoothed velocity, 0.05..1
    float filterEnv = 0.0f;      // filter envelope output (EnvelopeOutputs::filterEnv)
    float darkening = 0.0f;      // W = clamp01(K11 + G7) of the core and Depth tables
    float motionPhase = 0.0f;    // the voice's motion oscillator phase, 0..1
    int note = 48;               // the voice's MIDI note
    float upperEnveloped = 0.0f; // U * ampEnv, the enveloped upper signal (split routing's side feed)
};

/** The largest number of samples the filters take in one block call. */
constexpr int kFilterBlockSize = 128;

/** The same values for a block of samples, one array entry per sample. */
struct FilterBlockInputs
{
    const float* vel = nullptr;
    const float* filterEnv = nullptr;
    const float* motionPhase = nullptr;
    const float* motionSine = nullptr;      // sin (2 pi motionPhase)
    const float* upperEnveloped = nullptr;
    float darkening = 0.0f;
    int note = 48;

    /** One sample's values, pointing into voice and motionSine (which must outlive the result). */
    static FilterBlockInputs ofOneSample (const FilterVoiceInputs& voice, const float& motionSine) noexcept;
};

/** Working arrays for one filter block. */
struct alignas (64) FilterScratch
{
    using Array = float[kFilterBlockSize];
    Array cutoff, a1, a2, a3, input, work;
    float pair[2 * kFilterBlockSize]; // two paths' samples side by side, for one batch call
};

/** The controls of one filter as read from EngineSettings. */
struct FilterControls
{
    bool enabled = false;
    int mode = kFilterLowPass;
    int slope = kFilterSlope12;
    int model = kFilterSilk;
    float cutoff = 10000.0f;
    float resonance = 0.12f;
    float drive = 0.05f;
    float keyTrack = 0.25f;
    float envAmount = 0.0f;
    float velocityAmount = 0.2f;

    /** Filter 1's controls (velocity amount filter1Velocity). */
    static FilterControls filter1 (const EngineSettings& s) noexcept;
    /** Filter 2's controls (its velocity amount is filterEnvVelocity). */
    static FilterControls filter2 (const EngineSettings& s) noexcept;
};

/** The spectral controls shared by both filters (block values after the macro layer). */
struct FilterSharedControls
{
    float lowFocus = 0.0f;         // filterLowFocus
    float stereo = 0.0f;           // filterStereo
    float tremoloDepth = 0.0f;     // gestureTremoloDepth
    float motion = 0.0f;           // filterMotion
    float formantShift = 0.0f;     // filterFormantShift
    float harmonicTracking = 0.0f; // filterHarmonicTracking
    float airDamping = 0.0f;       // filterAirDamping

    static FilterSharedControls fromSettings (const EngineSettings& s) noexcept;
};

/** One filter with everything that is constant over a block worked out.
    run() gives exactly the per-sample formula's result. */
struct PreparedFilter
{
    bool enabled = false;
    int mode = kFilterLowPass;
    bool twoStages = false;   // 24 dB slope
    bool ripple = false;
    bool ladder = false;
    float cutoff = 10000.0f;
    float keyTrack = 0.0f;
    float envAmount = 0.0f;         // clamp11
    float velocityDepth = 0.0f;     // 1.12 * clamp01(velocity amount)
    float focusFactor = 1.0f;       // 2^(-0.55*u)
    float motionDepth = 0.0f;       // (0.42 + 0.18*clamp01(tremolo depth)) * clamp01(filterMotion)
    float formantFactor = 1.0f;     // 2^(0.9*clamp11(formant shift))
    float harmonicTracking = 0.0f;  // clamp11
    float airFactor = 1.0f;         // 1 - 0.42*clamp01(air damping)
    std::array<float, 3> stereoFactor { 1.0f, 1.0f, 1.0f }; // for signs -1, 0, +1
    float modelFactor = 1.0f;       // 1.0 Silk, 0.88 Ladder, 1.08 Ripple
    float resonance = 0.0f;         // clamp01(resonance * model scale)
    float drive = 0.0f;             // clamp01(drive)
    SoftClipper preClip;            // amount (5.6*d + 0.08) * model drive * 0.22
    SoftClipper ladderClip;         // amount 0.3*d + 0.1
    float rippleDepth = 0.0f;       // 0.02*res + 0.004 + 0.018*d
    float rippleFrequency = 3.0f;   // 5*res + 3
    bool lowFocusMix = false;       // u > 0 and mode is not high pass
    float lowFocusWet = 1.0f;       // 1 - 0.16*u
    float lowFocusDry = 0.0f;       // 0.1*u
    float maxCutoff = 18963.0f;     // 0.43 * sr
    double sampleRate = 44100.0;    // rates of 1000 Hz or less count as 44100

    void prepare (const FilterControls& controls, const FilterSharedControls& shared, double sampleRate) noexcept;

    /** The cutoff before the stereo and model factors, per sample:
        cutoff * key * env * focus * motion * formant * harmonic * air * dark,
        with motion = 1 + depth * motionSine. Shared by the left and right paths. */
    void baseCutoff (const FilterBlockInputs& voice, int numSamples, float* out, CutoffCache& cache) const noexcept;

    /** Runs x[0..numSamples) through the filter in place, given baseCutoff's
        values; stereoSign -1 left, 0 mid, +1 right. A disabled filter leaves
        the samples unchanged (unless forceOn). numSamples <= kFilterBlockSize. */
    void run (float* x, const float* baseCutoffHz, int numSamples, int stereoSign, const float* motionPhase,
              SvfState& stageA, SvfState& stageB, SvfCoefficientCache& coefficients, FilterScratch& scratch,
              bool forceOn = false) const noexcept;

    /** One path through the filter: its samples, side, states, coefficient cache and working arrays. */
    struct FilterPath
    {
        float* x;
        int stereoSign;
        SvfState* stageA;
        SvfState* stageB;
        SvfCoefficientCache* coefficients;
        FilterScratch* scratch;
    };

    /** The same for one or two paths at once (left and right run side by side). */
    void run (const FilterPath* paths, int numPaths, const float* baseCutoffHz, int numSamples,
              const float* motionPhase, bool forceOn = false) const noexcept;
};

/** One filter, one sample, straight from its controls (no block preparation):
    the reference form of the stage. Same result as PreparedFilter. */
float filterStage (float input, const FilterControls& controls, const FilterSharedControls& shared,
                   const FilterVoiceInputs& voice, int stereoSign,
                   SvfState& stageA, SvfState& stageB, double sampleRate) noexcept;

/** Both filters and their routing. prepareBlock once per block (after the
    macro layer), process once per sample with the voice's left and right
    signals after the voice mix. */
class FilterSection
{
public:
    void prepareBlock (const EngineSettings& settings, double sampleRate) noexcept;

    /** True when at least one filter is on (otherwise process leaves the signal alone). */
    bool isActive() const noexcept { return filter1.enabled || filter2.enabled; }

    /** Filters left and right in place:
        parallel with both on: (1 - b)*f1 + b*f2 per side, b = clamp01(filterBalance);
        split with both on: mid through filter 1 (sign 0), side + 0.12*U*ampEnv through
        filter 2 (sign +1), recombined with the balance and filterStereo weights;
        otherwise serial: filter 2 (filter 1 (x)), each passing through when off. */
    void processBlock (float* left, float* right, int numSamples, const FilterBlockInputs& voice,
                       FilterStates& states) noexcept;

    /** One sample of processBlock. */
    void process (float& left, float& right, const FilterVoiceInputs& voice, FilterStates& states) noexcept;

    const PreparedFilter& first() const noexcept { return filter1; }
    const PreparedFilter& second() const noexcept { return filter2; }

private:
    PreparedFilter filter1, filter2;
    int routing = kFilterSerial;
    float balance = 0.35f;      // clamp01(filterBalance)
    float splitMidGain = 1.0f;  // 1 - 0.18*b
    float splitSideGain = 1.0f; // (0.45 + 0.55*st) * (0.35 + 0.85*b)

    FilterScratch scratch, rightScratch;
    alignas (64) float base1[kFilterBlockSize], base2[kFilterBlockSize];
    alignas (64) float left2[kFilterBlockSize], right2[kFilterBlockSize];
};

} // namespace durovar
