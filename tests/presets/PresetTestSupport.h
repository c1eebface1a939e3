#pragma once

#include "presets/PresetBrowser.h"
#include "presets/PresetSnapshot.h"
#include "processor/ParameterTable.h"
#include "processor/PluginProcessor.h"
#include "support/Player.h"
#include "support/PrivateFolder.h"

#include <gtest/gtest.h>

#include <array>

namespace durovar::test
{

// Every plain parameter value plus the current preset fields: what "nothing
// changed" is checked against.
struct ProcessorPicture
{
    std::array<float, kNumParameters> values {};
    juce::String name, category;
    bool isFactory = false;

    static ProcessorPicture of (const ZuzaduzIruAudioProcessor& p)
    {
        ProcessorPicture picture;
        for (int i = 0; i < kNumParameters; ++i)
            picture.values[(size_t) i] = p.readParameter (kParameterTable[(size_t) i].id, -1.0e9f);
        picture.name = p.getCurrentPresetName();
        picture.category = p.getCurrentPresetCategory();
        picture.isFactory = p.isCurrentPresetFactory();
        return picture;
    }

    // The first differing parameter ID, or "" when identical.
    juce::String differenceFrom (const ProcessorPicture& other) const
    {
        for (int i = 0; i < kNumParameters; ++i)
            if (values[(size_t) i] != other.values[(size_t) i])
                return kParameterTable[(size_t) i].id;
        if (name != other.name) return "name";
        if (category != other.category) return "category";
        if (isFactory != other.isFactory) return "factory flag";
        return {};
    }
};

// A processor (with its preset browser) and a private preset folder that is
// removed afterwards; tests never touch the real user folder.
class PresetTest : public ::testing::Test
{
protected:
    PresetTest()
    {
        folder = makePrivateFolder ("durovar-presets-test");
        browser().setUserPresetFolder (folder);
    }
    ~PresetTest() override { folder.deleteRecursively(); }

    ZuzaduzIruAudioProcessor& processor() { return player.processor(); }
    PresetBrowser& browser() { return player.processor().getPresetBrowser(); }
    float value (const char* id) { return processor().readParameter (id, -12345.0f); }
    juce::File fileIn (const juce::String& name) const { return folder.getChildFile (name); }

    Player player;
    juce::File folder;
};

} // namespace durovar::test
