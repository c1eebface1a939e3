// What a host reads back from the built VST3 after restoring a state, what a
// host that writes non-numbers into parameters gets, and blocks longer than
// the host announced.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include "HostedNote.h"
#include "HostedPlugin.h"

#include <cmath>

namespace
{
using hosted::peakOf;

constexpr double kRate = 48000.0;
constexpr int kNumInstrumentParameters = 357;

class StateHost : public ::testing::Test
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load (int blockSize = 256) { return hosted::loadBuiltVst3 (format, kRate, blockSize); }

    static void prepare (juce::AudioPluginInstance& plugin, int blockSize) { hosted::prepare (plugin, kRate, blockSize); }

    // On/off switches and choices: what the host lists with a small step count.
    static bool isStepped (const juce::AudioProcessorParameter& p)
    {
        const int steps = p.getNumSteps();
        return p.isBoolean() || (p.isDiscrete() && steps > 1 && steps < 1000);
    }

    static juce::String pluginTextOf (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
        const auto blob = hosted::pluginBlobOf (state);
        return blob.getSize() > 9 ? juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9)
                                  : juce::String();
    }

    // A low note from the first block on, rendered in blocks of the given size.
    static juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin, int total, int blockSize)
    {
        juce::AudioBuffer<float> out (2, total);
        for (int start = 0; start < total; start += blockSize)
        {
            const int n = std::min (blockSize, total - start);
            juce::AudioBuffer<float> block (2, n);
            block.clear();
            juce::MidiBuffer midi;
            if (start == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 110), 3);
            if (start <= 2000 && 2000 < start + n)
                midi.addEvent (juce::MidiMessage::noteOn (1, 43, (juce::uint8) 90), 2000 - start);
            plugin.processBlock (block, midi);
            for (int ch = 0; ch < 2; ++ch)
                out.copyFrom (ch, start, block, ch, 0, n);
        }
        return out;
    }

    juce::ScopedJuceInitialiser_GUI runtime;
    juce::VST3PluginFormat format;
};
} // namespace

TEST_F (StateHost, SwitchesAndChoicesReportTheRestoredValueExactly)
{
    auto source = load();
    ASSERT_NE (source, nullptr);
    const auto& sourceParameters = source->getParameters();
    // A stored state with some switches and choices away from their defaults.
    for (int i = 0; i < kNumInstrumentParameters; i += 3)
        if (isStepped (*sourceParameters[i]))
            sourceParameters[i]->setValueNotifyingHost (i % 2 == 0 ? 1.0f : 0.0f);
    juce::MemoryBlock state;
    source->getStateInformation (state);

    // What the state holds, as a fresh instance reports it after loading it.
    auto reference = load();
    ASSERT_NE (reference, nullptr);
    reference->setStateInformation (state.getData(), (int) state.getSize());

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const auto& parameters = plugin->getParameters();
    int stepped = 0;
    for (int i = 0; i < kNumInstrumentParameters; ++i)
        if (isStepped (*parameters[i]))
        {
            ++stepped;
            // Just below the middle of a step: the same plain value as the step itself.
            const int steps = parameters[i]->getNumSteps();
            const float held = reference->getParameters()[i]->getValue();
            const float nudged = juce::jlimit (0.0f, 1.0f, held + (held < 0.5f ? 0.47f : -0.47f) / (float) (steps - 1));
            parameters[i]->setValueNotifyingHost (nudged);
        }
    EXPECT_GE (stepped, 80); // the switches and the choices

    plugin->setStateInformation (state.getData(), (int) state.getSize());

    juce::String wrong;
    for (int i = 0; i < kNumInstrumentParameters; ++i)
    {
        const float expected = reference->getParameters()[i]->getValue();
        const float actual = parameters[i]->getValue();
        if (actual != expected)
            wrong << parameters[i]->getName (100) << " (" << actual << " for " << expected << ") ";
    }
    EXPECT_EQ (wrong, "");
}

TEST_F (StateHost, NonNumbersFromTheHostAreNeverPlayedOrSaved)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const auto clean = render (*plugin, 8192, 256);
    ASSERT_GT (peakOf (clean), 0.05f);

    // Every parameter gets a value that is not a number (or out of range).
    const float junk[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 1.7f, -0.5f };
    const auto& parameters = plugin->getParameters();
    for (const float value : junk)
    {
        prepare (*plugin, 256);
        for (int i = 0; i < kNumInstrumentParameters; ++i)
            parameters[i]->setValue (std::isnan (value) || i % 2 == 0 ? value : std::numeric_limits<float>::quiet_NaN());

        const auto audio = render (*plugin, 8192, 256);
        EXPECT_TRUE (std::isfinite (peakOf (audio))) << value;

        const auto xml = juce::parseXML (pluginTextOf (*plugin));
        ASSERT_NE (xml, nullptr) << value;
        int values = 0;
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        {
            const auto text = param->getStringAttribute ("value");
            EXPECT_TRUE (text.containsOnly ("0123456789.-e")) << value << " " << param->getStringAttribute ("id") << " " << text;
            ++values;
        }
        EXPECT_EQ (values, kNumInstrumentParameters) << value;
    }

    // Not a number on the output level alone: the instrument keeps playing.
    prepare (*plugin, 256);
    auto reference = load();
    ASSERT_NE (reference, nullptr);
    juce::MemoryBlock state;
    reference->getStateInformation (state);
    plugin->setStateInformation (state.getData(), (int) state.getSize());
    for (auto* p : parameters)
        if (p->getName (100) == "Output")
            p->setValue (std::numeric_limits<float>::quiet_NaN());
    EXPECT_GT (peakOf (render (*plugin, 8192, 256)), 0.05f);
}

TEST_F (StateHost, BlocksLongerThanAnnouncedKeepTheInstrumentInTime)
{
    // Prepared for 64, the host sends some blocks two and sixty-four times as
    // long. The VST3 wrapper's own buffer holds 64 samples a channel whatever
    // the host sends, so the framework hands the host only the first 64 of
    // such a block from the instrument; the instrument must write nothing past
    // them (no crash, however long the block) and stay in time: every sample
    // it does deliver is the one the host would get from blocks of 64.
    auto expected = load (64);
    ASSERT_NE (expected, nullptr);
    constexpr int total = 64 * 200;
    const auto reference = render (*expected, total, 64);
    ASSERT_GT (peakOf (reference), 0.05f);

    auto plugin = load (64);
    ASSERT_NE (plugin, nullptr);
    int position = 0, checked = 0;
    for (int b = 0; position < total; ++b)
    {
        const int size = std::min (total - position, b % 5 == 1 ? 128 : (b == 7 ? 64 * 64 : 64));
        juce::AudioBuffer<float> block (2, size);
        block.clear();
        juce::MidiBuffer midi;
        if (position == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 110), 3);
        if (position <= 2000 && 2000 < position + size)
            midi.addEvent (juce::MidiMessage::noteOn (1, 43, (juce::uint8) 90), 2000 - position);
        plugin->processBlock (block, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < std::min (size, 64); ++i, ++checked)
                ASSERT_EQ (block.getSample (ch, i), reference.getSample (ch, position + i)) << "block " << b << " sample " << i;
        position += size;
    }
    EXPECT_GT (checked, 2 * 64 * 60);
}

TEST_F (StateHost, StandaloneAppStartsOnTheDefaultSoundFromCorruptSettings)
{
    // The app sits next to the VST3 bundle in the build's artefacts.
    const auto app = juce::File (DUROVAR_VST3_BUNDLE).getParentDirectory().getSiblingFile ("Standalone").getChildFile ("Durovar Odi Dovi");
    ASSERT_TRUE (app.existsAsFile()) << app.getFullPathName();

    // Saved settings whose plug-in state is the text that used to exhaust the
    // stack in the framework's XML parser at every launch.
    juce::TemporaryFile home;
    const auto config = home.getFile().getChildFile (".config");
    ASSERT_TRUE (config.createDirectory());
    const auto crafted = "<ZuzaduzIruParameters><a b=x\"" + juce::String::repeatedString ("<c>", 100000);
    juce::MemoryBlock blob;
    {
        juce::MemoryOutputStream out (blob, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) crafted.getNumBytesAsUTF8());
        out << crafted;
        out.writeByte (0);
    }
    juce::XmlElement settings ("PROPERTIES");
    auto* value = settings.createNewChildElement ("VALUE");
    value->setAttribute ("name", "filterState");
    value->setAttribute ("val", blob.toBase64Encoding());
    ASSERT_TRUE (settings.writeTo (config.getChildFile ("Durovar Odi Dovi.settings")));

    // Output to a file: the app writes little, and a pipe read would wait for more.
    const auto log = home.getFile().getChildFile ("output.txt");
    juce::ChildProcess process;
    ASSERT_TRUE (process.start (juce::StringArray { "/bin/sh", "-c", "HOME=\"$1\" exec \"$2\" > \"$3\" 2>&1", "sh",
                                                    home.getFile().getFullPathName(), app.getFullPathName(), log.getFullPathName() },
                                0));
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    while (process.isRunning() && ! log.loadFileAsString().contains ("was not loaded") && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (100);
    juce::Thread::sleep (1500); // past the first blocks and the message loop's first turns
    const auto output = log.loadFileAsString();
    EXPECT_TRUE (process.isRunning()) << output;
    EXPECT_TRUE (output.contains ("the saved state was not loaded")) << output;
    process.kill();
    home.getFile().deleteRecursively();
}
