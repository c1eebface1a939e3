// Host automation of every parameter, choices and switches included, while
// notes play; and every matrix route at full depth from every source. The
// output stays finite and bounded and no key is left held afterwards.

#include "RobustnessSupport.h"

#include "modulation/ModulationTargets.h"

using namespace durovar;
using namespace durovar::test;
using namespace durovar::test::robust;

namespace
{
using Automation = HostLoop;

juce::MidiBuffer notesFor (int blockIndex, juce::Random& random)
{
    juce::MidiBuffer midi;
    const int key = 24 + (blockIndex / 10) % 36;
    if (blockIndex % 10 == 0)
        midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) (1 + random.nextInt (127))), random.nextInt (200));
    if (blockIndex % 10 == 7)
        midi.addEvent (juce::MidiMessage::noteOff (1, key), random.nextInt (200));
    if (blockIndex % 5 == 2)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, random.nextInt (128)), random.nextInt (200));
    if (blockIndex % 7 == 3)
        midi.addEvent (juce::MidiMessage::channelPressureChange (1, random.nextInt (128)), random.nextInt (200));
    return midi;
}
} // namespace

TEST_F (Automation, EveryParameterThroughRandomValuesWhileNotesPlay)
{
    effectsOff = false;
    juce::Random random (0xa0701);
    int steps = 0, blockIndex = 0;

    // Each parameter in host order to its ends and to a random value, one
    // block apart, with the values it leaves behind kept for the next.
    for (int i = 0; i < kNumParameters; ++i)
    {
        auto* parameter = p().getParameterByIndex (i);
        ASSERT_NE (parameter, nullptr);
        for (float v : { 0.0f, 1.0f, random.nextFloat() })
        {
            parameter->setValueNotifyingHost (v);
            ++steps;
            block (notesFor (blockIndex++, random));
            ASSERT_FALSE (HasFailure()) << kParameterTable[(size_t) i].id << " at " << v;
        }
    }

    // Then many at once, every block, with some blocks cut short.
    for (int b = 0; b < 2500; ++b)
    {
        for (int k = 0; k < 8; ++k)
        {
            p().getParameterByIndex (random.nextInt (kNumParameters))->setValueNotifyingHost (random.nextFloat());
            ++steps;
        }
        block (notesFor (blockIndex++, random), 1 + random.nextInt (kBlock));
        ASSERT_FALSE (HasFailure()) << "block " << b;
    }
    RecordProperty ("automationSteps", steps);

    // The chaos left a sound; a clean preset and a clean key prove nothing hangs.
    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::controllerEvent (1, 64, 0), 0);
    off.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    block (off);
    p().getPresetBrowser().loadPresetAt (0);
    expectNoStuckNote ("after automation");
}

TEST_F (Automation, EveryRouteAtFullDepthFromEverySource)
{
    effectsOff = false;
    // Fast, deep sources so that every one moves within a short render.
    for (const char* id : { "lfo1Enabled", "lfo2Enabled", "lfo3Enabled", "rnd1Enabled", "rnd2Enabled", "modEnv1Enabled",
                            "modEnv2Enabled", "modEnv3Enabled", "modEnv4Enabled" })
        p().writeParameter (id, 1.0f);
    for (const char* id : { "lfo1Depth", "lfo2Depth", "lfo3Depth", "rnd1Depth", "rnd2Depth" })
        p().writeParameter (id, 1.0f);
    for (const char* id : { "lfo1Rate", "lfo2Rate", "lfo3Rate" })
        p().writeParameter (id, 13.0f);
    p().writeParameter ("lfo1Sync", 0.0f);
    p().writeParameter ("lfo2Sync", 0.0f);
    p().writeParameter ("lfo2Shape", 3.0f);
    p().writeParameter ("lfo3Shape", 2.0f);
    p().writeParameter ("rnd1Rate", 6.0f);
    p().writeParameter ("rnd2Rate", 4.0f);
    for (int e = 1; e <= 4; ++e)
    {
        p().writeParameter ("modEnv" + juce::String (e) + "Attack", 0.01f * (float) e);
        p().writeParameter ("modEnv" + juce::String (e) + "Decay", 0.05f);
    }
    p().writeParameter ("modulationBypass", 0.0f);
    for (const char* id : { "chorus", "upperWidthFx", "dimension", "delayEnabled", "reverb", "sparkleGlowEnabled" })
        p().writeParameter (id, 1.0f);

    juce::Random random (0x3a7);
    const int targets = kNumModulationTargets - 1;         // 157, without "Off"
    const int groups = (targets + 11) / 12;                 // 14 groups of 12 routes
    int configurations = 0, blockIndex = 0;
    for (int source = 1; source < kNumModulationSources; ++source)
    {
        for (int group = 0; group < groups; ++group)
        {
            for (int route = 1; route <= 12; ++route)
            {
                const juce::String prefix = "matrix" + juce::String (route);
                p().writeParameter (prefix + "Enabled", 1.0f);
                p().writeParameter (prefix + "Source", (float) source);
                p().writeParameter (prefix + "Target", (float) (1 + (group * 12 + route - 1) % targets));
                p().writeParameter (prefix + "Amount", (group + route) % 2 == 0 ? 1.0f : -1.0f);
            }
            ++configurations;
            for (int b = 0; b < 40; ++b)
            {
                block (notesFor (blockIndex++, random));
                ASSERT_FALSE (HasFailure()) << kModulationSources[(size_t) source] << " group " << group;
            }
        }
        juce::MidiBuffer off;
        off.addEvent (juce::MidiMessage::allNotesOff (1), 0);
        block (off);
        EXPECT_FALSE (voice().gate) << kModulationSources[(size_t) source];
    }
    RecordProperty ("matrixConfigurations", configurations);

    // Every source on its own route at once, then released.
    for (int route = 1; route <= 12; ++route)
    {
        const juce::String prefix = "matrix" + juce::String (route);
        p().writeParameter (prefix + "Source", (float) (1 + (route - 1) % 11));
        p().writeParameter (prefix + "Target", (float) (1 + random.nextInt (targets)));
    }
    for (int b = 0; b < 200; ++b)
        block (notesFor (blockIndex++, random));
    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    block (off);
    p().getPresetBrowser().loadPresetAt (0); // its own envelope times, so the voice must end
    expectNoStuckNote ("after the matrix");
}
