#include "effects/Dimension.h"

namespace durovar
{

void Dimension::prepare (double sampleRate)
{
    lineA.prepare (DelayLine::lengthFor (sampleRate, 0.11));
    lineB.prepare (DelayLine::lengthFor (sampleRate, 0.11));
    msToSamples = 0.001f * static_cast<float> (sampleRate);
    inverseRate = 1.0f / static_cast<float> (sampleRate);
    reset();
}

void Dimension::reset() noexcept
{
    lineA.clear();
    lineB.clear();
    current = State();
}

} // namespace durovar
