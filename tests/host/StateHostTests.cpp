// What a host reads back from the built VST3 after restoring a state, what a
// host that writes non-numbers into parameters gets, and blocks longer than
// the host announced.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kNumInstrumentParameters = 357;

class StateHost : public ::testing::Test
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load (int blockSize = 256)
    {
        const juce::File bundle (DUROVAR_VST3_BUNDLE);
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundle.getFullPathName());
        if (found.size() != 1)
            return nullptr;
        juce::String error;
        auto plugin = format.createInstanceFromDescription (*found[0], kRate, blockSize, error);
        if (plugin != nullptr)
            prepare (*plugin, blockSize);
        return plugin;
    }

    static void prepare (juce::AudioPluginInstance& plugin, int blockSize)
    {
        plugin.releaseResources();
        plugin.setPlayConfigDetails (0, 2, kRate, blockSize);
        plugin.prepareToPlay (kRate, blockSize);
    }

    // On/off switches and choices: what the host lists with a small step count.
    static bool isStepped (const juce::AudioProcessorParameter& p)
    {
        const int steps = p.getNumSteps();
        return p.isBoolean() || (p.isDiscrete() && steps > 1 && steps < 1000);
    }

    // The instrument's own blob inside the host's state (the VST3 wrapper
    // follows it with a private trailer).
    static juce::MemoryBlock pluginBlobOf (const juce::MemoryBlock& hostState)
    {
        juce::MemoryBlock blob;
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
            if (auto* component = xml->getChildByName ("IComponent"))
                blob.fromBase64Encoding (component->getAllSubText());
        if (blob.getSize() > 8)
        {
            const auto own = (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (blob.getData()) + 4) + 9;
            if (own <= blob.getSize())
                blob.setSize (own);
        }
        return blob;
    }

    static juce::String pluginTextOf (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
        const auto blob = pluginBlobOf (state);
        return blob.getSize() > 9 ? juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9)
                                  : juce::String();
    }

    static float peakOf (const juce::AudioBuffer<float>& b)
    {
        float peak = 0.0f;
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            peak = std::max (peak, b.getMagnitude (ch, 0, b.getNumSamples()));
        return peak;
    }

    static bool allFinite (const juce::AudioBuffer<float>& b)
    {
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            for (int i = 0; i < b.getNumSamples(); ++i)
                if (! std::isfinite (b.getSample (ch, i)))
                    return false;
        return true;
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
    EXPECT_GE (stepped, 100); // 39 switches and the choices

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
        EXPECT_TRUE (allFinite (audio)) << value;

        const auto text = pluginTextOf (*plugin);
        ASSERT_TRUE (text.contains ("<PARAM")) << value;
        EXPECT_FALSE (text.containsIgnoreCase ("nan")) << value;
        EXPECT_FALSE (text.containsIgnoreCase ("inf")) << value;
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

TEST_F (StateHost, BlocksLongerThanAnnouncedSoundLikeTheAnnouncedSize)
{
    // Prepared for 64: one block of 128 must sound like two of 64.
    auto expected = load (64);
    ASSERT_NE (expected, nullptr);
    const auto pieces = render (*expected, 4096, 64);
    ASSERT_GT (peakOf (pieces), 0.05f);

    for (const int hostBlock : { 128, 192, 4096 })
    {
        auto plugin = load (64);
        ASSERT_NE (plugin, nullptr);
        const auto whole = render (*plugin, 4096, hostBlock);
        ASSERT_TRUE (allFinite (whole)) << hostBlock;
        float difference = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 4096; ++i)
                difference = std::max (difference, std::abs (whole.getSample (ch, i) - pieces.getSample (ch, i)));
        EXPECT_LT (difference, 1.0e-6f) << hostBlock;
    }
}
