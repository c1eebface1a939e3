#include "effects/UpperWidth.h"

namespace durovar
{

void UpperWidth::prepare (double sampleRate)
{
    lineA.prepare (DelayLine::lengthFor (sampleRate, 0.09));
    lineB.prepare (DelayLine::lengthFor (sampleRate, 0.09));
    msToSamples = 0.001f * static_cast<float> (sampleRate);
    inverseRate = 1.0f / static_cast<float> (sampleRate);
    reset();
}

void UpperWidth::reset() noexcept
{
    lineA.clear();
    lineB.clear();
    current = State();
}

} // namespace durovar
