#pragma once

#include "effects/Chorus.h"
#include "effects/Delay.h"
#include "effects/Dimension.h"
#include "effects/EffectSettings.h"
#include "effects/FilterRows.h"
#include "effects/GlassGlow.h"
#include "effects/InputConditioner.h"
#include "effects/LfoTrack.h"
#include "effects/Reverb.h"
#include "effects/UpperWidth.h"
#include "common/SameInputs.h"

#include <iterator>

namespace durovar
{

// The effect chain after the voice: four parallel colourings fed from a
// conditioned copy of the input (chorus, upper width, dimension, glass and
// glow), then delay and reverb in series, an output limiter, and tails that
// let every effect ring out after it is switched off.
// (The effects' per-sample functions take their runs as __restrict: the chain
// never passes a run one of them writes as another of its arguments, so their
// loops need no overlap checks.)
class EffectsChain
{
public:
    // Smoothed values, in order.
    enum SmoothedValue
    {
        chorusAmount, chorusRate, chorusDepth, chorusWet,
        widthAmount, widthRate, widthDepth, widthSpread, widthWet,
        dimensionAmount, dimensionRate, dimensionDepth, dimensionSpread, dimensionTone, dimensionWet,
        delayTime, delayFeedback, delayWet,
        reverbAmount, reverbSize, reverbDamping, reverbWet,
        glassAmount, glassColour, glassMotion, glassWet,
        glowAmount, glowWarmth, glowBloom, glowWet,
        numSmoothedValues
    };

    // Effects with their own tail detector and held wet level.
    enum Effect { chorusEffect, widthEffect, dimensionEffect, delayEffect, reverbEffect, glassEffect, glowEffect, numEffects };

    // Filter coefficients that glide per sample.
    enum Coefficient
    {
        dimensionHighPass, dimensionLowPass, delayLowCut, delayHighCut, glassHighPass, glowLowPass,
        reverbHighPass, reverbLowPass, reverbDampingLowPass, numCoefficients
    };

    static constexpr float kTailThreshold = 0.00003f;
    static constexpr float kWetThreshold = 0.000001f;

    // Where every one-pole filter of the chain steps (see FilterRows): filter
    // `filter` of owner's filters() (an Effect's, or the input conditioning's)
    // goes to lane `lane` of row `row`. It runs while its owner runs.
    static constexpr int conditioning = numEffects;
    struct FilterLane { int owner, filter; FilterRows::Row row; int lane; };
    static constexpr FilterLane kFilterLanes[] = {
        // one-pole row: chorus feedback (left, right), upper width smoothing (A, B), glow tone (G, H)
        { chorusEffect, 0, FilterRows::onePoleRow, 0 },
        { chorusEffect, 1, FilterRows::onePoleRow, 1 },
        { widthEffect, 0, FilterRows::onePoleRow, 2 },
        { widthEffect, 1, FilterRows::onePoleRow, 3 },
        { glowEffect, GlassGlow::toneLeft, FilterRows::onePoleRow, 4 },
        { glowEffect, GlassGlow::toneRight, FilterRows::onePoleRow, 5 },
        // band rows: input conditioning (left, right: the sends), reverb input (left, right),
        // dimension (Q, R), delay band-limit (A, B)
        { conditioning, 0, FilterRows::bandRow, 0 },
        { conditioning, 1, FilterRows::bandRow, 1 },
        { reverbEffect, Reverb::inputLeft, FilterRows::bandRow, 2 },
        { reverbEffect, Reverb::inputRight, FilterRows::bandRow, 3 },
        { dimensionEffect, 0, FilterRows::bandRow, 4 },
        { dimensionEffect, 1, FilterRows::bandRow, 5 },
        { delayEffect, 0, FilterRows::bandRow, 6 },
        { delayEffect, 1, FilterRows::bandRow, 7 },
        // damping row: reverb line damping 0 ... 7
        { reverbEffect, Reverb::firstDamping + 0, FilterRows::dampingRow, 0 },
        { reverbEffect, Reverb::firstDamping + 1, FilterRows::dampingRow, 1 },
        { reverbEffect, Reverb::firstDamping + 2, FilterRows::dampingRow, 2 },
        { reverbEffect, Reverb::firstDamping + 3, FilterRows::dampingRow, 3 },
        { reverbEffect, Reverb::firstDamping + 4, FilterRows::dampingRow, 4 },
        { reverbEffect, Reverb::firstDamping + 5, FilterRows::dampingRow, 5 },
        { reverbEffect, Reverb::firstDamping + 6, FilterRows::dampingRow, 6 },
        { reverbEffect, Reverb::firstDamping + 7, FilterRows::dampingRow, 7 },
        // sends row: glass high-passes (left, right), glow low-passes (left, right)
        { glassEffect, GlassGlow::glassLeft, FilterRows::sendsRow, 0 },
        { glassEffect, GlassGlow::glassRight, FilterRows::sendsRow, 1 },
        { glowEffect, GlassGlow::warmLeft, FilterRows::sendsRow, 2 },
        { glowEffect, GlassGlow::warmRight, FilterRows::sendsRow, 3 },
    };
    static constexpr int kNumFilterLanes = static_cast<int> (std::size (kFilterLanes));

    EffectsChain() noexcept;
    // A copy rings on exactly like the original. (Its filter rows and tap
    // plans point into its own effects: see FilterRows and DelayTaps.)
    EffectsChain (const EffectsChain& other) : EffectsChain() { *this = other; }
    EffectsChain& operator= (const EffectsChain&) = default;

    // Allocates every delay line; the rate is floored at 8000 Hz.
    void prepare (double sampleRate, int maxBlockSize);
    void reset() noexcept;

    // Processes in place. right may be nullptr (or equal to left) for a mono
    // bus: the left channel then receives the average of the two internal channels.
    void process (float* left, float* right, int numSamples, const EffectSettings& settings) noexcept;

    // True while any effect is still ringing or holds a wet level.
    bool tailActive() const noexcept;

    double getSampleRate() const noexcept { return sampleRate; }
    float smoothed (int index) const noexcept { return values[index]; }
    float target (int index) const noexcept { return targets[index]; }
    float coefficientTarget (int index) const noexcept { return coefficientTargets[index]; }
    float heldWet (int effect) const noexcept { return held[effect]; }
    float tailLevel (int effect) const noexcept { return detectors[effect]; }
    int reverbLinesInUse() const noexcept { return reverb.activeLines(); }

    static constexpr int kWetIndex[numEffects] = { chorusWet, widthWet, dimensionWet, delayWet, reverbWet, glassWet, glowWet };

private:
    static constexpr int kRun = fx::kRunLength;

    // Per-block facts the runs of a block share.
    struct BlockState
    {
        bool switches[numEffects];
        bool tails[numEffects];
        bool valuesGliding, coefficientsGliding, parallelSwitched, mono;
    };

    // Effects that run in a sample, one bit per Effect.
    using RunSet = unsigned;

    // What a block's settings make of it, derived again only when they change
    // (derivedFrom): the switches, the targets of every smoothed value but the
    // wet levels, the wet levels the settings ask for, the filter coefficients'
    // targets and the delay and reverb types.
    void deriveFromSettings (const EffectSettings& s) noexcept;
    void updateWetTargets() noexcept;
    void updateTailDetectors (bool inputAudible, float inputPeak) noexcept;

    // Per-block preparation of the per-sample tracks while nothing glides.
    void holdTracks (const BlockState& block) noexcept;
    void heldTracksChanged() noexcept { heldTracksId = heldTracksId == 0xffffffffu ? 1u : heldTracksId + 1u; }
    // Up to kRun samples: input, glides, then spans with one set of running effects.
    void processRun (float* left, float* right, int numSamples, const BlockState& block) noexcept;
    // Samples begin ... end - 1 of the run with the given effects running.
    void processSpan (int begin, int end, RunSet running, const BlockState& block) noexcept;
    // Samples begin ... end - 1 whose taps can all be read up front.
    void processPiece (int begin, int end, RunSet running, const BlockState& block) noexcept;
    // Every running LFO's phase for samples begin ... end - 1.
    // steadyRates: every increment holds still over the samples.
    void stepLfos (int begin, int end, RunSet running, bool steadyRates) noexcept;
    // The one-pole filters of the input conditioning and of every running
    // effect over samples begin ... end - 1, side by side in rows of vector lanes.
    void runFilters (int begin, int end, RunSet running, const BlockState& block) noexcept;
    void recordPeak (int effect, const float* wetL, const float* wetR, int begin, int end) noexcept;
    // The glass and glow wets (silence for one that does not run) mixed into the running signal, and their peaks.
    void mixGlassGlow (int begin, int end, bool glassRuns, bool glowRuns) noexcept;

    double sampleRate = 0.0;
    int blockSize = 0;
    float smoothingCoefficient = 0.0f;
    SameInputs<EffectSettings> derivedFrom;
    bool switches[numEffects] = {};
    float wetLevels[numEffects] = {};
    float reverbCap = 0.0f;

    float values[numSmoothedValues] = {};
    float targets[numSmoothedValues] = {};
    float coefficients[numCoefficients] = {};
    float coefficientTargets[numCoefficients] = {};
    float detectors[numEffects] = {};
    float held[numEffects] = {};
    float outputPeaks[numEffects] = {};
    bool firstBlock = true;
    bool valuesHeld = false, coefficientsHeld = false;   // tracks filled with the resting values
    std::uint32_t heldTracksId = 1;   // changes whenever held tracks are filled again (never 0: see FilterRows::Pass)

    InputConditioner conditioner;

    // Run arrays: the running signal, the sends, one wet pair, and every
    // smoothed value and coefficient per sample.
    alignas (64) float runL[kRun] = {}, runR[kRun] = {};
    alignas (64) float inputL[kRun] = {}, inputR[kRun] = {};
    alignas (64) float sendL[kRun] = {}, sendR[kRun] = {};
    alignas (64) float wetL[kRun] = {}, wetR[kRun] = {};
    alignas (64) float glowL[kRun] = {}, glowR[kRun] = {};
    alignas (64) float silence[kRun] = {};
    alignas (64) float discard[kRun] = {};   // lanes whose output nobody reads
    alignas (64) double stillIncrements[kRun] = {};   // LFO lanes that do not run

    FilterRows filterRows;   // every filter of kFilterLanes, in its order

    // The LFOs stepLfos steps, in its order: chorus, width A and B, dimension
    // A and B, glass, delay, reverb. They point into this chain's own effects,
    // set once (a chain assigned from another keeps its own).
    static constexpr int kLfos = 8;
    struct LfoTable
    {
        LfoTrack tracks[kLfos];
        LfoTable() = default;
        LfoTable (const LfoTable&) = delete;
        LfoTable& operator= (const LfoTable&) noexcept { return *this; }
    };
    LfoTable lfoTable;
    alignas (64) float tracks[numSmoothedValues][kRun] = {};
    alignas (64) float coefficientTracks[numCoefficients][kRun] = {};

    Chorus chorus;
    UpperWidth upperWidth;
    Dimension dimension;
    GlassGlow glassGlow;
    Delay delay;
    Reverb reverb;
};

} // namespace durovar
