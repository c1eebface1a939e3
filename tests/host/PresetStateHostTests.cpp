// A state saved by the built VST3 restores the same parameters and the same
// sound in a new instance.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include "HostedPlugin.h"

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

class PresetStateHost : public ::testing::Test
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load() { return hosted::loadBuiltVst3 (format, kRate, kBlock); }

    // A low note held for most of a second, rendered from a fresh prepare.
    static juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin)
    {
        hosted::prepare (plugin, kRate, kBlock);
        const int blocks = 200;
        juce::AudioBuffer<float> out (2, blocks * kBlock), block (2, kBlock);
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 2)
                midi.addEvent (juce::MidiMessage::noteOn (1, 33, (juce::uint8) 112), 17);
            if (b == 150)
                midi.addEvent (juce::MidiMessage::noteOff (1, 33), 5);
            block.clear();
            plugin.processBlock (block, midi);
            for (int ch = 0; ch < 2; ++ch)
                out.copyFrom (ch, b * kBlock, block, ch, 0, kBlock);
        }
        return out;
    }

    // Host order is creation order; the display name confirms the slot.
    static juce::AudioProcessorParameter* parameterAt (juce::AudioPluginInstance& plugin, int index, const juce::String& name)
    {
        auto* p = plugin.getParameters()[index];
        return p != nullptr && p->getName (100) == name ? p : nullptr;
    }

    juce::ScopedJuceInitialiser_GUI runtime;
    juce::VST3PluginFormat format;
};
} // namespace

TEST_F (PresetStateHost, SavedStateRestoresParametersAndSound)
{
    auto first = load();
    ASSERT_NE (first, nullptr);

    // Move the sound well away from the starting preset, matrix included.
    struct Change
    {
        int index;
        const char* name;
        float normalised;
    };
    const Change changes[] {
        { 10, "Ziv Core", 4.0f / 6.0f },          { 2, "Punch", 0.83f },
        { 285, "Filter One Cutoff", 0.62f },      { 280, "Filter Two Enabled", 1.0f },
        { 336, "LFO 1 Enabled", 1.0f },           { 53, "LFO1 Depth", 0.4f },
        { 346, "Matrix 2 Enabled", 1.0f },        { 120, "Matrix 2 Source", 1.0f / 11.0f },
        { 121, "Matrix 2 Target", 20.0f / 157.0f }, { 122, "Matrix 2 Amount", 0.8f },
        { 103, "Reverb", 1.0f },                  { 106, "Performance Mode", 0.0f },
    };
    for (const auto& c : changes)
    {
        auto* p = parameterAt (*first, c.index, c.name);
        ASSERT_NE (p, nullptr) << c.name;
        p->setValueNotifyingHost (c.normalised);
    }

    juce::MemoryBlock saved;
    first->getStateInformation (saved);
    ASSERT_GT (saved.getSize(), 100u);
    const auto before = render (*first);

    auto second = load();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (saved.getData(), (int) saved.getSize());

    const auto& a = first->getParameters();
    const auto& b = second->getParameters();
    ASSERT_EQ (a.size(), b.size());
    for (int i = 0; i < a.size(); ++i)
        EXPECT_NEAR (a[i]->getValue(), b[i]->getValue(), 1.0e-4f) << a[i]->getName (64); // the host's value vs the legal one

    const auto after = render (*second);
    float peak = 0.0f, difference = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < before.getNumSamples(); ++i)
        {
            peak = std::max (peak, std::abs (before.getSample (ch, i)));
            difference = std::max (difference, std::abs (before.getSample (ch, i) - after.getSample (ch, i)));
        }
    EXPECT_GT (peak, 0.01f);
    EXPECT_EQ (difference, 0.0f);

    // The restored instance saves the same state again.
    juce::MemoryBlock again;
    second->getStateInformation (again);
    EXPECT_EQ (again, saved);
}
