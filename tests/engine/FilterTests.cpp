#include "common/MathConstants.h"
#include "engine/Filters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace durovar;

namespace
{
    constexpr double kRate = 44100.0;

    // A deterministic test signal: a bass tone plus some hash noise.
    std::vector<float> testSignal (int n, float gain = 0.8f)
    {
        std::vector<float> x ((size_t) n);
        unsigned seed = 12345u;
        for (int i = 0; i < n; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            const float noise = static_cast<float> (seed >> 8) / 16777216.0f * 2.0f - 1.0f;
            x[(size_t) i] = gain * (0.7f * std::sin (kTwoPi * 55.0f * (float) i / (float) kRate) + 0.3f * noise);
        }
        return x;
    }

    FilterControls controls (int model, int mode, int slope, float cutoff, float resonance = 0.3f, float drive = 0.0f)
    {
        FilterControls c;
        c.enabled = true;
        c.model = model;
        c.mode = mode;
        c.slope = slope;
        c.cutoff = cutoff;
        c.resonance = resonance;
        c.drive = drive;
        c.keyTrack = 0.25f;
        return c;
    }

    std::vector<float> runStage (const FilterControls& c, const FilterSharedControls& shared,
                                 const std::vector<float>& in, const FilterVoiceInputs& voice = {})
    {
        SvfState a, b;
        std::vector<float> out;
        for (float x : in)
            out.push_back (filterStage (x, c, shared, voice, -1, a, b, kRate));
        return out;
    }

    std::vector<float> runSvf (float cutoff, float resonance, int mode, const std::vector<float>& in)
    {
        SvfState s;
        std::vector<float> out;
        for (float x : in)
            out.push_back (svfTick (s, x, cutoff, resonance, mode, kRate));
        return out;
    }

    float rms (const std::vector<float>& x, size_t from = 0)
    {
        double sum = 0.0;
        for (size_t i = from; i < x.size(); ++i)
            sum += (double) x[i] * x[i];
        return (float) std::sqrt (sum / (double) (x.size() - from));
    }
} // namespace

TEST (Filters, CutoffLimits)
{
    const auto in = testSignal (2000);

    // Inside the stage: 0.4 * rate at the top, 18 Hz at the bottom, 1000 Hz for non-finite.
    EXPECT_EQ (runSvf (20000.0f, 0.3f, kFilterLowPass, in), runSvf (0.4f * 44100.0f, 0.3f, kFilterLowPass, in));
    EXPECT_EQ (runSvf (5.0f, 0.3f, kFilterLowPass, in), runSvf (18.0f, 0.3f, kFilterLowPass, in));
    EXPECT_EQ (runSvf (std::nanf (""), 0.3f, kFilterLowPass, in), runSvf (1000.0f, 0.3f, kFilterLowPass, in));
    EXPECT_NE (runSvf (19.0f, 0.3f, kFilterLowPass, in), runSvf (18.0f, 0.3f, kFilterLowPass, in));

    // In the filter: 20 Hz at note 48 with key tracking rises to 22 Hz; 20 kHz is held below the stage limit.
    const FilterSharedControls shared;
    EXPECT_EQ (runStage (controls (kFilterSilk, kFilterLowPass, 0, 20.0f), shared, in),
               runStage (controls (kFilterSilk, kFilterLowPass, 0, 22.0f), shared, in));
    EXPECT_NE (runStage (controls (kFilterSilk, kFilterLowPass, 0, 23.0f), shared, in),
               runStage (controls (kFilterSilk, kFilterLowPass, 0, 22.0f), shared, in));
    EXPECT_EQ (runStage (controls (kFilterSilk, kFilterLowPass, 0, 20000.0f), shared, in),
               runStage (controls (kFilterSilk, kFilterLowPass, 0, 17640.0f), shared, in));

    PreparedFilter p;
    p.prepare (controls (kFilterRipple, kFilterLowPass, 0, 1000.0f, 1.0f), shared, kRate);
    EXPECT_EQ (p.resonance, 1.0f); // 1.26 is limited
    EXPECT_NEAR (p.maxCutoff, 0.43f * 44100.0f, 0.01f);
}

TEST (Filters, ModesOfTheStateVariableStage)
{
    const auto in = testSignal (4000);
    for (const float res : { 0.0f, 0.5f, 1.0f })
    {
        const float k = 2.0f - 1.5f * res;
        const auto low = runSvf (400.0f, res, kFilterLowPass, in);
        const auto band = runSvf (400.0f, res, kFilterBandPass, in);
        const auto high = runSvf (400.0f, res, kFilterHighPass, in);
        const auto notch = runSvf (400.0f, res, kFilterNotch, in);
        for (size_t i = 0; i < in.size(); ++i)
        {
            ASSERT_NEAR (notch[i], in[i] - k * band[i], 2.0e-5f) << "res " << res << " at " << i;
            ASSERT_NEAR (low[i] + k * band[i] + high[i], in[i], 2.0e-5f);
        }
    }

    // A 5 kHz tone: the low pass at 200 Hz removes it, the high pass keeps it.
    std::vector<float> tone (4410);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = std::sin (kTwoPi * 5000.0f * (float) i / 44100.0f);
    EXPECT_LT (rms (runSvf (200.0f, 0.2f, kFilterLowPass, tone), 441), 0.01f);
    EXPECT_GT (rms (runSvf (200.0f, 0.2f, kFilterHighPass, tone), 441), 0.69f);
}

TEST (Filters, RunawayStateResetsAndBadInputIsSilenced)
{
    SvfState s;
    s.ic1 = 100.0f;
    EXPECT_EQ (svfTick (s, 0.5f, 1000.0f, 0.5f, kFilterLowPass, kRate), 0.0f);
    EXPECT_EQ (s.ic1, 0.0f);
    EXPECT_EQ (s.ic2, 0.0f);

    SvfState t;
    EXPECT_EQ (svfTick (t, std::nanf (""), 1000.0f, 0.5f, kFilterBandPass, kRate), 0.0f);
    EXPECT_EQ (t.ic1, 0.0f);

    // Non-finite input to a whole filter with low focus: limited to a finite value.
    FilterSharedControls shared;
    shared.lowFocus = 1.0f;
    SvfState a, b;
    const float y = filterStage (std::nanf (""), controls (kFilterLadder, kFilterLowPass, 1, 500.0f), shared, {}, 1, a, b, kRate);
    EXPECT_TRUE (std::isfinite (y));
}

TEST (Filters, TwoPathsSideBySideGiveEachPathsOwnBits)
{
    // Left and right run side by side in one call; each must come out as it
    // does alone, through every mode and slope, with a held and a moving
    // cutoff, equal and different cutoffs for the two sides, a non-finite
    // input in one side only, and no stage reset, the right side's first stage
    // or the left side's second stage resetting (two stages of two sides run
    // in one loop until a stage resets).
    constexpr int n = kFilterBlockSize;
    std::vector<float> held ((size_t) n, 700.0f), moving ((size_t) n), phase ((size_t) n, 0.25f);
    for (int i = 0; i < n; ++i)
        moving[(size_t) i] = 300.0f + 40.0f * (float) i;

    for (const int mode : { kFilterLowPass, kFilterBandPass, kFilterHighPass, kFilterNotch })
        for (const int slope : { kFilterSlope12, kFilterSlope24 })
            for (const float stereo : { 0.0f, 0.8f })
                for (const auto* base : { &held, &moving })
                    for (const int resetting : { -1, 2, 1 }) // (the index of the state that starts beyond its limit)
                    {
                        FilterSharedControls shared;
                        shared.stereo = stereo;
                        PreparedFilter f;
                        f.prepare (controls (kFilterLadder, mode, slope, 700.0f, 1.0f, 1.0f), shared, kRate);

                        SvfState pairStates[4], aloneStates[4];
                        if (resetting >= 0)
                            pairStates[resetting].ic1 = aloneStates[resetting].ic1 = 100.0f;
                        SvfCoefficientCache pairCaches[2], aloneCaches[2];
                        FilterScratch scratchL, scratchR, scratchAlone;
                        for (int block = 0; block < 2; ++block)
                        {
                            auto left = testSignal (n, 2.5f), right = testSignal (n, 1.5f);
                            left[40] = std::nanf (""); // (not finite through the clip too)
                            auto leftAlone = left, rightAlone = right;

                            const PreparedFilter::FilterPath paths[2] = {
                                { left.data(), -1, &pairStates[0], &pairStates[1], &pairCaches[0], &scratchL },
                                { right.data(), 1, &pairStates[2], &pairStates[3], &pairCaches[1], &scratchR },
                            };
                            f.run (paths, 2, base->data(), n, phase.data());
                            f.run (leftAlone.data(), base->data(), n, -1, phase.data(), aloneStates[0], aloneStates[1],
                                   aloneCaches[0], scratchAlone);
                            f.run (rightAlone.data(), base->data(), n, 1, phase.data(), aloneStates[2], aloneStates[3],
                                   aloneCaches[1], scratchAlone);

                            const auto what = ::testing::Message() << "mode " << mode << " slope " << slope << " stereo "
                                                                    << stereo << " moving " << (base == &moving) << " reset " << resetting
                                                                    << " block " << block;
                            ASSERT_EQ (left, leftAlone) << what;
                            ASSERT_EQ (right, rightAlone) << what;
                            for (int s = 0; s < 4; ++s)
                            {
                                ASSERT_EQ (pairStates[s].ic1, aloneStates[s].ic1) << what;
                                ASSERT_EQ (pairStates[s].ic2, aloneStates[s].ic2) << what;
                            }
                        }
                    }
}

TEST (Filters, StableAtHighResonanceAndDrive)
{
    const auto in = testSignal (44100, 1.0f);
    for (int model = kFilterSilk; model <= kFilterRipple; ++model)
        for (int mode = kFilterLowPass; mode <= kFilterNotch; ++mode)
            for (int slope = 0; slope <= 1; ++slope)
            {
                FilterControls c = controls (model, mode, slope, 150.0f, 1.0f, 1.0f);
                c.envAmount = 1.0f;
                FilterSharedControls shared;
                shared.motion = 1.0f;
                shared.lowFocus = -1.0f;
                SvfState a, b;
                FilterVoiceInputs voice;
                float peak = 0.0f;
                for (size_t i = 0; i < in.size(); ++i)
                {
                    // Sweep the envelope and the motion phase hard while filtering.
                    voice.filterEnv = 0.5f + 0.5f * std::sin ((float) i * 0.001f);
                    voice.motionPhase = std::fmod ((float) i / 4410.0f, 1.0f);
                    const float y = filterStage (in[i], c, shared, voice, 1, a, b, kRate);
                    ASSERT_TRUE (std::isfinite (y));
                    peak = std::max (peak, std::abs (y));
                }
                EXPECT_LE (peak, 4.0f) << model << mode << slope;
                EXPECT_GT (peak, 0.0f);
                EXPECT_LE (std::abs (a.ic1), 6.0f);
                EXPECT_LE (std::abs (b.ic2), 6.0f);
            }
}

TEST (Filters, LowFocusSign)
{
    const auto toneAt = [] (float hz)
    {
        std::vector<float> tone (8820);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.5f * std::sin (kTwoPi * hz * (float) i / 44100.0f);
        return tone;
    };
    const auto levelWith = [] (const std::vector<float>& tone, float cutoff, float focus, int mode)
    {
        FilterSharedControls shared;
        shared.lowFocus = focus;
        return rms (runStage (controls (kFilterSilk, mode, 1, cutoff, 0.1f), shared, tone), 882);
    };

    // A 3 kHz tone through a 300 Hz low pass.
    const auto high = toneAt (3000.0f);
    const float neutral = levelWith (high, 300.0f, 0.0f, kFilterLowPass);
    // Below 0: only raises the cutoff (more of the tone passes, no dry mix).
    EXPECT_GT (levelWith (high, 300.0f, -1.0f, kFilterLowPass), neutral * 1.5f);
    EXPECT_LT (levelWith (high, 300.0f, -1.0f, kFilterLowPass), 0.05f);
    // Above 0: lowers the cutoff but mixes in a tenth of the dry input.
    EXPECT_NEAR (levelWith (high, 300.0f, 1.0f, kFilterLowPass), 0.1f * 0.5f / std::sqrt (2.0f), 0.006f);
    // ...except in high pass, where no dry signal comes back: a 60 Hz tone
    // through a 3 kHz high pass stays far below the 0.035 a dry mix would add.
    EXPECT_LT (levelWith (toneAt (60.0f), 3000.0f, 1.0f, kFilterHighPass), 0.005f);

    PreparedFilter p;
    FilterSharedControls up, down;
    up.lowFocus = 0.5f;
    down.lowFocus = -0.5f;
    p.prepare (controls (kFilterSilk, kFilterLowPass, 0, 1000.0f), up, kRate);
    EXPECT_NEAR (p.focusFactor, std::pow (2.0f, -0.275f), 1.0e-6f);
    p.prepare (controls (kFilterSilk, kFilterLowPass, 0, 1000.0f), down, kRate);
    EXPECT_NEAR (p.focusFactor, std::pow (2.0f, 0.275f), 1.0e-6f);
    EXPECT_FALSE (p.lowFocusMix);
}

//==============================================================================
namespace
{
    struct RoutingRun
    {
        std::vector<float> left, right;
    };

    RoutingRun route (const EngineSettings& s, const std::vector<float>& l, const std::vector<float>& r, float upper = 0.0f)
    {
        FilterSection section;
        section.prepareBlock (s, kRate);
        FilterStates states;
        FilterVoiceInputs voice;
        voice.note = 40;
        voice.vel = 0.8f;
        RoutingRun out;
        for (size_t i = 0; i < l.size(); ++i)
        {
            voice.filterEnv = (float) i / (float) l.size();
            voice.motionPhase = std::fmod ((float) i / 8000.0f, 1.0f);
            voice.upperEnveloped = upper;
            float a = l[i], b = r[i];
            section.process (a, b, voice, states);
            out.left.push_back (a);
            out.right.push_back (b);
        }
        return out;
    }

    EngineSettings filterSettings (bool on1, bool on2, int routing)
    {
        EngineSettings s;
        s.filter1Enabled = on1;
        s.filter2Enabled = on2;
        s.filterRouting = routing;
        s.filter1Cutoff = 600.0f;
        s.filter1EnvAmount = 0.4f;
        s.filter2Cutoff = 2500.0f;
        s.filter2Mode = kFilterBandPass;
        s.filter2Slope = 1;
        s.filterStereo = 0.7f;
        s.filterMotion = 0.5f;
        return s;
    }
} // namespace

TEST (FilterRouting, SingleFilterIsSerialWhateverTheRouting)
{
    const auto l = testSignal (3000);
    auto r = testSignal (3000, 0.5f);

    for (const bool firstOn : { true, false })
    {
        const auto serial = route (filterSettings (firstOn, ! firstOn, kFilterSerial), l, r, 0.3f);
        for (const int routing : { kFilterParallel, kFilterSplit })
        {
            const auto other = route (filterSettings (firstOn, ! firstOn, routing), l, r, 0.3f);
            EXPECT_EQ (other.left, serial.left) << routing;
            EXPECT_EQ (other.right, serial.right) << routing;
        }
        EXPECT_NE (serial.left, l);
    }

    // Both off: untouched.
    const auto off = route (filterSettings (false, false, kFilterSplit), l, r);
    EXPECT_EQ (off.left, l);
    EXPECT_EQ (off.right, r);
}

TEST (FilterRouting, ParallelBalanceAndSplitImage)
{
    const auto l = testSignal (3000);
    const auto r = testSignal (3000, 0.6f);

    // Parallel at balance 0 is filter 1 alone, at balance 1 filter 2 alone.
    auto both = filterSettings (true, true, kFilterParallel);
    both.filterBalance = 0.0f;
    EXPECT_EQ (route (both, l, r).left, route (filterSettings (true, false, kFilterSerial), l, r).left);
    both.filterBalance = 1.0f;
    EXPECT_EQ (route (both, l, r).right, route (filterSettings (false, true, kFilterSerial), l, r).right);

    // Split of a centred signal with no upper feed leaves it centred, and the
    // side filter (its left states only) turns the upper feed into width.
    const auto split = filterSettings (true, true, kFilterSplit);
    const auto centred = route (split, l, l, 0.0f);
    EXPECT_EQ (centred.left, centred.right);
    const auto wide = route (split, l, l, 0.5f);
    EXPECT_NE (wide.left, wide.right);
    EXPECT_GT (rms (wide.left), 0.0f);
}

TEST (FilterRouting, StereoSpreadMovesTheTwoSidesApart)
{
    const auto l = testSignal (3000);
    auto s = filterSettings (true, false, kFilterSerial);
    s.filterStereo = 0.0f;
    const auto mono = route (s, l, l);
    EXPECT_EQ (mono.left, mono.right);
    s.filterStereo = 1.0f;
    const auto spread = route (s, l, l);
    EXPECT_NE (spread.left, spread.right);
    EXPECT_LT (rms (spread.left), rms (spread.right)); // left cutoff is lower
}
