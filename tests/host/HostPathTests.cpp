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
#include <map>
#include <thread>

namespace
{
using hosted::findByName;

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

    // Sets parameters by their names, normalised, as a host's automation does.
    static void setAll (juce::AudioPluginInstance& plugin, std::initializer_list<std::pair<const char*, float>> values)
    {
        for (const auto& [name, value] : values)
        {
            auto* p = findByName (plugin, name);
            ASSERT_NE (p, nullptr) << name;
            p->setValueNotifyingHost (value);
        }
    }

    // The largest difference between two renders over the samples [from, to).
    static float difference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from = 0, int to = -1)
    {
        if (to < 0)
            to = std::min (a.getNumSamples(), b.getNumSamples());
        float d = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = from; i < to; ++i)
                d = std::max (d, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
        return d;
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
TEST_F (HostPaths, AKeyReleasedWhileDisabledIsReleased)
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
TEST_F (HostPaths, TheLv2PresetTheHostListsLoadsItsSound)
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


// What a host makes of MIDI controllers: a VST3 host turns them into changes
// of the framework's controller parameters, which the instrument must get back
// as the same controllers at the same values; an LV2 host passes them as
// MIDI. All-notes-off and all-sound-off end a held note; the mod wheel and
// channel pressure move a route, by the same amount in both formats.
TEST_F (HostPaths, ControllersReachTheInstrumentInBothFormats)
{
    // A held note; after 40 blocks one controller. (-1: none.)
    const auto play = [this] (bool useLv2, const juce::MidiMessage* controller, const char* source)
    {
        auto plugin = load (useLv2);
        EXPECT_NE (plugin, nullptr);
        juce::AudioBuffer<float> out (2, 120 * kBlock);
        if (plugin == nullptr)
            return out;
        if (source != nullptr)
        {
            auto* sourceChoice = findByName (*plugin, "Matrix 1 Source");
            setAll (*plugin, { { "Matrix 1 Enabled", 1.0f }, { "Matrix 1 Target", 20.0f / 157.0f }, { "Matrix 1 Amount", 1.0f } });
            sourceChoice->setValueNotifyingHost (sourceChoice->getValueForText (source));
            EXPECT_EQ (sourceChoice->getCurrentValueAsText(), source);
        }
        for (int b = 0; b < 120; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 1)
                midi.addEvent (juce::MidiMessage::noteOn (1, 33, (juce::uint8) 112), 17);
            if (b == 40 && controller != nullptr)
                midi.addEvent (*controller, 0);
            const auto one = block (*plugin, midi);
            for (int ch = 0; ch < 2; ++ch)
                out.copyFrom (ch, b * kBlock, one, ch, 0, kBlock);
        }
        return out;
    };
    const int from = 40 * kBlock, to = 120 * kBlock;

    for (const bool useLv2 : { false, true })
    {
        const auto held = play (useLv2, nullptr, nullptr);
        ASSERT_GT (hosted::peakOf (held), 0.05f) << formatName (useLv2);
        for (const int cc : { 120, 123 })
        {
            const auto message = juce::MidiMessage::controllerEvent (1, cc, 0);
            const auto released = play (useLv2, &message, nullptr);
            juce::AudioBuffer<float> end (2, kBlock);
            for (int ch = 0; ch < 2; ++ch)
                end.copyFrom (ch, 0, released, ch, to - kBlock, kBlock);
            EXPECT_EQ (difference (held, released, 0, from), 0.0f) << formatName (useLv2) << " CC " << cc;
            EXPECT_LT (hosted::peakOf (end), 0.01f * hosted::peakOf (held)) << formatName (useLv2) << " CC " << cc << " left the note on";
        }
    }

    for (const auto& [source, message] : { std::pair<const char*, juce::MidiMessage> { "Mod Wheel", juce::MidiMessage::controllerEvent (1, 1, 127) },
                                           { "Aftertouch", juce::MidiMessage::channelPressureChange (1, 100) } })
    {
        const auto steadyVst3 = play (false, nullptr, source);
        const auto movedVst3 = play (false, &message, source);
        const auto movedLv2 = play (true, &message, source);
        EXPECT_EQ (difference (steadyVst3, movedVst3, 0, from), 0.0f) << source;
        EXPECT_GT (difference (steadyVst3, movedVst3, from, to), 1.0e-3f * hosted::peakOf (steadyVst3)) << source << " did not reach the VST3";
        EXPECT_EQ (difference (movedVst3, movedLv2), 0.0f) << source << ": the formats differ";
    }
}

// A note starts at the sample the host put it on, with no latency the
// plug-in does not report; the tempo comes from the host's play head.
TEST_F (HostPaths, NotesStartOnTheirSampleAndTheTempoIsTheHosts)
{
    struct FixedTempo final : juce::AudioPlayHead
    {
        double bpm = 120.0;
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (bpm);
            info.setIsPlaying (true);
            return info;
        }
    };

    std::map<std::pair<bool, int>, juce::AudioBuffer<float>> renders;
    for (const bool useLv2 : { false, true })
    {
        for (const int at : { 0, 17, 255 })
        {
            auto plugin = load (useLv2);
            ASSERT_NE (plugin, nullptr);
            EXPECT_EQ (plugin->getLatencySamples(), 0) << formatName (useLv2);
            block (*plugin);
            const auto audio = block (*plugin, oneEvent (juce::MidiMessage::noteOn (1, 33, (juce::uint8) 127), at));
            int first = -1;
            for (int i = 0; i < kBlock && first < 0; ++i)
                if (audio.getSample (0, i) != 0.0f || audio.getSample (1, i) != 0.0f)
                    first = i;
            EXPECT_EQ (first, at) << formatName (useLv2);
        }

        // A tempo-synced LFO (1/16) routed to a sound parameter.
        for (const int bpm : { 60, 200 })
        {
            auto plugin = load (useLv2);
            ASSERT_NE (plugin, nullptr);
            FixedTempo head;
            head.bpm = bpm;
            plugin->setPlayHead (&head);
            setAll (*plugin, { { "LFO 1 Enabled", 1.0f }, { "LFO1 Sync", 10.0f / 11.0f }, { "LFO1 Depth", 1.0f }, { "Matrix 1 Enabled", 1.0f },
                               { "Matrix 1 Source", 1.0f / 11.0f }, { "Matrix 1 Target", 20.0f / 157.0f }, { "Matrix 1 Amount", 1.0f } });
            renders[{ useLv2, bpm }] = hosted::renderNote (*plugin, kRate, kBlock);
            plugin->setPlayHead (nullptr);
        }
    }
    const auto& reference = renders[{ false, 60 }];
    EXPECT_GT (hosted::peakOf (reference), 0.05f);
    EXPECT_GT (difference (reference, renders[{ false, 200 }]), 1.0e-3f * hosted::peakOf (reference));
    EXPECT_EQ (difference (reference, renders[{ true, 60 }]), 0.0f);
    EXPECT_EQ (difference (renders[{ false, 200 }], renders[{ true, 200 }]), 0.0f);
}

// Blocks of no samples (an LV2 host may run the plug-in for zero frames, with
// events), a mono track in a VST3 host, and a host that moves to another
// sample rate and prepares again.
TEST_F (HostPaths, EmptyBlocksMonoTracksAndNewRates)
{
    for (const bool useLv2 : { false, true })
    {
        // A note sent in an empty block sounds as if sent at the start of the
        // next; empty blocks change nothing else.
        auto plain = load (useLv2);
        auto withEmpty = load (useLv2);
        ASSERT_NE (plain, nullptr);
        ASSERT_NE (withEmpty, nullptr);
        float d = 0.0f, peak = 0.0f;
        for (int b = 0; b < 200; ++b)
        {
            juce::AudioBuffer<float> empty (2, 0);
            juce::MidiBuffer emptyMidi;
            if (b == 2)
                emptyMidi.addEvent (juce::MidiMessage::noteOn (1, 33, (juce::uint8) 100), 0);
            if (b % 3 == 0 || b == 2)
                withEmpty->processBlock (empty, emptyMidi);
            const auto x = block (*plain, b == 2 ? oneEvent (juce::MidiMessage::noteOn (1, 33, (juce::uint8) 100), 0) : juce::MidiBuffer());
            const auto y = block (*withEmpty);
            peak = std::max (peak, hosted::peakOf (x));
            d = std::max (d, difference (x, y));
        }
        EXPECT_GT (peak, 0.05f) << formatName (useLv2);
        EXPECT_EQ (d, 0.0f) << formatName (useLv2);

        // Prepared at 44.1 kHz and played, then at 96 kHz: the same as an
        // instance that only ever ran at 96 kHz.
        auto moved = load (useLv2);
        auto fresh = load (useLv2);
        hosted::renderNote (*moved, 44100.0, kBlock);
        const auto a = hosted::renderNote (*moved, 96000.0, kBlock);
        const auto b = hosted::renderNote (*fresh, 96000.0, kBlock);
        EXPECT_GT (hosted::peakOf (a), 0.05f) << formatName (useLv2);
        EXPECT_EQ (difference (a, b), 0.0f) << formatName (useLv2);
    }

    auto plugin = load (false);
    ASSERT_NE (plugin, nullptr);
    plugin->releaseResources();
    auto layout = plugin->getBusesLayout();
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (plugin->setBusesLayout (layout));
    plugin->prepareToPlay (kRate, kBlock);
    ASSERT_EQ (plugin->getTotalNumOutputChannels(), 1);
    float peak = 0.0f;
    for (int b = 0; b < 200; ++b)
    {
        juce::AudioBuffer<float> audio (1, kBlock);
        audio.clear();
        auto midi = b == 2 ? oneEvent (juce::MidiMessage::noteOn (1, 33, (juce::uint8) 100), 5) : juce::MidiBuffer();
        plugin->processBlock (audio, midi);
        peak = std::max (peak, hosted::peakOf (audio));
    }
    EXPECT_GT (peak, 0.05f);
    EXPECT_LT (peak, 2.0f);
}

// Every parameter's text as the host shows it, typed back into the host,
// gives the same text (the VST3 controller's string conversions; the LV2
// host's scale points and ranges).
TEST_F (HostPaths, ParameterTextTypedIntoTheHostComesBackTheSame)
{
    for (const bool useLv2 : { false, true })
    {
        auto plugin = load (useLv2);
        ASSERT_NE (plugin, nullptr);
        juce::String wrong;
        int checked = 0;
        for (auto* p : plugin->getParameters())
        {
            if (p == plugin->getBypassParameter() || p->getName (100).startsWith ("MIDI CC"))
                continue;
            ++checked;
            for (const float v : { 0.0f, 0.13f, 0.5f, 0.77f, 1.0f })
            {
                const auto text = p->getText (v, 100);
                const float back = p->getValueForText (text);
                const auto again = p->getText (back, 100);
                if (text.isEmpty() || again != text || ! (back >= 0.0f && back <= 1.0f))
                    wrong << p->getName (100) << " [" << v << ": '" << text << "' -> " << back << " -> '" << again << "'] ";
            }
        }
        EXPECT_EQ (checked, kInstrumentParameters) << formatName (useLv2);
        EXPECT_EQ (wrong, "") << formatName (useLv2);
    }
}

// The instrument's own state is the same in both formats: the LV2 host keeps
// it as text inside its saved preset, the VST3 host inside its component
// state. Moved from one to the other, it restores the same sound.
TEST_F (HostPaths, StateMovesBetweenTheFormats)
{
    const auto tag = juce::String (DUROVAR_LV2_URI) + ":StateString> \"";
    const auto encodedIn = [&] (const juce::MemoryBlock& lv2State)
    { return lv2State.toString().fromFirstOccurrenceOf (tag, false, false).upToFirstOccurrenceOf ("\"", false, false); };
    const auto blobOfLv2 = [&] (const juce::MemoryBlock& lv2State)
    {
        juce::MemoryBlock blob;
        blob.fromBase64Encoding (encodedIn (lv2State));
        return blob;
    };

    for (const bool fromLv2 : { true, false })
    {
        auto source = load (fromLv2);
        auto target = load (! fromLv2);
        ASSERT_NE (source, nullptr);
        ASSERT_NE (target, nullptr);
        juce::Random random (fromLv2 ? 5 : 7);
        for (auto* p : source->getParameters())
            if (p != source->getBypassParameter() && ! p->getName (100).startsWith ("MIDI CC"))
                p->setValueNotifyingHost (random.nextFloat());
        setAll (*source, { { "Output", 0.8f } });
        block (*source);

        juce::MemoryBlock saved, targetState;
        source->getStateInformation (saved);
        block (*target);
        target->getStateInformation (targetState);
        const auto blob = fromLv2 ? blobOfLv2 (saved) : hosted::pluginBlobOf (saved);
        ASSERT_GT (blob.getSize(), 1000u) << (fromLv2 ? "from LV2" : "from VST3");
        juce::MemoryBlock moved;
        if (fromLv2)
            moved = hosted::hostStateWith (targetState, blob.getData(), blob.getSize());
        else
        {
            const auto text = targetState.toString().replace (encodedIn (targetState), blob.toBase64Encoding());
            moved = juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
        }
        target->setStateInformation (moved.getData(), (int) moved.getSize());
        block (*target);

        juce::MemoryBlock again;
        target->getStateInformation (again);
        EXPECT_EQ (fromLv2 ? hosted::pluginBlobOf (again) : blobOfLv2 (again), blob) << (fromLv2 ? "from LV2" : "from VST3");
        const auto expected = hosted::renderNote (*source, kRate, kBlock);
        EXPECT_GT (hosted::peakOf (expected), 0.001f);
        EXPECT_EQ (difference (expected, hosted::renderNote (*target, kRate, kBlock)), 0.0f) << (fromLv2 ? "from LV2" : "from VST3");
    }
}

// A host that runs its tracks on several threads: instances playing at once
// sound exactly as one playing alone.
TEST_F (HostPaths, InstancesOnSeparateThreadsStayIndependent)
{
    constexpr int instances = 3, blocks = 600;
    for (const bool useLv2 : { false, true })
    {
        const auto play = [] (juce::AudioPluginInstance& plugin, int key)
        {
            juce::AudioBuffer<float> out (2, blocks * kBlock), one (2, kBlock);
            for (int b = 0; b < blocks; ++b)
            {
                juce::MidiBuffer midi;
                if (b % 100 == 2)
                    midi.addEvent (juce::MidiMessage::noteOn (1, key + b / 100, (juce::uint8) 112), 17);
                if (b % 100 == 70)
                    midi.addEvent (juce::MidiMessage::noteOff (1, key + b / 100), 5);
                one.clear();
                plugin.processBlock (one, midi);
                for (int ch = 0; ch < 2; ++ch)
                    out.copyFrom (ch, b * kBlock, one, ch, 0, kBlock);
            }
            return out;
        };

        std::vector<std::unique_ptr<juce::AudioPluginInstance>> plugins;
        std::vector<juce::AudioBuffer<float>> alone, together (instances);
        for (int i = 0; i < instances; ++i)
        {
            auto solo = load (useLv2);
            ASSERT_NE (solo, nullptr);
            alone.push_back (play (*solo, 28 + 7 * i));
            plugins.push_back (load (useLv2)); // prepared here: the hosts prepare on the message thread
            ASSERT_NE (plugins.back(), nullptr);
        }
        std::vector<std::thread> threads;
        for (int i = 0; i < instances; ++i)
            threads.emplace_back ([&, i] { together[(size_t) i] = play (*plugins[(size_t) i], 28 + 7 * i); });
        for (auto& t : threads)
            t.join();
        for (int i = 0; i < instances; ++i)
        {
            EXPECT_GT (hosted::peakOf (alone[(size_t) i]), 0.05f) << formatName (useLv2) << " " << i;
            EXPECT_EQ (difference (alone[(size_t) i], together[(size_t) i]), 0.0f) << formatName (useLv2) << " " << i;
        }
    }
}

// A host stops calling an instrument the reported tail (100 s) after its last
// note: the longest tails the effects can make (delay at full feedback and
// time, reverb at full size, each type) have ended by then.
TEST_F (HostPaths, TheLongestTailEndsWithinTheReportedTail)
{
    auto probe = load (false);
    ASSERT_NE (probe, nullptr);
    const double reported = probe->getTailLengthSeconds();
    EXPECT_EQ (reported, 100.0);

    for (const float type : { 0.0f, 0.6f, 1.0f })
    {
        auto plugin = load (false);
        ASSERT_NE (plugin, nullptr);
        setAll (*plugin, { { "Delay Enabled", 1.0f }, { "Delay Feedback", 1.0f }, { "Delay Mix", 1.0f }, { "Delay Time", 1.0f },
                           { "Delay Type", type }, { "Reverb", 1.0f }, { "Reverb Size", 1.0f }, { "Reverb Mix", 1.0f },
                           { "Reverb Damp", 0.0f }, { "Reverb Type", type }, { "Reverb Amount", 1.0f }, { "Output", 1.0f } });
        block (*plugin, oneEvent (juce::MidiMessage::noteOn (1, 33, (juce::uint8) 127), 0));
        for (int b = 0; b < 40; ++b)
            block (*plugin);
        block (*plugin, oneEvent (juce::MidiMessage::noteOff (1, 33), 0));

        EXPECT_GT (peakAfter (*plugin, 2.0), 1.0e-4f) << type; // a long tail indeed
        peakAfter (*plugin, reported - 4.0);
        EXPECT_LT (peakAfter (*plugin, 1.0), 1.0e-5f) << type;
    }
}

// A host opening a project restores each plug-in's state before it starts it
// (before the VST3 is activated, the LV2 instance activated): the sound and
// the values the host shows are the saved ones.
TEST_F (HostPaths, AProjectRestoresBeforeTheHostStartsTheInstrument)
{
    for (const bool useLv2 : { false, true })
    {
        auto first = load (useLv2);
        ASSERT_NE (first, nullptr);
        juce::Random random (11);
        for (auto* p : first->getParameters())
            if (p != first->getBypassParameter() && ! p->getName (100).startsWith ("MIDI CC"))
                p->setValueNotifyingHost (random.nextFloat());
        setAll (*first, { { "Output", 0.8f } });
        block (*first);
        juce::MemoryBlock saved;
        first->getStateInformation (saved);

        std::unique_ptr<juce::AudioPluginInstance> second;
        if (useLv2)
            second = hosted::loadBuiltLv2 (*lv2, kRate, kBlock);
        else
        {
            juce::OwnedArray<juce::PluginDescription> found;
            vst3.findAllTypesForFile (found, juce::File (DUROVAR_VST3_BUNDLE).getFullPathName());
            juce::String error;
            if (found.size() == 1)
                second = vst3.createInstanceFromDescription (*found[0], kRate, kBlock, error);
        }
        ASSERT_NE (second, nullptr) << formatName (useLv2);
        second->setStateInformation (saved.getData(), (int) saved.getSize());
        hosted::prepare (*second, kRate, kBlock);
        block (*second); // the LV2 plug-in reports its values while it runs

        // Compared by their text: a host keeps the value it sent, unsnapped.
        juce::String wrong;
        int differentFromFresh = 0;
        auto fresh = load (useLv2);
        ASSERT_NE (fresh, nullptr);
        block (*fresh);
        for (int i = 0; i < first->getParameters().size(); ++i)
        {
            const auto expected = first->getParameters()[i]->getCurrentValueAsText();
            const auto actual = second->getParameters()[i]->getCurrentValueAsText();
            if (expected != actual)
                wrong << first->getParameters()[i]->getName (100) << " (" << actual << " for " << expected << ") ";
            differentFromFresh += fresh->getParameters()[i]->getCurrentValueAsText() != expected ? 1 : 0;
        }
        EXPECT_GT (differentFromFresh, 300) << formatName (useLv2);
        EXPECT_EQ (wrong, "") << formatName (useLv2);
        const auto expected = hosted::renderNote (*first, kRate, kBlock);
        EXPECT_GT (hosted::peakOf (expected), 0.001f) << formatName (useLv2);
        EXPECT_EQ (difference (expected, hosted::renderNote (*second, kRate, kBlock)), 0.0f) << formatName (useLv2);
    }
}

// The LV2 host opens the plug-in's window (the UI reaches the instance
// directly), plays while it is open, resizes and closes it, twice: nothing
// moves. (The window manager's atoms the bare test display lacks are made
// once for the whole binary by the editor host tests.)
TEST_F (HostPaths, TheLv2WindowOpensAndClosesWithoutMovingAValue)
{
    auto plugin = load (true);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());
    const auto runMessages = [] (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); };
    block (*plugin);
    setAll (*plugin, { { "Output", 0.25f }, { "Punch", 0.91f }, { "Ziv Core", 1.0f } });
    block (*plugin);
    runMessages (100);
    std::vector<float> before;
    for (auto* p : plugin->getParameters())
        before.push_back (p->getValue());

    for (int round = 0; round < 2; ++round)
    {
        auto* editor = plugin->createEditorIfNeeded();
        ASSERT_NE (editor, nullptr);
        EXPECT_GT (editor->getWidth(), 100);
        EXPECT_GT (editor->getHeight(), 100);
        juce::DocumentWindow window ("Durovar Odi Dovi", juce::Colours::black, juce::DocumentWindow::closeButton);
        window.setUsingNativeTitleBar (true);
        window.setContentOwned (editor, true);
        window.setVisible (true);
        for (const auto& [w, h] : { std::pair<int, int> { 885, 540 }, { 1180, 720 } })
        {
            editor->setSize (w, h);
            for (int i = 0; i < 8; ++i)
            {
                block (*plugin, i == 0 ? oneEvent (juce::MidiMessage::noteOn (1, 33, (juce::uint8) 100), 3) : juce::MidiBuffer());
                runMessages (40);
            }
        }
        window.setVisible (false);
        runMessages (300);
        window.clearContentComponent();
        runMessages (200);
    }
    block (*plugin);

    juce::String moved;
    for (int i = 0; i < plugin->getParameters().size(); ++i)
        if (plugin->getParameters()[i]->getValue() != before[(size_t) i])
            moved << plugin->getParameters()[i]->getName (100) << " (" << before[(size_t) i] << " to "
                  << plugin->getParameters()[i]->getValue() << ") ";
    EXPECT_EQ (moved, "");
}
