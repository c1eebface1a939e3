#pragma once

#include "effects/DelayLine.h"
#include "effects/EffectMath.h"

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

    void prepare (double sampleRate);
    void reset() noexcept;

    // Loop gain of the network, never above 0.935.
    static float feedbackGain (const ReverbType& type, float amount, float size) noexcept
    {
        const float g = type.feedbackBase + 0.045f * amount + 0.025f * size;
        return g < 0.935f ? g : 0.935f;
    }

    // Damping low-pass corner for a damping setting within the type's range.
    static float dampingCornerHz (const ReverbType& type, float damping) noexcept
    {
        return 700.0f + 16000.0f * (1.0f - (type.dampingMin + fx::clamp01 (damping) * (type.dampingMax - type.dampingMin)));
    }

    // Per-block setup: the type, the number of lines in use (8, 6 or 4) and
    // whether the pre-delay is modulated.
    void setType (const ReverbType& newType, int linesInUse, bool modulatePreDelay) noexcept;

    int activeLines() const noexcept { return lineCount; }

    // L, R: the running signal; the coefficients are the chain's current ones.
    void tick (float L, float R, bool switchOn, float amount, float size,
               float highPass, float lowPass, float damping, float& wetL, float& wetR) noexcept
    {
        const ReverbType& t = *type;

        preA.write (switchOn ? L : 0.0f);
        preB.write (switchOn ? R : 0.0f);
        const float preDelay = modulatePre ? preDelaySamples + fx::fastSin (phase) * preModSamples : preDelaySamples;
        const float pl = preA.read (preDelay);
        const float pr = preB.read (preDelay);

        inHighL += (pl - inHighL) * highPass;
        inLowL += ((pl - inHighL) - inLowL) * lowPass;
        inHighR += (pr - inHighR) * highPass;
        inLowR += ((pr - inHighR) - inLowR) * lowPass;
        const float mid = (inLowL + inLowR) * 0.5f;
        const float side = (inLowL - inLowR) * 0.5f;

        const float scale = (t.sizeMin + size * (t.sizeMax - t.sizeMin)) * 1.18f + 0.62f;
        const float g = feedbackGain (t, amount, size);
        const float input = (0.13f + 0.18f * amount) * mid * (switchOn ? 1.0f : 0.0f);
        const float sideIn = 0.08f * side;
        const float modDepth = t.lineModulation ? 7.0f * amount + 2.0f : 0.0f;

        float sumL, sumR;
        if (lineCount == 8)
            runNetwork<8> (scale, modDepth, damping, input, sideIn, g, sumL, sumR);
        else if (lineCount == 6)
            runNetwork<6> (scale, modDepth, damping, input, sideIn, g, sumL, sumR);
        else
            runNetwork<4> (scale, modDepth, damping, input, sideIn, g, sumL, sumR);

        const float outMid = (sumL + sumR) * outputScale * 0.5f;
        const float outSide = (sumR - sumL) * outputScale * 0.5f * t.width;
        float left = outMid + outSide;
        float right = outMid - outSide;

        if (t.saturatedOutput)
        {
            left = 0.94f * fx::pade (1.1f * left);
            right = 0.94f * fx::pade (1.1f * right);
        }
        if (t.widenedOutput)
        {
            const float d = (left - right) * 0.5f * 1.16f;
            const float c = (left + right) * 0.5f;
            left = c + d;
            right = c - d;
        }

        wetL = left;
        wetR = right;
        fx::advancePhase (phase, modIncrement);
    }

private:
    // One step of the first N network lines; lines above N are kept silent.
    template <int N>
    void runNetwork (float scale, float modDepth, float damping, float input, float sideIn, float g,
                     float& sumL, float& sumR) noexcept
    {
        // Reads first; the element-wise steps below are laid out so the compiler can vectorise them.
        float lengths[kMaxLines];
        for (int m = 0; m < kMaxLines; ++m)
            lengths[m] = scale * lineSamples[m];
        if (modDepth != 0.0f)
            for (int m = 0; m < N; ++m)
                lengths[m] += fx::fastSin (phase + 0.117f * static_cast<float> (m)) * modDepth;

        float y[kMaxLines];
        for (int m = 0; m < N; m += 4)   // lines beyond N are read but unused
        {
            const DelayLine* const group[4] = { &lines[m], &lines[m + 1], &lines[m + 2], &lines[m + 3] };
            DelayLine::read4 (group, lengths + m, y + m);
        }

        for (int m = 0; m < N; ++m)
            damp[m] += (y[m] - damp[m]) * damping;

        float sum = 0.0f;
        for (int m = 0; m < N; ++m)
            sum += damp[m];
        const float mean = 2.0f * sum / static_cast<float> (N);

        float feedback[kMaxLines] = {};
        float left[N], right[N];
        for (int m = 0; m < N; ++m)
        {
            feedback[m] = input + kSideSigns[m] * sideIn + (damp[m] - mean) * g;
            left[m] = damp[m] * kLeftGains[m];
            right[m] = damp[m] * kRightGains[m];
        }
        for (int m = 0; m < N; m += 4)
            fx::pade4 (feedback + m);

        sumL = 0.0f;
        sumR = 0.0f;
        for (int m = 0; m < N; ++m)
        {
            lines[m].write (feedback[m]);
            sumL += left[m];
            sumR += right[m];
        }
        for (int m = N; m < kMaxLines; ++m)
            lines[m].write (0.0f);
    }

    static constexpr float kSideSigns[kMaxLines] = { 1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f };

    DelayLine preA, preB;
    DelayLine lines[kMaxLines];
    float damp[kMaxLines] = {};
    float lineSamples[kMaxLines] = {};
    const ReverbType* type = &kReverbTypes[2];
    int lineCount = kMaxLines;
    bool modulatePre = true;
    float phase = 0.0f;
    float inHighL = 0.0f, inLowL = 0.0f, inHighR = 0.0f, inLowR = 0.0f;
    float rate = 48000.0f, inverseRate = 1.0f / 48000.0f;
    float preDelaySamples = 0.0f, preModSamples = 0.0f, modIncrement = 0.0f, outputScale = 0.24f;
};

} // namespace durovar
