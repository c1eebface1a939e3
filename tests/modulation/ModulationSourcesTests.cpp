/*
 * Tests ModulationSources, which turns blocks of samples, MIDI events and a SourceSettings value
 * into LFO, random and motion envelope outputs, by checking its accessors after each block against
 * formulas worked out here. A small Rig prepares the sources at a sample rate and passes its own
 * settings to every block, so a test can change one field between blocks and the next block sees
 * it. Settings come either straight from the aggregate initialisers or from a ParameterStore
 * through readSourceSettings. The envelope tests also run the lane stepper runMotionEnvelopes
 * beside runMotionEnvelopesScalar and compare them bit for bit, and check stepMotionEnvelope one
 * stage change at a time.
 */
#include "ModulationTestSupport.h"
#include "modulation/ModulationSources.h"
#include "modulation/MotionEnvelopeLanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace durovar;
using namespace durovar::test;

namespace
{
// Used by the reference waves and by the stepped and sine expectations below.
constexpr double kPi = 3.14159265358979323846;

// Prepares its sources in the constructor, so every run comes after a prepare; settings start from
// quietSettings and tests switch on only what they check.
struct Rig
{
    explicit Rig (double sampleRate) { sources.prepare (sampleRate); }

    // The events go in as a pointer and a count; the default empty vector gives a count of 0.
    void run (int samples, const std::vector<MidiEvent>& events = {})
    {
        sources.process (samples, events.data(), (int) events.size(), settings);
    }

    ModulationSources sources;
    SourceSettings settings = quietSettings();
};

// Fractional part in [0, 1), also for negative x since floor rounds down: frac (-0.25) is 0.75. It
// wraps the expected phase the same way the sources wrap theirs.
double frac (double x) { return x - std::floor (x); }

// The four LFO shapes, straight from their definitions.
double referenceWave (int shape, double d)
{
    // Shape 1 is a triangle from -1 at d = 0 up to +1 at d = 0.5, shape 2 a saw, shape 3 a sine
    // held on sixteen steps, and anything else a plain sine. For example, shape 3 at d = 0.3 gives
    // floor (4.8) = 4 and sin (2π · 4/16) = 1.
    switch (shape)
    {
        case 1:  return 1.0 - 4.0 * std::fabs (d - 0.5);
        case 2:  return 2.0 * d - 1.0;
        case 3:  return std::sin (2.0 * kPi * std::floor (16.0 * d) / 16.0);
        default: return std::sin (2.0 * kPi * d);
    }
}

// One 32-bit xorshift step with shifts 13, 17 and 5; the type is unsigned, so bits shifted out are
// simply dropped. The random test uses it to predict the first draw after a seed.
std::uint32_t xorshift (std::uint32_t s)
{
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

// Maps the low 24 bits of a state onto [-1, 1]: 0 gives -1 and 0xFFFFFF gives +1, since 16777215
// is 2^24 - 1.
double heldFromState (std::uint32_t s) { return (double) (s & 0xFFFFFFu) / 16777215.0 * 2.0 - 1.0; }
} // namespace

TEST (ModulationSources, LfoRatesFollowTempoSync)
{
    struct Case { const char* name; int lfo; float sync; float rate; double bpm; double hz; };
    // Each expected rate is worked from the case name. A quarter note at 90 BPM is 90 / 60 = 1.5
    // Hz. With no tempo or a negative one, the quarter note reads 2 Hz, as at 120 BPM. A tempo out
    // of range is read clamped, so four bars (16 beats) at 400 BPM give 300 / 60 / 16 = 0.3125 Hz.
    // Free rates are held to [0.001, 20] Hz.
    const Case cases[] = {
        { "1/4 at 90 BPM", 0, 6, 0.08f, 90.0, 1.5 },
        { "1/4 without host tempo", 0, 6, 0.08f, 0.0, 2.0 },
        { "1/4 with a negative tempo", 0, 6, 0.08f, -5.0, 2.0 },
        { "4 bar at 400 BPM reads 300", 0, 1, 0.08f, 400.0, 0.3125 },
        { "4 bar at 5 BPM reads 20", 0, 1, 0.08f, 5.0, 20.0 / 60.0 / 16.0 },
        { "1/16T at 300 BPM clamps to 20 Hz", 0, 11, 0.08f, 300.0, 20.0 },
        { "sync above 11 counts as 11", 0, 15, 0.08f, 120.0, 12.0 },
        { "1 bar on LFO 2", 1, 3, 0.08f, 120.0, 0.5 },
        { "1/8T on LFO 2", 1, 9, 0.08f, 100.0, 5.0 },
        { "free at 5 Hz", 0, 0, 5.0f, 140.0, 5.0 },
        { "free rate above 20 clamps", 0, 0, 50.0f, 120.0, 20.0 },
        { "free rate 0 clamps to 0.001", 0, 0, 0.0f, 120.0, 0.001 },
        { "LFO 3 has no sync", 2, 6, 5.0f, 90.0, 5.0 },
    };

    const double sr = 48000.0;
    // 0.37 s is not a whole number of cycles for these rates, so the wrapped phase really tests
    // the rate: 1.5 Hz gives 0.555 of a cycle.
    const int samples = 17760; // 0.37 s
    for (const auto& c : cases)
    {
        ParameterStore store;
        store.switchOffSources();
        const auto& ids = kLfoParameters[(std::size_t) c.lfo];
        store.set (parameterId (ids.enabled), 1.0f);
        // LFO 3 has no sync parameter: a stray "lfo3Sync" value must not matter.
        store.set (c.lfo < kNumSyncedLfos ? parameterId (kLfoSyncParameters[(std::size_t) c.lfo]) : "lfo3Sync", c.sync, 0.0f, 20.0f, 1.0f);
        store.set (parameterId (ids.rate), c.rate, 0.0f, 100.0f, 0.0001f);

        Rig rig (sr);
        // Reads the raw value and falls back to the parameter's default; the same reader is passed
        // for both of readSourceSettings' reader arguments.
        auto read = [&store] (Param p) { return store.raw (parameterId (p), parameterDefault (p)); };
        readSourceSettings (rig.settings, read, read, c.bpm);
        rig.run (samples);
        // After n samples at rate f the phase is frac (f · n / sr); the 1e-5 tolerance allows for
        // the sum built up in float over 17760 samples.
        EXPECT_NEAR (rig.sources.lfoPhase (c.lfo), frac (c.hz * samples / sr), 1e-5) << c.name;
    }
}

TEST (ModulationSources, LfoValueAtStart)
{
    // Rate 0.001 Hz: after one sample the wave sits at (almost exactly) its phase offset.
    struct Case { const char* name; int shape; float offset, bend, bias, depth, smooth; double expected; };
    // One-pole coefficient for a 0.35 s smoothing time at 48 kHz. With full smoothing, the output
    // starts at 0 and moves one step toward the sine's peak of 1, so it reads smoothStep · 1.
    const double smoothStep = 1.0 - std::exp (-1.0 / (48000.0 * 0.35));
    // Bias adds (bias - 0.5) · 1.2 before clamping to [-1, 1], so bias 1 adds 0.6, and a triangle
    // at its peak stays at 1. At phase 0 the sine sits at 0, the middle of the range. Full bend
    // maps it to 2 · 0.5^5 - 1 = -0.9375 and zero bend to +0.9375. Depth 3 is clamped to 1.
    const Case cases[] = {
        { "triangle starts at -1", 1, 0.0f, 0.5f, 0.5f, 1.0f, 0.0f, -1.0 },
        { "triangle peaks at half phase", 1, 0.5f, 0.5f, 0.5f, 1.0f, 0.0f, 1.0 },
        { "saw rises from -1", 2, 0.0f, 0.5f, 0.5f, 1.0f, 0.0f, -1.0 },
        { "saw crosses 0 at half phase", 2, 0.5f, 0.5f, 0.5f, 1.0f, 0.0f, 0.0 },
        { "sine peaks at a quarter", 0, 0.25f, 0.5f, 0.5f, 1.0f, 0.0f, 1.0 },
        { "stepped holds its step", 3, 0.3f, 0.5f, 0.5f, 1.0f, 0.0f, std::sin (2.0 * kPi * 4.0 / 16.0) },
        { "full bend pulls the middle down", 0, 0.0f, 1.0f, 0.5f, 1.0f, 0.0f, 2.0 * std::pow (0.5, 5.0) - 1.0 },
        { "zero bend pushes the middle up", 0, 0.0f, 0.0f, 0.5f, 1.0f, 0.0f, 1.0 - 2.0 * std::pow (0.5, 5.0) },
        { "bias 1 adds 0.6", 0, 0.0f, 0.5f, 1.0f, 1.0f, 0.0f, 0.6 },
        { "bias 1 clamps at 1", 1, 0.5f, 0.5f, 1.0f, 1.0f, 0.0f, 1.0 },
        { "bias 0 clamps at -1", 2, 0.0f, 0.5f, 0.0f, 1.0f, 0.0f, -1.0 },
        { "depth scales", 0, 0.25f, 0.5f, 0.5f, 0.5f, 0.0f, 0.5 },
        { "out-of-range depth clamps", 0, 0.25f, 0.5f, 0.5f, 3.0f, 0.0f, 1.0 },
        { "full smoothing moves one step", 0, 0.25f, 0.5f, 0.5f, 1.0f, 1.0f, smoothStep },
    };

    for (const auto& c : cases)
    {
        Rig rig (48000.0);
        auto& l = rig.settings.lfo[0];
        // Fills the LFO fields in order: enabled, a 0.001 Hz rate, sync 0 (free), then depth,
        // phase offset, smoothing, bend, bias and shape.
        l = { true, 0.001f, 0, c.depth, c.offset, c.smooth, c.bend, c.bias, c.shape };
        // One sample at 0.001 Hz moves the phase by about 2e-8, far below the tolerance, so the
        // wave reads its value at the offset.
        rig.run (1);
        EXPECT_NEAR (rig.sources.lfoValue (0), c.expected, 1e-5) << c.name;
    }
}

TEST (ModulationSources, LfoAtFullDepthIsTheRawWave)
{
    // Each shape is run unshifted (bias 0.5) and shifted up by 0.6 (bias 1). At 20 Hz and 48 kHz
    // one cycle is 2400 samples, a phase step of 1/2400.
    for (int shape = 0; shape < 4; ++shape)
    {
        for (float bias : { 0.5f, 1.0f })
        {
            Rig rig (48000.0);
            rig.settings.lfo[1] = { true, 20.0f, 0, 1.0f, 0.0f, 0.0f, 0.5f, bias, shape };
            double phase = 0.0;
            for (int n = 0; n < 2400; ++n) // one cycle
            {
                rig.run (1);
                // The phase advances before it is read, because each one-sample block already
                // steps the LFO once.
                phase = frac (phase + 20.0 / 48000.0);
                ASSERT_NEAR (rig.sources.lfoPhase (1), phase, 1e-6);
                const double steps = 16.0 * phase;
                if (shape == 3 && std::fabs (steps - std::round (steps)) < 1e-5)
                    continue; // on a step edge float rounding may pick either step
                const double raw = referenceWave (shape, phase);
                // Only the upper clamp is needed, since these biases shift upward or not at all.
                const double expected = std::fmin (raw + (bias - 0.5) * 1.2, 1.0);
                ASSERT_NEAR (rig.sources.lfoValue (1), expected, 2e-6) << "shape " << shape << " bias " << bias << " sample " << n;
            }
        }
    }
}

TEST (ModulationSources, RandomStartsOnItsSeedThenDrawsAtItsRate)
{
    Rig rig (48000.0);
    // Every generator is switched on at 6 Hz with full depth, no smoothing and bias 0.5 (fields:
    // enabled, rate, depth, smoothing, bias).
    for (auto& r : rig.settings.random)
        r = { true, 6.0f, 1.0f, 0.0f, 0.5f };

    rig.run (1);
    // Each generator starts from its own state: it holds heldFromState of that state at once, and
    // its first draw holds heldFromState (xorshift (state)).
    const std::uint32_t seeds[] = { 0xC87DF0EFu, 0x9CDF71A0u };
    EXPECT_NEAR (rig.sources.randomValue (0), heldFromState (seeds[0]), 1e-6);
    EXPECT_NEAR (rig.sources.randomValue (1), heldFromState (seeds[1]), 1e-6);

    std::vector<int> draws;
    float last = rig.sources.randomValue (0);
    // At 6 Hz a draw falls every 8000 samples. The first comes near sample 7999, because the block
    // before the loop counts as sample 0; the last comes at 7999 + 10 · 8000 = 87999, so 95000
    // samples hold 11 draws.
    for (int n = 1; n < 95000; ++n)
    {
        rig.run (1);
        // A draw is seen as a change of the held value.
        if (rig.sources.randomValue (0) != last)
        {
            if (draws.empty())
                EXPECT_NEAR (rig.sources.randomValue (0), heldFromState (xorshift (seeds[0])), 1e-6);
            draws.push_back (n);
            last = rig.sources.randomValue (0);
        }
    }

    ASSERT_EQ (draws.size(), 11u); // one draw every 48000 / 6 samples
    EXPECT_NEAR (draws[0], 7999, 1);
    for (std::size_t i = 1; i < draws.size(); ++i)
        EXPECT_NEAR (draws[i] - draws[i - 1], 8000, 1);
}

TEST (ModulationSources, RandomBiasDepthSmoothingAndPause)
{
    // At 0.001 Hz no draw comes within one sample, so generator 0 still holds its starting value.
    const double held = heldFromState (0xC87DF0EFu);
    struct Case { const char* name; float depth, smooth, bias; double expected; };
    // The output is (held + (bias - 0.5) · 1.2) · depth, so bias 0 at depth 0.5 gives (held - 0.6)
    // · 0.5. Full smoothing is a 2.4015 s time constant, so the first sample moves one step from 0
    // toward held. Smoothing 0.0001 stays within 1e-6 of the unsmoothed value.
    const Case cases[] = {
        { "bias 1 adds 0.6", 1.0f, 0.0f, 1.0f, held + 0.6 },
        { "bias 0 subtracts 0.6", 0.5f, 0.0f, 0.0f, (held - 0.6) * 0.5 },
        { "depth 0 is silent", 0.0f, 0.0f, 0.5f, 0.0 },
        { "full smoothing moves one step", 1.0f, 1.0f, 0.5f, held * (1.0 - std::exp (-1.0 / (48000.0 * 2.4015))) },
        { "smooth at 0.0001 is unsmoothed", 1.0f, 0.0001f, 0.5f, held },
    };

    for (const auto& c : cases)
    {
        Rig rig (48000.0);
        rig.settings.random[0] = { true, 0.001f, c.depth, c.smooth, c.bias };
        rig.run (1);
        EXPECT_NEAR (rig.sources.randomValue (0), c.expected, 1e-6) << c.name;
    }

    // A switched-off generator outputs 0 and does not advance.
    Rig rig (48000.0);
    // A full second at 6 Hz would draw six times if the generator advanced. After it is switched
    // on, the first sample still reads the starting value.
    rig.settings.random[0] = { false, 6.0f, 1.0f, 0.0f, 0.5f };
    rig.run (48000);
    EXPECT_EQ (rig.sources.randomValue (0), 0.0f);
    rig.settings.random[0].enabled = true;
    rig.run (1);
    EXPECT_NEAR (rig.sources.randomValue (0), held, 1e-6);
}

namespace
{
// One block of a scenario: its events, its length, and the stage and value expected after it.
struct Step
{
    std::vector<MidiEvent> events;
    int samples;
    int stage;
    double value; // < 0: not checked
};

// Steps of one scenario run in order on one Rig; the attack time is in seconds.
struct Scenario
{
    const char* name;
    float attack;
    std::vector<Step> steps;
};
} // namespace

TEST (ModulationSources, MotionEnvelopeNoteHandling)
{
    // 1000 Hz: attack 0.01 s = 10 samples, decay to 0.5 in 10 samples, release 0.1 s.
    const double releaseAfter10 = 0.5 * std::pow (0.00001, 0.1);
    // At 1000 Hz the attack rises 0.1 per sample and the decay falls 0.05 per sample. So 5 samples
    // give 0.5, and 10 more give 5 samples to reach 1 plus 5 decay steps down to 0.75. A second
    // note-on restarts the attack from 0.5, and two samples give 0.7. With a 1 s attack, a note-on
    // at sample 500 of 1000 leaves 500 steps of 0.001, which is 0.5.
    const Scenario scenarios[] = {
        { "attack, decay, sustain, release", 0.01f, {
            { { noteOn (60, 127) }, 5, motionEnvAttack, 0.5 },
            { {}, 10, motionEnvDecay, 0.75 },
            { {}, 20, motionEnvSustain, 0.5 },
            { { noteOff (60) }, 10, motionEnvRelease, releaseAfter10 },
            { {}, 200, motionEnvIdle, 0.0 } } },
        { "overlapping notes release only when both are off", 0.01f, {
            { { noteOn (60, 127) }, 30, motionEnvSustain, 0.5 },
            { { noteOn (62, 127) }, 2, motionEnvAttack, 0.7 }, // restarts from the current level
            { {}, 30, motionEnvSustain, 0.5 },
            { { noteOff (60) }, 5, motionEnvSustain, 0.5 },
            { { noteOff (62) }, 1, motionEnvRelease, -1 } } },
        { "a stray note-off with a note held changes nothing", 0.01f, {
            { { noteOn (60, 127), noteOff (61) }, 30, motionEnvSustain, 0.5 } } },
        { "pedal holds the envelope until it is lifted", 0.01f, {
            { { noteOn (60, 127) }, 30, motionEnvSustain, 0.5 },
            { { controller (64, 127), noteOff (60) }, 5, motionEnvSustain, 0.5 },
            { { controller (64, 0) }, 1, motionEnvRelease, -1 } } },
        { "lifting the pedal with a note held does not release", 0.01f, {
            { { controller (64, 100), noteOn (60, 127) }, 30, motionEnvSustain, 0.5 },
            { { controller (64, 10) }, 5, motionEnvSustain, 0.5 },
            { { noteOff (60) }, 1, motionEnvRelease, -1 } } },
        { "all sound off silences at once", 0.01f, {
            { { noteOn (60, 127), controller (64, 127) }, 30, motionEnvSustain, 0.5 },
            { { controller (120, 0) }, 0, motionEnvIdle, 0.0 },
            { { noteOff (60) }, 5, motionEnvIdle, 0.0 },
            { { noteOn (60, 127) }, 5, motionEnvAttack, 0.5 }, // pedal came up with all sound off
            { { noteOff (60) }, 1, motionEnvRelease, -1 } } },
        { "all notes off releases", 0.01f, {
            { { noteOn (60, 127), noteOn (62, 127) }, 30, motionEnvSustain, 0.5 },
            { { controller (123, 0) }, 1, motionEnvRelease, -1 } } },
        { "all notes off waits for the pedal", 0.01f, {
            { { noteOn (60, 127), noteOn (62, 127), controller (64, 127) }, 30, motionEnvSustain, 0.5 },
            { { controller (123, 0) }, 5, motionEnvSustain, 0.5 },
            { { controller (64, 0) }, 1, motionEnvRelease, -1 } } },
        { "release from the middle of the attack", 0.01f, {
            { { noteOn (60, 127) }, 3, motionEnvAttack, 0.3 },
            { { noteOff (60) }, 0, motionEnvRelease, 0.3 } } },
        { "note-on in the middle of a block starts there", 1.0f, {
            { { noteOn (60, 127, 500) }, 1000, motionEnvAttack, 0.5 } } },
        { "events past the block end land on its last sample", 1.0f, {
            { { noteOn (60, 127, 5000) }, 1000, motionEnvAttack, 0.0 },
            { {}, 500, motionEnvAttack, 0.5 },
            { { noteOff (60, -20) }, 0, motionEnvRelease, 0.5 } } },
    };

    for (const auto& sc : scenarios)
    {
        Rig rig (1000.0);
        // Envelope fields in order: enabled, attack, decay, sustain, release, curve (0.5 is
        // linear) and velocity amount (0 ignores velocity).
        rig.settings.env[0] = { true, sc.attack, 0.01f, 0.5f, 0.1f, 0.5f, 0.0f };
        int index = 0;
        for (const auto& step : sc.steps)
        {
            rig.run (step.samples, step.events);
            EXPECT_EQ (rig.sources.envStage (0), step.stage) << sc.name << ", step " << index;
            // Steps after a note release leave the value unchecked, since only the stage change
            // matters there.
            if (step.value >= 0.0)
                EXPECT_NEAR (rig.sources.envValue (0), step.value, 1e-5) << sc.name << ", step " << index;
            ++index;
        }
    }
}

// The four envelopes in vector lanes step exactly as the scalar rules, one
// envelope after the other: through every stage change (a rise into a decay
// or straight into a full sustain below 1 or at 1, a fall onto the sustain level, a release
// into silence), with envelopes holding still beside moving ones, and with
// steps that are not numbers (the scalar rules then run as they are).
TEST (ModulationSources, MotionEnvelopeLanesStepAsTheScalarRules)
{
    // A fixed seed keeps the 3000 trials the same on every run; uniform picks one of 100001 evenly
    // spaced values from lo to hi, both included.
    std::mt19937 random (0x3e17);
    const auto uniform = [&] (float lo, float hi) { return lo + (hi - lo) * (float) (random() % 100001) / 100000.0f; };
    const float nan = std::numeric_limits<float>::quiet_NaN();

    for (int trial = 0; trial < 3000; ++trial)
    {
        std::array<MotionEnvSteps, kNumMotionEnvs> steps {};
        std::array<float, kNumMotionEnvs> level {};
        std::array<int, kNumMotionEnvs> stage {};
        for (int k = 0; k < kNumMotionEnvs; ++k)
        {
            auto& e = steps[(size_t) k];
            e.attackStep = uniform (0.0001f, 0.2f);
            e.decayStep = uniform (0.0001f, 0.2f);
            // Every 11th trial has sustain exactly 1, and every 13th one that is not also an 11th
            // has 0.999995, the sustain below 1 that the stage rules still treat as full.
            e.sustain = trial % 11 == 0 ? 1.0f : trial % 13 == 0 ? 0.999995f : uniform (0.0f, 1.0f); // (full sustains: the rise ends on 1, then the level)
            e.releaseFactor = uniform (0.5f, 0.9999f);
            level[(size_t) k] = uniform (0.0f, 1.0f);
            stage[(size_t) k] = (int) (random() % 6); // idle .. release, and one past
        }
        if (trial % 97 == 0)
            steps[(size_t) (trial % kNumMotionEnvs)].decayStep = nan;
        if (trial % 5 == 0)
        {
            // edges: a release landing exactly on its floor (it goes on
            // releasing), an idle envelope resting at -0
            steps[0].releaseFactor = 0.5f;
            level[0] = 0.00002f;
            stage[0] = motionEnvRelease;
            level[1] = -0.0f;
            stage[1] = motionEnvIdle;
        }

        // 1 to 300 samples, so most runs cross several of the lanes' sixteen-sample stretches and
        // end part way through one.
        const int count = 1 + (int) (random() % 300);
        auto laneLevel = level, scalarLevel = level;
        auto laneStage = stage, scalarStage = stage;
        runMotionEnvelopes (steps, laneLevel, laneStage, count);
        runMotionEnvelopesScalar (steps, scalarLevel, scalarStage, count);
        for (int k = 0; k < kNumMotionEnvs; ++k)
        {
            ASSERT_EQ (laneStage[(size_t) k], scalarStage[(size_t) k]) << "trial " << trial << " envelope " << k;
            // Comparing bytes tells -0 from +0 and matches NaN with the same NaN, where a float
            // equality would do neither.
            ASSERT_EQ (std::memcmp (&laneLevel[(size_t) k], &scalarLevel[(size_t) k], sizeof (float)), 0)
                << "trial " << trial << " envelope " << k << ": " << laneLevel[(size_t) k] << " against " << scalarLevel[(size_t) k];
        }
    }
}

namespace
{
// count samples of the four envelopes in the lanes and through the scalar
// rules: the same stages and the same level bits.
void expectLanesStepAsTheScalarRules (const std::array<MotionEnvSteps, kNumMotionEnvs>& steps,
                                      const std::array<float, kNumMotionEnvs>& level,
                                      const std::array<int, kNumMotionEnvs>& stage, int count, const char* where)
{
    auto laneLevel = level, scalarLevel = level;
    auto laneStage = stage, scalarStage = stage;
    runMotionEnvelopes (steps, laneLevel, laneStage, count);
    runMotionEnvelopesScalar (steps, scalarLevel, scalarStage, count);
    // EXPECT rather than ASSERT, so every envelope that differs is reported for a case.
    for (int k = 0; k < kNumMotionEnvs; ++k)
    {
        EXPECT_EQ (laneStage[(size_t) k], scalarStage[(size_t) k]) << where << ", envelope " << k;
        EXPECT_EQ (std::memcmp (&laneLevel[(size_t) k], &scalarLevel[(size_t) k], sizeof (float)), 0)
            << where << ", envelope " << k << ": " << laneLevel[(size_t) k] << " against " << scalarLevel[(size_t) k];
    }
}
} // namespace

// Steps that move a stage the wrong way (never made by prepareBlock, but
// the lanes must still step as the scalar rules): an attack falling from past
// its end, a release factor above 1 growing from below its floor, a negative
// decay step rising from below the sustain level. Each ends its stage on the
// first sample and would have moved back by the last one.
TEST (ModulationSources, MotionEnvelopeLanesWithStepsMovingTheWrongWay)
{
    struct Case { const char* name; int stage; float level; MotionEnvSteps steps; };
    // Steps in brace order: attack step, decay step, sustain, release factor.
    const Case cases[] = {
        { "falling attack", motionEnvAttack, 1.5f, { -0.1f, 0.1f, 0.5f, 0.9f } },
        { "growing release", motionEnvRelease, 0.000005f, { 0.1f, 0.1f, 0.5f, 1.5f } },
        { "rising decay", motionEnvDecay, 0.3f, { 0.1f, -0.1f, 0.5f, 0.9f } },
        { "negative release factor", motionEnvRelease, 0.000005f, { 0.1f, 0.1f, 0.5f, -1.5f } },
    };
    for (const auto& c : cases)
    {
        std::array<MotionEnvSteps, kNumMotionEnvs> steps {};
        std::array<float, kNumMotionEnvs> level {};
        std::array<int, kNumMotionEnvs> stage {};
        for (int k = 0; k < kNumMotionEnvs; ++k)
        {
            steps[(size_t) k] = { 0.01f, 0.01f, 0.5f, 0.9f };
            level[(size_t) k] = 0.2f;
            stage[(size_t) k] = motionEnvAttack; // a moving neighbour keeps the lanes stepping
        }
        // Envelope 2 carries the case; the other three keep attacking.
        steps[2] = c.steps;
        level[2] = c.level;
        stage[2] = c.stage;

        // Sixteen samples, one full stretch of the lanes.
        expectLanesStepAsTheScalarRules (steps, level, stage, 16, c.name);
    }
}

// A rise that ends on the last sample of the lanes' sixteen-sample stretch,
// into a full sustain below 1 (the level is 1, then the sustain level): the
// stretches after it must still step as the scalar rules.
TEST (ModulationSources, MotionEnvelopeLanesRiseIntoAFullSustainAtAStretchEnd)
{
    std::array<MotionEnvSteps, kNumMotionEnvs> steps {};
    std::array<float, kNumMotionEnvs> level {};
    std::array<int, kNumMotionEnvs> stage {};
    for (int k = 0; k < kNumMotionEnvs; ++k)
    {
        steps[(size_t) k] = { 0.001f, 0.01f, 0.5f, 0.9f };
        level[(size_t) k] = 0.2f;
        stage[(size_t) k] = motionEnvAttack;
    }
    // 0.5 plus sixteen steps of 1/32 is exactly 1 in float, since both are powers of two, so the
    // attack ends on the sixteenth sample. A sustain of 0.999995 counts as full, so the stage goes
    // straight to sustain.
    steps[1] = { 0.03125f, 0.01f, 0.999995f, 0.9f };
    level[1] = 0.5f; // + 16 * 1/32: 1 on the sixteenth sample

    auto scalarLevel = level;
    auto scalarStage = stage;
    // 48 samples cover the stretch where the rise ends and two more after it.
    runMotionEnvelopesScalar (steps, scalarLevel, scalarStage, 48);
    EXPECT_EQ (scalarStage[1], motionEnvSustain);
    EXPECT_EQ (scalarLevel[1], 0.999995f);
    expectLanesStepAsTheScalarRules (steps, level, stage, 48, "full sustain");
}

// The scalar rules themselves, one stage change each.
TEST (ModulationSources, MotionEnvelopeStageRules)
{
    struct Case { int stage; float level; MotionEnvSteps steps; float levelAfter; int stageAfter; };
    // Attack 0.9 + 0.2 stops at 1, then goes to decay, or straight to sustain when the sustain is
    // 0.99999. Decay 0.55 - 0.1 stops at the 0.5 sustain. Sustain jumps to its level, 0.4 here.
    // Release takes 0.00001 · 0.5 below the floor, so it drops to 0 and idles. Idle leaves the
    // level alone.
    const Case cases[] = {
        { motionEnvAttack, 0.9f, { 0.2f, 0.1f, 0.5f, 0.9f }, 1.0f, motionEnvDecay },
        { motionEnvAttack, 0.9f, { 0.2f, 0.1f, 0.99999f, 0.9f }, 1.0f, motionEnvSustain },
        { motionEnvAttack, 0.5f, { 0.25f, 0.1f, 0.5f, 0.9f }, 0.75f, motionEnvAttack },
        { motionEnvDecay, 0.55f, { 0.2f, 0.1f, 0.5f, 0.9f }, 0.5f, motionEnvSustain },
        { motionEnvDecay, 0.8f, { 0.2f, 0.25f, 0.5f, 0.9f }, 0.55f, motionEnvDecay },
        { motionEnvSustain, 0.8f, { 0.2f, 0.1f, 0.4f, 0.9f }, 0.4f, motionEnvSustain },
        { motionEnvRelease, 0.00001f, { 0.2f, 0.1f, 0.5f, 0.5f }, 0.0f, motionEnvIdle },
        { motionEnvRelease, 0.5f, { 0.2f, 0.1f, 0.5f, 0.5f }, 0.25f, motionEnvRelease },
        { motionEnvIdle, 0.3f, { 0.2f, 0.1f, 0.5f, 0.5f }, 0.3f, motionEnvIdle },
    };
    for (const auto& c : cases)
    {
        float level = c.level;
        int stage = c.stage;
        stepMotionEnvelope (c.steps, level, stage);
        // EXPECT_FLOAT_EQ allows four units in the last place, enough for 0.5 + 0.25 and the 0.8 -
        // 0.25 step.
        EXPECT_FLOAT_EQ (level, c.levelAfter) << c.stage << " from " << c.level;
        EXPECT_EQ (stage, c.stageAfter) << c.stage << " from " << c.level;
    }
}

TEST (ModulationSources, MotionEnvelopeProgress)
{
    Rig rig (1000.0);
    rig.settings.env[2] = { true, 0.01f, 0.01f, 0.5f, 0.1f, 0.5f, 0.0f };
    // Same timing as the note handling test: four attack samples of 0.1 give 0.4.
    rig.run (4, { noteOn (60, 127) });
    EXPECT_NEAR (rig.sources.envProgress (2), 0.4, 1e-5); // attack: the level
    // Six more samples finish the attack and three decay steps of 0.05 give 0.85, so three of the
    // ten decay steps are done.
    rig.run (9);
    EXPECT_EQ (rig.sources.envStage (2), motionEnvDecay);
    EXPECT_NEAR (rig.sources.envProgress (2), 0.3, 1e-5); // 3 of 10 decay steps (level 0.85)
    rig.run (20);
    EXPECT_NEAR (rig.sources.envProgress (2), 0.5, 1e-6);
    rig.run (10, { noteOff (60) });
    // Ten release samples take 0.5 to 0.5 · 0.00001^0.1, and the progress is 1 minus the ratio of
    // that level to the 0.5 it released from, about 0.68.
    EXPECT_NEAR (rig.sources.envProgress (2), 1.0 - std::pow (0.00001, 0.1), 1e-4);
    rig.run (200);
    // 200 more samples end the release, and an idle envelope reports progress 0.
    EXPECT_EQ (rig.sources.envProgress (2), 0.0f);
}

TEST (ModulationSources, MotionEnvelopeCurveAndVelocity)
{
    struct Case { const char* name; float curve, amount; int velocity; double expected; };
    // Ten samples with 1 ms attack and decay reach the 0.5 sustain. Curve 0 gives 0.5² = 0.25 and
    // curve 1 gives √0.5. At full amount, velocity 64 scales by 64/127. Velocity 1 would be 1/127
    // ≈ 0.008, but it is held up to 0.05.
    const Case cases[] = {
        { "linear, velocity ignored", 0.5f, 0.0f, 20, 0.5 },
        { "curve 0 squares", 0.0f, 0.0f, 127, 0.25 },
        { "curve 1 takes the square root", 1.0f, 0.0f, 127, std::sqrt (0.5) },
        { "full velocity amount scales by velocity", 0.5f, 1.0f, 64, 0.5 * 64.0 / 127.0 },
        { "half velocity amount", 0.5f, 0.5f, 0, 0.5 }, // velocity 0 is a note-off: nothing starts
        { "velocity floor 0.05", 0.5f, 1.0f, 1, 0.5 * 0.05 },
    };

    for (const auto& c : cases)
    {
        Rig rig (1000.0);
        rig.settings.env[1] = { true, 0.001f, 0.001f, 0.5f, 0.1f, c.curve, c.amount };
        rig.run (10, { noteOn (40, c.velocity) });
        // A note-on with velocity 0 starts nothing, so that case expects 0 whatever its listed
        // value.
        const double expected = c.velocity == 0 ? 0.0 : c.expected;
        EXPECT_NEAR (rig.sources.envValue (1), expected, 1e-5) << c.name;
    }
}

TEST (ModulationSources, BypassAndSwitchesSilenceEverything)
{
    Rig rig (48000.0);
    // Default settings switch on every source, so each envelope must leave idle after the note.
    rig.settings = SourceSettings {}; // every source on, parameter defaults
    rig.run (4800, { noteOn (36, 100) });
    for (int i = 0; i < kNumMotionEnvs; ++i)
        EXPECT_NE (rig.sources.envStage (i), motionEnvIdle);
    const float phase = rig.sources.lfoPhase (0);
    EXPECT_GT (phase, 0.0f);

    // Bypass zeroes every output and forces the envelopes idle, but the LFO phase is only held,
    // not reset.
    rig.settings.bypass = true;
    rig.run (4800);
    for (int i = 0; i < kNumLfos; ++i)
        EXPECT_EQ (rig.sources.lfoValue (i), 0.0f);
    for (int i = 0; i < kNumRandoms; ++i)
        EXPECT_EQ (rig.sources.randomValue (i), 0.0f);
    for (int i = 0; i < kNumMotionEnvs; ++i)
    {
        EXPECT_EQ (rig.sources.envValue (i), 0.0f);
        EXPECT_EQ (rig.sources.envStage (i), motionEnvIdle);
        EXPECT_EQ (rig.sources.envProgress (i), 0.0f);
    }
    EXPECT_EQ (rig.sources.lfoPhase (0), phase); // shown, but frozen

    // Back on: the LFO continues from its phase; the envelopes wait for the next note.
    rig.settings.bypass = false;
    rig.run (1);
    EXPECT_GT (rig.sources.lfoPhase (0), phase);
    EXPECT_EQ (rig.sources.envStage (0), motionEnvIdle);

    // A single switched-off envelope is forced idle while the others run.
    rig.settings.env[3].enabled = false;
    rig.run (10, { noteOn (36, 100) });
    EXPECT_EQ (rig.sources.envStage (0), motionEnvAttack);
    EXPECT_EQ (rig.sources.envStage (3), motionEnvIdle);
    EXPECT_EQ (rig.sources.envValue (3), 0.0f);
}

TEST (ModulationSources, ResetAndPrepare)
{
    Rig rig (1000.0);
    rig.settings = SourceSettings {};
    // A held note and the sustain pedal (controller 64 at 127) must both be cleared by reset.
    rig.run (500, { noteOn (36, 100), controller (64, 127) });
    EXPECT_EQ (rig.sources.heldNoteTotal(), 1);
    EXPECT_TRUE (rig.sources.sustainPedalDown());

    rig.sources.reset();
    EXPECT_EQ (rig.sources.heldNoteTotal(), 0);
    EXPECT_FALSE (rig.sources.sustainPedalDown());
    for (int i = 0; i < kNumLfos; ++i)
        EXPECT_EQ (rig.sources.lfoPhase (i), 0.0f);
    EXPECT_EQ (rig.sources.envStage (0), motionEnvIdle);

    rig.sources.prepare (0.0); // a bogus rate becomes 1 Hz
    EXPECT_EQ (rig.sources.getSampleRate(), 1.0);
    // At the 1 Hz rate prepare fell back to, a 0.25 Hz LFO moves a quarter of a cycle in one
    // sample.
    rig.settings.lfo[0] = { true, 0.25f, 0, 1.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0 };
    rig.run (1);
    EXPECT_NEAR (rig.sources.lfoPhase (0), 0.25, 1e-7);

    rig.sources.process (-5, nullptr, 3, rig.settings); // bad arguments are ignored
    EXPECT_NEAR (rig.sources.lfoPhase (0), 0.25, 1e-7);
}

// The sources derive their coefficients again only when the settings change:
// a changed depth must show in the next block, and a reset (which marks every
// source inactive) must not leave them silent under unchanged settings.
TEST (ModulationSources, SettingsChangedBetweenBlocksAndAfterAResetTakeEffect)
{
    Rig rig (48000.0);
    // An offset of 0.25 puts the sine at its peak of 1, and 0.001 Hz barely moves it over these
    // few samples.
    rig.settings.lfo[0] = { true, 0.001f, 0, 1.0f, 0.25f, 0.0f, 0.5f, 0.5f, 0 }; // sine at its peak
    rig.run (1);
    rig.run (1);
    EXPECT_NEAR (rig.sources.lfoValue (0), 1.0, 1e-4);

    rig.settings.lfo[0].depth = 0.5f;
    rig.run (1);
    EXPECT_NEAR (rig.sources.lfoValue (0), 0.5, 1e-4) << "changed depth";

    // A reset marks every source inactive. The next block must still rebuild the LFO's
    // coefficients even though the settings are unchanged, or the output would stay at 0.
    rig.sources.reset();
    rig.run (1);
    EXPECT_NEAR (rig.sources.lfoValue (0), 0.5, 1e-4) << "after a reset, same settings";

    rig.sources.reset();
    // The fifth argument set to true tells process the settings match the last block's; after a
    // reset the depth of 0.5 must still show.
    rig.sources.process (1, nullptr, 0, rig.settings, true);
    EXPECT_NEAR (rig.sources.lfoValue (0), 0.5, 1e-4) << "after a reset, told the settings are the last block's";

    rig.settings.lfo[0].enabled = false;
    rig.run (1);
    EXPECT_EQ (rig.sources.lfoValue (0), 0.0f) << "switched off";
}
