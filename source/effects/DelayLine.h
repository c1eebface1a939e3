#pragma once

#include <cmath>
#include <vector>

namespace durovar
{

// Circular delay buffer with linearly interpolated reads. Effects read before
// they write in the same sample.
class DelayLine
{
public:
    // Allocates at least 8 samples and clears them.
    void prepare (int lengthInSamples);
    void clear() noexcept;

    int size() const noexcept { return static_cast<int> (buffer.size()); }

    // Delay in samples, limited to 1 ... size - 2. Lines shorter than 4 read 0.
    float read (float delaySamples) const noexcept
    {
        const int length = static_cast<int> (buffer.size());
        if (length < 4)
            return 0.0f;

        float d = delaySamples < static_cast<float> (length - 2) ? delaySamples : static_cast<float> (length - 2);
        if (d < 1.0f) d = 1.0f;   // (a NaN delay lands on the longest delay above)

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
        if (index < 0) index += length;
        if (index < 0 || index >= length) { index = 0; frac = 0.0f; }

        const int next = index + 1 < length ? index + 1 : 0;
        const float x0 = buffer[static_cast<size_t> (index)];
        return x0 + (buffer[static_cast<size_t> (next)] - x0) * frac;
    }

    // Stores x (non-finite values as 0) and advances the write index.
    void write (float x) noexcept
    {
        const int length = static_cast<int> (buffer.size());
        if (length == 0)
            return;
        if (writeIndex < 0 || writeIndex >= length)
            writeIndex = 0;
        buffer[static_cast<size_t> (writeIndex)] = std::isfinite (x) ? x : 0.0f;
        if (++writeIndex >= length)
            writeIndex = 0;
    }

    // Length for a time in seconds plus extra samples: ceil(rate * seconds) + extra, at least 8.
    static int lengthFor (double sampleRate, double seconds, int extraSamples = 0) noexcept;

private:
    std::vector<float> buffer;
    int writeIndex = 0;
};

} // namespace durovar
