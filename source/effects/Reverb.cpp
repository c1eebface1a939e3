/*
 * Runs the reverb's run-by-run work around the chain's passes. The constructor binds each tap to
 * its delay line, length run and output run; prepare sizes the lines for the sample rate and
 * resets. setType picks the line count, output scale and LFO step and drops any kept tap plan.
 * planTaps fills the pre-delay and line lengths of a run; once the taps are read and filtered,
 * finish writes the pre-delay input, feeds the network and shapes the wet pair. Both rely on the
 * same type, lineCount and modulatePre.
 */
#include "effects/Reverb.h"
#include "common/VectorClones.h"

namespace durovar
{

Reverb::Reverb() noexcept
{
    // Taps 0 and 1 share the preDelays run, and only they pass true, matching the header's note
    // that the pre-delay taps are written before they are read.
    taps.assign (0, preA, preDelays, preTapL, true);
    taps.assign (1, preB, preDelays, preTapR, true);
    for (int m = 0; m < kMaxLines; ++m)
        taps.assign (2 + m, lines[m], lineDelays[m], lineTaps[m]);
}

void Reverb::prepare (double sampleRate)
{
    this->sampleRate = sampleRate;
    preA.prepare (DelayLine::lengthFor (sampleRate, 0.1, 16));
    preB.prepare (DelayLine::lengthFor (sampleRate, 0.1));
    for (int m = 0; m < kMaxLines; ++m)
    {
        // 0.52 s leaves room over the longest planned line: 0.0893 s times the largest scale,
        // 0.995 × 1.18 + 0.62 ≈ 1.79, is about 0.16 s.
        lines[m].prepare (DelayLine::lengthFor (sampleRate, 0.52));
    }
    reset();
}

void Reverb::reset() noexcept
{
    preA.clear();
    preB.clear();
    for (auto& line : lines)
        line.clear();
    current = State();
    // Reapplies the current settings, so the LFO step picks up a sample rate changed by prepare
    // and any kept plan is dropped.
    setType (*type, lineCount, modulatePre);
}

void Reverb::setType (const ReverbType& newType, int linesInUse, bool modulatePreDelay) noexcept
{
    type = &newType;
    // Only 8, 6 or 4 come out: 8 or more gives 8, 6 or 7 gives 6, anything else (0 or negative
    // too) gives 4.
    lineCount = linesInUse >= kMaxLines ? kMaxLines : (linesInUse >= 6 ? 6 : 4);
    // A type with no modulation depth never modulates, whatever is asked.
    modulatePre = modulatePreDelay && newType.preDelayModMs > 0.0f;
    modIncrement = fx::phaseStep (newType.modRateHz, sampleRate);

    // Fewer summed lines get a larger scale; Hall with eight lines: 1.0 × 0.24.
    const float lineScale = lineCount == 8 ? 0.24f : (lineCount == 6 ? 0.285f : 0.34f);
    outputScale = newType.outputGain * lineScale;
    // Without this, keepsPlan could reuse a plan made for the old type or line count.
    taps.forgetPlan();
}

DUROVAR_VECTOR_CLONES void Reverb::finish (const float* __restrict L, const float* __restrict R, bool switchOn,
                                           const float* __restrict amount, const float* __restrict size, float* __restrict wetL,
                                           float* __restrict wetR, int begin, int end) noexcept
{
    const ReverbType& t = *type;
    if (switchOn)
    {
        DelayLine::writeRuns (preA, L, preB, R, begin, end);
    }
    else
    {
        // Silence stands in for input, so nothing new enters while the network's tail still rings.
        preA.writeSilence (begin, end);
        preB.writeSilence (begin, end);
    }

    // setType leaves lineCount at 8, 6 or 4, so the last branch is the four-line case.
    if (lineCount == 8)
        feedNetwork<8> (switchOn, amount, size, wetL, wetR, begin, end);
    else if (lineCount == 6)
        feedNetwork<6> (switchOn, amount, size, wetL, wetR, begin, end);
    else
        feedNetwork<4> (switchOn, amount, size, wetL, wetR, begin, end);
    if (t.saturatedOutput)
    {
        for (int i = begin; i < end; ++i)
        {
            // Drive by 1.1 into the saturator, then 0.94 back down.
            wetL[i] = 0.94f * fx::pade (1.1f * wetL[i]);
            wetR[i] = 0.94f * fx::pade (1.1f * wetR[i]);
        }
    }
    if (t.widenedOutput)
        for (int i = begin; i < end; ++i)
        {
            // Side raised by 1.16, mid kept: L 1, R 0 gives c 0.5, d 0.58, so L 1.08, R -0.08.
            const float d = (wetL[i] - wetR[i]) * 0.5f * 1.16f;
            const float c = (wetL[i] + wetR[i]) * 0.5f;
            wetL[i] = c + d;
            wetR[i] = c - d;
        }
}

DUROVAR_VECTOR_CLONES void Reverb::planTaps (const float* __restrict amount, const float* __restrict size,
                                             bool fixedSize, int begin, int end) noexcept
{
    const ReverbType& t = *type;
    const bool fixedPre = ! modulatePre;
    const bool fixedLines = fixedSize && ! t.lineModulation;
    const bool allHeld = fixedPre && fixedLines;
    // With all taps held, an earlier plan for the same size[begin] may stand and nothing is
    // rewritten.
    if (allHeld && taps.keepsPlan (size[begin], begin, end))
        return;
    taps.hold (0, 2, fixedPre ? begin : -1);
    taps.hold (2, 2 + kMaxLines, fixedLines ? begin : -1);

    // (fixed taps: planned once, at the span's first sample, and read there for all of it)
    if (modulatePre)
    {
        for (int i = begin; i < end; ++i)
            preDelays[i] = lfo[i];
        // The LFO phase is copied, then turned into its sine in place; Cathedral gives 44 ms ±
        // 0.45 ms.
        fx::fastSinRun (preDelays, begin, end);
        for (int i = begin; i < end; ++i)
            preDelays[i] = fx::samplesOf (t.preDelayMs + preDelays[i] * t.preDelayModMs, sampleRate);
    }
    else
        preDelays[begin] = fx::samplesOf (t.preDelayMs, sampleRate);

    // S * base time * rate: (S * base) in float, times the double rate, rounded once
    const auto scaleOf = [&t] (float size) { return (t.sizeMin + size * (t.sizeMax - t.sizeMin)) * 1.18f + 0.62f; };
    if (fixedLines)
    {
        const float scale = scaleOf (size[begin]);
        for (int m = 0; m < lineCount; ++m)
            lineDelays[m][begin] = static_cast<float> (scale * kLineSeconds[m] * sampleRate);
        // Lines above lineCount are not planned; feedNetwork writes silence into them.
        taps.planned (2 + lineCount, begin, end);
        if (allHeld)
            taps.heldPlan (size[begin], begin, end);
        return;
    }
    for (int i = begin; i < end; ++i)
        scales[i] = scaleOf (size[i]);
    for (int m = 0; m < lineCount; ++m)
    {
        float* lengths = lineDelays[m];
        const float base = kLineSeconds[m];
        if (! t.lineModulation)
            for (int i = begin; i < end; ++i)
                lengths[i] = static_cast<float> (scales[i] * base * sampleRate);
        else
        {
            float* wobble = lineTaps[m];   // scratch until the taps are read
            for (int i = begin; i < end; ++i)
                wobble[i] = lfo[i] + 0.117f * static_cast<float> (m);
            fx::fastSinRun (wobble, begin, end);
            for (int i = begin; i < end; ++i)
                lengths[i] = static_cast<float> (scales[i] * base * sampleRate + wobble[i] * (7.0f * amount[i] + 2.0f));
        }
    }
    taps.planned (2 + lineCount, begin, end);
}

} // namespace durovar
