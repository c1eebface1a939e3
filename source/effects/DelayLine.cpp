#include "effects/DelayLine.h"

#include <algorithm>

namespace durovar
{

void DelayLine::prepare (int lengthInSamples)
{
    buffer.assign (static_cast<size_t> (std::max (lengthInSamples, 8)), 0.0f);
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
