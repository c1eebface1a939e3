#include "effects/DelayLine.h"

#include <algorithm>

namespace durovar
{

void DelayLine::prepare (int lengthInSamples)
{
    length = std::max (lengthInSamples, 8);
    int storage = 8;
    while (storage < length)
        storage *= 2;
    buffer.assign (static_cast<size_t> (storage), 0.0f);
    mask = storage - 1;
    maxDelay = static_cast<float> (length - 2);
    writeIndex = 0;
}

void DelayLine::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writeIndex = 0;
}

int DelayLine::lengthFor (double sampleRate, double seconds, int extraSamples) noexcept
{
    const double samples = std::ceil (sampleRate * seconds) + extraSamples;
    return std::max (static_cast<int> (samples), 8);
}

} // namespace durovar
