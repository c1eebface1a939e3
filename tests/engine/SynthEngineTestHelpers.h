#pragma once

// Small helpers for driving SynthEngine in tests: MIDI event builders, block
// settings as the processor would hand them over, and a renderer that plays a
// timed event list through the engine block by block.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/EngineSettings.h"
#include "engine/MacroLayer.h"
#include "common/MidiEvent.h"
#include "engine/SynthEngine.h"

namespace durovar::test
{

inline MidiEvent midi (int offset, int status, int data1, int data2, int size = 3)
{
    MidiEvent e;
    e.sampleOffset = offset;
    e.status = static_cast<std::uint8_t> (status);
    e.data1 = static_cast<std::uint8_t> (data1);
    e.data2 = static_cast<std::uint8_t> (data2);
    e.size = size;
    return e;
}

inline MidiEvent noteOn (int offset, int note, int velocity = 100) { return midi (offset, 0x90, note, velocity); }
inline MidiEvent noteOff (int offset, int note) { return midi (offset, 0x80, note, 0); }
inline MidiEvent controller (int offset, int cc, int value) { return midi (offset, 0xb0, cc, value); }

// The engine settings of a default instance after the macro layer.
inline EngineSettings defaultSettings()
{
    EngineSettings s;
    s = applyMacroLayer (s, MacroInputs {});
    return s;
}

// A stereo recording of an engine.
struct Recording
{
    std::vector<float> left, right;

    float peak (int from, int to) const
    {
        float p = 0.0f;
        for (int i = std::max (from, 0); i < std::min (to, (int) left.size()); ++i)
            p = std::max ({ p, std::fabs (left[(size_t) i]), std::fabs (right[(size_t) i]) });
        return p;
    }
};

// Plays events (offsets are absolute sample positions, in time order) through the
// engine in blocks of blockSize and records numSamples of stereo output.
inline Recording play (SynthEngine& engine, int numSamples, std::vector<MidiEvent> events,
                       const EngineSettings& settings, int blockSize = 256)
{
    Recording rec;
    rec.left.assign ((size_t) numSamples, 0.0f);
    rec.right.assign ((size_t) numSamples, 0.0f);
    std::vector<MidiEvent> blockEvents;
    size_t next = 0;

    for (int start = 0; start < numSamples; start += blockSize)
    {
        const int n = std::min (blockSize, numSamples - start);
        blockEvents.clear();
        while (next < events.size() && events[next].sampleOffset < start + n)
        {
            auto e = events[next++];
            e.sampleOffset -= start;
            blockEvents.push_back (e);
        }
        float* channels[2] = { rec.left.data() + start, rec.right.data() + start };
        engine.renderBlock (channels, 2, n, blockEvents.data(), (int) blockEvents.size(), settings);
    }
    return rec;
}

// The lag (in samples) of the strongest repetition of x[from, to) between minLag and
// maxLag: the first lag whose normalised autocorrelation reaches 95 % of the best.
inline int measurePeriod (const std::vector<float>& x, int from, int to, int minLag, int maxLag)
{
    std::vector<double> corr ((size_t) (maxLag + 1), 0.0);
    double best = -1.0;
    for (int lag = minLag; lag <= maxLag; ++lag)
    {
        double xy = 0.0, xx = 0.0, yy = 0.0;
        for (int i = from; i + lag < to; ++i)
        {
            xy += (double) x[(size_t) i] * x[(size_t) (i + lag)];
            xx += (double) x[(size_t) i] * x[(size_t) i];
            yy += (double) x[(size_t) (i + lag)] * x[(size_t) (i + lag)];
        }
        corr[(size_t) lag] = xy / std::sqrt (xx * yy + 1.0e-30);
        best = std::max (best, corr[(size_t) lag]);
    }
    for (int lag = minLag; lag <= maxLag; ++lag)
        if (corr[(size_t) lag] >= 0.95 * best)
        {
            // refine to the local maximum
            while (lag < maxLag && corr[(size_t) (lag + 1)] > corr[(size_t) lag])
                ++lag;
            return lag;
        }
    return -1;
}

inline float noteFrequency (int note)
{
    return 440.0f * std::pow (2.0f, (float) (note - 69) / 12.0f);
}

} // namespace durovar::test
