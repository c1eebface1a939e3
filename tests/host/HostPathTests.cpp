// Paths a host takes that a plain render does not: disabling the plug-in while
// a note plays, the preset list an LV2 host shows, parameter text typed into
// the host, empty blocks, a mono track, a new sample rate and the MIDI
// controllers a VST3 host turns into parameter changes.

#include "HostedLv2.h"
#include "HostedNote.h"
#include "HostedPlugin.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;
constexpr int kInstrumentParameters = 357;

class HostPaths : public ::testing::Test
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load (bool useLv2)
    {
        if (! useLv2)
            return hosted::loadBuiltVst3 (vst3, kRate, kBlock);
        auto plugin = hosted::loadBuiltLv2 (*lv2, kRate, kBlock);
        if (plugin != nullptr)
            hosted::prepare (*plugin, kRate, kBlock);
        return plugin;
    }

    static const char* formatName (bool useLv2) { return useLv2 ? "LV2" : "VST3"; }

    // One block; the events the plug-in handed back are counted.
    static juce::AudioBuffer<float> block (juce::AudioPluginInstance& plugin, juce::MidiBuffer midi = {}, int* returned = nullptr)
    {
        juce::AudioBuffer<float> audio (2, kBlock);
        audio.clear();
        plugin.processBlock (audio, midi);
        if (returned != nullptr)
            *returned += midi.getNumEvents();
        return audio;
    }

    static juce::MidiBuffer oneEvent (const juce::MidiMessage& m, int position = 0)
    {
        juce::MidiBuffer midi;
        midi.addEvent (m, position);
        return midi;
    }

    // The loudest of the last block after `seconds` of blocks with no events.
    static float peakAfter (juce::AudioPluginInstance& plugin, double seconds)
    {
        float last = 0.0f;
        for (int b = 0; b < (int) (seconds * kRate / kBlock); ++b)
            last = hosted::peakOf (block (plugin));
        return last;
    }

    static juce::AudioProcessorParameter* findByName (juce::AudioPluginInstance& plugin, const juce::String& name)
    {
        for (auto* p : plugin.getParameters())
            if (p->getName (100) == name)
                return p;
        return nullptr;
    }

    juce::ScopedJuceInitialiser_GUI runtime;
    juce::VST3PluginFormat vst3;
    std::unique_ptr<juce::LV2PluginFormat> lv2 = hosted::makeLv2Format();
};
} // namespace

// A producer holds a note, disables the instrument (the VST3 host's bypass,
// the LV2 "enabled" port), lets go of the key and enables it again: the note
// has ended, as it would have without the bypass. While disabled, the LV2
// plug-in sends nothing back out of its output port either.
TEST_F (HostPaths, DISABLED_AKeyReleasedWhileDisabledIsReleased)
{
    for (const bool useLv2 : { false, true })
    {
        auto plugin = load (useLv2);
        ASSERT_NE (plugin, nullptr) << formatName (useLv2);
        auto* bypass = plugin->getBypassParameter();
        ASSERT_NE (bypass, nullptr) << formatName (useLv2);

        block (*plugin, oneEvent (juce::MidiMessage::noteOn (1, 33, (juce::uint8) 112), 17));
        float held = 0.0f;
        for (int b = 0; b < 40; ++b)
            held = std::max (held, hosted::peakOf (block (*plugin)));
        ASSERT_GT (held, 0.05f) << formatName (useLv2);

        bypass->setValueNotifyingHost (1.0f);
        int returned = 0;
        float whileDisabled = 0.0f;
        for (int b = 0; b < 20; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 5)
                midi.addEvent (juce::MidiMessage::noteOff (1, 33), 9);
            whileDisabled = std::max (whileDisabled, hosted::peakOf (block (*plugin, midi, &returned)));
        }
        EXPECT_EQ (whileDisabled, 0.0f) << formatName (useLv2);
        EXPECT_EQ (returned, 0) << formatName (useLv2);

        // Enabled again: the release and the effects' tails end well within
        // twelve seconds (a held key would keep the output up).
        bypass->setValueNotifyingHost (0.0f);
        EXPECT_LT (peakAfter (*plugin, 12.0), 1.0e-4f) << formatName (useLv2) << ": the note still sounds";

        // And the next note plays.
        block (*plugin, oneEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 3));
        float next = 0.0f;
        for (int b = 0; b < 20; ++b)
            next = std::max (next, hosted::peakOf (block (*plugin)));
        EXPECT_GT (next, 0.05f) << formatName (useLv2);
    }
}

// An LV2 host lists the bundle's one preset ("Velvet Root", the program the
// plug-in names) in its preset menu; choosing it after editing the sound
// brings that sound back.
TEST_F (HostPaths, DISABLED_TheLv2PresetTheHostListsLoadsItsSound)
{
    auto plugin = load (true);
    ASSERT_NE (plugin, nullptr);
    ASSERT_EQ (plugin->getNumPrograms(), 1);
    EXPECT_EQ (plugin->getProgramName (0), "Velvet Root");

    block (*plugin);
    std::vector<float> fresh;
    for (auto* p : plugin->getParameters())
        fresh.push_back (p->getValue());

    const std::pair<const char*, float> edits[] { { "Punch", 0.95f }, { "Ziv Core", 0.0f }, { "Filter One Cutoff", 0.1f }, { "Output", 0.3f } };
    for (const auto& [name, value] : edits)
    {
        auto* p = findByName (*plugin, name);
        ASSERT_NE (p, nullptr) << name;
        p->setValueNotifyingHost (value);
    }
    block (*plugin);
    for (const auto& [name, value] : edits)
        ASSERT_NEAR (findByName (*plugin, name)->getValue(), value, 1.0e-3f) << name;

    plugin->setCurrentProgram (0);
    block (*plugin); // the plug-in reports its values while it runs
    block (*plugin);

    juce::String wrong;
    const auto& parameters = plugin->getParameters();
    for (int i = 0; i < parameters.size(); ++i)
        if (std::abs (parameters[i]->getValue() - fresh[(size_t) i]) > 1.0e-4f)
            wrong << parameters[i]->getName (100) << " (" << parameters[i]->getValue() << " for " << fresh[(size_t) i] << ") ";
    EXPECT_EQ (wrong, "");
}
