#pragma once

#include <cmath>
#include <vector>

namespace durovar
{

// Circular delay buffer with linearly interpolated reads. Effects read before
// they write in the same sample.
//
// The storage is rounded up to a power of two so that wrapping is a mask; reads
// are limited by the nominal length, so the extra room is never heard.
class DelayLine
{
public:
    // Allocates at least 8 samples and clears them.
    void prepare (int lengthInSamples);
    void clear() noexcept;

    int size() const noexcept { return length; }

    // Delay in samples, limited to 1 ... size - 2. Lines shorter than 4 read 0.
    float read (float delaySamples) const noexcept
    {
        if (length < 4)
            return 0.0f;

        // (a NaN delay lands on the longest delay)
        float d = delaySamples < maxDelay ? delaySamples : maxDelay;
        if (d < 1.0f) d = 1.0f;

        // position = writeIndex - d, split exactly into an index and a fraction
        const int whole = static_cast<int> (d);
        const float part = d - static_cast<float> (whole);
        int index = writeIndex - whole;
        float frac = 0.0f;
        if (part > 0.0f)
        {
            --index;
            frac = 1.0f - part;
        }
        index &= mask;

        const float* data = buffer.data();
        const float x0 = data[index];
        return x0 + (data[(index + 1) & mask] - x0) * frac;
    }

    // Stores x (non-finite values as 0) and advances the write index.
    void write (float x) noexcept
    {
        if (length == 0)
            return;
        buffer.data()[writeIndex] = std::isfinite (x) ? x : 0.0f;
        writeIndex = (writeIndex + 1) & mask;
    }

    // Length for a time in seconds plus extra samples: ceil(rate * seconds) + extra, at least 8.
    static int lengthFor (double sampleRate, double seconds, int extraSamples = 0) noexcept;

private:
    std::vector<float> buffer;
    int length = 0;
    int mask = 0;
    int writeIndex = 0;
    float maxDelay = 0.0f;
};

} // namespace durovar
