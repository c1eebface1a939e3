#pragma once

#include "effects/DelayLine.h"
#include "effects/EffectMath.h"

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
    void prepare (double sampleRate);
    void reset() noexcept;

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
        lfoIncrement = newType.lfoRateHz * inverseRate;
        lfoDepthSamples = newType.lfoDepthMs * 0.001f * rate;
    }

    // L, R: the running signal; switchOn: whether new input enters the lines.
    // lowCut, highCut: the current band-limit coefficients.
    void tick (float L, float R, bool switchOn, float timeSeconds, float feedback, float lowCut, float highCut,
               float& wetL, float& wetR) noexcept
    {
        const DelayType& t = *type;
        const float mod = fx::fastSin (phase) * lfoDepthSamples;   // in samples
        const float timeSamples = timeSeconds * rate;
        const float a = lineA.read (mod + timeSamples);
        const float b = lineB.read (timeSamples * t.timeRatioB - 0.73f * mod);

        const float xa = t.crossFeed * b + (1.0f - t.crossFeed) * a;
        const float xb = t.crossFeed * a + (1.0f - t.crossFeed) * b;

        highA += (xa - highA) * lowCut;
        lowA += ((xa - highA) - lowA) * highCut;
        highB += (xb - highB) * lowCut;
        lowB += ((xb - highB) - lowB) * highCut;

        float inA = 0.0f, inB = 0.0f;
        if (switchOn)
        {
            if (t.singleLineInput)
                inA = (L + R) * 0.5f;
            else
            {
                inA = L + t.inputCross * R;
                inB = R + t.inputCross * L;
            }
        }

        const float k = feedbackGain (t, feedback);
        float feedA = (k * lowA + inA) * drive;
        float feedB = (k * lowB + inB) * drive;
        fx::pade2 (feedA, feedB);
        lineA.write (feedA / drive);
        lineB.write (feedB / drive);

        const float mid = (a + b) * 0.5f;
        const float side = (a - b) * 0.5f * t.width;
        wetL = (mid + side) * t.outputGain;
        wetR = (mid - side) * t.outputGain;

        fx::advancePhase (phase, lfoIncrement);
    }

private:
    DelayLine lineA, lineB;
    const DelayType* type = &kDelayTypes[0];
    float phase = 0.0f;
    float highA = 0.0f, lowA = 0.0f, highB = 0.0f, lowB = 0.0f;
    float rate = 48000.0f, inverseRate = 1.0f / 48000.0f;
    float drive = 1.0f, lfoIncrement = 0.0f, lfoDepthSamples = 0.0f;
};

} // namespace durovar
