/*
 * Runs the global LFOs, the sample-and-hold random generators and the four motion envelopes
 * through one audio block, with MIDI note, sustain-pedal and controller events applied at their
 * sample positions. process first derives per-block coefficients in prepareBlock, which is skipped
 * when the settings match the last block. It then alternates runSamples over the stretches between
 * events with applyEvent, and ends with writeOutputs filling the SourceOutputs that callers read.
 * Each LFO and random generator keeps its phase and smoothed value in its own struct. The
 * envelopes keep their levels, stages and steps in parallel arrays, so runMotionEnvelopes and the
 * SSE output path can treat the four as one vector.
 */
#include "modulation/ModulationSources.h"

#include "modulation/LfoWave.h"
#include "modulation/MotionEnvelopeLanes.h"
#include "common/KeptLoop.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
 #include <emmintrin.h>
 #define DUROVAR_SOURCE_LANES 1
#endif

namespace durovar
{

namespace
{
    // Quarter notes per cycle for sync indices 1..11 (4 bar .. 1/16T).
    constexpr double kSyncBeats[12] { 0.0, 16.0, 8.0, 4.0, 2.0, 4.0 / 3.0, 1.0, 2.0 / 3.0, 0.5, 1.0 / 3.0, 0.25, 1.0 / 6.0 };
} // namespace

constexpr std::uint32_t ModulationSources::kRandomSeeds[kNumRandoms];

float ModulationSources::randomValueFromState (std::uint32_t state) noexcept
{
    // Maps the masked 24 bits linearly onto -1..1: 0 gives -1, 0xFFFFFF gives exactly 1, and
    // 0x800000 gives about 0.0000001.
    return (float) (state & 0xFFFFFFu) / 16777215.0f * 2.0f - 1.0f;
}

std::uint32_t ModulationSources::nextRandomState (std::uint32_t state) noexcept
{
    // These three shifts are the whole generator; each call depends only on its argument, so the
    // sequence is fully set by the seed.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

void ModulationSources::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 1.0 ? newSampleRate : 1.0; // NaN lands on 1 too
    reset();
}

void ModulationSources::reset() noexcept
{
    // Dropping the remembered settings keeps the next block from taking the shortcut, which would
    // otherwise leave the active flags cleared below.
    preparedFrom.forget(); // the sources are marked inactive below
    for (auto& l : lfos)
    {
        l.phase = 0.0;
        l.smoothed = 0.0f;
        l.active = false;
    }

    for (int i = 0; i < kNumRandoms; ++i)
    {
        auto& r = randoms[(std::size_t) i];
        r.phase = 0.0;
        r.smoothed = 0.0f;
        r.state = kRandomSeeds[i];
        // The held value starts from the seed itself, so the output before the first phase wrap is
        // already deterministic.
        r.held = randomValueFromState (r.state);
        r.active = false;
    }

    for (int i = 0; i < kNumMotionEnvs; ++i)
    {
        forceIdle (i);
        envs[(std::size_t) i].active = false;
    }

    // Note counts and the pedal start empty, so no stale held note can block a later release.
    noteCounts.fill (0);
    totalNotes = 0;
    pedalDown = false;
    out = SourceOutputs {};
}

void ModulationSources::forceIdle (int i) noexcept
{
    auto& env = envs[(std::size_t) i];
    envLevels[(std::size_t) i] = 0.0f;
    env.velocity = 1.0f;
    // Velocity goes back to 1, which makes the gain 1 whatever velocityAmount is.
    updateVelocityGain (i);
    envReleaseStarts[(std::size_t) i] = 0.0f;
    envStages[(std::size_t) i] = motionEnvIdle;
}

void ModulationSources::updateVelocityGain (int i) noexcept
{
    const auto& e = envs[(std::size_t) i];
    // Example: velocity 0.5 with amount 1 gives (0.5 - 1) * 1 + 1 = 0.5; with amount 0 the gain is
    // 1. Velocity 0 is clamped to 0.05, so full amount never silences an envelope completely.
    envVelocityGains[(std::size_t) i] = (clampTo (e.velocity, 0.05f, 1.0f) - 1.0f) * e.velocityAmount + 1.0f;
}

void ModulationSources::prepareBlock (const SourceSettings& s, bool sameAsLastBlock) noexcept
{
    // The coefficients depend on the settings and the rate alone; a disabled
    // envelope is still held idle every block.
    if (preparedFrom.check (s, sameAsLastBlock))
    {
        // Only inactive envelopes are forced idle here; an active one keeps its level and stage
        // across blocks.
        DUROVAR_KEPT_LOOP
        for (int i = 0; i < kNumMotionEnvs; ++i)
            if (! envs[(std::size_t) i].active)
                forceIdle (i);
        return;
    }

    const double sr = sampleRate;
    // An invalid host tempo falls back to 120 BPM; a valid one is limited to 20..300.
    const double tempo = s.tempoValid ? clampTo (s.tempo, 20.0, 300.0) : 120.0;

    for (int i = 0; i < kNumLfos; ++i)
    {
        const auto& p = s.lfo[(std::size_t) i];
        auto& l = lfos[(std::size_t) i];
        l.active = p.enabled && ! s.bypass;
        if (! l.active)
            continue;

        // Only the first two LFOs can sync; the rest always run at their free rate.
        const int sync = i < 2 ? clampTo (p.sync, 0, 11) : 0;
        // a synced rate comes from the (double) tempo; a free one is the float parameter
        const double rate = sync > 0 ? clampTo (tempo / 60.0 / kSyncBeats[sync], 0.001, 20.0)
                                     : (double) clampTo (p.rate, 0.001f, 20.0f);
        l.increment = rate / sr;
        l.depth = clampTo (p.depth, 0.0f, 1.0f);
        l.phaseOffset = (double) clampTo (p.phase, 0.0f, 1.0f);
        l.shape = clampTo (p.shape, 0, 3);
        const auto shaping = LfoShaping::fromControls (p.bend, p.bias);
        l.biasOffset = shaping.biasOffset;
        l.bendMode = shaping.bendMode;
        l.bendExponent = shaping.bendExponent;

        // tau = smooth^2 * 0.35 s in float; the coefficient from the double rate, rounded once
        const float smooth = clampTo (p.smooth, 0.0f, 1.0f);
        const float tau = smooth * smooth * 0.35f;
        // One-pole coefficient for time constant tau. With smooth 1, tau is 0.35 s, and at 48 kHz
        // the coefficient is 1 - exp(-1 / 16800), about 0.0000595. A tau near 0 gives 1, which
        // means no smoothing.
        l.coefficient = tau <= 0.000001f ? 1.0f : (float) (1.0 - std::exp (-1.0 / (sr * tau)));
    }

    for (int i = 0; i < kNumRandoms; ++i)
    {
        const auto& p = s.random[(std::size_t) i];
        auto& r = randoms[(std::size_t) i];
        r.active = p.enabled && ! s.bypass;
        if (! r.active)
            continue;

        // The random generators draw a new value once per cycle, at most 6 per second.
        r.increment = (double) clampTo (p.rate, 0.001f, 6.0f) / sr;
        r.depth = clampTo (p.depth, 0.0f, 1.0f);
        // Bias 0..1 becomes an offset of -0.6..0.6, added after smoothing in writeOutputs.
        r.biasOffset = (clampTo (p.bias, 0.0f, 1.0f) - 0.5f) * 1.2f;
        // Smooth is capped above only; a negative or NaN value fails the test below and gives
        // coefficient 1. The time constant grows from 0.0015 s up to 2.4015 s at smooth 1.
        const float sm = p.smooth < 1.0f ? p.smooth : 1.0f;
        r.coefficient = ! (sm > 0.0001f) ? 1.0f : (float) (1.0 - std::exp (-1.0 / (sr * (sm * sm * 2.4f + 0.0015f))));
    }

    for (int i = 0; i < kNumMotionEnvs; ++i)
    {
        const auto& p = s.env[(std::size_t) i];
        auto& e = envs[(std::size_t) i];
        auto& steps = envSteps[(std::size_t) i];
        e.active = p.enabled && ! s.bypass;
        if (! e.active)
        {
            forceIdle (i);
            continue;
        }

        steps.sustain = clampTo (p.sustain, 0.0f, 1.0f);
        // Makes the attack climb from 0 to 1 in the attack time. Example: 10 ms at 48 kHz is 480
        // samples, so each step is 1/480. The max with 1 keeps a single step from exceeding the
        // full range.
        steps.attackStep = (float) (1.0 / std::max (sr * (double) clampTo (p.attack, 0.001f, 30.0f), 1.0));
        // The decay covers 1 - sustain in the decay time; a sustain of 1 makes the step 0.
        steps.decayStep = (float) ((1.0f - steps.sustain) / std::max (sr * (double) clampTo (p.decay, 0.001f, 30.0f), 1.0));
        // Per-sample factor that shrinks a level to 0.00001 of its start over the release time;
        // 0.00001 is also the floor where the lanes end the release.
        steps.releaseFactor = (float) std::pow (0.00001, 1.0 / (sr * (double) clampTo (p.release, 0.001f, 45.0f)));
        e.curve = clampTo (p.curve, 0.0f, 1.0f);
        // Curve 0.5 gives power 1 (linear), curve 0 gives power 2 and curve 1 gives power 0.5.
        envCurvePowers[(std::size_t) i] = std::pow (2.0f, (0.5f - e.curve) * 2.0f);
        e.velocityAmount = clampTo (p.velocity, 0.0f, 1.0f);
        updateVelocityGain (i);
    }
}

// Returns false when no sample step could change any state, so process can skip runSamples. A
// sustaining envelope still counts as not idle.
bool ModulationSources::canMove() const noexcept
{
    for (const auto& l : lfos)
        if (l.active)
            return true;
    for (const auto& r : randoms)
        if (r.active)
            return true;
    for (int i = 0; i < kNumMotionEnvs; ++i)
        if (envs[(std::size_t) i].active && envStages[(std::size_t) i] != motionEnvIdle)
            return true;
    return false;
}

// The sources do not touch each other inside a stretch, so each one runs
// through the whole stretch on its own, with its state in locals.
void ModulationSources::runSamples (int count) noexcept
{
    for (auto& l : lfos)
        if (l.active)
            runLfo (l, count);
    for (auto& r : randoms)
        if (r.active)
            runRandom (r, count);
    runEnvelopes (count);
}

// Works on local copies of phase and smoothed value and writes them back once, at the end of the
// stretch.
void ModulationSources::runLfo (Lfo& l, int count) noexcept
{
    const LfoShaping shaping { l.bendMode, l.bendExponent, l.biasOffset };
    double phase = l.phase;
    float smoothed = l.smoothed;

    for (int n = 0; n < count; ++n)
    {
        phase += l.increment;
        // floor also covers an increment of 1 or more. Example: 1.3 wraps to 0.3.
        if (phase >= 1.0)
            phase -= std::floor (phase);
        // The offset is applied to a copy, so the stored phase stays unshifted. Example: phase 0.9
        // with offset 0.3 reads the wave at 0.2.
        double dd = phase + l.phaseOffset;
        dd -= std::floor (dd);

        float d = (float) dd;
        if (d >= 1.0f) // a phase a hair below 1 must not round up to the next cycle
            d = 0.99999994f;
        const float v = shaping.apply (lfoRawWave (l.shape, d));

        if (l.coefficient >= 1.0f)
            smoothed = v; // no smoothing: the wave itself, to the last bit
        else
            smoothed += (v - smoothed) * l.coefficient;
    }

    l.phase = phase;
    l.smoothed = smoothed;
}

void ModulationSources::runRandom (Random& r, int count) noexcept
{
    double phase = r.phase;
    float held = r.held;
    float smoothed = r.smoothed;
    std::uint32_t state = r.state;

    for (int n = 0; n < count; ++n)
    {
        phase += r.increment;
        // A new value is drawn only when the phase wraps, so between wraps the output is held, or
        // glides toward the held value when smoothing is on.
        if (phase >= 1.0)
        {
            phase -= std::floor (phase);
            state = nextRandomState (state);
            held = randomValueFromState (state);
        }

        if (r.coefficient >= 1.0f)
            smoothed = held;
        else
            smoothed += (held - smoothed) * r.coefficient;
    }

    r.phase = phase;
    r.held = held;
    r.smoothed = smoothed;
    r.state = state;
}

// The four envelopes side by side (an inactive envelope is idle at level 0
// and does not move).
void ModulationSources::runEnvelopes (int count) noexcept
{
    // Steps all four envelopes for count samples, in place in the shared arrays.
    runMotionEnvelopes (envSteps, envLevels, envStages, count);
}

void ModulationSources::releaseEnvelopes() noexcept
{
    for (int i = 0; i < kNumMotionEnvs; ++i)
    {
        auto& stage = envStages[(std::size_t) i];
        if (envs[(std::size_t) i].active && stage != motionEnvIdle)
        {
            // The release starts from whatever level the envelope had reached. The floor keeps the
            // progress division finite when the level is 0.
            envReleaseStarts[(std::size_t) i] = std::max (envLevels[(std::size_t) i], 0.00001f);
            stage = motionEnvRelease;
        }
    }
}

void ModulationSources::applyEvent (const MidiEvent& ev) noexcept
{
    if (ev.isNoteOn())
    {
        auto& count = noteCounts[(std::size_t) ev.note()];
        // Counts saturate at 1024 per note and 16384 in total, so repeated note-ons without
        // note-offs cannot overflow.
        count = std::min (count + 1, 1024);
        totalNotes = std::min (totalNotes + 1, 16384);

        // Example: velocity 64 gives about 0.504.
        const float velocity = (float) ev.value() / 127.0f;
        for (int i = 0; i < kNumMotionEnvs; ++i)
        {
            auto& e = envs[(std::size_t) i];
            if (! e.active)
                continue;
            e.velocity = velocity;
            updateVelocityGain (i);
            envReleaseStarts[(std::size_t) i] = 0.0f;
            // Every active envelope restarts its attack on each note-on, including notes played
            // while others are held.
            envStages[(std::size_t) i] = motionEnvAttack; // from the current level: no reset
        }
    }
    else if (ev.isNoteOff())
    {
        auto& count = noteCounts[(std::size_t) ev.note()];
        // A note-off without a counted note-on changes nothing, so the total cannot drift below
        // the number of held keys.
        if (count > 0)
        {
            --count;
            totalNotes = std::max (totalNotes - 1, 0);
        }
        // The envelopes release only when the last held note is lifted and the pedal is up;
        // otherwise the pedal-up at CC 64 releases them later.
        if (totalNotes > 0)
            return;
        if (! pedalDown)
            releaseEnvelopes();
    }
    else if (ev.isController())
    {
        const int cc = ev.controllerNumber();
        const int value = ev.controllerValue();

        if (cc == 64)
        {
            // Lifting the pedal releases the envelopes only if it was down and no notes are held;
            // values of 64 and above count as down.
            if (pedalDown && value < 64 && totalNotes == 0)
                releaseEnvelopes();
            pedalDown = value >= 64;
        }
        else if (cc == 120)
        {
            // CC 120 (all sound off) drops every envelope to idle at once, with no release.
            noteCounts.fill (0);
            totalNotes = 0;
            pedalDown = false;
            for (int i = 0; i < kNumMotionEnvs; ++i)
                forceIdle (i);
        }
        else if (cc == 123)
        {
            // CC 123 (all notes off) clears the notes but still honours a held pedal, and
            // otherwise releases.
            noteCounts.fill (0);
            totalNotes = 0;
            if (! pedalDown)
                releaseEnvelopes();
        }
    }
}

void ModulationSources::writeOutputs() noexcept
{
    DUROVAR_KEPT_LOOP
    for (int i = 0; i < kNumLfos; ++i)
    {
        const auto& l = lfos[(std::size_t) i];
        // The value is the smoothed wave times depth, limited to -1..1. The reported phase is the
        // raw phase, without phaseOffset.
        out.lfoValues[(std::size_t) i] = l.active ? clampTo (l.smoothed * l.depth, -1.0f, 1.0f) : 0.0f;
        out.lfoPhases[(std::size_t) i] = (float) l.phase;
    }

    DUROVAR_KEPT_LOOP
    for (int i = 0; i < kNumRandoms; ++i)
    {
        const auto& r = randoms[(std::size_t) i];
        // Bias is added and clamped before depth scales the result, so depth 0 gives 0 whatever
        // the bias.
        out.randomValues[(std::size_t) i] = r.active
            ? clampTo (clampTo (r.smoothed + r.biasOffset, -1.0f, 1.0f) * r.depth, -1.0f, 1.0f)
            : 0.0f;
    }

    writeEnvelopeOutputs();
}

// The motion envelopes' value, stage and progress. An inactive envelope is
// idle (prepareBlock holds it there), so an envelope sounds when its stage is
// not idle:
//   value    clamp (clamp (level, 0, 1)^power * velocityGain, 0, 1)
//   progress attack: the level; decay: (1 - level) / max (1 - sustain, 0.00001);
//            sustain: 0.5; release: 1 - level / max (releaseStart, 0.00001);
//            limited to 0..1
// and all three 0 while idle. The four envelopes run in the lanes of a
// vector; only the power is taken lane by lane.
void ModulationSources::writeEnvelopeOutputs() noexcept
{
#if DUROVAR_SOURCE_LANES
    static_assert (kNumMotionEnvs == 4 && sizeof (MotionEnvSteps) == 4 * sizeof (float) && sizeof (int) == 4,
                   "four envelopes: one vector");
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps (1.0f), floor = _mm_set1_ps (0.00001f);
    // Bitwise blend: lanes whose mask bits are set take a, the others take b.
    const auto select = [] (__m128 mask, __m128 a, __m128 b) { return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b)); };
    // A NaN lane fails the compare and becomes 0 before the min with 1.
    const auto clampUnit = [&] (__m128 v) { return _mm_min_ps (one, select (_mm_cmpge_ps (v, zero), v, zero)); }; // clampTo (v, 0, 1)

    const __m128 level = _mm_loadu_ps (envLevels.data());
    const __m128i stage = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (envStages.data()));
    const auto is = [stage] (int s) { return _mm_castsi128_ps (_mm_cmpeq_epi32 (stage, _mm_set1_epi32 (s))); };
    // All bits are set in each lane whose envelope is not idle; ANDing with this mask zeroes the
    // idle lanes' outputs.
    const __m128 sounding = _mm_andnot_ps (is (motionEnvIdle), _mm_castsi128_ps (_mm_set1_epi32 (-1)));

    // value: x^1 and 1^p are x itself, bit for bit (no pow needed)
    alignas (16) float curved[kNumMotionEnvs];
    _mm_store_ps (curved, clampUnit (level));
    DUROVAR_KEPT_LOOP // (the four sources' checks in one copy: so too below)
    for (int k = 0; k < kNumMotionEnvs; ++k)
    {
        const float power = envCurvePowers[(std::size_t) k];
        // Idle lanes skip pow because their value is masked to 0 afterwards.
        if (envStages[(std::size_t) k] != motionEnvIdle && power != 1.0f && curved[k] != 1.0f)
            curved[k] = std::pow (curved[k], power);
    }
    const __m128 value = clampUnit (_mm_mul_ps (_mm_load_ps (curved), _mm_loadu_ps (envVelocityGains.data())));

    // progress (std::max (a, b) is _mm_max_ps (b, a), NaN included)
    const float* records = reinterpret_cast<const float*> (envSteps.data());
    // Each record is four floats with sustain third, so the sustain fields of the four envelopes
    // sit at float indices 2, 6, 10 and 14.
    const __m128 sustain = _mm_setr_ps (records[2], records[6], records[10], records[14]);
    const __m128 decay = _mm_div_ps (_mm_sub_ps (one, level), _mm_max_ps (floor, _mm_sub_ps (one, sustain)));
    const __m128 release = _mm_sub_ps (one, _mm_div_ps (level, _mm_max_ps (floor, _mm_loadu_ps (envReleaseStarts.data()))));
    // Attack lanes start with their level and all others with 0. The selects then override decay,
    // sustain and release lanes, so idle lanes stay 0.
    __m128 progress = _mm_and_ps (is (motionEnvAttack), level);
    progress = select (is (motionEnvDecay), decay, progress);
    progress = select (is (motionEnvSustain), _mm_set1_ps (0.5f), progress);
    progress = select (is (motionEnvRelease), release, progress);

    _mm_storeu_ps (out.envValues.data(), _mm_and_ps (sounding, value));
    _mm_storeu_si128 (reinterpret_cast<__m128i*> (out.envStages.data()), stage); // (idle is 0)
    _mm_storeu_ps (out.envProgress.data(), _mm_and_ps (sounding, clampUnit (progress)));
#else
    for (int i = 0; i < kNumMotionEnvs; ++i)
    {
        const float level = envLevels[(std::size_t) i];
        const int stage = envStages[(std::size_t) i];
        float value = 0.0f;
        float progress = 0.0f;

        // The same formulas as the vector path, taken one envelope at a time.
        if (stage != motionEnvIdle)
        {
            const float power = envCurvePowers[(std::size_t) i];
            const float x = clampTo (level, 0.0f, 1.0f);
            // x^1 and 1^p are x itself, bit for bit: no pow needed
            const float curved = power == 1.0f || x == 1.0f ? x : std::pow (x, power);
            value = clampTo (curved * envVelocityGains[(std::size_t) i], 0.0f, 1.0f);

            switch (stage)
            {
                case motionEnvAttack:  progress = level; break;
                case motionEnvDecay:   progress = (1.0f - level) / std::max (1.0f - envSteps[(std::size_t) i].sustain, 0.00001f); break;
                case motionEnvSustain: progress = 0.5f; break;
                case motionEnvRelease: progress = 1.0f - level / std::max (envReleaseStarts[(std::size_t) i], 0.00001f); break;
                default: break;
            }
            progress = clampTo (progress, 0.0f, 1.0f);
        }

        out.envValues[(std::size_t) i] = value;
        out.envStages[(std::size_t) i] = stage;
        out.envProgress[(std::size_t) i] = progress;
    }
#endif
}

void ModulationSources::process (int numSamples, const MidiEvent* events, int numEvents, const SourceSettings& settings,
                                 bool sameAsLastBlock) noexcept
{
    // A negative block length runs nothing, and a null event pointer counts as no events.
    const int n = std::max (numSamples, 0);
    if (events == nullptr)
        numEvents = 0;

    prepareBlock (settings, sameAsLastBlock);

    int position = 0;
    for (int i = 0; i < numEvents; ++i)
    {
        // Example: with 512 samples and events at 100 and 300, the sources run 100 samples, apply
        // the first event, run 200, apply the second, then run the last 212. An offset past the
        // block is applied at its end. An offset earlier than the current position is applied
        // without running backwards.
        const int at = clampTo (events[i].sampleOffset, 0, n);
        if (at > position)
        {
            if (canMove())
                runSamples (at - position);
            position = at;
        }
        applyEvent (events[i]);
    }

    if (n > position && canMove())
        runSamples (n - position);

    // The outputs reflect only the block's end; intermediate sample values are not kept.
    writeOutputs();
}

} // namespace durovar
