// What a real host does to the built VST3 over a long session: automation of
// every parameter while notes play, damaged project states, and save and
// restore of arbitrary sounds. (The editor against the audio thread is
// exercised in process by the integration suite: the hosted plug-in window
// needs a window manager that the headless test display does not have.)

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include "HostedPlugin.h"

#include <cmath>

namespace
{
using hosted::hostStateWith;
using hosted::pluginBlobOf;

constexpr double kRate = 48000.0;
constexpr int kBlock = 256;
constexpr int kNumInstrumentParameters = 357;
// The tone stage clamps the dry signal to 1.6 and the effects' limiter the
// wet one to 1.2, but the bass-mono stage after the limiter adds the dry low
// band back under the limited high band: arbitrary sounds reach about 1.65.
// Nothing may come near the output guard's 8.
constexpr float kOutputBound = 2.0f;

float peakOf (const juce::AudioBuffer<float>& b, int start = 0)
{
    float peak = 0.0f;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        peak = std::max (peak, b.getMagnitude (ch, start, b.getNumSamples() - start));
    return peak;
}

bool allFinite (const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (ch, i)))
                return false;
    return true;
}

class RobustHost : public ::testing::Test
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load() { return hosted::loadBuiltVst3 (format, kRate, kBlock); }

    static void prepare (juce::AudioPluginInstance& plugin) { hosted::prepare (plugin, kRate, kBlock); }

    // The parameter values as the instrument reads them. A switch or a choice
    // keeps whatever normalised value the host last sent (0.3 is "off"), and a
    // restore that does not change its meaning leaves that value alone, so
    // those compare by their step.
    static std::vector<float> valuesOf (juce::AudioPluginInstance& plugin)
    {
        std::vector<float> values;
        for (int i = 0; i < kNumInstrumentParameters; ++i)
        {
            auto* parameter = plugin.getParameters()[i];
            float v = parameter->getValue();
            const int steps = parameter->getNumSteps();
            if (steps > 1 && steps < 1000)
                v = std::round (v * (float) (steps - 1)) / (float) (steps - 1);
            values.push_back (v);
        }
        return values;
    }

    static juce::String differenceNames (juce::AudioPluginInstance& plugin, const std::vector<float>& a, const std::vector<float>& b)
    {
        juce::String names;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i])
                names << plugin.getParameters()[(int) i]->getName (100) << " (" << a[i] << " / " << b[i] << ") ";
        return names;
    }

    static int differences (const std::vector<float>& a, const std::vector<float>& b)
    {
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i)
            n += a[i] != b[i] ? 1 : 0;
        return n;
    }

    static void randomise (juce::AudioPluginInstance& plugin, juce::Random& random)
    {
        for (int i = 0; i < kNumInstrumentParameters; ++i)
            plugin.getParameters()[i]->setValueNotifyingHost (random.nextFloat());
        // Keep it audible: full output level, modulation not bypassed.
        for (auto* p : plugin.getParameters())
            if (p->getName (100) == "Output")
                p->setValueNotifyingHost (0.8f);
    }

    // One block through the host; every block must be finite and bounded.
    juce::AudioBuffer<float> block (juce::AudioPluginInstance& plugin, juce::MidiBuffer midi = {}, int size = kBlock)
    {
        juce::AudioBuffer<float> audio (2, size);
        audio.clear();
        plugin.processBlock (audio, midi);
        EXPECT_TRUE (allFinite (audio));
        EXPECT_LE (peakOf (audio), kOutputBound);
        return audio;
    }

    static void setState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state)
    {
        plugin.setStateInformation (state.getData(), (int) state.getSize());
    }

    juce::ScopedJuceInitialiser_GUI runtime;
    juce::VST3PluginFormat format;
};

juce::MidiBuffer notesFor (int blockIndex)
{
    juce::MidiBuffer midi;
    const int key = 24 + (blockIndex / 12) % 36;
    if (blockIndex % 12 == 0)
        midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) (40 + blockIndex % 80)), blockIndex % kBlock);
    if (blockIndex % 12 == 9)
        midi.addEvent (juce::MidiMessage::noteOff (1, key), (blockIndex * 7) % kBlock);
    if (blockIndex % 6 == 3)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, blockIndex % 128), 0);
    return midi;
}
} // namespace

TEST_F (RobustHost, AutomationOfEveryParameterWhileNotesPlay)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    juce::MemoryBlock initial;
    plugin->getStateInformation (initial);

    const auto& parameters = plugin->getParameters();
    ASSERT_GE (parameters.size(), kNumInstrumentParameters);
    juce::Random random (0x4057);
    int steps = 0, blockIndex = 0;

    for (int i = 0; i < kNumInstrumentParameters; ++i)
        for (float v : { 0.0f, 1.0f, random.nextFloat() })
        {
            parameters[i]->setValueNotifyingHost (v);
            ++steps;
            block (*plugin, notesFor (blockIndex++));
            ASSERT_FALSE (HasFailure()) << parameters[i]->getName (100) << " at " << v;
        }

    for (int b = 0; b < 1500; ++b)
    {
        for (int k = 0; k < 8; ++k, ++steps)
            parameters[random.nextInt (kNumInstrumentParameters)]->setValueNotifyingHost (random.nextFloat());
        block (*plugin, notesFor (blockIndex++), 1 + random.nextInt (kBlock));
        ASSERT_FALSE (HasFailure()) << "block " << b;
    }
    RecordProperty ("automationSteps", steps);

    // The starting sound back, every key released: the voice ends and the
    // effects ring out (a held key would keep the output up).
    setState (*plugin, initial);
    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::controllerEvent (1, 64, 0), 0);
    off.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    block (*plugin, off);
    float lastPeak = 1.0f;
    for (int b = 0; b < (int) (12.0 * kRate / kBlock); ++b)
        lastPeak = peakOf (block (*plugin));
    EXPECT_LT (lastPeak, 1.0e-4f);
}

TEST_F (RobustHost, StateTruncatedAtEveryLengthRestoresWholeOrNotAtAll)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    // Both pictures are taken after a restore, so that they show the values
    // as the plug-in keeps them (a host caches what it sent, unsnapped).
    juce::MemoryBlock before;
    plugin->getStateInformation (before);
    setState (*plugin, before);
    const auto valuesBefore = valuesOf (*plugin);

    juce::Random random (0x7a7e);
    randomise (*plugin, random);
    juce::MemoryBlock other;
    plugin->getStateInformation (other);
    setState (*plugin, other);
    const auto valuesOther = valuesOf (*plugin);
    ASSERT_GT (differences (valuesBefore, valuesOther), 300);
    setState (*plugin, before);
    ASSERT_EQ (differenceNames (*plugin, valuesOf (*plugin), valuesBefore), "");

    const auto blob = pluginBlobOf (other);
    ASSERT_GT (blob.getSize(), 1000u);
    ASSERT_EQ (juce::String (static_cast<const char*> (blob.getData()), 4), "VC2!");

    int whole = 0, untouched = 0;
    juce::String wholeLengths;
    for (size_t length = 0; length < blob.getSize(); ++length)
    {
        setState (*plugin, hostStateWith (before, blob.getData(), length));
        const auto values = valuesOf (*plugin);
        if (values == valuesBefore)
        {
            ++untouched;
            continue;
        }
        ASSERT_EQ (differences (values, valuesOther), 0) << "half applied at length " << length << " of " << blob.getSize()
                                                         << ": " << differenceNames (*plugin, values, valuesBefore);
        ++whole;
        wholeLengths << (int) length << " ";
        setState (*plugin, before);
    }
    EXPECT_EQ (untouched + whole, (int) blob.getSize());
    EXPECT_EQ (whole, 1) << wholeLengths; // only the blob without its final zero byte is complete
    RecordProperty ("truncatedStates", (int) blob.getSize());
    block (*plugin, notesFor (0));
}

TEST_F (RobustHost, DamagedStatesNeverPoisonTheInstrument)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    juce::Random random (0xf11b);
    randomise (*plugin, random);
    juce::MemoryBlock good;
    plugin->getStateInformation (good);
    setState (*plugin, good);
    const auto valuesGood = valuesOf (*plugin);
    const auto blob = pluginBlobOf (good);
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9);
    const int firstParam = text.indexOf ("<PARAM") + 8;

    const auto expectLegalAndPlayable = [&] (const juce::String& what)
    {
        for (int i = 0; i < kNumInstrumentParameters; ++i)
        {
            const float v = plugin->getParameters()[i]->getValue();
            ASSERT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f) << what << ": " << plugin->getParameters()[i]->getName (100);
        }
    };

    // One flipped bit in every fifth byte: rejected, or applied whole with at
    // most the damaged value different (a flip in the root attributes may
    // also ask for the migration of older targets).
    int flips = 0;
    for (size_t at = 0; at < blob.getSize(); at += 5, ++flips)
    {
        juce::MemoryBlock damaged (blob);
        static_cast<juce::uint8*> (damaged.getData())[at] ^= (juce::uint8) (1u << random.nextInt (8));
        setState (*plugin, hostStateWith (good, damaged.getData(), damaged.getSize()));
        expectLegalAndPlayable ("flip at " + juce::String ((int) at));
        if ((int) at >= firstParam)
            ASSERT_LE (differences (valuesOf (*plugin), valuesGood), 1)
                << "flip at " << at << ": " << differenceNames (*plugin, valuesOf (*plugin), valuesGood);
        setState (*plugin, good);
    }

    // Whole documents written by hand: junk values, unknown and repeated IDs.
    const auto withXml = [&] (const juce::String& xml)
    {
        juce::MemoryBlock b;
        juce::MemoryOutputStream out (b, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) xml.getNumBytesAsUTF8());
        out << xml;
        out.writeByte (0);
        out.flush();
        return hostStateWith (good, b.getData(), b.getSize());
    };
    const char* const junk[] { "nan", "inf", "-inf", "1e39", "-1e39", "1e30", "-1e30", "abc", "", "0x10", "1e-45", "99999999999999999999999" };
    juce::StringArray ids;
    for (int i = 0; i < kNumInstrumentParameters; ++i)
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (plugin->getParameters()[i]))
            ids.add (hosted->getParameterID());
    auto document = juce::parseXML (text);
    ASSERT_NE (document, nullptr);
    int documents = 0;
    for (const char* value : junk)
    {
        auto copy = std::make_unique<juce::XmlElement> (*document);
        for (auto* param : copy->getChildWithTagNameIterator ("PARAM"))
            param->setAttribute ("value", value);
        copy->createNewChildElement ("PARAM")->setAttribute ("id", "noSuchParameter");
        copy->getChildByName ("PARAM")->setAttribute ("id", "alsoUnknown");
        copy->setAttribute ("matrixTargetSchemaVersion", value);
        copy->setAttribute ("currentPresetIsFactory", value);
        setState (*plugin, withXml (copy->toString (juce::XmlElement::TextFormat().singleLine())));
        expectLegalAndPlayable (juce::String ("every value ") + value);
        ++documents;
        for (int b = 0; b < 20; ++b)
            block (*plugin, notesFor (b));
        setState (*plugin, good);
    }

    // Repeated PARAM children with conflicting values, and a huge document.
    {
        auto copy = std::make_unique<juce::XmlElement> (*document);
        for (int i = 0; i < 20000; ++i)
        {
            auto* extra = copy->createNewChildElement ("PARAM");
            extra->setAttribute ("id", text.fromFirstOccurrenceOf ("<PARAM id=\"", false, false).upToFirstOccurrenceOf ("\"", false, false));
            extra->setAttribute ("value", juce::String (random.nextFloat() * 1.0e6f - 5.0e5f));
        }
        setState (*plugin, withXml (copy->toString (juce::XmlElement::TextFormat().singleLine())));
        expectLegalAndPlayable ("repeated ids");
        ++documents;
    }
    RecordProperty ("bitFlips", flips);
    RecordProperty ("handWrittenDocuments", documents);
    for (int b = 0; b < 50; ++b)
        block (*plugin, notesFor (b));
}

TEST_F (RobustHost, SaveAndRestoreReproduceTheRenderForArbitrarySounds)
{
    const auto render = [this] (juce::AudioPluginInstance& plugin)
    {
        prepare (plugin);
        juce::AudioBuffer<float> out (2, 120 * kBlock);
        for (int b = 0; b < 120; ++b)
        {
            const auto one = block (plugin, notesFor (b));
            for (int ch = 0; ch < 2; ++ch)
                out.copyFrom (ch, b * kBlock, one, ch, 0, kBlock);
        }
        return out;
    };

    int audible = 0;
    for (int seed = 1; seed <= 6; ++seed)
    {
        auto first = load();
        ASSERT_NE (first, nullptr);
        juce::Random random (seed * 1009);
        randomise (*first, random);
        juce::MemoryBlock saved;
        first->getStateInformation (saved);
        const auto expected = render (*first);
        audible += peakOf (expected) > 0.001f ? 1 : 0;

        auto second = load();
        ASSERT_NE (second, nullptr);
        block (*second, notesFor (0)); // some history before the restore
        setState (*second, saved);

        const auto restored = render (*second);
        float difference = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < expected.getNumSamples(); ++i)
                difference = std::max (difference, std::abs (expected.getSample (ch, i) - restored.getSample (ch, i)));
        EXPECT_EQ (difference, 0.0f) << seed;

        juce::MemoryBlock again;
        second->getStateInformation (again);
        EXPECT_EQ (pluginBlobOf (again), pluginBlobOf (saved)) << seed;
    }
    EXPECT_GE (audible, 3);
}
