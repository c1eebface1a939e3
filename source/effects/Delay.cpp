#include "effects/Delay.h"

namespace durovar
{

void Delay::prepare (double sampleRate)
{
    lineA.prepare (DelayLine::lengthFor (sampleRate, 1.65));
    lineB.prepare (DelayLine::lengthFor (sampleRate, 1.65));
    rate = static_cast<float> (sampleRate);
    inverseRate = 1.0f / rate;
    reset();
}

void Delay::reset() noexcept
{
    lineA.clear();
    lineB.clear();
    current = State();
    setType (*type);
}

} // namespace durovar
