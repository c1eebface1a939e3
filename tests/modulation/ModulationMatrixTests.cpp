/*
 * Tests the modulation matrix: how routes add up per target row and clamp, how modulated reads
 * move a parameter, when the matrix reuses what it read in earlier blocks, bypass, the resets, the
 * display values in its snapshot and bad parameter values. Most tests start from a store with LFO
 * 1 held at its peak of 1, so a route's offset is its amount times the target row's scale. The
 * store's evaluate runs the matrix one block at a time, and the tests then read its accumulators,
 * offsets and snapshot. Two tests run a matrix that keeps what it read next to one that reads
 * every block and require identical results.
 */
#include "ModulationTestSupport.h"
#include "modulation/ModulationMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace durovar;
using namespace durovar::test;

namespace
{
// Target row numbers with the scale each row applies: a full route from a source at 1 gives 0.3 on
// the punch row.
constexpr int kPunch = 2;            // mainDynamics, scale 0.3
constexpr int kSustain = 10;         // envAmpSustain, scale 0.25
constexpr int kLfo1Depth = 80;       // scale 0.25
// Source numbers; source 0 is Off.
constexpr int kLfo1Source = 1;
constexpr int kModWheelSource = 10;
constexpr int kAftertouchSource = 11;

// LFO 1 parked at its peak of 1 (sine at a quarter phase, barely moving);
// every other source switched off.
ParameterStore peakLfoStore()
{
    ParameterStore store;
    store.switchOffSources();
    store.set ("lfo1Enabled", 1.0f);
    // At the lowest rate a 64-sample block at 48 kHz moves the phase by 64 / 48000 × 0.001, about
    // 1.3e-6 of a cycle, so the LFO stays at its peak.
    store.set ("lfo1Rate", 0.001f, 0.001f, 20.0f, 0.0001f);
    store.set ("lfo1Depth", 1.0f);
    // A quarter phase is the top of the sine.
    store.set ("lfo1Phase", 0.25f);
    store.set ("lfo1Smooth", 0.0f);
    store.set ("lfo1Bend", 0.5f);
    store.set ("lfo1Bias", 0.5f);
    // Base values that the modulated reads below start from: 0.58 for punch and 0.7 for sustain.
    store.set ("mainDynamics", 0.58f);
    store.set ("envAmpSustain", 0.7f);
    return store;
}

// A fresh matrix per call, so no earlier block's state reaches a case.
std::unique_ptr<ModulationMatrix> preparedMatrix (double sampleRate = 48000.0)
{
    auto m = std::make_unique<ModulationMatrix>();
    m->prepare (sampleRate);
    return m;
}

// One route as written into the store: source, target row, amount and the enabled switch.
struct RouteRow { int source, target; float amount; bool enabled; };
} // namespace

TEST (ModulationMatrix, RouteArithmetic)
{
    // Routes go into slots 1, 2, ... in order; midi is the block's events; row is the target row
    // read afterwards.
    struct Case
    {
        const char* name;
        std::vector<RouteRow> routes;
        std::vector<MidiEvent> midi;
        int row;
        float offset;
    };
    // Worked values: two full routes give 0.3 + 0.3 = 0.6, four give 1.2 and stop at 0.95. The
    // wheel fully up counts as 2, so 0.5 × 2 × 0.25 = 0.25, and full aftertouch counts as 2.4, so
    // 0.1 × 2.4 × 0.25 = 0.06. An amount of 3 acts as 1, giving 0.3, and amounts within 1e-6 of
    // zero add nothing. A source past the list acts as aftertouch (1 × 2.4 × 0.25 = 0.6), and a
    // target past the list lands on row 157.
    const Case cases[] = {
        { "one LFO route at its peak", { { kLfo1Source, kPunch, 1.0f, true } }, {}, kPunch, 0.3f },
        { "two routes add", { { 1, kPunch, 1.0f, true }, { 1, kPunch, 1.0f, true } }, {}, kPunch, 0.6f },
        { "four routes clamp to 0.95",
          { { 1, kPunch, 1.0f, true }, { 1, kPunch, 1.0f, true }, { 1, kPunch, 1.0f, true }, { 1, kPunch, 1.0f, true } }, {}, kPunch, 0.95f },
        { "negative routes clamp to -0.95",
          { { 1, kPunch, -1.0f, true }, { 1, kPunch, -1.0f, true }, { 1, kPunch, -1.0f, true }, { 1, kPunch, -1.0f, true } }, {}, kPunch, -0.95f },
        { "opposite routes cancel", { { 1, kPunch, 0.5f, true }, { 1, kPunch, -0.5f, true } }, {}, kPunch, 0.0f },
        { "mod wheel up, amount 0.5, scale 0.25", { { kModWheelSource, kSustain, 0.5f, true } }, { controller (1, 127) }, kSustain, 0.25f },
        { "aftertouch counts 2.4", { { kAftertouchSource, kSustain, 0.1f, true } }, { noteOn (40, 90), channelPressure (127) }, kSustain, 0.06f },
        { "amount 0.000001 is no route", { { 1, kPunch, 0.000001f, true } }, {}, kPunch, 0.0f },
        { "amount -0.000001 is no route", { { 1, kPunch, -0.000001f, true } }, {}, kPunch, 0.0f },
        { "amount beyond 1 clamps", { { 1, kPunch, 3.0f, true } }, {}, kPunch, 0.3f },
        { "switched-off route", { { 1, kPunch, 1.0f, false } }, {}, kPunch, 0.0f },
        { "source Off", { { 0, kPunch, 1.0f, true } }, {}, kPunch, 0.0f },
        { "target Off", { { 1, 0, 1.0f, true } }, {}, 0, 0.0f },
        { "source beyond the list reads as Aftertouch", { { 40, kSustain, 1.0f, true } }, { channelPressure (127) }, kSustain, 0.6f },
        { "target beyond the list reads as Glow Mix", { { 1, 500, 1.0f, true } }, {}, 157, 0.2f },
        { "a route on another target leaves this one alone", { { 1, kSustain, 1.0f, true } }, {}, kPunch, 0.0f },
    };

    for (const auto& c : cases)
    {
        // A fresh store per case, so routes from earlier cases are not still switched on.
        auto store = peakLfoStore();
        int route = 1;
        for (const auto& r : c.routes)
            store.setRoute (route++, r.source, r.target, r.amount, r.enabled);
        auto matrix = preparedMatrix();
        // One 64-sample block carrying the case's MIDI.
        store.evaluate (*matrix, 64, c.midi.data(), (int) c.midi.size());
        EXPECT_NEAR (matrix->accumulatorForRow (c.row), c.offset, 1e-6) << c.name;
        // The snapshot's offset slots mirror the accumulators, except row 0 (target Off), which
        // must read 0 whatever routes point at it.
        EXPECT_NEAR (matrix->snapshot().get (ModulationSnapshot::kOffsets + c.row), c.row == 0 ? 0.0f : c.offset, 1e-6) << c.name;
        EXPECT_EQ (matrix->snapshot().get (ModulationSnapshot::kOffsets), 0.0f) << c.name;
    }

    // Just above the threshold a route counts.
    auto store = peakLfoStore();
    // Slot 7 alone, with an amount just past the 1e-6 threshold.
    store.setRoute (7, kLfo1Source, kPunch, 0.0000011f);
    auto matrix = preparedMatrix();
    store.evaluate (*matrix, 64);
    EXPECT_GT (matrix->accumulatorForRow (kPunch), 0.0f);
}

TEST (ModulationMatrix, ModulatedReadsMoveTheParameter)
{
    auto store = peakLfoStore();
    store.setRoute (1, kLfo1Source, kPunch, 1.0f);
    store.set ("envAmpSustain", 1.0f);
    store.setRoute (2, kLfo1Source, kSustain, 1.0f);
    auto matrix = preparedMatrix();

    // Before any block: no offsets, the parameters read as they stand.
    EXPECT_FLOAT_EQ (store.modulated (*matrix, "mainDynamics", 0.0f), 0.58f);

    // After one block punch reads 0.58 + 0.3 = 0.88, while sustain, already at 1, gets +0.25 and
    // stays at 1.
    store.evaluate (*matrix, 64);
    EXPECT_NEAR (store.modulated (*matrix, "mainDynamics", 0.0f), 0.88f, 1e-6);
    EXPECT_FLOAT_EQ (store.modulated (*matrix, "envAmpSustain", 0.0f), 1.0f); // stays at the top
    EXPECT_NEAR (matrix->offsetForParameter ("mainDynamics"), 0.3f, 1e-6);
    // No route targets LFO 1's sync, and an unknown or null id has no row; all of these read as 0.
    EXPECT_EQ (matrix->offsetForParameter ("lfo1Sync"), 0.0f);
    EXPECT_EQ (matrix->offsetForParameter ("noSuchParameter"), 0.0f);
    EXPECT_EQ (matrix->offsetForParameter (nullptr), 0.0f);
    // Rows outside the table read 0; 157 is the last row, so 158 is one past the end.
    EXPECT_EQ (matrix->accumulatorForRow (-3), 0.0f);
    EXPECT_EQ (matrix->accumulatorForRow (158), 0.0f);

    // moveNormalised adds the offset and clamps to 0..1: 0.9 + 0.3 gives 1, 0.1 − 0.3 gives 0, 0.5
    // + 0.25 gives 0.75.
    EXPECT_FLOAT_EQ (ModulationMatrix::moveNormalised (0.9f, 0.3f), 1.0f);
    EXPECT_FLOAT_EQ (ModulationMatrix::moveNormalised (0.1f, -0.3f), 0.0f);
    EXPECT_FLOAT_EQ (ModulationMatrix::moveNormalised (0.5f, 0.25f), 0.75f);
}

// Blocks without routes skip rebuilding the offsets; switching routes on
// and off across blocks must still land on the right offsets every time.
TEST (ModulationMatrix, OffsetsFollowRoutesSwitchedAcrossBlocks)
{
    auto store = peakLfoStore();
    auto matrix = preparedMatrix();
    const auto expectOffset = [&] (float offset, const char* when)
    {
        EXPECT_NEAR (matrix->accumulatorForRow (kPunch), offset, 1e-6) << when;
        EXPECT_NEAR (matrix->snapshot().get (ModulationSnapshot::kOffsets + kPunch), offset, 1e-6) << when;
    };

    // Two blocks with no route, so the second one takes the skip path before any route has
    // appeared.
    store.evaluate (*matrix, 64);
    store.evaluate (*matrix, 64);
    expectOffset (0.0f, "no route yet");

    store.setRoute (1, kLfo1Source, kPunch, 1.0f);
    store.evaluate (*matrix, 64);
    expectOffset (0.3f, "route on");

    store.setRoute (1, kLfo1Source, kPunch, 1.0f, false);
    store.evaluate (*matrix, 64);
    expectOffset (0.0f, "route off");
    store.evaluate (*matrix, 64);
    expectOffset (0.0f, "still off");

    store.setRoute (1, kLfo1Source, kPunch, 1.0f);
    store.evaluate (*matrix, 64);
    expectOffset (0.3f, "route on again");

    // Bypass must zero the offset even while the route stays on, and switching bypass off brings
    // 0.3 back in the next block.
    store.set ("modulationBypass", 1.0f);
    store.evaluate (*matrix, 64);
    expectOffset (0.0f, "bypassed");
    store.set ("modulationBypass", 0.0f);
    store.evaluate (*matrix, 64);
    expectOffset (0.3f, "bypass off");

    // The panic reset clears the offsets at once, without waiting for a block; the next block
    // builds them again from the routes.
    matrix->resetForPanic();
    expectOffset (0.0f, "after a reset");
    store.evaluate (*matrix, 64);
    expectOffset (0.3f, "first block after the reset");
}

TEST (ModulationMatrix, SourceSettingsSeeThePreviousBlocksOffsets)
{
    auto store = peakLfoStore();
    store.set ("lfo1Depth", 0.1f);
    store.setRoute (1, kModWheelSource, kLfo1Depth, 1.0f); // wheel up: 2 * 0.25 = 0.5
    auto matrix = preparedMatrix();

    const MidiEvent wheel[] = { controller (1, 127) };
    // In the first block the LFO settings are read before the wheel's offset exists, so depth
    // still shows the stored 0.1 while row kLfo1Depth already holds 0.5.
    store.evaluate (*matrix, 64, wheel, 1);
    EXPECT_FLOAT_EQ (matrix->sourceSettings().lfo[0].depth, 0.1f);
    EXPECT_NEAR (matrix->accumulatorForRow (kLfo1Depth), 0.5f, 1e-6);

    // The second block reads depth as 0.1 + 0.5 = 0.6, and the LFO, at its peak, outputs that
    // depth.
    store.evaluate (*matrix, 64);
    EXPECT_NEAR (matrix->sourceSettings().lfo[0].depth, 0.6f, 1e-6);
    EXPECT_NEAR (matrix->sources().lfoValue (0), 0.6f, 1e-5);
}

// Told the parameter change count, the matrix reads its source settings and
// routes again only when a parameter or an offset has moved. It must play
// exactly as a matrix that reads them every block, while parameters change
// between blocks and routes move the LFOs' own settings.
TEST (ModulationMatrix, KeepingWhatItReadPlaysAsReadingEveryBlock)
{
    auto store = peakLfoStore();
    store.set ("lfo2Enabled", 1.0f);
    store.set ("lfo2Rate", 3.0f, 0.001f, 20.0f, 0.0001f);
    store.set ("lfo2Depth", 1.0f);
    // LFO 2 (source 2) routed onto LFO 1's depth, so an offset changes a source's own settings and
    // the reused reading has to notice.
    store.setRoute (1, 2, findModulationTargetRow (Param::lfo1Depth), 0.8f); // LFO 2 moves LFO 1's depth
    store.setRoute (2, kModWheelSource, kPunch, 0.5f);
    store.setRoute (3, kLfo1Source, kSustain, 0.7f);

    // A parameter to change, its two alternating values and the range and step the store writes it
    // with.
    struct Change { const char* id; float a, b, min, max, step; };
    const Change changes[] = {
        { "lfo2Rate", 0.4f, 7.0f, 0.001f, 20.0f, 0.0001f },
        { "lfo1Depth", 0.3f, 0.9f, 0.0f, 1.0f, 0.001f },
        { "matrix3Amount", -0.6f, 0.7f, -1.0f, 1.0f, 0.000001f },
        { "matrix2Target", (float) kSustain, (float) kPunch, 0.0f, 157.0f, 1.0f },
        { "modulationBypass", 1.0f, 0.0f, 0.0f, 1.0f, 1.0f },
        { "random1Enabled", 1.0f, 0.0f, 0.0f, 1.0f, 1.0f },
        { "matrix1Enabled", 0.0f, 1.0f, 0.0f, 1.0f, 1.0f },
    };

    auto cached = preparedMatrix();
    auto everyBlock = preparedMatrix();
    for (int block = 0; block < 240; ++block)
    {
        // Every 9 blocks from block 4 the next change in the list is applied, alternating a and b:
        // block 4 sets lfo2Rate to 0.4, block 13 sets lfo1Depth to 0.9.
        if (block % 9 == 4)
        {
            const auto& c = changes[(size_t) (block / 9) % std::size (changes)];
            store.set (c.id, (block / 9) % 2 == 0 ? c.a : c.b, c.min, c.max, c.step);
        }
        std::vector<MidiEvent> midi;
        // Wheel moves at blocks 6, 19, 32, ... to block × 37 mod 128; a note starts at blocks 10,
        // 50, 90, ...
        if (block % 13 == 6)
            midi.push_back (controller (1, (block * 37) % 128));
        if (block % 40 == 10)
            midi.push_back (noteOn (40, 100));

        // The last argument true lets the first matrix keep what it read; the second, with false,
        // reads everything every block.
        store.evaluate (*cached, 64, midi.data(), (int) midi.size(), 120.0, true);
        store.evaluate (*everyBlock, 64, midi.data(), (int) midi.size(), 120.0, false);

        // Bitwise equal, not within a tolerance: both matrices must compute exactly the same
        // offsets.
        ASSERT_EQ (std::memcmp (cached->offsets().data(), everyBlock->offsets().data(), sizeof (float) * kNumModulationTargets), 0)
            << "block " << block;
        for (int source = 1; source < kNumModulationSources; ++source)
            ASSERT_EQ (cached->sourceValue (source), everyBlock->sourceValue (source)) << "block " << block << " source " << source;

        // Every row not listed as carrying an offset carries none.
        std::vector<bool> listed ((size_t) kNumModulationTargets, false);
        // rowsWithOffset must name every row whose offset is not zero, since the loop below
        // requires all others to be 0.
        for (int i = 0; i < cached->numRowsWithOffset(); ++i)
            listed[(size_t) cached->rowsWithOffset()[i]] = true;
        for (int row = 0; row < kNumModulationTargets; ++row)
            if (! listed[(size_t) row])
                ASSERT_EQ (cached->offsets()[(size_t) row], 0.0f) << "block " << block << " row " << row;
    }
}

// While nothing moves but the host tempo, the matrix keeps what it read; a
// synced LFO must still follow each new tempo (and the lack of one).
TEST (ModulationMatrix, KeepingWhatItReadFollowsTheHostTempo)
{
    auto store = peakLfoStore();
    store.set ("lfo1Sync", 8.0f, 0.0f, 11.0f, 1.0f); // an eighth
    auto cached = preparedMatrix();
    auto everyBlock = preparedMatrix();
    for (int block = 0; block < 60; ++block)
    {
        // Tempo 120 for blocks 0 to 19, 90 for 20 to 39, then 0 for a host that gives no tempo.
        const double bpm = block < 20 ? 120.0 : (block < 40 ? 90.0 : 0.0); // 0: the host gives none
        store.evaluate (*cached, 64, nullptr, 0, bpm, true);
        store.evaluate (*everyBlock, 64, nullptr, 0, bpm, false);
        // Phases must match exactly, so a new tempo has to reach the synced LFO even when the
        // matrix reuses its earlier reading.
        ASSERT_EQ (cached->sources().lfoPhase (0), everyBlock->sources().lfoPhase (0)) << "block " << block;
        ASSERT_EQ (cached->sourceValue (kLfo1Source), everyBlock->sourceValue (kLfo1Source)) << "block " << block;
    }
}

// Whether a block moved the offsets, as routes come and go: a route that
// feeds an offset moves it, switching the route off moves it back to 0 once,
// and then nothing moves.
TEST (ModulationMatrix, ReportsOffsetsMovingAsRoutesComeAndGo)
{
    ParameterStore store;
    store.switchOffSources();
    auto matrix = preparedMatrix();
    const MidiEvent wheel = controller (1, 100);

    // The wheel moves with no route on it, so no offset moves.
    store.evaluate (*matrix, 64, &wheel, 1, 120.0, true);
    store.evaluate (*matrix, 64, nullptr, 0, 120.0, true);
    EXPECT_FALSE (matrix->offsetsMovedLastBlock()) << "no route";

    // A wheel route onto punch: the wheel value from the earlier block now produces a nonzero
    // offset in a single block.
    store.setRoute (1, kModWheelSource, kPunch, 0.5f);
    store.evaluate (*matrix, 64, nullptr, 0, 120.0, true);
    EXPECT_TRUE (matrix->offsetsMovedLastBlock()) << "a route feeds an offset";
    EXPECT_NE (matrix->offsets()[(size_t) kPunch], 0.0f);
    store.evaluate (*matrix, 64, nullptr, 0, 120.0, true);
    EXPECT_FALSE (matrix->offsetsMovedLastBlock()) << "the route holds its offset";

    // Switching the route off moves the offset to 0 once; the blocks after report no movement.
    store.setRoute (1, kModWheelSource, kPunch, 0.5f, false);
    store.evaluate (*matrix, 64, nullptr, 0, 120.0, true);
    EXPECT_TRUE (matrix->offsetsMovedLastBlock()) << "the offset falls back to 0";
    EXPECT_EQ (matrix->offsets()[(size_t) kPunch], 0.0f);
    for (int block = 0; block < 3; ++block)
    {
        store.evaluate (*matrix, 64, nullptr, 0, 120.0, true);
        EXPECT_FALSE (matrix->offsetsMovedLastBlock()) << "no route, block " << block;
    }
}

TEST (ModulationMatrix, ReadsNothingWhileNoParameterOrOffsetMoves)
{
    ParameterStore store;
    store.switchOffSources();
    store.setRoute (1, kModWheelSource, kPunch, 0.5f);
    auto matrix = preparedMatrix();

    const auto readsFor = [&] (std::vector<MidiEvent> midi)
    {
        // valuesRead counts the parameter values the store has handed the matrix so far.
        const int before = store.valuesRead();
        store.evaluate (*matrix, 64, midi.data(), (int) midi.size(), 120.0, true);
        return store.valuesRead() - before;
    };

    // The first block reads every value, more than 40 of them.
    EXPECT_GT (readsFor ({}), 40);                  // the first block reads everything
    EXPECT_EQ (readsFor ({}), 0);                   // nothing moved
    EXPECT_FALSE (matrix->offsetsMovedLastBlock());
    // A wheel message in a block where no parameter moved causes no read; the offset it moves is
    // picked up by the reading in the next block.
    EXPECT_EQ (readsFor ({ controller (1, 90) }), 0); // read with the old offsets; the wheel moves them
    EXPECT_TRUE (matrix->offsetsMovedLastBlock());
    EXPECT_GT (readsFor ({}), 40);                  // an offset moved
    EXPECT_FALSE (matrix->offsetsMovedLastBlock());
    EXPECT_EQ (readsFor ({}), 0);
    store.set ("lfo1Rate", 2.0f, 0.001f, 20.0f, 0.0001f);
    EXPECT_GT (readsFor ({}), 40);                  // a parameter moved
    EXPECT_EQ (readsFor ({}), 0);
    // Preparing again throws away the kept reading and clears the wheel, so that block reads
    // everything and its offset falls from nonzero to 0.
    matrix->prepare (48000.0);
    EXPECT_GT (readsFor ({}), 40);                  // prepared again
    EXPECT_TRUE (matrix->offsetsMovedLastBlock());  // the cleared wheel took the offset back to 0
    // Since the offset moved, the next block reads once more; after that nothing moves and nothing
    // is read.
    EXPECT_GT (readsFor ({}), 40);                  // so the next block reads once more
    EXPECT_FALSE (matrix->offsetsMovedLastBlock());
    EXPECT_EQ (readsFor ({}), 0);
}

TEST (ModulationMatrix, BypassClearsOffsetsAndSources)
{
    auto store = peakLfoStore();
    store.setRoute (1, kLfo1Source, kPunch, 1.0f);
    store.setRoute (2, kModWheelSource, kSustain, 1.0f);
    store.set ("modEnv1Enabled", 1.0f);
    auto matrix = preparedMatrix();
    const MidiEvent midi[] = { controller (1, 127), noteOn (40, 100) };
    // 480 samples with the wheel up and a note, so the LFO route gives about 0.3 and motion env 1
    // has left stage 0.
    store.evaluate (*matrix, 480, midi, 2);
    EXPECT_GT (matrix->accumulatorForRow (kPunch), 0.29f);
    EXPECT_NE (matrix->motionEnvStage (0), 0);

    store.set ("modulationBypass", 1.0f, 0.0f, 1.0f, 1.0f);
    store.evaluate (*matrix, 480);
    // With bypass every row and snapshot slot reads 0, punch reads its stored 0.58 again and
    // motion env 1 is back at stage 0 with value 0.
    for (int row = 0; row < kNumModulationTargets; ++row)
    {
        EXPECT_EQ (matrix->accumulatorForRow (row), 0.0f) << row;
        EXPECT_EQ (matrix->snapshot().get (ModulationSnapshot::kOffsets + row), 0.0f) << row;
    }
    EXPECT_FLOAT_EQ (store.modulated (*matrix, "mainDynamics", 0.0f), 0.58f);
    EXPECT_EQ (matrix->motionEnvStage (0), 0);
    EXPECT_EQ (matrix->motionEnvValue (0), 0.0f);
}

TEST (ModulationMatrix, SnapshotCarriesTheSourcesDisplayValues)
{
    ParameterStore store; // every source on at its defaults
    // At 1000 Hz the 300-sample block lasts exactly 0.3 s, which makes the envelope timings below
    // easy to check.
    auto matrix = preparedMatrix (1000.0);
    const MidiEvent midi[] = { noteOn (40, 127) };
    store.evaluate (*matrix, 300, midi, 1, 128.0);

    const auto& out = matrix->sources().outputs();
    const auto& snap = matrix->snapshot();
    // Snapshot layout the test expects after the 158 offset slots: LFO phases from 158, random
    // values from 161, env values from 163, env stages as floats from 167 and env progress from
    // 171.
    for (int i = 0; i < kNumLfos; ++i)
    {
        EXPECT_EQ (snap.get (158 + i), out.lfoPhases[(std::size_t) i]);
        EXPECT_EQ (matrix->lfoPhase (i), out.lfoPhases[(std::size_t) i]);
        EXPECT_GT (out.lfoPhases[(std::size_t) i], 0.0f);
    }
    for (int i = 0; i < kNumRandoms; ++i)
    {
        EXPECT_EQ (snap.get (161 + i), out.randomValues[(std::size_t) i]);
        EXPECT_EQ (matrix->randomValue (i), out.randomValues[(std::size_t) i]);
    }
    for (int i = 0; i < kNumMotionEnvs; ++i)
    {
        EXPECT_EQ (snap.get (163 + i), out.envValues[(std::size_t) i]);
        EXPECT_EQ (snap.get (167 + i), (float) out.envStages[(std::size_t) i]);
        EXPECT_EQ (snap.get (171 + i), out.envProgress[(std::size_t) i]);
        EXPECT_EQ (matrix->motionEnvValue (i), out.envValues[(std::size_t) i]);
        EXPECT_EQ (matrix->motionEnvStage (i), out.envStages[(std::size_t) i]);
        EXPECT_EQ (matrix->motionEnvProgress (i), out.envProgress[(std::size_t) i]);
    }
    // Motion Env 1 (attack 0.08 s) is past its attack after 0.3 s; Env 4 (3.2 s) is still rising.
    EXPECT_EQ (matrix->motionEnvStage (0), motionEnvDecay);
    EXPECT_EQ (matrix->motionEnvStage (3), motionEnvAttack);
    // 0.3 s into a 3.2 s attack: 300 / 3200 = 0.09375 of the stage done.
    EXPECT_NEAR (matrix->motionEnvProgress (3), 300.0 / 3200.0, 1e-4);
    EXPECT_TRUE (matrix->sourceSettings().tempoValid);
    EXPECT_EQ (matrix->sourceSettings().tempo, 128.0);
    // Slots before the start or past the end, 175 here, read as 0.
    EXPECT_EQ (snap.get (-1), 0.0f);
    EXPECT_EQ (snap.get (175), 0.0f);
}

TEST (ModulationMatrix, ResetsKeepOrClearTheModWheel)
{
    auto store = peakLfoStore();
    store.setRoute (1, kModWheelSource, kSustain, 0.5f);
    auto matrix = preparedMatrix();
    const MidiEvent midi[] = { controller (1, 127), noteOn (40, 100) };
    // Wheel at 127 counts 2, times amount 0.5 times scale 0.25 gives 0.25.
    store.evaluate (*matrix, 64, midi, 2);
    ASSERT_NEAR (matrix->accumulatorForRow (kSustain), 0.25f, 1e-6);

    // A requested reset clears offsets and notes but the wheel stays where it is.
    matrix->resetForPanic();
    EXPECT_EQ (matrix->accumulatorForRow (kSustain), 0.0f);
    EXPECT_EQ (matrix->snapshot().get (kSustain), 0.0f);
    EXPECT_EQ (matrix->controllers().heldCount(), 0);
    EXPECT_EQ (matrix->sources().heldNoteTotal(), 0);
    EXPECT_FLOAT_EQ (matrix->controllers().modWheel(), 1.0f);
    // The wheel survived the panic reset, so the first block after it gives 0.25 again without a
    // new wheel message.
    store.evaluate (*matrix, 64);
    EXPECT_NEAR (matrix->accumulatorForRow (kSustain), 0.25f, 1e-6);

    // Release clears the wheel, so the route gives 0 even after another block.
    matrix->release();
    EXPECT_EQ (matrix->controllers().modWheel(), 0.0f);
    EXPECT_EQ (matrix->accumulatorForRow (kSustain), 0.0f);
    store.evaluate (*matrix, 64);
    EXPECT_EQ (matrix->accumulatorForRow (kSustain), 0.0f);

    // Only the first event, the wheel at 127, is passed; the prepare that follows must clear it
    // again and take the new rate.
    store.evaluate (*matrix, 64, midi, 1);
    matrix->prepare (44100.0);
    EXPECT_EQ (matrix->controllers().modWheel(), 0.0f);
    EXPECT_EQ (matrix->accumulatorForRow (kSustain), 0.0f);
    EXPECT_EQ (matrix->sources().getSampleRate(), 44100.0);
}

TEST (ModulationMatrix, BadReaderValuesCountAsMissing)
{
    auto matrix = preparedMatrix();
    const float nan = std::nanf ("");
    // Every value reads NaN except the route parameters and bypass, which read their defaults; the
    // tempo passed in is NaN too.
    auto bad = [nan] (Param p) {
        const char* id = parameterId (p);
        return std::strncmp (id, "matrix", 6) == 0 || std::strcmp (id, "modulationBypass") == 0 ? parameterDefault (p) : nan;
    };
    matrix->evaluate (256, nullptr, 0, bad, bad, std::nan (""));
    const auto& s = matrix->sourceSettings();
    // A NaN tempo counts as no tempo: not valid, with 120 put in its place.
    EXPECT_FALSE (s.tempoValid);
    EXPECT_EQ (s.tempo, 120.0);
    // NaN source settings fall back to the defaults for each LFO and envelope, and every source
    // output stays finite.
    EXPECT_TRUE (s.lfo[0].enabled);
    EXPECT_EQ (s.lfo[1].rate, kDefaultLfoSettings[1].rate);
    EXPECT_EQ (s.env[3].release, kDefaultMotionEnvSettings[3].release);
    for (int i = 0; i < kNumLfos; ++i)
        EXPECT_TRUE (std::isfinite (matrix->sources().lfoValue (i)));
    for (int i = 0; i < kNumRandoms; ++i)
        EXPECT_TRUE (std::isfinite (matrix->sources().randomValue (i)));
}

TEST (ModulationMatrix, RouteParameterIds)
{
    // Route, LFO, random and envelope tables are indexed from 0 while the ids count from 1, so
    // index 11 is matrix12 and index 2 is lfo3; random ids use the rnd prefix.
    EXPECT_STREQ (parameterId (kMatrixRouteParameters[0].enabled), "matrix1Enabled");
    EXPECT_STREQ (parameterId (kMatrixRouteParameters[0].source), "matrix1Source");
    EXPECT_STREQ (parameterId (kMatrixRouteParameters[11].target), "matrix12Target");
    EXPECT_STREQ (parameterId (kMatrixRouteParameters[11].amount), "matrix12Amount");
    EXPECT_STREQ (parameterId (kLfoParameters[2].bias), "lfo3Bias");
    EXPECT_STREQ (parameterId (kRandomParameters[1].smooth), "rnd2Smooth");
    EXPECT_STREQ (parameterId (kMotionEnvParameters[3].velocity), "modEnv4Velocity");
}
