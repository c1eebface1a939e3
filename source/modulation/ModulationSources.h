#pragma once

#include "common/Clamp.h"
#include "common/MidiEvent.h"
#include "common/SameInputs.h"
#include "modulation/MotionEnvelopeLanes.h"
#include "modulation/SourceSettings.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace durovar
{

// End-of-block values of every source, as the matrix and the editor see them.
struct SourceOutputs
{
    std::array<float, kNumLfos> lfoValues {};       // -1..1
    std::array<float, kNumLfos> lfoPhases {};       // 0..1
    std::array<float, kNumRandoms> randomValues {}; // -1..1
    std::array<float, kNumMotionEnvs> envValues {}; // 0..1
    std::array<int, kNumMotionEnvs> envStages {};   // MotionEnvStage
    std::array<float, kNumMotionEnvs> envProgress {}; // 0..1
};

enum MotionEnvStage : int
{
    motionEnvIdle = 0,
    motionEnvAttack = 1,
    motionEnvDecay = 2,
    motionEnvSustain = 3,
    motionEnvRelease = 4
};

// The global LFOs, random generators and motion envelopes. They run sample by
// sample with MIDI applied at its sample position; the matrix uses their
// values at the end of the block.
class ModulationSources
{
public:
    ModulationSources() noexcept { reset(); }

    // Stores max (sampleRate, 1) and resets.
    void prepare (double sampleRate) noexcept;

    // Phases, levels, generators, note counters and pedal back to power-on.
    void reset() noexcept;

    // Runs one block. Events must be in time order; their positions are
    // clamped to the block. Leaves the end-of-block values in outputs().
    // sameAsLastBlock: the caller knows that `settings` has the values of the
    // last block's (which spares comparing them).
    void process (int numSamples, const MidiEvent* events, int numEvents, const SourceSettings& settings,
                  bool sameAsLastBlock = false) noexcept;

    const SourceOutputs& outputs() const noexcept { return out; }
    float lfoValue (int i) const noexcept { return i >= 0 && i < kNumLfos ? out.lfoValues[(std::size_t) i] : 0.0f; }
    float lfoPhase (int i) const noexcept { return i >= 0 && i < kNumLfos ? out.lfoPhases[(std::size_t) i] : 0.0f; }
    float randomValue (int i) const noexcept { return i >= 0 && i < kNumRandoms ? out.randomValues[(std::size_t) i] : 0.0f; }
    float envValue (int i) const noexcept { return i >= 0 && i < kNumMotionEnvs ? out.envValues[(std::size_t) i] : 0.0f; }
    int envStage (int i) const noexcept { return i >= 0 && i < kNumMotionEnvs ? out.envStages[(std::size_t) i] : 0; }
    float envProgress (int i) const noexcept { return i >= 0 && i < kNumMotionEnvs ? out.envProgress[(std::size_t) i] : 0.0f; }

    double getSampleRate() const noexcept { return sampleRate; }
    int heldNoteTotal() const noexcept { return totalNotes; }
    bool sustainPedalDown() const noexcept { return pedalDown; }

    // The generator's 24 low bits as a value in -1..1.
    static float randomValueFromState (std::uint32_t state) noexcept;
    // One xorshift step (13, 17, 5).
    static std::uint32_t nextRandomState (std::uint32_t state) noexcept;

    static constexpr std::uint32_t kRandomSeeds[kNumRandoms] { 0xC87DF0EFu, 0x9CDF71A0u };

private:
    struct Lfo
    {
        double phase = 0.0;
        float smoothed = 0.0f;
        // per block
        bool active = false;
        double increment = 0.0;
        double phaseOffset = 0.0;
        float depth = 0.0f;
        float biasOffset = 0.0f;
        int bendMode = 0;            // 0 none, 1 power, -1 inverted power
        float bendExponent = 1.0f;
        int shape = 0;
        float coefficient = 1.0f;
    };

    struct Random
    {
        double phase = 0.0;
        float held = 0.0f;
        float smoothed = 0.0f;
        std::uint32_t state = 0;
        // per block
        bool active = false;
        double increment = 0.0;
        float depth = 0.0f;
        float biasOffset = 0.0f;
        float coefficient = 1.0f;
    };

    // A motion envelope's level, stage, steps and the values its outputs are
    // worked out from live in the arrays below (envLevels, envStages, ...),
    // side by side as the lanes step them and the outputs read them.
    struct Env
    {
        float velocity = 1.0f;
        // per block
        bool active = false;
        float curve = 0.5f;
        float velocityAmount = 0.0f;
    };

    void prepareBlock (const SourceSettings& settings, bool sameAsLastBlock) noexcept;
    bool canMove() const noexcept;
    void runSamples (int count) noexcept;
    void runLfo (Lfo& l, int count) noexcept;
    void runRandom (Random& r, int count) noexcept;
    void runEnvelopes (int count) noexcept;
    void applyEvent (const MidiEvent& e) noexcept;
    void releaseEnvelopes() noexcept;
    void writeOutputs() noexcept;
    void writeEnvelopeOutputs() noexcept;
    void forceIdle (int env) noexcept;
    // (clamp (velocity, 0.05, 1) - 1) * velocityAmount + 1, worked out when either changes
    void updateVelocityGain (int env) noexcept;

    double sampleRate = 44100.0;
    SameInputs<SourceSettings> preparedFrom; // the settings the coefficients below were derived from
    std::array<Lfo, kNumLfos> lfos {};
    std::array<Random, kNumRandoms> randoms {};
    std::array<Env, kNumMotionEnvs> envs {};
    // The motion envelopes' state and steps; an inactive envelope is idle at 0.
    std::array<float, kNumMotionEnvs> envLevels {};
    std::array<int, kNumMotionEnvs> envStages {};
    std::array<MotionEnvSteps, kNumMotionEnvs> envSteps {};
    std::array<float, kNumMotionEnvs> envReleaseStarts {};                       // the level the release began at
    std::array<float, kNumMotionEnvs> envCurvePowers { 1.0f, 1.0f, 1.0f, 1.0f }; // 2^((0.5 - curve) * 2), the value's exponent
    std::array<float, kNumMotionEnvs> envVelocityGains { 1.0f, 1.0f, 1.0f, 1.0f };
    std::array<int, 128> noteCounts {};
    int totalNotes = 0;
    bool pedalDown = false;
    SourceOutputs out {};
};

} // namespace durovar
