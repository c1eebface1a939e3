#pragma once

#include "effects/EffectMath.h"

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
    float read (float delaySamples) const noexcept { return readAt (writeIndex, delaySamples); }

    // Stores x (non-finite values as 0) and advances the write index.
    void write (float x) noexcept
    {
        if (length == 0)
            return;
        buffer.data()[writeIndex] = std::isfinite (x) ? x : 0.0f;
        writeIndex = (writeIndex + 1) & mask;
    }

    // Runs of samples. An effect reads the taps of a whole run (samples begin
    // ... end - 1 of its run arrays) before it writes the run. Sample i of the
    // run reads as read() would once the samples before it in the run had been
    // written (writeFirst: once sample i itself had been written too).
    // readableEnd gives the longest run, from begin, for which this is exact:
    // every tap must reach back past the start of the run. It is at least
    // begin + 1 (exact for reads before writes; a write-first line must never
    // be read closer than 3 samples). heldAt >= 0: a tap planned once for its
    // span holds delays[heldAt] throughout (the other entries are not read).
    int readableEnd (const float* delays, int begin, int end, bool writeFirst, int heldAt = -1) const noexcept
    {
        if (heldAt >= 0)
            return readableEndAt (delays[heldAt], begin, end, writeFirst);
        const float margin = writeFirst ? 2.0f : 1.0f;
        float shortest = maxDelay;   // (a NaN reads the longest delay)
        int i = begin;
#if DUROVAR_FX_SSE2
        __m128 shortest4 = _mm_set1_ps (maxDelay);
        for (; i + 4 <= end; i += 4)
            shortest4 = _mm_min_ps (_mm_loadu_ps (delays + i), shortest4);
        alignas (16) float lanes[4];
        _mm_store_ps (lanes, shortest4);
        for (float lane : lanes)
            shortest = lane < shortest ? lane : shortest;
#endif
        for (; i < end; ++i)
            shortest = delays[i] < shortest ? delays[i] : shortest;
        if (shortest > static_cast<float> (end - begin) + margin)
            return end;
        for (int i = begin; i < end; ++i)
        {
            const float d = clampDelay (delays[i]);
            if (! (d > static_cast<float> (i - begin) + margin))
                return i > begin ? i : begin + 1;
        }
        return end;
    }

    // Whether every delay of samples begin ... end - 1 reads further back than
    // length + 2 samples (a NaN delay reads the longest): then readableEnd
    // gives the whole of any run among them. A tap planner asks once for its
    // span (length: the span's), so that the span's pieces need no scan.
    bool reachesPast (const float* delays, int begin, int end, int length) const noexcept
    {
        const float reach = reachFor (length);
        if (! reachesPast (length))
            return false;
        int shortTaps = 0;
        for (int i = begin; i < end; ++i)
            shortTaps |= delays[i] <= reach;
        return shortTaps == 0;
    }

    // The same for a tap that holds one delay.
    bool reachesPast (float delaySamples, int length) const noexcept
    {
        return reachesPast (length) && ! (delaySamples <= reachFor (length));
    }

    // Whether the line's longest delay reads further back than length + 2 samples.
    bool reachesPast (int length) const noexcept { return maxDelay > reachFor (length); }

    // The bound of reachesPast: a run of length samples needs delays above it.
    static float reachFor (int length) noexcept { return static_cast<float> (length) + 2.0f; }

    // Taps for samples begin ... end - 1 (end at most fx::kRunLength) at delays[i];
    // with heldAt >= 0 all at delays[heldAt].
    void readRun (const float* delays, float* out, int begin, int end, bool writeFirst, int heldAt = -1) const noexcept;

    // Several taps that follow their delays, each as readRun (delays, out, begin,
    // end, writeFirst) reads it, in one call.
    struct RunRead { const DelayLine* line; const float* delays; float* out; bool writeFirst; };
    static void readRuns (const RunRead* reads, int count, int begin, int end) noexcept;

    // A delay split into whole samples back from the write position and the
    // weight of the next newer sample: position = write index - d, exactly.
    struct Tap { int back; float frac; };

    // The tap of a delay (limited as read limits it).
    Tap tapFor (float delaySamples) const noexcept
    {
        const float d = clampDelay (delaySamples);
        const int whole = static_cast<int> (d);
        const float part = d - static_cast<float> (whole);
        const int hasPart = part > 0.0f;   // (branch-free, so that runs of taps vectorise)
        return { whole + hasPart, static_cast<float> (hasPart) * (1.0f - part) };   // (x 0 or 1: exact)
    }

    // Taps for samples begin ... end - 1, all at one delay (a tap that holds
    // still). (Built into its callers: a short run costs little more than its loop.)
    void readRunAt (float delaySamples, float* out, int begin, int end, bool writeFirst) const noexcept
    {
        readRunAt (tapFor (delaySamples), out, begin, end, writeFirst);
    }

    // The same with the delay's tap worked out already (tapFor, on this line).
    void readRunAt (Tap tap, float* out, int begin, int end, bool writeFirst) const noexcept
    {
        const int start = writeIndex - begin + (writeFirst ? 1 : 0);   // write position of sample i: start + i
        if (length < 4)
        {
            for (int i = begin; i < end; ++i)
                out[i] = 0.0f;
            return;
        }
        const float* data = buffer.data();
        const int first = (start + begin - tap.back) & mask;
        prefetchAfter (first, end - begin);
        if (first + (end - begin) <= mask)
        {
            // no wrap inside the run: consecutive samples read consecutive slots
            // (of the line, never the run they go to)
            interpolateAt (data + first, tap.frac, out + begin, end - begin);
            return;
        }
        for (int i = begin; i < end; ++i)
            out[i] = interpolate (data, (start + i - tap.back) & mask, tap.frac);
    }

    // Writes x[begin] ... x[end - 1] (non-finite values as 0).
    void writeRun (const float* __restrict x, int begin, int end) noexcept
    {
        writeRunOf ([x] (int i) { return x[i]; }, begin, end);
    }

    // Writes sample (begin) ... sample (end - 1) (non-finite values as 0): a
    // run stored as it is worked out, in one pass. sample must not read the line.
    template <typename Sample>
    void writeRunOf (Sample&& sample, int begin, int end) noexcept
    {
        if (length == 0)
            return;
        float* data = buffer.data();
        const int first = writeIndex;
        if (first + (end - begin) <= mask + 1)
            storeRun (data + first - begin, sample, begin, end);
        else
            for (int i = begin; i < end; ++i)
                data[(first + i - begin) & mask] = finite (sample (i));
        writeIndex = (first + end - begin) & mask;
    }

    // Two lines' runs, each as writeRunOf writes it: in one pass where neither wraps.
    template <typename SampleA, typename SampleB>
    static void writeRunsOf (DelayLine& a, SampleA&& sampleA, DelayLine& b, SampleB&& sampleB, int begin, int end) noexcept
    {
        const int n = end - begin;
        if (a.length == 0 || b.length == 0 || a.writeIndex + n > a.mask + 1 || b.writeIndex + n > b.mask + 1)
        {
            a.writeRunOf (sampleA, begin, end);
            b.writeRunOf (sampleB, begin, end);
            return;
        }
        storeRuns (a.buffer.data() + a.writeIndex - begin, sampleA, b.buffer.data() + b.writeIndex - begin, sampleB, begin, end);
        a.writeIndex = (a.writeIndex + n) & a.mask;
        b.writeIndex = (b.writeIndex + n) & b.mask;
    }

    // a.writeRun (x, begin, end) and b.writeRun (y, begin, end) in one pass.
    // (Out of line: every effect writes its pair of lines with the same code.)
    static void writeRuns (DelayLine& a, const float* __restrict x, DelayLine& b, const float* __restrict y, int begin,
                           int end) noexcept;

    // Writes end - begin zeros.
    void writeSilence (int begin, int end) noexcept
    {
        if (length == 0)
            return;
        float* data = buffer.data();
        for (int i = begin; i < end; ++i)
        {
            data[writeIndex] = 0.0f;
            writeIndex = (writeIndex + 1) & mask;
        }
    }

    // Length for a time in seconds plus extra samples: ceil(rate * seconds) + extra, at least 8.
    static int lengthFor (double sampleRate, double seconds, int extraSamples = 0) noexcept;

private:
    // readRun for a tap that follows its delays.
    void readMoving (const float* delays, float* out, int begin, int end, bool writeFirst) const noexcept;
    // Its taps, backs[i] and fracs[i] (see Tap) for samples begin ... end - 1,
    // and whether they step back by more than one whole number of samples.
    bool tapsOf (const float* delays, int* backs, float* fracs, int begin, int end) const noexcept;
    // Its read of samples begin ... end - 1 where the taps step back by more
    // than one whole number of samples, or the run wraps (write position of
    // sample i: start + i).
    void readSteps (int start, const int* backs, const float* fracs, float* out, int begin, int end) const noexcept;

    static float finite (float x) noexcept { return x - x == 0.0f ? x : 0.0f; }

    // y[i] = sample (i) (non-finite values as 0) for i = begin ... end - 1. (y
    // a parameter: the compiler takes its __restrict as a promise, and vectorises.)
    template <typename Sample>
    static void storeRun (float* __restrict y, Sample& sample, int begin, int end) noexcept
    {
        for (int i = begin; i < end; ++i)
            y[i] = finite (sample (i));
    }

    // The same for two runs side by side.
    template <typename SampleA, typename SampleB>
    static void storeRuns (float* __restrict ya, SampleA& sampleA, float* __restrict yb, SampleB& sampleB, int begin,
                           int end) noexcept
    {
        for (int i = begin; i < end; ++i)
        {
            ya[i] = finite (sampleA (i));
            yb[i] = finite (sampleB (i));
        }
    }

    // y[k] = x[k] + (x[k + 1] - x[k]) * frac for k = 0 ... n - 1: consecutive
    // slots x of the line (never the run y they go to) at one fraction.
    DUROVAR_FX_BUILT_IN static void interpolateAt (const float* __restrict x, float frac, float* __restrict y, int n) noexcept
    {
        fx::forEachInRun (0, n, [=] (int k) { y[k] = x[k] + (x[k + 1] - x[k]) * frac; });
    }

    // The same with a fraction per sample.
    DUROVAR_FX_BUILT_IN static void interpolateAt (const float* __restrict x, const float* __restrict frac,
                                                   float* __restrict y, int n) noexcept
    {
        fx::forEachInRun (0, n, [=] (int k) { y[k] = x[k] + (x[k + 1] - x[k]) * frac[k]; });
    }

    // readableEnd for a tap that holds one delay over the run.
    int readableEndAt (float delaySamples, int begin, int end, bool writeFirst) const noexcept
    {
        const float margin = writeFirst ? 2.0f : 1.0f;
        const float d = clampDelay (delaySamples);
        if (d > static_cast<float> (end - begin) + margin)
            return end;
        for (int i = begin; i < end; ++i)
            if (! (d > static_cast<float> (i - begin) + margin))
                return i > begin ? i : begin + 1;
        return end;
    }

    float clampDelay (float delaySamples) const noexcept
    {
        // (a NaN delay lands on the longest delay)
        const float d = delaySamples < maxDelay ? delaySamples : maxDelay;
        return d > 1.0f ? d : 1.0f;
    }

    // The next run of a tap reads about the count slots after the count from
    // first (a long line's slots have mostly left the cache by then): ask for them now.
    void prefetchAfter (int first, int count) const noexcept
    {
#if DUROVAR_FX_SSE2
        for (int k = count; k < 2 * count; k += 16)   // (16 floats to a cache line)
            _mm_prefetch (reinterpret_cast<const char*> (buffer.data() + ((first + k) & mask)), _MM_HINT_T0);
#else
        (void) first, (void) count;
#endif
    }

    float interpolate (const float* data, int index, float frac) const noexcept
    {
        const float x0 = data[index];
        return x0 + (data[(index + 1) & mask] - x0) * frac;
    }

    float readAt (int position, float delaySamples) const noexcept
    {
        if (length < 4)
            return 0.0f;
        const Tap tap = tapFor (delaySamples);
        return interpolate (buffer.data(), (position - tap.back) & mask, tap.frac);
    }

    std::vector<float> buffer;
    int length = 0;
    int mask = 0;
    int writeIndex = 0;
    float maxDelay = 0.0f;
};

} // namespace durovar
