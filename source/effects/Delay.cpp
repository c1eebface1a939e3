/*
 * Binds two taps to the delay's lines and writes each run. Each run routes new input, adds
 * band-limited feedback, forms the wet pair by mid/side width and stores both lines through the
 * saturator. finish runs after the taps are read and mixed, since it uses tapA, tapB, bandA and
 * bandB.
 */
#include "effects/Delay.h"
#include "common/VectorClones.h"

namespace durovar
{

Delay::Delay() noexcept
{
    taps.assign (0, lineA, delayA, tapA);
    taps.assign (1, lineB, delayB, tapB);
}

void Delay::prepare (double sampleRate)
{
    lineA.prepare (DelayLine::lengthFor (sampleRate, 1.65));
    lineB.prepare (DelayLine::lengthFor (sampleRate, 1.65));
    this->sampleRate = sampleRate;
    reset();
}

void Delay::reset() noexcept
{
    lineA.clear();
    lineB.clear();
    current = State();
    // Re-applied after prepare changes sampleRate, so the LFO increment is recomputed and the held
    // tap plan is dropped.
    setType (*type);
}

DUROVAR_VECTOR_CLONES void Delay::finish (const float* __restrict L, const float* __restrict R, bool switchOn,
                                          const float* __restrict feedback, float* __restrict wetL, float* __restrict wetR,
                                          int begin, int end) noexcept
{
    const DelayType t = *type;   // (local copies: the stores below cannot alias them)
    const float driveGain = drive;
    // New input into each line (the branches decided once per run).
    if (! switchOn)
        for (int i = begin; i < end; ++i)
            inputA[i] = inputB[i] = 0.0f;
    else if (t.singleLineInput)
        for (int i = begin; i < end; ++i)
        {
            inputA[i] = (L[i] + R[i]) * 0.5f;
            inputB[i] = 0.0f;
        }
    else
        for (int i = begin; i < end; ++i)
        {
            inputA[i] = L[i] + t.inputCross * R[i];
            inputB[i] = R[i] + t.inputCross * L[i];
        }
    for (int i = begin; i < end; ++i)
    {
        // Clamped at the type's limit: Stereo at feedback 0.9 gives min (1.0 × 0.9, 0.62) = 0.62.
        const float k = feedbackGain (t, feedback[i]);
        writeA[i] = (k * bandA[i] + inputA[i]) * driveGain;
        writeB[i] = (k * bandB[i] + inputB[i]) * driveGain;

        const float mid = (tapA[i] + tapB[i]) * 0.5f;
        // At width 1, tapA = 1 and tapB = 0 give mid = side = 0.5, so wetL = outputGain and wetR =
        // 0.
        const float side = (tapA[i] - tapB[i]) * 0.5f * t.width;
        wetL[i] = (mid + side) * t.outputGain;
        wetR[i] = (mid - side) * t.outputGain;
    }
    // Each line takes its input through the saturator, in the pass that stores it.
    if (driveGain != 1.0f)   // (x / 1 is x)
    {
        // The drive scales the sum going into fx::pade, and the division scales the result back by
        // the same factor.
        DelayLine::writeRunsOf (lineA, [this, driveGain] (int i) { return fx::pade (writeA[i]) / driveGain; },
                                lineB, [this, driveGain] (int i) { return fx::pade (writeB[i]) / driveGain; }, begin, end);
    }
    else
    {
        DelayLine::writeRunsOf (lineA, [this] (int i) { return fx::pade (writeA[i]); },
                                lineB, [this] (int i) { return fx::pade (writeB[i]); }, begin, end);
    }
}

} // namespace durovar
