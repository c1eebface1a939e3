#pragma once

// Envelopes of the voice: the linear attack-decay-sustain-release state and
// its per-sample step, the square-law time mapping of the 0..1 time controls,
// the per-block preparation of the five envelopes (amplitude, punch, body,
// spectral, filter) and the per-sample outputs the voice uses (ampEnv,
// punchMod, bodyMod, specMod, filterEnv).
//
// Typical use in the voice:
//   once per block:   envelopeBlock.prepare (settings, dyn, sampleRate);
//   note events:      envelopes.startNote() / envelopes.retrigger() / envelopes.release();
//   every run:        advanceEnvelope (envelopes[e], envelopeBlock.rates[e], levels[e], n) for each envelope,
//                     then computeEnvelopeOutputs (envelopeBlock, levels, vel, n, outputs);
//   one sample:       const auto out = envelopes.advance (envelopeBlock, vel);

#include "engine/EngineSettings.h"

#include <array>

namespace durovar
{

enum EnvelopeStage : int
{
    kEnvelopeIdle = 0,
    kEnvelopeAttack = 1,
    kEnvelopeDecay = 2,
    kEnvelopeSustain = 3,
    kEnvelopeRelease = 4
};

/** One envelope's state. level stays within 0..1. */
struct EnvelopeState
{
    int stage = kEnvelopeIdle;
    float level = 0.0f;
    float releaseLevel = 0.0f; // the level at which the release began

    bool isIdle() const noexcept { return stage == kEnvelopeIdle; }
    bool isReleasing() const noexcept { return stage == kEnvelopeRelease; }

    /** Fresh note: attack from 0. */
    void start() noexcept { stage = kEnvelopeAttack; level = 0.0f; releaseLevel = 0.0f; }
    /** Retrigger: attack again from the current level. */
    void retrigger() noexcept { stage = kEnvelopeAttack; releaseLevel = 0.0f; }
    /** Key up: release from the current level (an idle envelope stays idle). */
    void release() noexcept
    {
        if (stage != kEnvelopeIdle)
        {
            releaseLevel = level;
            stage = kEnvelopeRelease;
        }
    }
    void reset() noexcept { stage = kEnvelopeIdle; level = 0.0f; releaseLevel = 0.0f; }
};

/** Square-law time law: min * (max / min)^(clamp01(control)^2) seconds. */
float envelopeSeconds (float control, float minSeconds, float maxSeconds) noexcept;

/** One envelope's settings for a block: seconds plus the per-sample steps
    derived from them. Every time is raised to at least 0.5 ms and the
    sustain is limited to 0..1 (non-finite values give 0.5 ms and 0). */
struct EnvelopeRates
{
    float attackSeconds = 0.0005f;
    float decaySeconds = 0.0005f;
    float sustain = 1.0f;
    float releaseSeconds = 0.0005f;

    // The steps are doubles (the rate is one); each sample's new level is
    // rounded once to the float level.
    double attackStep = 1.0;      // 1 / (attack * sr): level added per attack sample
    double decayStep = 0.0;       // (1 - sustain) / (decay * sr): level removed per decay sample
    double releaseSamples = 1.0;  // release * sr: a full-level release lasts this many samples

    static EnvelopeRates fromTimes (float attackSeconds, float decaySeconds, float sustain,
                                    float releaseSeconds, double sampleRate) noexcept;
};

/** Advances one sample and returns the new level (0..1):
    idle -> 0; attack climbs by attackStep, reaching 1 moves to decay;
    decay falls by decayStep until it reaches the sustain level;
    sustain follows the sustain value; release falls by
    max(0.02, releaseLevel) / releaseSamples and turns idle at 0. */
float advanceEnvelope (EnvelopeState& state, const EnvelopeRates& rates) noexcept;

/** The same step for numSamples samples: levels[i] is the level after step i.
    Returns the index of the first step after which the envelope is idle, or
    numSamples when it never is (an idle envelope stays idle at level 0). */
int advanceEnvelope (EnvelopeState& state, const EnvelopeRates& rates, float* levels, int numSamples) noexcept;

/** advanceEnvelope (states[k], rates[k], levels[k], numSamples) for four
    envelopes at once, stepped side by side so that their recursions overlap:
    the same levels and states, bit for bit. */
void advanceEnvelopes (EnvelopeState* const states[4], const EnvelopeRates* const rates[4], float* const levels[4],
                       int numSamples) noexcept;

/** The same step with plain times: (attack s, decay s, sustain 0..1, release s, sample rate). */
float stepEnvelope (EnvelopeState& state, float attackSeconds, float decaySeconds, float sustain,
                    float releaseSeconds, double sampleRate) noexcept;

//==============================================================================
enum EnvelopeIndex : int
{
    kAmpEnvelope = 0,
    kPunchEnvelope = 1,
    kBodyEnvelope = 2,
    kSpectralEnvelope = 3,
    kFilterEnvelope = 4,
    kNumEnvelopes = 5
};

/** Everything the five envelopes need that stays constant over a block.
    prepare reads the settings after the macro layer:
      amplitude  mainAttack 0.004..0.85 s (times 1 - 0.22*dyn), envAmpDecay 0.012..2.2 s,
                 envAmpSustain, mainRelease 0.028..5 s;
      punch      envGesture*  0.0008..0.4, 0.018..1.4, sustain, 0.01..2.8 s;
      body       envBody*     0.002..1.2,  0.03..3.0,  sustain, 0.02..5.5 s;
      spectral   envSpectral* 0.001..0.8,  0.02..2.4,  sustain, 0.02..4.5 s;
      filter     filterEnv*   0.001..0.9,  0.018..2.8, sustain, 0.02..5.0 s;
    and the amounts, velocity depths and amplitude curve of the outputs.
    dyn is the voice's derived control clamp01(F1 + mainDynamics) (Force table F1). */
struct EnvelopeBlock
{
    std::array<EnvelopeRates, kNumEnvelopes> rates {};

    float ampCurveExponent = 1.0f;      // 2^((0.5 - clamp01(envAmpCurve)) * 1.55)
    float punchAmount = 0.0f;           // clamp11(envGestureAmount)
    float punchVelocityDepth = 0.0f;    // 1.15 * clamp01(envGestureVelocity)
    float bodyAmount = 0.0f;            // clamp11(0.65 * clamp01(gestureSwellDepth) + clamp11(envBodyAmount))
    float bodyVelocityDepth = 0.0f;     // 0.95 * clamp01(envBodyVelocity)
    float spectralAmount = 0.0f;        // clamp11(envSpectralAmount)
    float spectralVelocityDepth = 0.0f; // 1.05 * clamp01(envSpectralVelocity)
    float filterVelocityDepth = 0.0f;   // 0.95 * clamp01(filterEnvVelocity)

    // The amplitude curve of a level resting on the amplitude sustain,
    // worked out once: ampCurve (ampSustainLevel, ampCurveExponent).
    float ampSustainLevel = 0.0f;       // clamp01(amplitude sustain), the level that rests there
    float ampSustainCurve = 0.0f;

    void prepare (const EngineSettings& settings, float dyn, double sampleRate) noexcept;
};

/** Per-sample envelope outputs. levels[] are the raw stepped levels (0..1). */
struct EnvelopeOutputs
{
    std::array<float, kNumEnvelopes> levels {};
    float ampEnv = 0.0f;    // clamp01(amp level)^ampCurveExponent
    float punchMod = 0.0f;  // punchAmount * punch level * clamp(1 + depth*u, 0.2, 1.7)
    float bodyMod = 0.0f;   // bodyAmount * body level * clamp(1 + depth*u, 0.2, 1.65)
    float specMod = 0.0f;   // spectralAmount * spectral level * clamp(1 + depth*u, 0.2, 1.7)
    float filterEnv = 0.0f; // filter level * clamp(1 + depth*u, 0.2, 1.7)
};

/** The amplitude curve: clamp01(level)^exponent. */
float ampCurve (float level, float exponent) noexcept;

/** Outputs from five already-stepped levels; vel is the smoothed velocity
    (0.05..1), u = vel - 0.62. */
EnvelopeOutputs computeEnvelopeOutputs (const EnvelopeBlock& block,
                                        const std::array<float, kNumEnvelopes>& levels,
                                        float vel) noexcept;

/** The same with the amplitude curve's value already worked out. */
EnvelopeOutputs computeEnvelopeOutputs (const EnvelopeBlock& block,
                                        const std::array<float, kNumEnvelopes>& levels,
                                        float vel, float ampEnv) noexcept;

/** The outputs for a run of samples, one array entry per sample. */
struct EnvelopeOutputArrays
{
    float* ampEnv = nullptr;
    float* punchMod = nullptr;
    float* bodyMod = nullptr;
    float* specMod = nullptr;
    float* filterEnv = nullptr;
};

/** computeEnvelopeOutputs for numSamples samples: levels[e][i] is envelope e's
    level at sample i, vel[i] the smoothed velocity. The amplitude curve goes
    through the vector pow when the level moves (ampEnv may be levels[kAmpEnvelope]). */
void computeEnvelopeOutputs (const EnvelopeBlock& block, const float* const* levels, const float* vel,
                             int numSamples, const EnvelopeOutputArrays& out) noexcept;

/** The voice's five envelopes, in the order amplitude, punch, body, spectral, filter. */
struct EnvelopeSet
{
    std::array<EnvelopeState, kNumEnvelopes> states {};

    EnvelopeState& operator[] (int index) noexcept { return states[(size_t) index]; }
    const EnvelopeState& operator[] (int index) const noexcept { return states[(size_t) index]; }
    const EnvelopeState& amp() const noexcept { return states[kAmpEnvelope]; }

    void reset() noexcept;      // all idle at level 0
    void startNote() noexcept;  // fresh note: all attack from 0
    void retrigger() noexcept;  // all attack from their current levels
    void release() noexcept;    // every non-idle envelope enters release

    /** Steps all five envelopes one sample and returns the outputs. */
    EnvelopeOutputs advance (const EnvelopeBlock& block, float vel) noexcept;
};

} // namespace durovar
