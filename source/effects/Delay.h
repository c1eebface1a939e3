#pragma once

#include "effects/DelayLine.h"
#include "effects/DelayTaps.h"
#include "effects/EffectMath.h"
#include "effects/LfoTrack.h"
#include "effects/OnePoleFilter.h"

#include <array>

namespace durovar
{

struct DelayType
{
    const char* name;
    float inputCross, timeRatioB, crossFeed, outputGain, width;
    float lfoRateHz, lfoDepthMs, drive, feedbackScale, feedbackLimit;
    float lowCutHz, highCutHz;
    bool singleLineInput;   // mono input into line A only, line B fed by the cross-feed
};

inline constexpr int kNumDelayTypes = 6;

inline constexpr DelayType kDelayTypes[kNumDelayTypes] = {
    //  name         in-x  ratioB crossF  gain  width  lfoHz lfoMs drive fbScl fbLim lowCut highCut  single
    { "Stereo",     0.1f,  0.97f,  0.0f,  1.0f,  1.0f,  0.0f,  0.0f, 1.0f,  1.0f,  0.62f, 20.0f, 20000.0f, false },
    { "Tape",       0.04f, 0.995f, 0.04f, 0.98f, 0.92f, 0.18f, 2.2f, 1.35f, 0.96f, 0.7f,  55.0f, 7200.0f,  false },
    { "Ping Pong",  0.0f,  1.0f,   1.0f,  1.0f,  1.0f,  0.0f,  0.0f, 1.0f,  1.0f,  0.68f, 30.0f, 16000.0f, true },
    { "Diffuse",    0.06f, 0.82f,  0.36f, 0.98f, 1.18f, 0.11f, 1.3f, 1.12f, 0.93f, 0.7f,  70.0f, 8500.0f,  false },
    { "Dub",        0.08f, 0.75f,  0.22f, 0.94f, 0.92f, 0.08f, 0.6f, 1.65f, 1.08f, 0.78f, 140.0f, 4200.0f, false },
    { "Cloud",      0.05f, 0.93f,  0.46f, 1.02f, 1.28f, 0.07f, 6.5f, 1.16f, 1.0f,  0.76f, 80.0f, 12500.0f, false },
};

inline const DelayType& delayTypeFor (int index) noexcept
{
    return kDelayTypes[index < 0 ? 0 : (index >= kNumDelayTypes ? kNumDelayTypes - 1 : index)];
}

// Stereo pair of long lines with cross-feed and band-limited, saturating feedback.
class Delay
{
public:
    Delay() noexcept;
    void prepare (double sampleRate);
    void reset() noexcept;

    // What the per-sample passes carry from one sample to the next: the LFO
    // phases and the filter states (stepped by the chain: lfoTrack, filters).
    struct State { float phase = 0.0f, highA = 0.0f, lowA = 0.0f, highB = 0.0f, lowB = 0.0f; };

    // Feedback gain of the loop for a feedback setting.
    static float feedbackGain (const DelayType& type, float feedback) noexcept
    {
        const float k = type.feedbackScale * feedback;
        return k < type.feedbackLimit ? k : type.feedbackLimit;
    }

    // Per-block setup: the type in use.
    void setType (const DelayType& newType) noexcept
    {
        type = &newType;
        drive = newType.drive > 1.0f ? newType.drive : 1.0f;
        lfoIncrement = fx::phaseStep (newType.lfoRateHz, sampleRate);
        taps.forgetPlan();
    }

    // The LFO, stepped by the chain's LFO pass.
    LfoTrack lfoTrack() noexcept { return { &current.phase, increments, lfo }; }

    // The band-limits of the feedback, line A then B, with the chain's smoothed
    // low-cut and high-cut coefficients (which glide with its coefficients).
    std::array<OnePoleFilter, 2> filters (const float* lowCut, const float* highCut) noexcept
    {
        const auto glide = OnePoleFilter::withCoefficients;
        return { OnePoleFilter::bandPassOf (crossA, bandA, &current.highA, &current.lowA, lowCut, highCut, glide),
                 OnePoleFilter::bandPassOf (crossB, bandB, &current.highB, &current.lowB, lowCut, highCut, glide) };
    }

    // LFO increments of samples begin ... end - 1 (stepped into lfo by the chain's LFO pass).
    void prepareLfo (int begin, int end) noexcept
    {
        for (int i = begin; i < end; ++i)
            increments[i] = lfoIncrement;
    }

    // Tap delays of samples begin ... end - 1 from the smoothed time in
    // seconds. fixedTime: the time holds still over the run.
    void planTaps (const float* __restrict timeSeconds, bool fixedTime, int begin, int end) noexcept
    {
        const bool fixedTaps = fixedTime && type->lfoDepthMs == 0.0f;
        if (fixedTaps && taps.keepsPlan (timeSeconds[begin], begin, end))
            return;
        taps.hold (0, 2, fixedTaps ? begin : -1);
        const DelayType& t = *type;
        const auto plan = [&] (int i)
        {
            // (with the double rate in double, rounded once)
            const float mod = lfo[i] * t.lfoDepthMs;   // ms
            const double timeSamples = timeSeconds[i] * sampleRate;
            delayA[i] = static_cast<float> (0.001f * mod * sampleRate + timeSamples);
            delayB[i] = static_cast<float> (timeSamples * t.timeRatioB - 0.00073f * mod * sampleRate);
        };
        if (fixedTaps)
        {
            // planned once, read at the span's first sample
            lfo[begin] = fx::fastSin (lfo[begin]);
            plan (begin);
            taps.planned (2, begin, end);
            taps.heldPlan (timeSeconds[begin], begin, end);
            return;
        }
        fx::fastSinRun (lfo, begin, end);
        for (int i = begin; i < end; ++i)
            plan (i);
        taps.planned (2, begin, end);
    }

    // Pieces of the planned span: see DelayLine::readableEnd.
    int readableEnd (int begin, int end) const noexcept { return taps.readableEnd (begin, end); }

    // Taps read in two steps, as Chorus's.
    DUROVAR_FX_BUILT_IN void readTaps (DelayLine::RunRead* moving, int& numMoving, int begin, int end) const noexcept
    {
        taps.readHeld (moving, numMoving, begin, end);
    }
    static constexpr int kTaps = 2;

    void mixTaps (int begin, int end) noexcept
    {
        const float crossFeed = type->crossFeed;
        for (int i = begin; i < end; ++i)
        {
            crossA[i] = crossFeed * tapB[i] + (1.0f - crossFeed) * tapA[i];
            crossB[i] = crossFeed * tapA[i] + (1.0f - crossFeed) * tapB[i];
        }
    }

    // L, R: the running signal; switchOn: whether new input enters the lines.
    void finish (const float* __restrict L, const float* __restrict R, bool switchOn, const float* __restrict feedback,
                 float* __restrict wetL, float* __restrict wetR, int begin, int end) noexcept;

private:
    DelayLine lineA, lineB;
    const DelayType* type = &kDelayTypes[0];
    State current;
    double sampleRate = 48000.0;
    float drive = 1.0f;
    double lfoIncrement = 0.0;
    DelayTaps<kTaps> taps;

    static constexpr int N = fx::kRunLength;
    alignas (64) double increments[N];
    alignas (64) float lfo[N], delayA[N], delayB[N], tapA[N], tapB[N];
    alignas (64) float crossA[N], crossB[N], bandA[N], bandB[N], inputA[N], inputB[N], writeA[N], writeB[N];
};

} // namespace durovar
