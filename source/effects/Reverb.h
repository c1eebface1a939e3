#pragma once

#include "common/KeptLoop.h"
#include "effects/DelayLine.h"
#include "effects/DelayTaps.h"
#include "effects/EffectMath.h"
#include "effects/LfoTrack.h"
#include "effects/OnePoleFilter.h"

#include <array>

namespace durovar
{

struct ReverbType
{
    const char* name;
    float sizeMin, sizeMax, dampingMin, dampingMax, width, preDelayMs;
    float inputHighPassHz, inputLowPassHz, outputGain, preDelayModMs, modRateHz, feedbackBase;
    bool lineModulation;    // network line lengths wander with the LFO
    bool saturatedOutput;   // wet pair passes a soft saturator
    bool widenedOutput;     // wet side raised by 16 %
};

inline constexpr int kNumReverbTypes = 6;

inline constexpr ReverbType kReverbTypes[kNumReverbTypes] = {
    //  name         sizeMin sizeMax dampMin dampMax width  preMs  inHP    inLP      gain   modMs  modHz   fbBase  lineMod sat    wide
    { "Room",       0.18f,  0.62f,  0.42f,  0.88f,  0.72f, 3.5f,  110.0f, 9000.0f,  0.92f, 0.0f,  0.0f,   0.7f,   false,  false, false },
    { "Chamber",    0.38f,  0.78f,  0.32f,  0.78f,  0.9f,  11.0f, 90.0f,  11500.0f, 0.96f, 0.0f,  0.0f,   0.75f,  false,  false, false },
    { "Hall",       0.62f,  0.98f,  0.25f,  0.72f,  1.0f,  26.0f, 70.0f,  10500.0f, 1.0f,  0.0f,  0.0f,   0.82f,  false,  false, false },
    { "Plate",      0.52f,  0.9f,   0.08f,  0.52f,  0.94f, 7.0f,  180.0f, 15000.0f, 0.98f, 0.0f,  0.0f,   0.79f,  false,  true,  false },
    { "Cathedral",  0.82f,  0.995f, 0.38f,  0.84f,  1.0f,  44.0f, 55.0f,  8200.0f,  1.02f, 0.45f, 0.035f, 0.88f,  false,  false, false },
    { "Cloud",      0.74f,  0.995f, 0.16f,  0.62f,  1.0f,  58.0f, 105.0f, 13500.0f, 1.04f, 4.5f,  0.07f,  0.9f,   true,   false, true },
};

inline const ReverbType& reverbTypeFor (int index) noexcept
{
    return kReverbTypes[index < 0 ? 0 : (index >= kNumReverbTypes ? kNumReverbTypes - 1 : index)];
}

// Pre-delayed, band-passed feedback delay network of up to eight lines with a
// Householder feedback matrix.
class Reverb
{
public:
    static constexpr int kMaxLines = 8;
    static constexpr float kLineSeconds[kMaxLines] = { 0.0297f, 0.0371f, 0.0411f, 0.0531f, 0.0617f, 0.0713f, 0.0797f, 0.0893f };
    static constexpr float kLeftGains[kMaxLines] = { -0.65f, 0.9f, 0.55f, -0.8f, 1.0f, 0.7f, -0.75f, 0.5f };
    static constexpr float kRightGains[kMaxLines] = { 1.0f, 0.7f, -0.8f, 0.55f, -0.65f, 0.9f, 0.5f, -0.75f };

    Reverb() noexcept;
    void prepare (double sampleRate);
    void reset() noexcept;

    // What the per-sample passes carry from one sample to the next: the LFO
    // phases and the filter states (stepped by the chain: lfoTrack, filters).
    struct State
    {
        float phase = 0.0f, inHighL = 0.0f, inLowL = 0.0f, inHighR = 0.0f, inLowR = 0.0f;
        float damp[kMaxLines] = {};
    };

    // Loop gain of the network, never above 0.935.
    static float feedbackGain (const ReverbType& type, float amount, float size) noexcept
    {
        const float g = type.feedbackBase + 0.045f * amount + 0.025f * size;
        return g < 0.935f ? g : 0.935f;
    }

    // Damping low-pass corner for a damping setting within the type's range.
    static float dampingCornerHz (const ReverbType& type, float damping) noexcept
    {
        return 700.0f + 16000.0f * (1.0f - (type.dampingMin + clamp01Saturating (damping) * (type.dampingMax - type.dampingMin)));
    }

    // Per-block setup: the type, the number of lines in use (8, 6 or 4) and
    // whether the pre-delay is modulated.
    void setType (const ReverbType& newType, int linesInUse, bool modulatePreDelay) noexcept;

    int activeLines() const noexcept { return lineCount; }

    // The LFO, stepped by the chain's LFO pass.
    LfoTrack lfoTrack() noexcept { return { &current.phase, increments, lfo }; }

    // The filters, in this order: the input band-passes (left, right) of the
    // pre-delay taps, then the damping low-pass of each network line, all
    // with the chain's smoothed coefficients (which glide with its
    // coefficients). Only the first filtersInUse() run: the lines in use.
    enum Filter { inputLeft, inputRight, firstDamping, numFilters = firstDamping + kMaxLines };
    std::array<OnePoleFilter, numFilters> filters (const float* highPass, const float* lowPass, const float* damping) noexcept
    {
        const auto glide = OnePoleFilter::withCoefficients;
        std::array<OnePoleFilter, numFilters> f;
        f[inputLeft] = OnePoleFilter::bandPassOf (preTapL, inputL, &current.inHighL, &current.inLowL, highPass, lowPass, glide);
        f[inputRight] = OnePoleFilter::bandPassOf (preTapR, inputR, &current.inHighR, &current.inLowR, highPass, lowPass, glide);
        for (int m = 0; m < kMaxLines; ++m)
            f[firstDamping + m] = OnePoleFilter::lowPassOf (lineTaps[m], damped[m], &current.damp[m], damping, glide);
        return f;
    }
    int filtersInUse() const noexcept { return firstDamping + lineCount; }

    // Whether the LFO moves or is read; else its phase holds still and its run is never read.
    bool lfoInUse() const noexcept { return modIncrement != 0.0f || modulatePre || type->lineModulation; }

    // LFO increments of samples begin ... end - 1 (stepped into lfo by the chain's LFO pass).
    void prepareLfo (int begin, int end) noexcept
    {
        for (int i = begin; i < end; ++i)
            increments[i] = modIncrement;
    }

    // Pre-delay and network line lengths of samples begin ... end - 1 from the
    // smoothed amount and size. fixedSize: amount and size hold still over the run.
    void planTaps (const float* __restrict amount, const float* __restrict size, bool fixedSize, int begin,
                   int end) noexcept;

    // Pieces of the planned span: see DelayLine::readableEnd.
    int readableEnd (int begin, int end) const noexcept { return taps.readableEnd (begin, end); }

    // Taps read as Chorus's (with nothing to mix).
    DUROVAR_FX_BUILT_IN void readTaps (DelayLine::RunRead* moving, int& numMoving, int begin, int end) const noexcept
    {
        taps.readHeld (moving, numMoving, begin, end);
    }
    static constexpr int kTaps = 2 + kMaxLines;

    // L, R: the running signal; switchOn: whether new input enters.
    void finish (const float* __restrict L, const float* __restrict R, bool switchOn, const float* __restrict amount,
                 const float* __restrict size, float* __restrict wetL, float* __restrict wetR, int begin,
                 int end) noexcept;

private:
    static constexpr int kRun = fx::kRunLength;

    // The Householder feedback of the first N lines, the wet pair from their
    // output sums, and silence into the lines above N.
    template <int N>
    DUROVAR_FX_BUILT_IN void feedNetwork (bool switchOn, const float* __restrict amount, const float* __restrict size,
                                          float* __restrict wetL, float* __restrict wetR, int begin, int end) noexcept
    {
        const ReverbType& t = *type;
        const float on = switchOn ? 1.0f : 0.0f;
        for (int i = begin; i < end; ++i)
        {
            // each sum in line order
            float mean = 0.0f, left = 0.0f, right = 0.0f;
            for (int m = 0; m < N; ++m)
            {
                mean += damped[m][i];
                left += damped[m][i] * kLeftGains[m];
                right += damped[m][i] * kRightGains[m];
            }
            means[i] = 2.0f * mean / static_cast<float> (N);
            const float outMid = (left + right) * outputScale * 0.5f;
            const float outSide = (right - left) * outputScale * 0.5f * t.width;
            wetL[i] = outMid + outSide;
            wetR[i] = outMid - outSide;
        }
        for (int i = begin; i < end; ++i)
        {
            const float mid = (inputL[i] + inputR[i]) * 0.5f;
            const float side = (inputL[i] - inputR[i]) * 0.5f;
            gains[i] = feedbackGain (t, amount[i], size[i]);
            inputs[i] = (0.13f + 0.18f * amount[i]) * mid * on;
            sideInputs[i] = 0.08f * side;
        }
        // Each line's input (into its taps, used up by now), four lines to a
        // pass, the passes one loop (one copy of the code).
        static_assert (N % 2 == 0, "lines in pairs");
        DUROVAR_KEPT_LOOP
        for (int first = 0; first + 4 <= N; first += 4)
            feedLines<4> (first, begin, end);
        if constexpr (N % 4 != 0)
            feedLines<2> (N - 2, begin, end);
        DUROVAR_KEPT_LOOP
        for (int m = 0; m < N; m += 2)
            DelayLine::writeRuns (lines[m], lineTaps[m], lines[m + 1], lineTaps[m + 1], begin, end);
        for (int m = N; m < kMaxLines; ++m)
            lines[m].writeSilence (begin, end);
    }

    // The inputs of lines first ... first + Count - 1 into their taps.
    template <int Count>
    DUROVAR_FX_BUILT_IN void feedLines (int first, int begin, int end) noexcept
    {
        for (int i = begin; i < end; ++i)
            for (int m = first; m < first + Count; ++m)
                lineTaps[m][i] = fx::pade (inputs[i] + kSideSigns[m] * sideInputs[i] + (damped[m][i] - means[i]) * gains[i]);
    }

    static constexpr float kSideSigns[kMaxLines] = { 1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f };

    DelayLine preA, preB;
    DelayLine lines[kMaxLines];
    State current;
    const ReverbType* type = &kReverbTypes[2];
    int lineCount = kMaxLines;
    bool modulatePre = true;
    double sampleRate = 48000.0;
    double modIncrement = 0.0;
    float outputScale = 0.24f;
    // The pre-delay taps (left, right: written before they are read), then one per line.
    DelayTaps<kTaps> taps;

    alignas (64) double increments[kRun];
    alignas (64) float lfo[kRun], preDelays[kRun], scales[kRun];
    alignas (64) float lineDelays[kMaxLines][kRun], lineTaps[kMaxLines][kRun], damped[kMaxLines][kRun];
    alignas (64) float preTapL[kRun], preTapR[kRun], inputL[kRun], inputR[kRun];
    alignas (64) float means[kRun], gains[kRun], inputs[kRun], sideInputs[kRun];
};

} // namespace durovar
