// MIDI a careless or broken host may send: floods, orphans, junk bytes,
// controller storms and events outside the block. Nothing crashes, nothing
// runs away, and no key is left stuck.

#include "RobustnessSupport.h"

using namespace durovar;
using namespace durovar::test;
using namespace durovar::test::robust;

using MidiAbuse = HostLoop;

// Forty note-ons of key 36 are counted as 32 presses, so the 31 note-offs leave one press open,
// the first note-off in the last block closes it, and the second is ignored.
TEST_F (MidiAbuse, MoreThanThirtyTwoPressesOfOneKeyCountAsThirtyTwo)
{
    juce::MidiBuffer flood;
    // The presses are spread over channels 1 to 16, yet every note-off is on channel 1, so the
    // count is kept per key, whatever the channel.
    for (int i = 0; i < 40; ++i)
        flood.addEvent (juce::MidiMessage::noteOn (1 + i % 16, 36, (juce::uint8) (1 + i * 3)), i);
    block (flood);
    ASSERT_TRUE (voice().gate);

    juce::MidiBuffer offs;
    for (int i = 0; i < 31; ++i)
        offs.addEvent (juce::MidiMessage::noteOff (1, 36), i);
    block (offs);
    EXPECT_TRUE (voice().gate) << "one press is still outstanding";

    juce::MidiBuffer last;
    last.addEvent (juce::MidiMessage::noteOff (1, 36), 0);
    last.addEvent (juce::MidiMessage::noteOff (1, 36), 1); // the 41st: ignored
    block (last);
    EXPECT_FALSE (voice().gate);
    expectNoStuckNote ("flood of one key");
}

// Four rounds press all 128 keys, with velocities 1 to 127; round 0 puts every note-on at sample
// 0, and later rounds put them at random positions within the block.
TEST_F (MidiAbuse, AllKeysAtOnceThenReleasedInAnyOrder)
{
    juce::Random random (77);
    for (int round = 0; round < 4; ++round)
    {
        juce::MidiBuffer on;
        for (int key = 0; key < 128; ++key)
            on.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) (1 + random.nextInt (127))),
                         round == 0 ? 0 : random.nextInt (kBlock));
        block (on);
        blocksOf (0.05);

        std::vector<int> keys (128);
        std::iota (keys.begin(), keys.end(), 0);
        // A Fisher-Yates shuffle driven by the seeded random gives a release order that differs
        // each round but is the same on every run.
        for (int i = 127; i > 0; --i)
            std::swap (keys[(size_t) i], keys[(size_t) random.nextInt (i + 1)]);
        juce::MidiBuffer off;
        // Even positions in the shuffled order use note-off and odd ones use a zero-velocity
        // note-on, so both kinds of release must clear the gate; round 3 stacks them all at sample
        // 0, and the other rounds spread them one per sample.
        for (int i = 0; i < 128; ++i)
            off.addEvent (i % 2 == 0 ? juce::MidiMessage::noteOff (1, keys[(size_t) i])
                                     : juce::MidiMessage::noteOn (1, keys[(size_t) i], (juce::uint8) 0),
                          round == 3 ? 0 : i);
        block (off);
        EXPECT_FALSE (voice().gate) << round;
    }
    expectNoStuckNote ("all keys");
}

TEST_F (MidiAbuse, OrphanNoteOffsAndZeroVelocityNoteOns)
{
    juce::MidiBuffer orphans;
    for (int key = 0; key < 128; ++key)
        orphans.addEvent (juce::MidiMessage::noteOff (1, key), key);
    const auto quiet = block (orphans);
    // With no key held, note-offs alone must leave the output exactly silent and the voice
    // inactive.
    EXPECT_EQ (peakOf (quiet), 0.0f);
    EXPECT_FALSE (voice().active);

    // While one key is held, releases of other keys change nothing.
    juce::MidiBuffer hold;
    hold.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100), 0);
    block (hold);
    juce::MidiBuffer others;
    for (int key = 0; key < 128; ++key)
        if (key != 40)
            others.addEvent (juce::MidiMessage::noteOff (1, key), key);
    block (others);
    juce::MidiBuffer zero;
    zero.addEvent (juce::MidiMessage::noteOn (1, 41, (juce::uint8) 0), 0);
    block (zero);
    EXPECT_TRUE (voice().gate);
    // Neither the 127 stray note-offs nor the zero-velocity note-on for key 41 may release or
    // replace the held key 40.
    EXPECT_EQ (voice().note, 40);

    // A zero-velocity note-on is the release of the held key.
    juce::MidiBuffer release;
    release.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 0), 0);
    block (release);
    EXPECT_FALSE (voice().gate);
    expectNoStuckNote ("orphans");
}

TEST_F (MidiAbuse, JunkBytesAreClampedOrIgnored)
{
    juce::MidiBuffer junk;
    addRaw (junk, { 0x90, 0xC8, 0xFF }, 0);  // note and velocity above 127: key 127 at full velocity
    block (junk);
    EXPECT_TRUE (voice().gate);
    EXPECT_EQ (voice().note, 127);

    juce::MidiBuffer more;
    // None of these eleven truncated, out-of-range or unhandled messages may start, change or
    // release a note; after the block, key 127 must still be held.
    addRaw (more, { 0x90 }, 0);              // truncated note-on
    addRaw (more, { 0x90, 0x30 }, 1);        // two bytes of three
    addRaw (more, { 0xB0, 0xF8, 0xFF }, 2);  // controller number above 127: counts as 127, not 120
    addRaw (more, { 0xD0, 0xFF }, 3);        // pressure above 127
    addRaw (more, { 0xA0, 0xFF, 0xFF }, 4);
    addRaw (more, { 0xE0, 0x7F, 0x7F }, 5);  // pitch bend: ignored
    addRaw (more, { 0xF0, 0x01, 0x02, 0x03, 0xF7 }, 6);
    addRaw (more, { 0xFF, 0x2F, 0x00 }, 7);  // a file meta event
    addRaw (more, { 0xF8 }, 8);              // clock
    addRaw (more, { 0xC0, 0xFF }, 9);        // program change
    addRaw (more, { 0x00, 0x00, 0x00 }, 10); // no status at all
    block (more);
    EXPECT_TRUE (voice().gate);
    EXPECT_EQ (voice().note, 127);

    juce::MidiBuffer off;
    addRaw (off, { 0x80, 0xFF, 0x00 }, 0);   // note-off of "255": key 127
    block (off);
    EXPECT_FALSE (voice().gate);
    expectNoStuckNote ("junk bytes");
}

TEST_F (MidiAbuse, ControllerStormsReleaseWithoutClicksOrStuckKeys)
{
    juce::Random random (120);
    for (int b = 0; b < 300; ++b)
    {
        juce::MidiBuffer storm;
        // Each of 300 blocks carries 64 random events, among them all-sound-off, all-notes-off,
        // sustain changes and note-ons whose velocity can be 0, which counts as a release.
        for (int e = 0; e < 64; ++e)
        {
            const int position = random.nextInt (kBlock);
            switch (random.nextInt (6))
            {
                case 0: storm.addEvent (juce::MidiMessage::controllerEvent (1, 120, random.nextInt (128)), position); break;
                case 1: storm.addEvent (juce::MidiMessage::controllerEvent (1, 123, 0), position); break;
                case 2: storm.addEvent (juce::MidiMessage::controllerEvent (1, 64, random.nextInt (128)), position); break;
                case 3: storm.addEvent (juce::MidiMessage::controllerEvent (1, 1, random.nextInt (128)), position); break;
                case 4: storm.addEvent (juce::MidiMessage::noteOn (1, random.nextInt (128), (juce::uint8) random.nextInt (128)), position); break;
                default: storm.addEvent (juce::MidiMessage::noteOff (1, random.nextInt (128)), position); break;
            }
        }
        block (storm);
    }
    juce::MidiBuffer end;
    // The sustain pedal is lifted at sample 0, before all-notes-off at sample 1, so no key is left
    // held only by the pedal when the release comes.
    end.addEvent (juce::MidiMessage::controllerEvent (1, 64, 0), 0);
    end.addEvent (juce::MidiMessage::controllerEvent (1, 123, 0), 1);
    block (end);
    EXPECT_FALSE (voice().gate);
    expectNoStuckNote ("controller storm");
}

TEST_F (MidiAbuse, PressureOnEveryKeyDrivesTheMatrixSafely)
{
    // Two routes take source 11 with opposite full amounts to targets 55 and 2, so pressure pushes
    // one target up and the other down.
    p().writeParameter ("matrix1Enabled", 1.0f);
    p().writeParameter ("matrix1Source", 11.0f); // Aftertouch
    p().writeParameter ("matrix1Target", 55.0f); // Filter 1 Cutoff
    p().writeParameter ("matrix1Amount", 1.0f);
    p().writeParameter ("matrix2Enabled", 1.0f);
    p().writeParameter ("matrix2Source", 11.0f);
    p().writeParameter ("matrix2Target", 2.0f);
    p().writeParameter ("matrix2Amount", -1.0f);

    juce::MidiBuffer on;
    on.addEvent (juce::MidiMessage::noteOn (1, 33, (juce::uint8) 100), 0);
    block (on);
    for (int b = 0; b < 200; ++b)
    {
        juce::MidiBuffer pressure;
        for (int key = 0; key < 128; ++key)
            pressure.addEvent (juce::MidiMessage::aftertouchChange (1 + key % 16, key, (key * 7 + b * 13) % 128), key % kBlock);
        pressure.addEvent (juce::MidiMessage::channelPressureChange (1, (b * 5) % 128), b % kBlock);
        block (pressure);
    }
    // A nonzero offset on filter1Cutoff, which is target 55, shows that the pressure reached the
    // matrix.
    EXPECT_NE (p().getModulationOffset ("filter1Cutoff"), 0.0f);
    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (1, 33), 0);
    block (off);
    expectNoStuckNote ("pressure");
}

TEST_F (MidiAbuse, EventsAtTheLastSampleAndBeyondTheBlock)
{
    // At the last sample: the note sounds from that sample.
    juce::MidiBuffer last;
    last.addEvent (juce::MidiMessage::noteOn (1, 45, (juce::uint8) 127), kBlock - 1);
    const auto first = block (last);
    // Nothing may sound before the note-on's sample.
    EXPECT_EQ (peakOf (first, -1, 0, kBlock - 1), 0.0f);
    EXPECT_TRUE (voice().gate);
    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (1, 45), kBlock - 1);
    block (off);
    EXPECT_FALSE (voice().gate);
    blocksOf (1.0);

    // Beyond the end (and before the start): applied at the block's edge,
    // exactly like an event at the first sample of the next block.
    const auto renderWith = [this] (int onPosition, bool inNextBlock)
    {
        // Each render starts from a fresh prepare, so the two renders can only differ through
        // where the note-on was placed.
        prepare();
        juce::AudioBuffer<float> out (2, kBlock * 40);
        for (int b = 0; b < 40; ++b)
        {
            juce::MidiBuffer midi;
            // One render puts the note-on at onPosition in block 3; the other puts it at sample 0
            // of block 4.
            if (b == 3 && ! inNextBlock)
                midi.addEvent (juce::MidiMessage::noteOn (1, 38, (juce::uint8) 99), onPosition);
            if (b == 4 && inNextBlock)
                midi.addEvent (juce::MidiMessage::noteOn (1, 38, (juce::uint8) 99), 0);
            // Both renders get the same note-off at a negative position in block 20, so the
            // release also happens at the same sample in both.
            if (b == 20)
                midi.addEvent (juce::MidiMessage::noteOff (1, 38), -40); // before the start: at sample 0
            const auto one = block (midi);
            for (int ch = 0; ch < 2; ++ch)
                out.copyFrom (ch, b * kBlock, one, ch, 0, kBlock);
        }
        return out;
    };
    // The reference starts the note at the first sample of block 4.
    const auto reference = renderWith (0, true);
    ASSERT_GT (peakOf (reference), 0.01f);
    // Positions from exactly the block length up to the largest int must all render the same
    // samples as the reference.
    for (int beyond : { kBlock, kBlock + 1, kBlock * 5, std::numeric_limits<int>::max() })
        EXPECT_TRUE (bitIdentical (reference, renderWith (beyond, false))) << beyond;
    expectNoStuckNote ("edges");
}
