#pragma once

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define DUROVAR_SSE2 1
#endif

namespace durovar
{

// Processor-level audio stages that run around the engine and the effects.
// Plain value classes: the processor owns them and calls them on the audio thread.

// Tone stage: a one-pole split into low and high bands, re-weighted and
// lightly saturated by the Punch, Weight and Depth macros. Output is
// clamped to +-1.6.
class ToneStage
{
public:
    void reset() noexcept { state[0] = state[1] = 0.0f; }

    // Channel 0 uses the first state, every other channel the second.
    void process (float* const* channels, int numChannels, int numSamples, double sampleRate,
                  float dynamics, float density, float spread) noexcept;

    float state[2] {};

private:
    // Everything the sample loop needs, worked out from the three macros.
    struct Coefficients
    {
        float a = 0.0f;          // one-pole split coefficient
        float lowGain = 0.0f;
        float highGain = 0.0f;
        float drive = 1.0f;      // k
        float normaliser = 1.0f; // 1 / tanh (k)
        float mix = 0.0f;        // saturation mix
        float gain = 0.0f;

        static Coefficients from (float dynamics, float density, float spread, double sampleRate) noexcept;

        // One sample's low band: the channel's state lp after the input in.
        float lowBand (float in, float& lp) const noexcept;
        // One sample's output from its input, its tanh (k * in) and its low band.
        float output (float in, float saturated, float lp) const noexcept;
    };

    // The controls the current coefficients were made from; a block with the
    // same controls reuses them.
    struct Controls
    {
        float dynamics = 0.0f, density = 0.0f, spread = 0.0f;
        double sampleRate = 0.0;

        bool operator== (const Controls& o) const noexcept
        {
            return dynamics == o.dynamics && density == o.density && spread == o.spread && sampleRate == o.sampleRate;
        }
    };

    void runPair (float* left, float* right, int numSamples) noexcept;
    void runSingle (float* x, float& lp, int numSamples) noexcept;

    Coefficients coefficients;
    Controls controls;
    bool haveCoefficients = false;
};

// One pass over a block for the output guard and the level display.
struct BlockScan
{
    bool runaway = false; // some sample is NaN, infinite or louder than 8
    float peak = 0.0f;    // the largest magnitude (of the finite samples)

    // From a block's largest magnitude and whether some sample was NaN.
    static BlockScan from (float peak, bool notANumber) noexcept
    {
        BlockScan scan;
        scan.peak = peak;
        scan.runaway = notANumber || peak > 8.0f;
        return scan;
    }
};

// A block scan taken sample by sample inside a stage's own output loop, in
// kLanes lanes (a NaN never becomes a lane's peak, it sets the lane's flag),
// gathered once at the end: the same scan as scanBlock over what was written.
struct ScanLanes
{
    static constexpr int kLanes = 16;

    alignas (64) float peaks[kLanes] {};
    alignas (64) int nans[kLanes] {};

    void take (int lane, float x) noexcept
    {
        const float m = std::abs (x);   // (a NaN stays one)
        peaks[lane] = m > peaks[lane] ? m : peaks[lane];
        nans[lane] |= x != x ? 1 : 0;
    }

    // (built into the stage that takes the scan, with its instructions; no
    // lane's peak is a NaN, so any order gives the same maximum)
    BlockScan result() const noexcept
    {
        float lanePeaks[4];
        bool notANumber = false;
#if DUROVAR_SSE2
        static_assert (kLanes == 16, "four sets of four lanes");
        const auto peaksAt = [this] (int j) { return _mm_load_ps (peaks + j); };
        const auto nansAt = [this] (int j) { return _mm_load_si128 (reinterpret_cast<const __m128i*> (nans + j)); };
        _mm_storeu_ps (lanePeaks, _mm_max_ps (_mm_max_ps (peaksAt (0), peaksAt (4)), _mm_max_ps (peaksAt (8), peaksAt (12))));
        notANumber = _mm_movemask_epi8 (_mm_cmpeq_epi32 (_mm_or_si128 (_mm_or_si128 (nansAt (0), nansAt (4)),
                                                                       _mm_or_si128 (nansAt (8), nansAt (12))),
                                                         _mm_setzero_si128())) != 0xffff;
#else
        for (int k = 0; k < 4; ++k)
            lanePeaks[k] = 0.0f;
        for (int j = 0; j < kLanes; ++j)
        {
            lanePeaks[j % 4] = peaks[j] > lanePeaks[j % 4] ? peaks[j] : lanePeaks[j % 4];
            notANumber = notANumber || nans[j] != 0;
        }
#endif
        float peak = 0.0f;
        for (int k = 0; k < 4; ++k)
            peak = lanePeaks[k] > peak ? lanePeaks[k] : peak;
        return BlockScan::from (peak, notANumber);
    }
};

// Bass-mono stage: below 145 Hz the wet signal's low band is replaced by the
// dry signal's mono low band (weight w), blended with the wet mid low band.
class BassMonoStage
{
public:
    void reset() noexcept { dryMid = wetLeft = wetRight = 0.0f; }

    static float weightFor (float delayMix, float reverbMix, float chorusMix, float upperWidthMix, float dimensionMix) noexcept;

    // The dry signal as the stage reads it: its mid, (L + R) / 2, taken before
    // the effects run. dryRight may be null or equal dryLeft (mono).
    static void takeDryMid (const float* dryLeft, const float* dryRight, float* dryMid, int numSamples) noexcept;

    // dryMid as takeDryMid made it; right may be null (mono bus). Returns the
    // scan of what it wrote (left, and right when given).
    BlockScan process (const float* dryMid, float* left, float* right, int numSamples, double sampleRate,
                       float weight) noexcept;

    float dryMid = 0.0f, wetLeft = 0.0f, wetRight = 0.0f;

private:
    float coefficient = 0.0f;      // the 145 Hz one-pole's, for coefficientRate
    double coefficientRate = 0.0;
};

BlockScan scanBlock (const float* const* channels, int numChannels, int numSamples) noexcept;

// Smoothed block peak for the level displays: fast rise, slow fall.
float nextOutputLevel (float previous, float blockPeak) noexcept;

} // namespace durovar
