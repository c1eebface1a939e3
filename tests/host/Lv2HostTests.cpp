// What an LV2 host sees when it loads the built LV2 bundle through lilv (the
// framework's own LV2 hosting), next to the VST3 the same build made.

#include "HostedLv2.h"
#include "HostedNote.h"
#include "HostedPlugin.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;
constexpr int kInstrumentParameters = 357;

using hosted::findByName;
using hosted::makeLv2Format;

class Lv2Host : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (juce::File (DUROVAR_LV2_FOLDER).isDirectory()) << DUROVAR_LV2_FOLDER;
        const auto uris = lv2->searchPathsForPlugins (juce::FileSearchPath (DUROVAR_LV2_FOLDER), true, false);
        ASSERT_TRUE (uris.contains (DUROVAR_LV2_URI)) << uris.joinIntoString (", ");
    }

    std::unique_ptr<juce::AudioPluginInstance> loadLv2()
    {
        juce::String error;
        auto plugin = hosted::loadBuiltLv2 (*lv2, kRate, kBlock, &error);
        EXPECT_NE (plugin, nullptr) << error;
        return plugin;
    }

    std::unique_ptr<juce::AudioPluginInstance> loadVst3()
    {
        juce::OwnedArray<juce::PluginDescription> found;
        vst3.findAllTypesForFile (found, DUROVAR_VST3_BUNDLE);
        if (found.size() != 1)
            return nullptr;
        juce::String error;
        auto plugin = vst3.createInstanceFromDescription (*found[0], kRate, kBlock, error);
        EXPECT_NE (plugin, nullptr) << error;
        return plugin;
    }

    static void prepare (juce::AudioPluginInstance& plugin)
    {
        plugin.setPlayConfigDetails (0, 2, kRate, kBlock);
        plugin.prepareToPlay (kRate, kBlock);
    }

    // One block with no notes: the LV2 host hands parameter changes to the
    // plug-in's control ports when it runs, as every LV2 host does.
    static void runOneBlock (juce::AudioPluginInstance& plugin)
    {
        juce::AudioBuffer<float> block (2, kBlock);
        juce::MidiBuffer midi;
        block.clear();
        plugin.processBlock (block, midi);
    }

    juce::ScopedJuceInitialiser_GUI runtime;
    std::unique_ptr<juce::LV2PluginFormat> lv2 = makeLv2Format();
    juce::VST3PluginFormat vst3;
};
} // namespace

TEST_F (Lv2Host, IdentityAsTheHostSeesIt)
{
    juce::OwnedArray<juce::PluginDescription> found;
    lv2->findAllTypesForFile (found, DUROVAR_LV2_URI);
    ASSERT_EQ (found.size(), 1);
    const auto& d = *found[0];
    EXPECT_EQ (d.fileOrIdentifier, DUROVAR_LV2_URI);
    EXPECT_EQ (d.name, "Durovar Odi Dovi");
    EXPECT_EQ (d.manufacturerName, "Vadir Idozo");
    EXPECT_TRUE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 0);
    EXPECT_EQ (d.numOutputChannels, 2);

    auto plugin = loadLv2();
    ASSERT_NE (plugin, nullptr);
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
}

TEST_F (Lv2Host, ParametersMatchTheVst3)
{
    auto lv2Plugin = loadLv2();
    auto vst3Plugin = loadVst3();
    ASSERT_NE (lv2Plugin, nullptr);
    ASSERT_NE (vst3Plugin, nullptr);

    // VST3 hosts address a parameter by a 31-bit hash of its string ID, LV2
    // hosts by the plug-in URI, a colon and the string ID. The LV2 host lists
    // them in its own order, with the LV2 "enabled" port as its bypass.
    std::map<juce::String, juce::AudioProcessorParameter*> vst3ById;
    const auto& fromVst3 = vst3Plugin->getParameters();
    ASSERT_GE (fromVst3.size(), kInstrumentParameters);
    for (int i = 0; i < kInstrumentParameters; ++i)
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (fromVst3[i]))
            vst3ById[hosted->getParameterID()] = hosted;
    ASSERT_EQ ((int) vst3ById.size(), kInstrumentParameters);

    // Both play the first factory preset, not the parameters' defaults; the
    // LV2 host learns the values from what the plug-in reports while it runs.
    prepare (*lv2Plugin);
    runOneBlock (*lv2Plugin);

    const juce::String prefix = juce::String ("des:") + DUROVAR_LV2_URI + ":";
    int matched = 0;
    for (auto* p : lv2Plugin->getParameters())
    {
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p);
        ASSERT_NE (hosted, nullptr);
        if (p == lv2Plugin->getBypassParameter())
            continue;
        const auto id = hosted->getParameterID();
        ASSERT_TRUE (id.startsWith (prefix)) << id;
        const auto stringId = id.fromFirstOccurrenceOf (prefix, false, false);
        const auto vst3Id = juce::String ((juce::int64) ((juce::uint32) stringId.hashCode() & 0x7fffffffu));
        const auto found = vst3ById.find (vst3Id);
        ASSERT_NE (found, vst3ById.end()) << stringId;
        auto* twin = found->second;
        EXPECT_EQ (p->getName (100), twin->getName (100)) << stringId;
        if (p->isDiscrete())
            EXPECT_EQ (p->getNumSteps(), twin->getNumSteps()) << stringId;
        // The LV2 host normalises linearly, the VST3 with the parameter's own
        // skew: compare plain values (choices and switches by their labels).
        const auto lv2Text = p->getText (p->getValue(), 100);
        const auto vst3Text = twin->getText (twin->getValue(), 100);
        if (lv2Text.containsOnly ("0123456789.-e"))
            EXPECT_NEAR (lv2Text.getFloatValue(), vst3Text.getFloatValue(),
                         1.0e-3f * std::max (1.0f, std::abs (vst3Text.getFloatValue())))
                << stringId;
        else
            EXPECT_EQ (lv2Text, vst3Text) << stringId;
        ++matched;
    }
    EXPECT_EQ (matched, kInstrumentParameters);
    ASSERT_NE (lv2Plugin->getBypassParameter(), nullptr);
    EXPECT_EQ (lv2Plugin->getParameters().size(), kInstrumentParameters + 1);
}

TEST_F (Lv2Host, RendersANoteLikeTheVst3)
{
    auto lv2Plugin = loadLv2();
    auto vst3Plugin = loadVst3();
    ASSERT_NE (lv2Plugin, nullptr);
    ASSERT_NE (vst3Plugin, nullptr);

    const auto fromLv2 = hosted::renderNote (*lv2Plugin, kRate, kBlock);
    const auto fromVst3 = hosted::renderNote (*vst3Plugin, kRate, kBlock);
    const float peak = hosted::peakOf (fromLv2);
    EXPECT_GT (peak, 0.05f);
    EXPECT_LT (peak, 2.0f);

    // The same processor behind both wrappers, the same note at the same
    // sample: the same sound.
    float difference = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < fromLv2.getNumSamples(); ++i)
            difference = std::max (difference, std::abs (fromLv2.getSample (ch, i) - fromVst3.getSample (ch, i)));
    EXPECT_LE (difference, 1.0e-5f * std::max (peak, 1.0f));

    // The release has ended well before the last block.
    juce::AudioBuffer<float> tail (2, kBlock);
    for (int ch = 0; ch < 2; ++ch)
        tail.copyFrom (ch, 0, fromLv2, ch, fromLv2.getNumSamples() - kBlock, kBlock);
    EXPECT_LT (hosted::peakOf (tail), peak);
}

TEST_F (Lv2Host, SavedStateRestoresInANewInstance)
{
    auto first = loadLv2();
    ASSERT_NE (first, nullptr);
    prepare (*first);

    struct Change
    {
        const char* name;
        float normalised;
    };
    const Change changes[] {
        { "Ziv Core", 4.0f / 6.0f },  { "Punch", 0.83f },          { "Filter One Cutoff", 0.62f },
        { "Filter Two Enabled", 1.0f }, { "LFO 1 Enabled", 0.0f }, { "LFO1 Depth", 0.4f },
        { "Matrix 2 Enabled", 1.0f }, { "Matrix 2 Source", 1.0f / 11.0f }, { "Matrix 2 Target", 20.0f / 157.0f },
        { "Matrix 2 Amount", 0.8f },  { "Reverb", 1.0f },          { "Output", 0.5f },
    };
    for (const auto& c : changes)
    {
        auto* p = findByName (*first, c.name);
        ASSERT_NE (p, nullptr) << c.name;
        p->setValueNotifyingHost (c.normalised);
    }
    runOneBlock (*first);

    juce::MemoryBlock saved;
    first->getStateInformation (saved);
    ASSERT_GT (saved.getSize(), 100u);
    const auto before = hosted::renderNote (*first, kRate, kBlock);

    auto second = loadLv2();
    ASSERT_NE (second, nullptr);
    prepare (*second);
    for (const auto& c : changes)
        EXPECT_GT (std::abs (findByName (*second, c.name)->getValue() - c.normalised), 1.0e-3f) << c.name << " starts where it should end";
    second->setStateInformation (saved.getData(), (int) saved.getSize());
    // The plug-in reports its restored values to the host while it runs.
    runOneBlock (*second);

    for (const auto& c : changes)
        EXPECT_NEAR (findByName (*second, c.name)->getValue(), findByName (*first, c.name)->getValue(), 1.0e-4f) << c.name;
    const auto& a = first->getParameters();
    const auto& b = second->getParameters();
    ASSERT_EQ (a.size(), b.size());
    for (int i = 0; i < a.size(); ++i)
        EXPECT_NEAR (a[i]->getValue(), b[i]->getValue(), 1.0e-4f) << a[i]->getName (100);

    const auto after = hosted::renderNote (*second, kRate, kBlock);
    float difference = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < before.getNumSamples(); ++i)
            difference = std::max (difference, std::abs (before.getSample (ch, i) - after.getSample (ch, i)));
    EXPECT_GT (hosted::peakOf (before), 0.01f);
    EXPECT_EQ (difference, 0.0f);
}

// A host's automation is heard from the first block after it: the plug-in
// keeps what it derived from its parameters only while none of them moves.
// Two instances play the same held note; in one, a parameter moves at block
// 20. Through either wrapper, the two agree sample for sample before it and
// part within the next two blocks.
TEST_F (Lv2Host, AutomationIsHeardFromTheNextBlockInBothFormats)
{
    constexpr int blockSize = 64, changeBlock = 20, blocks = 24;
    const auto play = [&] (juce::AudioPluginInstance& plugin, const juce::String& name, float value)
    {
        plugin.setPlayConfigDetails (0, 2, kRate, blockSize);
        plugin.prepareToPlay (kRate, blockSize);
        juce::AudioBuffer<float> out (2, blocks * blockSize), block (2, blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            if (b == changeBlock && name.isNotEmpty())
                findByName (plugin, name)->setValueNotifyingHost (value);
            juce::MidiBuffer midi;
            if (b == 2)
                midi.addEvent (juce::MidiMessage::noteOn (1, 33, (juce::uint8) 112), 17);
            block.clear();
            plugin.processBlock (block, midi);
            for (int ch = 0; ch < 2; ++ch)
                out.copyFrom (ch, b * blockSize, block, ch, 0, blockSize);
        }
        return out;
    };

    for (const bool useLv2 : { false, true })
        for (const auto& [name, value] : { std::pair<const char*, float> { "Output", 0.2f },
                                           { "Filter One Cutoff", 0.15f }, { "Punch", 0.95f } })
        {
            auto steady = useLv2 ? loadLv2() : loadVst3();
            auto automated = useLv2 ? loadLv2() : loadVst3();
            ASSERT_NE (steady, nullptr);
            ASSERT_NE (automated, nullptr);
            ASSERT_NE (findByName (*automated, name), nullptr) << name;

            const auto a = play (*steady, {}, 0.0f);
            const auto b = play (*automated, name, value);
            const auto largestDifference = [&] (int firstBlock, int endBlock)
            {
                float d = 0.0f;
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = firstBlock * blockSize; i < endBlock * blockSize; ++i)
                        d = std::max (d, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
                return d;
            };
            const auto where = juce::String (useLv2 ? "LV2 " : "VST3 ") + name;
            EXPECT_GT (hosted::peakOf (a), 0.05f) << where;
            EXPECT_EQ (largestDifference (0, changeBlock), 0.0f) << where;
            EXPECT_GT (largestDifference (changeBlock, changeBlock + 2), 1.0e-3f * hosted::peakOf (a)) << where;
        }
}

TEST_F (Lv2Host, TheInstrumentSendsNoMidiBack)
{
    // An instrument that makes no MIDI hands nothing back to the host: the
    // notes and controllers it was sent must not come back out of its
    // output port (the LV2 one carries parameter changes only).
    for (const bool useLv2 : { false, true })
    {
        auto plugin = useLv2 ? loadLv2() : loadVst3();
        ASSERT_NE (plugin, nullptr);
        prepare (*plugin);
        juce::AudioBuffer<float> block (2, kBlock);
        int returned = 0;
        for (int b = 0; b < 3; ++b)
        {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, 33 + b, (juce::uint8) 100), 3);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 64), 10);
            midi.addEvent (juce::MidiMessage::noteOff (1, 33 + b), 200);
            block.clear();
            plugin->processBlock (block, midi);
            returned += midi.getNumEvents();
        }
        EXPECT_EQ (returned, 0) << (useLv2 ? "LV2" : "VST3");
        EXPECT_GT (hosted::peakOf (block), 0.0f) << (useLv2 ? "LV2" : "VST3");   // (it played)
    }
}
