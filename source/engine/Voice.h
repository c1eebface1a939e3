#pragma once

#include "engine/Envelope.h"
#include "common/SameInputs.h"
#include "engine/EngineSettings.h"
#include "engine/Filters.h"
#include "engine/LastResult.h"
#include "engine/Oscillators.h"
#include "engine/SoftClip.h"
#include "engine/VoiceDisplayRecord.h"

namespace durovar
{

// Everything the voice's per-sample frame needs that depends only on the
// block's EngineSettings and the sample rate: the character offsets, the
// derived controls and every constant factor of the oscillator, level, mix
// and output formulas. Computed once per block; the per-sample code combines
// these values in exactly the order of the full formulas.
struct VoiceBlockConstants
{
    // character selection
    int depth = 0, forcePosition = 0, core = 3;

    // derived controls
    float dyn = 0, dens = 0, spread = 0, tension = 0, bright = 0, air = 0, sub = 0;
    float friction = 0, scrape = 0, bodySend = 0, damping = 0, width = 0;
    float attackTransient = 0, tremDepth = 0, harm = 0, edge = 0, grain = 0, force = 0;
    float humanize = 0, weight = 0, motion = 0, velPunch = 0, retrig = 0, contact = 0;
    float subMotion = 0, swell = 0, rosin = 0, tremRate = 0;
    float even = 0, odd = 0, lowBody = 0, bodyWeight = 0;
    float sh = 0; // shape control

    // rate-dependent one-pole coefficients and limits. The rate is a double:
    // whatever mixes it with floats is worked out in double and rounded once
    // where it is stored (a coefficient here, a phase or a clock per sample).
    double sr = 44100.0;
    double invSr = 1.0 / 44100.0; // the clocks' step, 1 / sr
    float quarterRate = 11025.0f; // sr / 4, the pitch limit
    float velocityCoef = 0, glideCoef = 0, dcCoef = 0;
    float gateRiseCoef = 0, gateFallCoef = 0, outputSmoothCoef = 0, tailSmoothCoef = 0;

    // motion oscillator
    double motionIncrement = 0; // rate / sr
    float tremAmount = 0;      // (0.28 tremDepth + 0.06 + 0.22 motion + 0.18 subMotion) * ((tremDepth + b) * a)
    float subTremAmount = 0;   // 0.18 tremDepth + 0.055 + 0.08 motion

    // pitch and phases
    float subOctave = 1.0f;
    float detuneHz = 0;        // (0.35 humanize + 0.08 + 0.06 scrape) * 2 * (det - 0.5)
    float phaseOffset = 0;     // k
    float secondOffset = 0;    // 0.028 humanize
    float secondPhaseShift = 0;// 1.45 k

    SubWaveShape subShape;
    CoreWaveShape waveA, waveB, growlShape;

    // harmonics, fold, high partials, core
    float h2 = 0, h3 = 0;      // 0.08 + 0.3 harm, 0.05 + 0.24 harm
    float foldDrive = 1;       // (0.16 rosin + 0.72 edge) * 4 + 1
    float highRatio = 6;       // 0.35 ci + 6
    float highMotion = 0.32f;  // 0.7 tremRate + 0.32
    float coreFold = 0;        // 0.46 edge
    float coreA = 1;           // 1 - 0.22 harm - 0.12 edge
    float coreH = 0.4f;        // 0.4 + 0.36 harm
    float coreHigh = 0;        // grain * (0.06 edge + 0.03 + 0.025 harm)

    // noise
    float noiseAmount = 0;     // 0.135 en + 0.018 + 0.105 grain + 0.03 edge
    float noiseGate = 0;
    float noiseMix = 0.72f;    // 2.05 X + 0.72
    float en = 0;

    // level laws
    float damp = 1;
    float spectralDepth = 0;   // Sg
    float bodyDepth = 0;       // Bg
    float darkening = 1;       // V
    float subLevelSum = 0, coreALevelSum = 0, coreBLevelSum = 0;
    float punchDepth = 0;      // Pg
    float brightDepth = 0;     // Zg

    // click
    float clickDecay = 0, clickRise = 0, clickLevel = 0, clickRetrig = 0;

    // growl, upper, mix, saturation, velocity, stereo
    bool growl = false;
    float growlJ = 1.0f;
    float upperDamp = 1.0f;    // clamp (1 - 0.54 damping, 0.38, 1.05)
    float mixUpperA = 0;       // 0.12 dens + 0.16 + 0.08 (1 - contact)
    float mixBody = 0;         // 0.34 swell + 0.3 + 0.18 bodySend
    float mixUpperB = 0;       // 0.22 tension + 0.3 + 0.28 scrape
    float mixUpperGrain = 0;   // 0.06 grain
    float driveSum = 0;        // saturation drive before the envelope terms
    float cleanSub = 0;        // 0.18 spread + 0.18 + 0.18 bodySend + 0.1 weight
    float velGainA = 0;        // 0.28 velPunch + 0.34
    float ampVelocity = 0;     // clamp01 (envAmpVelocity)
    float velGainB = 0;        // 0.1 velPunch + 0.72
    float monoDamp = 1;        // 1 - 0.28 damping
    float stereoWidth = 0;

    // output stage
    float outputGain = 0;      // (0.72 + 0.28 bassSectionWeight) * output gain
    float filterDarkening = 0; // W = clamp01 (K11 + G7)

    void prepare (const EngineSettings& s, double sampleRate) noexcept;
};

// Per-sample working arrays of one chunk of the voice's block rendering.
// Every array holds kVoiceChunk floats.
constexpr int kVoiceChunk = kFilterBlockSize;

struct alignas (64) VoiceChunkBuffers
{
    using Array = float[kVoiceChunk];

    // control stage: the recursive per-sample state, one value per frame
    Array vel, ampEnv, punchMod, bodyMod, specMod, filterEnv;
    Array time, motionPhase, subPhase, mainPhase, secondPhase, white, gain;
    Array frequency;                                   // glided pitch
    double subStep[kVoiceChunk], mainStep[kVoiceChunk], secondStep[kVoiceChunk]; // phase increments, f / sr
    float levels[kNumEnvelopes][kVoiceChunk];

    // oscillator and mix stage
    Array sub, phaseA, sinA, cosA, coreA, phaseB, coreB, growl;
    // the sines of a chunk of n frames in one batch: the wave fold at [0, n),
    // the motion oscillator at [n, 2n) and the high partials at [2n, 3n)
    float sines[3 * kVoiceChunk];
    Array drive, driveNorm, upper;
    // the attack click's two exponentials of a chunk of n frames side by side
    // (decay at [0, n), rise at [n, 2n)), so that one batch call works out both
    float click[2 * kVoiceChunk];

    // voice output before the filters, and the enveloped upper signal
    Array left, right, upperEnveloped;
    // the output clip's input and output, left at [0, n) and right at [n, 2n)
    float clipped[2 * kVoiceChunk];

    Array scratch;

    // Zeros still in place from an earlier chunk, so that a fill they already
    // hold is skipped: growl[0, growlZeros) and click[0, clickZeros) are +0,
    // and so is sines[2n, 3n) for n = highZerosFor (0: none known).
    int growlZeros = 0, clickZeros = 0, highZerosFor = 0;
};

// The one voice of the instrument: glide, motion oscillator, sub and core
// oscillators, noise and click, voice mix, filters, DC blocker, gate and output
// stage. Rendered in chunks: the recursive per-sample state (velocity,
// envelopes, clocks, glide, phases, noise, gate) runs first, sample by sample;
// the memoryless oscillator, level and saturation formulas then run over the
// whole chunk, followed by the filters and the output stage.
class Voice
{
public:
    Voice();

    void prepare (double sampleRate);
    void reset() noexcept;

    // Block constants from the block's settings; call before noteOn/render of a block.
    // sameAsLastBlock: the caller knows that `settings` has the values it gave
    // the last block (which spares comparing them).
    void beginBlock (const EngineSettings& settings, bool sameAsLastBlock = false) noexcept;

    void noteOn (int note, float velocity, bool legato) noexcept;
    void release() noexcept;

    // Renders numSamples and ADDS them to left and right (either may be null).
    void render (float* left, float* right, int numSamples) noexcept;

    bool isActive() const noexcept { return active; }
    bool isGateOn() const noexcept { return gate; }
    int getNote() const noexcept { return note; }
    float getVelocity() const noexcept { return velocity; }
    float getCurrentFrequency() const noexcept { return currentFrequency; }
    float getTargetFrequency() const noexcept { return targetFrequency; }
    float getTimeSinceNoteOn() const noexcept { return timeSinceNoteOn; }
    float getGateLevel() const noexcept { return gateLevel; }
    const EnvelopeSet& getEnvelopes() const noexcept { return envelopes; }
    float getSubPhase() const noexcept { return subPhase; }
    float getSecondPhase() const noexcept { return secondPhase; }
    float getMainPhase() const noexcept { return mainPhase; }
    // amplitude envelope not idle, or its level above 0.00001
    bool isAmpEnvelopeRunning() const noexcept;

    void fillDisplayRecord (VoiceDisplayRecord& record) const noexcept;

    const VoiceBlockConstants& getBlockConstants() const noexcept { return bc; }

private:
    // One chunk of at most kVoiceChunk samples, added to left and right (either may be null).
    void renderChunk (float* left, float* right, int numSamples) noexcept;

    // Steps the recursive per-sample state; stops at the first sample whose
    // amplitude envelope has finished. Returns the number of full frames.
    int runControls (int numSamples) noexcept;
    void runOscillators (int numFrames) noexcept;
    // DC blocker, output gain, clip, smoother and guard; adds to the outputs.
    void runOutput (float* left, float* right, int numFrames) noexcept;

    // The amplitude envelope has finished: fade out and stop.
    void tailOut (float& left, float& right) noexcept;
    // Tail samples from `from` (whose envelopes the frame already stepped) until
    // the voice stops or the chunk ends.
    void renderTail (float* left, float* right, int from, int numSamples) noexcept;
    // One step of the velocity smoothing; the smoothed velocity limited to 0.05..1.
    inline float nextVelocity() noexcept;
    // One step of a one-pole that settles on its target, and the settling
    // recursions built on it: velocity smoothing, glide and gate level (which
    // rises and falls at rates of its own).
    static float settleStep (float value, float target, float coef) noexcept { return value + (target - value) * coef; }
    static float gateCoef (float level, float target, float rise, float fall) noexcept { return level < target ? rise : fall; }
    float velocityStep (float smoothed) const noexcept { return settleStep (smoothed, velocity, bc.velocityCoef); }
    float glideStep (float frequency) const noexcept { return settleStep (frequency, targetFrequency, bc.glideCoef); }
    float gateStep (float level) const noexcept
    {
        return settleStep (level, gateTarget, gateCoef (level, gateTarget, bc.gateRiseCoef, bc.gateFallCoef));
    }
    // the glided pitch limited to 12 Hz ... a quarter of the rate
    static float limitedFrequency (float frequency, float quarterRate) noexcept
    {
        float fc = frequency;
        if (! (fc >= 12.0f))
            fc = 12.0f;
        if (fc > quarterRate)
            fc = quarterRate;
        return fc;
    }
    // The serial per-sample part of runControls; a recursion that does not
    // move (a step leaves it where it is) fills its samples with its value.
    template <bool velocityMoves, bool glideMoves, bool gateMoves>
    void runControlFrames (int numFrames) noexcept;
    // Velocity smoothing into buffers.vel, and the envelopes from `first` on into buffers.levels.
    void stepVelocity (int numSamples) noexcept;
    void stepEnvelopes (int first, int numSamples) noexcept;

    double sampleRate = 44100.0;
    VoiceBlockConstants bc;
    EnvelopeBlock envelopeBlock;
    FilterSection filters;
    SameInputs<EngineSettings> preparedFrom; // the settings bc, envelopeBlock and filters were derived from
    SoftClipper outputClip;
    LastResult heldDriveNorm; // tanh (k) of a chunk whose drive holds still
    VoiceChunkBuffers buffers {};

    // voice record
    bool active = false;
    bool gate = false;
    int note = -1;
    float smoothedVelocity = 1.0f;
    float velocity = 1.0f;
    float currentFrequency = 55.0f;
    float targetFrequency = 55.0f;
    float timeSinceNoteOn = 0.0f;
    float timeSinceRelease = 0.0f;
    float motionValue = 0.0f;
    float motionPhase = 0.0f;
    float subPhase = 0.0f;
    float mainPhase = 0.0f;
    float secondPhase = 0.19f;
    double noiseState = kNoiseSeed; // double: see nextNoise
    EnvelopeSet envelopes;
    FilterStates filterStates;
    float dcLeft = 0.0f, dcRight = 0.0f;
    float outLeft = 0.0f, outRight = 0.0f;
    float gateLevel = 0.0f;
    float gateTarget = 0.0f;

    float contactPosition = 0.5f; // gestureContactPosition as set (non-finite -> 0)
};

} // namespace durovar
