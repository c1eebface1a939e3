#include "engine/Filters.h"

#include <algorithm>
#include <cmath>

namespace durovar
{

namespace
{
    constexpr float kPi = 3.14159265358979f;
    constexpr float kTwoPi = 6.28318530717959f;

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

SvfCoefficients svfCoefficients (float cutoffHz, float resonance, double sampleRate) noexcept
{
    const float sr = static_cast<float> (sampleRate);
    const float r = sr > 1000.0f ? sr : 1000.0f; // NaN rates land on 1000 too
    const float maxCutoff = 0.4f * r;

    if (! std::isfinite (cutoffHz))
        cutoffHz = std::min (maxCutoff, 1000.0f);
    if (cutoffHz < 18.0f)
        cutoffHz = 18.0f;
    if (cutoffHz > maxCutoff)
        cutoffHz = maxCutoff;

    const float h = clamp01 (resonance);

    SvfCoefficients c;
    c.k = clampFinite (2.0f - 1.5f * h, 0.36f, 2.0f);
    const float g = std::tan (kPi * cutoffHz / r);
    c.a1 = 1.0f / (1.0f + g * (g + c.k));
    c.a2 = g * c.a1;
    c.a3 = g * c.a2;
    return c;
}

float svfTick (SvfState& st, float input, const SvfCoefficients& c, int mode) noexcept
{
    if (! std::isfinite (input))
        input = 0.0f;

    const float x = input - st.ic2;
    const float band = c.a1 * st.ic1 + c.a2 * x;
    const float low = st.ic2 + c.a2 * st.ic1 + c.a3 * x;
    st.ic1 = 2.0f * band - st.ic1;
    st.ic2 = 2.0f * low - st.ic2;

    if (! std::isfinite (st.ic1) || ! std::isfinite (st.ic2) || std::abs (st.ic1) > 6.0f || std::abs (st.ic2) > 6.0f)
    {
        st.reset();
        return 0.0f;
    }

    float out = low;
    switch (clampIndex (mode, kFilterLowPass, kFilterNotch))
    {
        case kFilterBandPass: out = band; break;
        case kFilterHighPass: out = input - c.k * band - low; break;
        case kFilterNotch:    out = low + (input - c.k * band - low); break;
        default:              break;
    }

    if (! std::isfinite (out))
        return 0.0f;
    return out < -4.0f ? -4.0f : (out > 4.0f ? 4.0f : out);
}

float svfTick (SvfState& st, float input, float cutoffHz, float resonance, int mode, double sampleRate) noexcept
{
    return svfTick (st, input, svfCoefficients (cutoffHz, resonance, sampleRate), mode);
}

const SvfCoefficients& SvfCoefficientCache::get (float cutoffHz, float resonance, double sampleRate) noexcept
{
    // compared by bits: the same bits always give the same coefficients
    if (! valid || ! sameBits (cutoff, cutoffHz) || ! sameBits (res, resonance) || rate != sampleRate)
    {
        coefficients = svfCoefficients (cutoffHz, resonance, sampleRate);
        cutoff = cutoffHz;
        res = resonance;
        rate = sampleRate;
        valid = true;
    }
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
    maxCutoff = 0.43f * static_cast<float> (sampleRate);
}

float PreparedFilter::baseCutoff (const FilterVoiceInputs& voice, float motionSine, CutoffCache& cache) const noexcept
{
    const auto pow2 = [] (float x) { return std::pow (2.0f, x); };
    const float key = cache.key (static_cast<float> (voice.note - 48) * keyTrack / 58.0f, pow2);
    const float q = clampFinite (1.0f + velocityDepth * (voice.vel - 0.62f), 0.18f, 1.65f);
    const float env = cache.env (q * envAmount * voice.filterEnv * 6.2f, pow2);
    const float motion = 1.0f + motionDepth * motionSine;
    const float harmonic = cache.harmonic (static_cast<float> (voice.note - 36) * harmonicTracking / 62.0f, pow2);
    const float dark = 1.0f - 0.38f * clamp01 (voice.darkening);
    return cutoff * key * env * focusFactor * motion * formantFactor * harmonic * airFactor * dark;
}

float PreparedFilter::run (float input, float baseCutoffHz, int stereoSign, float motionPhase,
                           SvfState& stageA, SvfState& stageB, SvfCoefficientCache& coefficientCache,
                           bool forceOn) const noexcept
{
    if (! enabled && ! forceOn)
        return input;

    float fc = baseCutoffHz * stereoFactor[(size_t) (clampIndex (stereoSign, -1, 1) + 1)] * modelFactor;
    if (fc < 22.0f)
        fc = 22.0f;
    else if (fc > maxCutoff)
        fc = maxCutoff;

    const SvfCoefficients& coefficients = coefficientCache.get (fc, resonance, sampleRate);
    float y = svfTick (stageA, preClip (input), coefficients, mode);

    if (ripple)
        y += rippleDepth * std::sin (rippleFrequency * y + 3.0f * motionPhase);

    if (twoStages)
    {
        y = svfTick (stageB, y, coefficients, mode);
        if (ladder)
            y = ladderClip (y);
    }

    if (lowFocusMix) // a little of the unfiltered input comes back
        y = clampFinite (lowFocusWet * y + lowFocusDry * input, -2.2f, 2.2f);

    return y;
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
    const float base = f.baseCutoff (voice, std::sin (kTwoPi * voice.motionPhase), cutoffCache);
    return f.run (input, base, stereoSign, voice.motionPhase, stageA, stageB, coefficientCache);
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

void FilterSection::process (float& left, float& right, const FilterVoiceInputs& voice, FilterStates& states) const noexcept
{
    if (isActive())
        process (left, right, voice, std::sin (kTwoPi * voice.motionPhase), states);
}

void FilterSection::process (float& left, float& right, const FilterVoiceInputs& voice, float motionSine,
                             FilterStates& st) const noexcept
{
    const bool on1 = filter1.enabled;
    const bool on2 = filter2.enabled;
    if (! on1 && ! on2)
        return;

    const float base1 = on1 ? filter1.baseCutoff (voice, motionSine, st.cutoffs[0]) : 0.0f;
    const float base2 = on2 ? filter2.baseCutoff (voice, motionSine, st.cutoffs[1]) : 0.0f;
    const float phase = voice.motionPhase;
    auto& c = st.coefficients;

    if (on1 && on2 && routing == kFilterParallel)
    {
        const float l1 = filter1.run (left, base1, -1, phase, st[FilterStates::filter1LeftA], st[FilterStates::filter1LeftB], c[0]);
        const float l2 = filter2.run (left, base2, -1, phase, st[FilterStates::filter2LeftA], st[FilterStates::filter2LeftB], c[2]);
        const float r1 = filter1.run (right, base1, 1, phase, st[FilterStates::filter1RightA], st[FilterStates::filter1RightB], c[1]);
        const float r2 = filter2.run (right, base2, 1, phase, st[FilterStates::filter2RightA], st[FilterStates::filter2RightB], c[3]);
        left = (1.0f - balance) * l1 + balance * l2;
        right = (1.0f - balance) * r1 + balance * r2;
        return;
    }

    if (on1 && on2 && routing == kFilterSplit)
    {
        const float mid = filter1.run ((left + right) / 2.0f, base1, 0, phase,
                                       st[FilterStates::filter1LeftA], st[FilterStates::filter1LeftB], c[0], true);
        const float side = filter2.run ((left - right) / 2.0f + 0.12f * voice.upperEnveloped, base2, 1, phase,
                                        st[FilterStates::filter2LeftA], st[FilterStates::filter2LeftB], c[2], true);
        const float m = splitMidGain * mid;
        const float s = splitSideGain * side;
        left = m + s;
        right = m - s;
        return;
    }

    // Serial (and parallel or split with a single filter on).
    left = filter2.run (filter1.run (left, base1, -1, phase, st[FilterStates::filter1LeftA], st[FilterStates::filter1LeftB], c[0]),
                        base2, -1, phase, st[FilterStates::filter2LeftA], st[FilterStates::filter2LeftB], c[2]);
    right = filter2.run (filter1.run (right, base1, 1, phase, st[FilterStates::filter1RightA], st[FilterStates::filter1RightB], c[1]),
                         base2, 1, phase, st[FilterStates::filter2RightA], st[FilterStates::filter2RightB], c[3]);
}

} // namespace durovar
