#include "processor/OutputStages.h"

#include "common/Clamp.h"
#include "common/MathConstants.h"
#include "common/VectorClones.h"
#include "engine/VectorMath.h"

#include <algorithm>
#include <cmath>

namespace durovar
{

namespace
{
// 1 - exp(-2 pi f / max(rate, 1000)): worked out in double (the rate is one), rounded once.
float onePoleCoefficient (float frequency, double sampleRate) noexcept
{
    return static_cast<float> (1.0 - std::exp (-kTwoPi * frequency / std::max (sampleRate, 1000.0)));
}
} // namespace

ToneStage::Coefficients ToneStage::Coefficients::from (float dynamics, float density, float spread, double sampleRate) noexcept
{
    const float d = std::pow (clamp01Saturating (dynamics), 0.55f);
    const float w = std::pow (clamp01Saturating (density), 0.62f);
    const float s = std::pow (clamp01Saturating (spread), 0.62f);

    Coefficients c;
    const float split = 72.0f + 72.0f * s + 46.0f * w;
    c.a = onePoleCoefficient (split, sampleRate);
    c.lowGain = 0.46f + 0.82f * w + 0.68f * s;
    c.highGain = std::clamp (0.92f + 0.12f * d - 0.3f * s + 0.06f * w, 0.46f, 1.18f);
    c.drive = 1.0f + 3.4f * d;
    c.normaliser = 1.0f / std::tanh (c.drive);
    c.mix = 0.04f + 0.42f * d;
    c.gain = std::clamp (0.74f + 0.12f * d + 0.16f * w + 0.1f * s, 0.54f, 1.18f);
    return c;
}

inline float ToneStage::Coefficients::lowBand (float in, float& lp) const noexcept
{
    lp += (in - lp) * a;
    return lp;
}

inline float ToneStage::Coefficients::output (float in, float saturated, float lp) const noexcept
{
    const float y = gain * ((in - lp) * highGain + lp * lowGain + (saturated * normaliser - in) * mix);
    return std::clamp (y, -1.6f, 1.6f);
}

namespace
{
// The saturated copy tanh (k * in) depends on the input alone: it is worked
// out a chunk at a time, four samples per call, before the filter loop.
constexpr int kToneChunk = 128;
// The split's low bands sample by sample (the only recurrence, bound by its
// latency), eight at a time, each eight's outputs right after them: the
// outputs of one run in the shadow of the next eight's recurrence.
constexpr int kToneSpan = 8;
} // namespace

void ToneStage::process (float* const* channels, int numChannels, int numSamples, double sampleRate,
                         float dynamics, float density, float spread) noexcept
{
    // Per block: the coefficients, reused while the controls stay put.
    const Controls now { dynamics, density, spread, sampleRate };
    if (! haveCoefficients || ! (now == controls))
    {
        coefficients = Coefficients::from (dynamics, density, spread, sampleRate);
        controls = now;
        haveCoefficients = true;
    }

    // Per sample: channels 0 and 1 side by side (their filters are independent),
    // any further channel after them on the second state.
    int ch = 0;
    if (numChannels >= 2)
    {
        runPair (channels[0], channels[1], numSamples);
        ch = 2;
    }
    for (; ch < numChannels; ++ch)
        runSingle (channels[ch], state[ch == 0 ? 0 : 1], numSamples);
}

DUROVAR_VECTOR_CLONES void ToneStage::runPair (float* left, float* right, int numSamples) noexcept
{
    const Coefficients c = coefficients;
    float lpLeft = state[0], lpRight = state[1];
    alignas (64) float saturated[2 * kToneChunk];
    alignas (64) float lowLeft[kToneSpan];
    alignas (64) float lowRight[kToneSpan];

    for (int start = 0; start < numSamples; start += kToneChunk)
    {
        const int count = std::min (kToneChunk, numSamples - start);
        float* l = left + start;
        float* r = right + start;
        for (int i = 0; i < count; ++i)
        {
            saturated[i] = c.drive * l[i];
            saturated[count + i] = c.drive * r[i];
        }
        tanhInPlace (saturated, 2 * count);

        const auto span = [&] (int from, int length)
        {
            for (int i = 0; i < length; ++i)
            {
                lowLeft[i] = c.lowBand (l[from + i], lpLeft);
                lowRight[i] = c.lowBand (r[from + i], lpRight);
            }
            for (int i = 0; i < length; ++i)
            {
                l[from + i] = c.output (l[from + i], saturated[from + i], lowLeft[i]);
                r[from + i] = c.output (r[from + i], saturated[count + from + i], lowRight[i]);
            }
        };
        int i = 0;
        for (; i + kToneSpan <= count; i += kToneSpan)
            span (i, kToneSpan);   // (a constant length: unrolled)
        if (i < count)
            span (i, count - i);
    }

    state[0] = lpLeft;
    state[1] = lpRight;
}

void ToneStage::runSingle (float* x, float& channelState, int numSamples) noexcept
{
    const Coefficients c = coefficients;
    float lp = channelState;
    alignas (64) float saturated[kToneChunk];
    alignas (64) float low[kToneChunk];

    for (int start = 0; start < numSamples; start += kToneChunk)
    {
        const int count = std::min (kToneChunk, numSamples - start);
        float* chunk = x + start;
        for (int i = 0; i < count; ++i)
            saturated[i] = c.drive * chunk[i];
        tanhInPlace (saturated, count);

        for (int i = 0; i < count; ++i)
            low[i] = c.lowBand (chunk[i], lp);
        for (int i = 0; i < count; ++i)
            chunk[i] = c.output (chunk[i], saturated[i], low[i]);
    }

    channelState = lp;
}

float BassMonoStage::weightFor (float delayMix, float reverbMix, float chorusMix, float upperWidthMix, float dimensionMix) noexcept
{
    return std::clamp (0.86f + 0.12f * (delayMix + reverbMix) + 0.08f * (chorusMix + upperWidthMix + dimensionMix), 0.72f, 0.96f);
}

DUROVAR_VECTOR_CLONES void BassMonoStage::takeDryMid (const float* dryLeft, const float* dryRight, float* dryMid, int numSamples) noexcept
{
    if (dryRight == nullptr)
        dryRight = dryLeft;
    for (int i = 0; i < numSamples; ++i)
        dryMid[i] = (dryLeft[i] + dryRight[i]) * 0.5f;
}

DUROVAR_VECTOR_CLONES BlockScan BassMonoStage::process (const float* dryMidIn, float* left, float* right, int numSamples,
                                                        double sampleRate, float w) noexcept
{
    if (sampleRate != coefficientRate)   // (worked out again only for a new rate)
    {
        coefficient = onePoleCoefficient (145.0f, sampleRate);
        coefficientRate = sampleRate;
    }
    const float a = coefficient;
    float* const rightOut = right != nullptr ? right : left;   // (mono bus: R is L, written to L once)

    // Per chunk: the three low bands sample by sample (the recurrences), then
    // the outputs from them in loops free to vectorise.
    constexpr int kChunk = 128;
    alignas (64) float mid[kChunk];
    alignas (64) float lowLeft[kChunk];
    alignas (64) float lowRight[kChunk];
    float m = dryMid, lL = wetLeft, lR = wetRight;
    ScanLanes scan;
    for (int start = 0; start < numSamples; start += kChunk)
    {
        const int count = std::min (kChunk, numSamples - start);
        const float* dM = dryMidIn + start;
        float* L = left + start;
        float* R = rightOut + start;
        for (int i = 0; i < count; ++i)
        {
            m += (dM[i] - m) * a;
            lL += (L[i] - lL) * a;
            lR += (R[i] - lR) * a;
            mid[i] = m;
            lowLeft[i] = lL;
            lowRight[i] = lR;
        }
        // A side: the dry mid low band (weight w) in place of its own low band,
        // plus the wet low bands' shared mid.
        const auto side = [w] (float dryMid, float in, float low, float shared) { return dryMid * w + (in - low) + shared; };
        const auto shared = [w] (float lowL, float lowR) { return (lowL + lowR) * 0.5f * (1.0f - w); };
        // (the outputs a lane group at a time, each sample scanned as it is written)
        const auto output = [&] (int i, int lane)
        {
            if (right != nullptr)
            {
                const float s = shared (lowLeft[i], lowRight[i]);
                const float outL = side (mid[i], L[i], lowLeft[i], s);
                const float outR = side (mid[i], R[i], lowRight[i], s);
                L[i] = outL;
                R[i] = outR;
                scan.take (lane, outL);
                scan.take (lane, outR);
            }
            else
            {
                const float out = side (mid[i], L[i], lowLeft[i], shared (lowLeft[i], lowRight[i]));
                L[i] = out;
                scan.take (lane, out);
            }
        };
        int i = 0;
        for (; i + ScanLanes::kLanes <= count; i += ScanLanes::kLanes)
            for (int lane = 0; lane < ScanLanes::kLanes; ++lane)
                output (i + lane, lane);
        for (; i < count; ++i)
            output (i, 0);
    }
    dryMid = m;
    wetLeft = lL;
    wetRight = lR;
    return scan.result();
}

BlockScan scanBlock (const float* const* channels, int numChannels, int numSamples) noexcept
{
    // Running maxima of |x|, eight samples at a time in two sets of four lanes
    // over every channel, gathered once at the end. A NaN never becomes the
    // peak (it fails the comparison); it sets the lanes of the NaN mask
    // instead (an infinity is found by the peak). Maxima and masks are one
    // cycle each: the loop runs at the loads' pace, not at an add's latency.
    float peak = 0.0f;
    bool notANumber = false;
#if DUROVAR_SSE2
    const __m128 magnitudeMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    const __m128 zero = _mm_setzero_ps();
    __m128 peaks = zero, morePeaks = zero, nans = zero, moreNans = zero;
#endif
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const float* x = channels[ch];
        int i = 0;
#if DUROVAR_SSE2
        for (; i + 8 <= numSamples; i += 8)
        {
            const __m128 v = _mm_loadu_ps (x + i), w = _mm_loadu_ps (x + i + 4);
            peaks = _mm_max_ps (_mm_and_ps (v, magnitudeMask), peaks); // the second operand wins a NaN
            morePeaks = _mm_max_ps (_mm_and_ps (w, magnitudeMask), morePeaks);
            nans = _mm_or_ps (nans, _mm_cmpunord_ps (v, v));
            moreNans = _mm_or_ps (moreNans, _mm_cmpunord_ps (w, w));
        }
#endif
        for (; i < numSamples; ++i)
        {
            const float m = std::abs (x[i]);
            peak = m > peak ? m : peak;
            notANumber = notANumber || x[i] != x[i];
        }
    }
#if DUROVAR_SSE2
    alignas (16) float lanePeaks[4];
    _mm_store_ps (lanePeaks, _mm_max_ps (peaks, morePeaks));
    for (int j = 0; j < 4; ++j)
        peak = lanePeaks[j] > peak ? lanePeaks[j] : peak;
    notANumber = notANumber || _mm_movemask_ps (_mm_or_ps (nans, moreNans)) != 0;
#endif

    return BlockScan::from (peak, notANumber);
}

float nextOutputLevel (float previous, float blockPeak) noexcept
{
    const float v = std::clamp (2.4f * blockPeak, 0.0f, 1.0f);
    return v > previous ? 0.35f * previous + 0.65f * v : 0.12f * v + 0.88f * previous;
}

} // namespace durovar
