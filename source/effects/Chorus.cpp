#include "effects/Chorus.h"

namespace durovar
{

void Chorus::prepare (double sampleRate)
{
    lineA.prepare (DelayLine::lengthFor (sampleRate, 0.06, 16));
    lineB.prepare (DelayLine::lengthFor (sampleRate, 0.06));
    msToSamples = 0.001f * static_cast<float> (sampleRate);
    inverseRate = 1.0f / static_cast<float> (sampleRate);
    reset();
}

void Chorus::reset() noexcept
{
    lineA.clear();
    lineB.clear();
    current = State();
}

} // namespace durovar
