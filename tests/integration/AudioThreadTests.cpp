// The audio thread never allocates in the steady state: a counting global
// allocator watches processBlock while notes, routes and every effect run.

#include "support/AllocationCounter.h"
#include "support/Player.h"

#include <gtest/gtest.h>

namespace
{
using durovar::test::allocationsDuring;
} // namespace

// Effects and three matrix routes are switched on, then 600 blocks of 256 samples run with
// scripted MIDI; allocations are summed over every block after the fourth and the total must be
// zero.
TEST (AudioThread, ProcessBlockDoesNotAllocate)
{
    {
        int* probe = nullptr;
        // A single new int must count as exactly one allocation, so the zero expected later means
        // no allocation rather than a counter that sees nothing.
        ASSERT_EQ (allocationsDuring ([&] { probe = new int (3); }), 1) << "the counter itself must work";
        delete probe;
    }

    durovar::test::Player player (48000.0, 256);
    auto& p = player.processor();
    for (const char* id : { "chorus", "upperWidthFx", "dimension", "delayEnabled", "reverb", "sparkleGlowEnabled",
                            "matrix1Enabled", "matrix2Enabled", "matrix3Enabled" })
        p.writeParameter (id, 1.0f);
    p.writeParameter ("matrix1Source", 1.0f);  // LFO 1
    p.writeParameter ("matrix1Target", 55.0f); // Filter 1 Cutoff
    p.writeParameter ("matrix1Amount", 0.8f);
    p.writeParameter ("matrix2Source", 10.0f); // Mod Wheel
    p.writeParameter ("matrix2Target", 2.0f);  // Punch
    p.writeParameter ("matrix2Amount", 0.5f);
    p.writeParameter ("matrix3Source", 6.0f);  // Motion Env 1
    p.writeParameter ("matrix3Target", 149.0f); // Reverb Mix
    p.writeParameter ("matrix3Amount", -0.7f);
    p.writeParameter ("performanceMode", 0.0f);
    p.writeParameter ("filter1Enabled", 1.0f);

    // The buffer has the two channels and 256 samples the Player was built with, so every block
    // matches the announced block size.
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    // Space for the MIDI events is reserved once, so the loop's addEvent calls reuse the same
    // storage block after block.
    midi.ensureSize (4096);

    int allocations = 0;
    // Note-ons at block 2, 42, 82 and so on play key 28 + block % 24, and each note-off lands 28
    // blocks later on the same key: block 42 plays 28 + 18 = 46, and block 70 releases 28 + (70 -
    // 28) % 24 = 46.
    for (int block = 0; block < 600; ++block)
    {
        midi.clear();
        if (block % 40 == 2)
            midi.addEvent (juce::MidiMessage::noteOn (1, 28 + block % 24, (juce::uint8) 100), 17);
        if (block % 40 == 30)
            midi.addEvent (juce::MidiMessage::noteOff (1, 28 + (block - 28) % 24), 3);
        // The mod wheel moves every 13th block, so the route from source 10 sees changing values;
        // channel pressure arrives every 50th block.
        if (block % 13 == 0)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, block % 128), 100);
        if (block % 50 == 49)
            midi.addEvent (juce::MidiMessage::channelPressureChange (1, 90), 0);
        // Each block starts from silence, so the final finiteness check sees only what the last
        // block rendered.
        buffer.clear();

        if (block > 4) // the first blocks may settle lazily created framework state
            allocations += allocationsDuring ([&] { p.processBlock (buffer, midi); });
        else
            p.processBlock (buffer, midi);
    }
    // Blocks 5 to 599, 595 in all, are counted.
    EXPECT_EQ (allocations, 0);
    EXPECT_TRUE (durovar::test::allFinite (buffer));
}

//==============================================================================
// The same guarantee under the odd configurations and abuse of the
// robustness suites: every factory preset, tiny and huge blocks, mono, MIDI
// floods, automation between blocks and panic.

TEST (AudioThread, NoAllocationInAnyPresetBlockSizeOrBus)
{
    // One host configuration: sample rate, block size and channel count.
    struct Config
    {
        double rate;
        int block;
        int channels;
    };
    // Preset i takes configs[i % 5]; preset 7, for example, renders at 96000 Hz in stereo blocks
    // of 4096.
    const Config configs[] { { 48000.0, 17, 2 }, { 44100.0, 1, 2 }, { 96000.0, 4096, 2 }, { 22050.0, 3, 1 }, { 192000.0, 511, 1 } };

    durovar::test::Player player (48000.0, 256);
    auto& p = player.processor();
    const int presets = p.getPresetBrowser().getNumFactoryPresets();
    ASSERT_GT (presets, 0);
    // A fixed seed gives the same keys and positions on every run, so a failing block can be
    // reproduced.
    juce::Random random (42);
    int checkedBlocks = 0;

    for (int preset = 0; preset < presets; ++preset)
    {
        p.getPresetBrowser().loadPresetAt (preset);
        const auto& c = configs[preset % (int) std::size (configs)];
        durovar::OfflineRenderer prepare (p, c.rate, c.block, c.channels);
        juce::AudioBuffer<float> buffer (c.channels, c.block);
        juce::MidiBuffer midi;
        midi.ensureSize (8192);
        // About 6000 samples per preset, but never fewer than 12 blocks: a block of 1 gives 6000
        // blocks, 17 gives 352, and 4096 gives 12.
        const int blocks = std::max (12, 6000 / c.block);
        for (int b = 0; b < blocks; ++b)
        {
            midi.clear();
            if (b % 9 == 1)
                midi.addEvent (juce::MidiMessage::noteOn (1, 24 + random.nextInt (40), (juce::uint8) 100), random.nextInt (c.block));
            if (b % 9 == 6)
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            if (b % 4 == 0)
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, random.nextInt (128)), 0);
            buffer.clear();
            // Every block is measured, including the first five, though only later blocks are
            // asserted.
            const int n = allocationsDuring ([&] { p.processBlock (buffer, midi); });
            if (b > 4)
            {
                ASSERT_EQ (n, 0) << p.getCurrentPresetName() << " block " << b << " of " << c.block;
                ++checkedBlocks;
            }
        }
    }
    RecordProperty ("checkedBlocks", checkedBlocks);
}

TEST (AudioThread, NoAllocationUnderMidiFloodsAutomationAndPanic)
{
    // All six effects and all twelve routes at full amount make the heaviest matrix and effect
    // load in this file.
    durovar::test::Player player (48000.0, 256);
    auto& p = player.processor();
    for (const char* id : { "chorus", "upperWidthFx", "dimension", "delayEnabled", "reverb", "sparkleGlowEnabled" })
        p.writeParameter (id, 1.0f);
    for (int route = 1; route <= 12; ++route)
    {
        const juce::String prefix = "matrix" + juce::String (route);
        p.writeParameter (prefix + "Enabled", 1.0f);
        // Sources cycle 1 to 11 over routes 1 to 11, and route 12 wraps back to 1; targets are
        // route * 13 % 157 + 1, so route 1 gets 14 and route 12 gets 157.
        p.writeParameter (prefix + "Source", (float) (1 + (route - 1) % 11));
        p.writeParameter (prefix + "Target", (float) (route * 13 % 157 + 1));
        p.writeParameter (prefix + "Amount", 1.0f);
    }
    durovar::OfflineRenderer prepare (p, 48000.0, 256, 2);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    // A block holds up to 128 note-ons, 400 controller and aftertouch events and 128 note-offs.
    midi.ensureSize (65536);
    juce::Random random (7);
    for (int b = 0; b < 400; ++b)
    {
        midi.clear();
        for (int key = 0; key < 128; ++key) // every key, more than 32 times over the run
            midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) (1 + random.nextInt (127))), random.nextInt (300));
        for (int e = 0; e < 200; ++e)
        {
            // Controllers 1, 64, 120 and 123 are the mod wheel, sustain, all sound off and all
            // notes off in standard MIDI.
            const int cc[] { 1, 64, 120, 123 };
            midi.addEvent (juce::MidiMessage::controllerEvent (1, cc[random.nextInt (4)], random.nextInt (128)), random.nextInt (256));
            midi.addEvent (juce::MidiMessage::aftertouchChange (1, random.nextInt (128), random.nextInt (128)), random.nextInt (256));
        }
        // Every third block releases all 128 keys at the last sample, 255.
        if (b % 3 == 0)
            for (int key = 0; key < 128; ++key)
                midi.addEvent (juce::MidiMessage::noteOff (1, key), 255);
        // Automation arrives between blocks, on the host's side.
        for (int k = 0; k < 6; ++k)
            p.getParameterByIndex (random.nextInt (durovar::kNumParameters))->setValueNotifyingHost (random.nextFloat());
        // Panic is requested at blocks 25, 75, 125 and so on, between blocks.
        if (b % 50 == 25)
            p.requestPanic();
        buffer.clear();
        const int n = allocationsDuring ([&] { p.processBlock (buffer, midi); });
        if (b > 4)
            ASSERT_EQ (n, 0) << "block " << b;
    }
    // Only the last block is left in the buffer to be checked.
    EXPECT_TRUE (durovar::test::allFinite (buffer));
}
