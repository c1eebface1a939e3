#include "effects/Reverb.h"

namespace durovar
{

void Reverb::prepare (double sampleRate)
{
    rate = static_cast<float> (sampleRate);
    inverseRate = 1.0f / rate;
    preA.prepare (DelayLine::lengthFor (sampleRate, 0.1, 16));
    preB.prepare (DelayLine::lengthFor (sampleRate, 0.1));
    for (int m = 0; m < kMaxLines; ++m)
    {
        lines[m].prepare (DelayLine::lengthFor (sampleRate, 0.52));
        lineSamples[m] = kLineSeconds[m] * rate;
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
    setType (*type, lineCount, modulatePre);
}

void Reverb::setType (const ReverbType& newType, int linesInUse, bool modulatePreDelay) noexcept
{
    type = &newType;
    lineCount = linesInUse >= kMaxLines ? kMaxLines : (linesInUse >= 6 ? 6 : 4);
    modulatePre = modulatePreDelay && newType.preDelayModMs > 0.0f;
    preDelaySamples = newType.preDelayMs * 0.001f * rate;
    preModSamples = newType.preDelayModMs * 0.001f * rate;
    modIncrement = newType.modRateHz * inverseRate;

    const float lineScale = lineCount == 8 ? 0.24f : (lineCount == 6 ? 0.285f : 0.34f);
    outputScale = newType.outputGain * lineScale;
}

} // namespace durovar
