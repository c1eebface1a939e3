#include "engine/Envelope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace durovar;

namespace
{
    constexpr double kRate = 48000.0;

    // Samples until the envelope leaves its attack stage.
    int attackSamples (EnvelopeState& e, const EnvelopeRates& r)
    {
        int n = 0;
        while (e.stage == kEnvelopeAttack && n < 10000000)
        {
            advanceEnvelope (e, r);
            ++n;
        }
        return n;
    }

    int samplesUntilIdle (EnvelopeState& e, const EnvelopeRates& r)
    {
        int n = 0;
        while (! e.isIdle() && n < 10000000)
        {
            advanceEnvelope (e, r);
            ++n;
        }
        return n;
    }

    EnvelopeBlock blockFor (const EngineSettings& s, float dyn = 0.0f)
    {
        EnvelopeBlock b;
        b.prepare (s, dyn, kRate);
        return b;
    }

    bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

    // Steps four envelopes n samples side by side (lanes) and one at a time
    // (singles): every level and every state must have the same bits.
    void expectSideBySideAsOneAtATime (EnvelopeState (&lanes)[4], EnvelopeState (&singles)[4],
                                       const EnvelopeRates (&rates)[4], int n, const std::string& where)
    {
        std::vector<float> laneLevels (4 * (size_t) n), singleLevels (4 * (size_t) n);
        EnvelopeState* states[4];
        const EnvelopeRates* r[4];
        float* out[4];
        for (int k = 0; k < 4; ++k)
        {
            states[k] = &lanes[k];
            r[k] = &rates[k];
            out[k] = laneLevels.data() + k * n;
            advanceEnvelope (singles[k], rates[k], singleLevels.data() + k * n, n);
        }
        advanceEnvelopes (states, r, out, n);

        for (size_t i = 0; i < laneLevels.size(); ++i)
            ASSERT_TRUE (sameBits (laneLevels[i], singleLevels[i])) << where << ", value " << i;
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ (lanes[k].stage, singles[k].stage) << where << ", envelope " << k;
            EXPECT_TRUE (sameBits (lanes[k].level, singles[k].level)) << where << ", envelope " << k;
            EXPECT_TRUE (sameBits (lanes[k].releaseLevel, singles[k].releaseLevel)) << where << ", envelope " << k;
        }
    }
} // namespace

TEST (Envelope, SquareLawTimeMapping)
{
    struct Case { float control; float min, max; float expected; };
    const Case cases[] = {
        { 0.0f, 0.004f, 0.85f, 0.004f },
        { 1.0f, 0.004f, 0.85f, 0.85f },
        { 0.5f, 0.028f, 5.0f, 0.028f * std::pow (5.0f / 0.028f, 0.25f) },
        { 2.0f, 0.01f, 2.8f, 2.8f },             // limited to 1
        { -1.0f, 0.01f, 2.8f, 0.01f },
        { std::nanf (""), 0.02f, 5.5f, 0.02f },  // non-finite counts as 0
    };
    for (const auto& c : cases)
        EXPECT_NEAR (envelopeSeconds (c.control, c.min, c.max), c.expected, c.expected * 1.0e-5f) << c.control;

    // The table bounds reach the block: defaults of the filter envelope are
    // plain 0..1 controls on the square law (release 2 is limited to 1 -> 5 s).
    EngineSettings s;
    const auto b = blockFor (s);
    EXPECT_NEAR (b.rates[kFilterEnvelope].releaseSeconds, 5.0f, 1.0e-5f);
    EXPECT_NEAR (b.rates[kBodyEnvelope].attackSeconds, envelopeSeconds (0.18f, 0.002f, 1.2f), 1.0e-7f);
    EXPECT_NEAR (b.rates[kSpectralEnvelope].decaySeconds, envelopeSeconds (0.3f, 0.02f, 2.4f), 1.0e-7f);
}

TEST (Envelope, AmplitudeAttackIsNeverInstant)
{
    EngineSettings s;
    s.mainAttack = 0.0f;

    struct Case { float dyn; float seconds; };
    for (const Case c : { Case { 0.0f, 0.004f }, Case { 1.0f, 0.004f * 0.78f } })
    {
        const auto b = blockFor (s, c.dyn);
        EXPECT_NEAR (b.rates[kAmpEnvelope].attackSeconds, c.seconds, 1.0e-7f);

        EnvelopeState e;
        e.start();
        const float first = advanceEnvelope (e, b.rates[kAmpEnvelope]);
        EXPECT_GT (first, 0.0f);
        EXPECT_LT (first, 0.01f);

        EnvelopeState fresh;
        fresh.start();
        const int n = attackSamples (fresh, b.rates[kAmpEnvelope]);
        EXPECT_NEAR (n, c.seconds * kRate, 1.5) << "dyn " << c.dyn;
    }

    // Times are raised to 0.5 ms however they arrive.
    const auto r = EnvelopeRates::fromTimes (0.0f, -1.0f, 0.5f, std::nanf (""), kRate);
    EXPECT_EQ (r.attackSeconds, 0.0005f);
    EXPECT_EQ (r.decaySeconds, 0.0005f);
    EXPECT_EQ (r.releaseSeconds, 0.0005f);
}

TEST (Envelope, StagesDecaySustainAndRelease)
{
    // Decay to a zero sustain: the level then stays 0 while the key is held.
    EnvelopeState e;
    e.start();
    const auto r = EnvelopeRates::fromTimes (0.001f, 0.01f, 0.0f, 0.1f, kRate);
    attackSamples (e, r);
    EXPECT_EQ (e.stage, kEnvelopeDecay);
    int decay = 0;
    while (e.stage == kEnvelopeDecay && decay < 100000) { advanceEnvelope (e, r); ++decay; }
    EXPECT_NEAR (decay, 0.01 * kRate, 1.5);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ (advanceEnvelope (e, r), 0.0f);
    EXPECT_EQ (e.stage, kEnvelopeSustain);

    // Sustain 1 ends the decay on its first sample.
    EnvelopeState full;
    full.stage = kEnvelopeDecay;
    full.level = 1.0f;
    advanceEnvelope (full, EnvelopeRates::fromTimes (0.01f, 2.0f, 1.0f, 0.1f, kRate));
    EXPECT_EQ (full.stage, kEnvelopeSustain);

    // A release takes the release time from wherever it begins (it is linear
    // from that level); one from 0.01 falls at 0.02 per release time and so
    // ends in half of it.
    struct Case { float from; double seconds; };
    for (const Case c : { Case { 1.0f, 0.1 }, Case { 0.5f, 0.1 }, Case { 0.01f, 0.05 } })
    {
        EnvelopeState rel;
        rel.stage = kEnvelopeSustain;
        rel.level = c.from;
        rel.release();
        EXPECT_EQ (rel.releaseLevel, c.from);
        EXPECT_NEAR (samplesUntilIdle (rel, r), c.seconds * kRate, 1.5) << c.from;
        EXPECT_EQ (rel.level, 0.0f);
    }

    // Release leaves idle envelopes idle; a retrigger restarts attack from the current level.
    EnvelopeSet set;
    set[kPunchEnvelope].stage = kEnvelopeSustain;
    set[kPunchEnvelope].level = 0.6f;
    set.release();
    EXPECT_TRUE (set.amp().isIdle());
    EXPECT_TRUE (set[kPunchEnvelope].isReleasing());
    set.retrigger();
    EXPECT_EQ (set[kPunchEnvelope].stage, kEnvelopeAttack);
    EXPECT_EQ (set[kPunchEnvelope].level, 0.6f);
    EXPECT_EQ (set[kPunchEnvelope].releaseLevel, 0.0f);
    EnvelopeState from0;
    from0.start();
    EXPECT_LT (attackSamples (set[kPunchEnvelope], r), attackSamples (from0, r));
}

TEST (Envelope, AmplitudeCurve)
{
    struct Case { float curve; float exponent; };
    const Case cases[] = { { 0.5f, 1.0f }, { 0.0f, std::pow (2.0f, 0.775f) }, { 1.0f, std::pow (2.0f, -0.775f) } };

    for (const auto& c : cases)
    {
        EngineSettings s;
        s.envAmpCurve = c.curve;
        const auto b = blockFor (s);
        const auto out = computeEnvelopeOutputs (b, { 0.5f, 0.0f, 0.0f, 0.0f, 0.0f }, 1.0f);
        EXPECT_NEAR (out.ampEnv, std::pow (0.5f, c.exponent), 1.0e-6f) << c.curve;
    }

    EngineSettings slow;
    slow.envAmpCurve = 0.0f; // slower rise, faster fall
    EXPECT_LT (computeEnvelopeOutputs (blockFor (slow), { 0.5f, 0, 0, 0, 0 }, 1.0f).ampEnv, 0.5f);
}

// A block of amplitude levels resting on one value takes one curve value; the
// one for the sustain is worked out with the block's settings and must follow
// them when they change (the same block prepared again).
TEST (Envelope, RestingAmplitudeCurveFollowsTheSettings)
{
    struct Case { float sustain, curve, rest; };
    const Case cases[] = {
        { 0.5f, 0.5f, 0.5f }, { 0.5f, 0.0f, 0.5f }, { 0.8f, 0.0f, 0.8f }, { 0.8f, 1.0f, 0.8f },
        { 0.8f, 1.0f, 0.5f }, { 2.0f, 0.0f, 1.0f }, { 0.3f, 0.2f, 0.0f },
    };
    constexpr int n = 16;
    float amp[n], other[n], vel[n], ampEnv[n], scratch[4][n];
    std::fill (other, other + n, 0.0f);
    std::fill (vel, vel + n, 1.0f);
    const float* levels[kNumEnvelopes] = { amp, other, other, other, other };
    const EnvelopeOutputArrays out { ampEnv, scratch[0], scratch[1], scratch[2], scratch[3] };

    EnvelopeBlock b;
    for (const auto& c : cases)
    {
        EngineSettings s;
        s.envAmpSustain = c.sustain;
        s.envAmpCurve = c.curve;
        b.prepare (s, 0.0f, kRate);
        std::fill (amp, amp + n, c.rest);
        computeEnvelopeOutputs (b, levels, vel, n, out);
        const double expected = std::pow ((double) c.rest, std::pow (2.0, (0.5 - c.curve) * 1.55));
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR (ampEnv[i], expected, 1.0e-6) << "sustain " << c.sustain << ", curve " << c.curve << ", resting at " << c.rest;
    }
}

TEST (Envelope, VelocityScaledModulationOutputs)
{
    EngineSettings s;
    s.envGestureAmount = 1.0f;
    s.envGestureVelocity = 1.0f;
    s.envBodyAmount = -1.0f;
    s.gestureSwellDepth = 0.0f;
    s.envSpectralAmount = 0.5f;
    s.envSpectralVelocity = 0.0f;
    s.filterEnvVelocity = 1.0f;
    const auto b = blockFor (s);

    const std::array<float, kNumEnvelopes> levels { 1.0f, 0.8f, 0.5f, 0.4f, 0.6f };
    const auto hard = computeEnvelopeOutputs (b, levels, 1.0f);
    const auto soft = computeEnvelopeOutputs (b, levels, 0.05f);

    EXPECT_NEAR (hard.punchMod, 0.8f * (1.0f + 1.15f * 0.38f), 1.0e-6f);
    EXPECT_NEAR (soft.punchMod, 0.8f * (1.0f - 1.15f * 0.57f), 1.0e-6f);
    EXPECT_NEAR (hard.bodyMod, -0.5f * (1.0f + 0.95f * 0.5f * 0.38f), 1.0e-6f); // negative amount inverts
    EXPECT_NEAR (hard.specMod, 0.5f * 0.4f, 1.0e-6f);                         // velocity 0: no scaling
    EXPECT_EQ (hard.specMod, soft.specMod);
    EXPECT_NEAR (hard.filterEnv, 0.6f * (1.0f + 0.95f * 0.38f), 1.0e-6f);

    // The swell pushes the body amount and the sum is limited to -1..1.
    s.envBodyAmount = 1.0f;
    s.gestureSwellDepth = 1.0f;
    EXPECT_EQ (blockFor (s).bodyAmount, 1.0f);
    s.envBodyAmount = -1.0f;
    EXPECT_NEAR (blockFor (s).bodyAmount, -0.35f, 1.0e-6f);
}

TEST (Envelope, SetAdvancesAllFiveFromOneBlock)
{
    EngineSettings s;
    s.mainAttack = 1.0f; // 0.85 s amplitude attack
    const auto b = blockFor (s);

    EnvelopeSet set;
    set.startNote();
    EnvelopeOutputs out;
    for (int i = 0; i < 480; ++i)
        out = set.advance (b, 1.0f);

    EXPECT_NEAR (out.levels[kAmpEnvelope], 480.0f / (0.85f * 48000.0f), 1.0e-4f);
    for (int i = 0; i < kNumEnvelopes; ++i)
    {
        EXPECT_EQ (out.levels[(size_t) i], set[i].level);
        EXPECT_GT (set[i].level, 0.0f);
    }

    set.reset();
    for (int i = 0; i < kNumEnvelopes; ++i)
        EXPECT_TRUE (set[i].isIdle());
    EXPECT_EQ (set.advance (b, 1.0f).ampEnv, 0.0f);
}

TEST (Envelope, FourSideBySideMatchOneAtATime)
{
    // Four envelopes with short and long stages, sustain at 0, 1 and between,
    // through note on, release, retrigger and a reset, in runs of odd lengths:
    // every level and every state must have the bits of the single stepper.
    const EnvelopeRates rates[4] = {
        EnvelopeRates::fromTimes (0.0005f, 0.003f, 0.0f, 0.002f, kRate),
        EnvelopeRates::fromTimes (0.002f, 0.001f, 1.0f, 0.004f, kRate),
        EnvelopeRates::fromTimes (0.0011f, 0.0027f, 0.37f, 0.0005f, kRate),
        EnvelopeRates::fromTimes (0.004f, 0.0005f, -0.0f, 0.003f, kRate),
    };
    EnvelopeState lanes[4], singles[4];

    const int runs[] = { 1, 7, 64, 100, 3, 200, 63, 65, 400, 5, 129 };
    int step = 0;
    for (int pass = 0; pass < 3; ++pass)
        for (int n : runs)
        {
            // events between runs
            for (int k = 0; k < 4; ++k)
            {
                if (step == 0) lanes[k].start(), singles[k].start();
                if (step == 5) lanes[k].release(), singles[k].release();
                if (step == 9 && k % 2 == 0) lanes[k].retrigger(), singles[k].retrigger();
                if (step == 14) lanes[k].release(), singles[k].release();
                if (step == 20 && k == 1) lanes[k].level = singles[k].level = std::nanf ("");
                if (step == 25 && k == 2) lanes[k].stage = singles[k].stage = 9;   // unknown stage
                if (step == 28) lanes[k].start(), singles[k].start();
            }
            ++step;

            expectSideBySideAsOneAtATime (lanes, singles, rates, n, "run " + std::to_string (step));
        }
}

// A block of steps runs quiet stretches without the stage tests and checks
// only their last level: every level and state must still have the bits of
// the same envelope stepped one sample at a time, with stages ending inside a
// stretch, at its last sample and past it, and with steps moving a stage the
// wrong way (a level that ends its stage on the first sample and would have
// moved back by a stretch's last), and with a level that is not a number.
TEST (Envelope, BlockStepsMatchSampleBySample)
{
    struct Case { const char* name; int stage; float level; EnvelopeRates rates; };
    const auto wrongWay = [] (double attackStep, double decayStep, double releaseSamples)
    {
        auto r = EnvelopeRates::fromTimes (0.002f, 0.003f, 0.5f, 0.004f, kRate);
        r.attackStep = attackStep;
        r.decayStep = decayStep;
        r.releaseSamples = releaseSamples;
        return r;
    };
    const Case cases[] = {
        { "note", kEnvelopeIdle, 0.0f, EnvelopeRates::fromTimes (0.0011f, 0.0027f, 0.37f, 0.003f, kRate) },
        { "zero sustain", kEnvelopeIdle, 0.0f, EnvelopeRates::fromTimes (0.0005f, 0.003f, 0.0f, 0.002f, kRate) },
        { "falling attack", kEnvelopeAttack, 1.5f, wrongWay (-0.01, 0.001, 100.0) },
        { "rising decay", kEnvelopeDecay, 0.1f, wrongWay (0.01, -0.01, 100.0) },
        { "rising release", kEnvelopeRelease, -0.5f, wrongWay (0.01, 0.001, -5.0) },
        { "not a number", kEnvelopeDecay, std::nanf (""), EnvelopeRates::fromTimes (0.002f, 0.003f, 0.5f, 0.004f, kRate) },
    };
    const int runs[] = { 64, 1, 37, 100, 63, 65, 400, 129 };
    for (const auto& c : cases)
    {
        EnvelopeState block, sampled;
        block.stage = sampled.stage = c.stage;
        block.level = sampled.level = block.releaseLevel = sampled.releaseLevel = c.level;
        int step = 0;
        for (int n : runs)
        {
            if (c.stage == kEnvelopeIdle && step == 0) block.start(), sampled.start();
            if (c.stage == kEnvelopeIdle && step == 5) block.release(), sampled.release();
            const std::string where = std::string (c.name) + ", run " + std::to_string (++step);

            std::vector<float> levels ((size_t) n);
            advanceEnvelope (block, c.rates, levels.data(), n);
            for (int i = 0; i < n; ++i)
                ASSERT_TRUE (sameBits (levels[(size_t) i], advanceEnvelope (sampled, c.rates))) << where << ", sample " << i;
            EXPECT_EQ (block.stage, sampled.stage) << where;
            EXPECT_TRUE (sameBits (block.level, sampled.level)) << where;
            if (std::isnan (c.level)) // (a level that is not finite stops the envelope)
                EXPECT_TRUE (block.isIdle() && sameBits (block.level, 0.0f)) << where;
        }
    }
}

TEST (Envelope, FourSideBySideWithStepsMovingTheWrongWay)
{
    // Steps that move a stage the wrong way (fromTimes never makes them), with
    // a level that ends its stage on the first sample and would have moved
    // back by the last: side by side, the same levels and states as one at a time.
    struct Case { const char* name; int stage; float level; double attackStep, decayStep, releaseSamples; };
    const Case cases[] = {
        { "falling attack", kEnvelopeAttack, 1.5f, -0.1, 0.001, 100.0 },
        { "rising decay", kEnvelopeDecay, 0.1f, 0.01, -0.1, 100.0 },
        { "rising release", kEnvelopeRelease, -0.5f, 0.01, 0.001, -0.5 },
    };
    for (const auto& c : cases)
    {
        EnvelopeRates rates[4];
        EnvelopeState lanes[4], singles[4];
        for (int k = 0; k < 4; ++k)
        {
            rates[k] = EnvelopeRates::fromTimes (0.002f, 0.003f, 0.5f, 0.004f, kRate);
            lanes[k].stage = singles[k].stage = kEnvelopeAttack; // moving neighbours keep the lanes stepping
            lanes[k].level = singles[k].level = 0.1f;
        }
        auto& odd = rates[2];
        odd.attackStep = c.attackStep;
        odd.decayStep = c.decayStep;
        odd.releaseSamples = c.releaseSamples;
        lanes[2].stage = singles[2].stage = c.stage;
        lanes[2].level = singles[2].level = c.level;
        lanes[2].releaseLevel = singles[2].releaseLevel = c.level;

        expectSideBySideAsOneAtATime (lanes, singles, rates, 37, c.name);
    }
}

TEST (Envelope, FourHoldingSideBySideIgnoreTheStepsTheyDoNotTake)
{
    // Sustaining and idle envelopes whose attack, decay or release steps are
    // not finite (or whose sustain is not), stepped side by side: the same
    // levels and states as one at a time.
    const float nan = std::nanf (""), inf = HUGE_VALF;
    struct Case { const char* name; float sustain; double attackStep, decayStep, releaseSamples; int stage; };
    const Case cases[] = {
        { "NaN attack step, sustaining", 0.4f, nan, 0.001, 100.0, kEnvelopeSustain },
        { "infinite decay step, sustaining", 0.7f, 0.01, inf, 100.0, kEnvelopeSustain },
        { "zero release samples, idle", 0.5f, 0.01, 0.001, 0.0, kEnvelopeIdle },
        { "NaN sustain, sustaining", nan, 0.01, 0.001, 100.0, kEnvelopeSustain },
        { "NaN sustain, idle", nan, 0.01, 0.001, 100.0, kEnvelopeIdle },
    };
    for (const auto& c : cases)
    {
        EnvelopeRates rates[4];
        EnvelopeState lanes[4], singles[4];
        for (int k = 0; k < 4; ++k)
        {
            rates[k] = EnvelopeRates::fromTimes (0.002f, 0.003f, 0.25f * (float) k, 0.004f, kRate);
            lanes[k].stage = singles[k].stage = k % 2 == 0 ? kEnvelopeSustain : kEnvelopeIdle;
            lanes[k].level = singles[k].level = rates[k].sustain;
        }
        auto& odd = rates[2];
        odd.sustain = c.sustain;
        odd.attackStep = c.attackStep;
        odd.decayStep = c.decayStep;
        odd.releaseSamples = c.releaseSamples;
        lanes[2].stage = singles[2].stage = c.stage;

        expectSideBySideAsOneAtATime (lanes, singles, rates, 37, c.name);
    }
}
