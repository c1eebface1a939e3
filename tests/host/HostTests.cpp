// What a DAW sees when it loads the built VST3 bundle.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The bundle path comes from a build-time macro; SetUp asserts that it exists before scanning, so
// a missing build fails with the path shown.
juce::File bundle() { return juce::File (DUROVAR_VST3_BUNDLE); }

// Each test gets its own runtime, format and instance. Members are destroyed in reverse order, so
// the instance goes first and the JUCE runtime goes last.
class LoadedPlugin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (bundle().exists()) << bundle().getFullPathName();
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundle().getFullPathName());
        // Exactly one description is required. Zero or several types in the bundle fail the
        // fixture, and the test body never runs.
        ASSERT_EQ (found.size(), 1);
        description = *found[0];

        juce::String error;
        // The instance is created for 48 kHz and 256-sample blocks, the same settings
        // RendersFiniteAudio later prepares with.
        instance = format.createInstanceFromDescription (description, 48000.0, 256, error);
        ASSERT_NE (instance, nullptr) << error;
    }

    juce::ScopedJuceInitialiser_GUI runtime;
    juce::VST3PluginFormat format;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

// Returns the largest absolute sample across all channels, or 0 for a buffer with no channels or
// samples.
float peakOf (const juce::AudioBuffer<float>& b)
{
    float peak = 0.0f;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        peak = std::max (peak, b.getMagnitude (ch, 0, b.getNumSamples()));
    return peak;
}
} // namespace

TEST_F (LoadedPlugin, IdentityAsTheHostSeesIt)
{
    EXPECT_EQ (description.name, "Durovar Odi Dovi");
    EXPECT_EQ (description.manufacturerName, "Vadir Idozo");
    EXPECT_EQ (description.version, "1.0.0");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_TRUE (description.category.contains ("Instrument"));
    EXPECT_TRUE (description.category.contains ("Synth"));
    EXPECT_EQ (description.numInputChannels, 0);
    EXPECT_EQ (description.numOutputChannels, 2);
    EXPECT_EQ (instance->getName(), "Durovar Odi Dovi");
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    // The reported tail is 100 seconds, so a host keeps processing that long after input stops.
    EXPECT_NEAR (instance->getTailLengthSeconds(), 100.0, 1.0e-6);
    // One program: the VST3 wrapper only publishes a program list for two or more.
    EXPECT_LE (instance->getNumPrograms(), 1);
    EXPECT_TRUE (instance->hasEditor());
}

TEST_F (LoadedPlugin, ListsEveryParameterInOrder)
{
    // The instrument's 357 come first; after them the wrapper adds its bypass
    // switch and the MIDI-controller emulation that carries the mod wheel,
    // pressure and pedal to the instrument.
    const auto& parameters = instance->getParameters();
    ASSERT_GE (parameters.size(), 357);
    int extraWithInstrumentNames = 0;
    // Only the parameters the wrapper appends are checked: each must be a "MIDI CC" one or
    // "Bypass".
    for (int i = 357; i < parameters.size(); ++i)
        if (! parameters[i]->getName (100).startsWith ("MIDI CC") && parameters[i]->getName (100) != "Bypass")
            ++extraWithInstrumentNames;
    EXPECT_EQ (extraWithInstrumentNames, 0);
    EXPECT_EQ (parameters[0]->getName (100), "Depth");
    EXPECT_EQ (parameters[1]->getName (100), "Force");
    EXPECT_EQ (parameters[10]->getName (100), "Ziv Core");
    EXPECT_EQ (parameters[117]->getName (100), "Matrix 1 Source");
    EXPECT_EQ (parameters[152]->getName (100), "Matrix 12 Amount");
    EXPECT_EQ (parameters[356]->getName (100), "Matrix 12 Enabled");

    // VST3 hosts address parameters by a 31-bit hash of the string ID.
    const auto vst3Id = [] (const char* id)
    { return juce::String ((juce::int64) ((juce::uint32) juce::String (id).hashCode() & 0x7fffffffu)); };
    const char* const expectedOrder[] = { "mainGesture", "mainField", "mainDynamics" };
    for (int i = 0; i < 3; ++i)
    {
        // A null cast means the wrapper does not expose string IDs, and ASSERT stops the test
        // before the dereference below.
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[i]);
        ASSERT_NE (hosted, nullptr);
        EXPECT_EQ (hosted->getParameterID(), vst3Id (expectedOrder[i])) << i;
    }
    auto* last = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[356]);
    ASSERT_NE (last, nullptr);
    EXPECT_EQ (last->getParameterID(), vst3Id ("matrix12Enabled"));
    // Seven steps spread the models over the normalised range, so 1.0 selects the last model and
    // 0.0 the first.
    EXPECT_EQ (parameters[10]->getNumSteps(), 7); // the seven core models
}

TEST_F (LoadedPlugin, AcceptsMonoAndStereoOutputsOnly)
{
    auto layout = instance->getBusesLayout();
    ASSERT_EQ (layout.outputBuses.size(), 1);
    // getReference edits the local copy of the layout; the instance keeps its own until a layout
    // is applied, and checkBusesLayoutSupported only asks.
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    EXPECT_TRUE (instance->checkBusesLayoutSupported (layout));
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    EXPECT_TRUE (instance->checkBusesLayoutSupported (layout));
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::create5point1();
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layout));
}

TEST_F (LoadedPlugin, StateSavesAndRestores)
{
    auto& parameters = instance->getParameters();
    // Values are normalised 0 to 1, not the parameters' plain values.
    parameters[2]->setValueNotifyingHost (0.25f);  // Punch
    parameters[10]->setValueNotifyingHost (1.0f);  // Ziv Core: last model

    juce::MemoryBlock saved;
    instance->getStateInformation (saved);
    // Requires a real blob of more than 8 bytes, not an empty or header-only state.
    ASSERT_GT (saved.getSize(), 8u);

    parameters[2]->setValueNotifyingHost (0.9f);
    parameters[10]->setValueNotifyingHost (0.0f);
    instance->setStateInformation (saved.getData(), (int) saved.getSize());

    // Punch gets a 1e-3 tolerance for the float round trip; Ziv Core is stepped and must come back
    // exact.
    EXPECT_NEAR (parameters[2]->getValue(), 0.25f, 1.0e-3f);
    EXPECT_NEAR (parameters[10]->getValue(), 1.0f, 1.0e-6f);

    juce::MemoryBlock again;
    instance->getStateInformation (again);
    // Byte equality shows saving is deterministic: a restored state saves to the same blob.
    EXPECT_EQ (saved, again);

    // Garbage leaves everything unchanged.
    const char junk[] = "not a state blob at all";
    // sizeof includes the terminating zero, so the whole literal is passed as the blob.
    instance->setStateInformation (junk, (int) sizeof (junk));
    EXPECT_NEAR (parameters[2]->getValue(), 0.25f, 1.0e-3f);
}

TEST_F (LoadedPlugin, RendersFiniteAudio)
{
    instance->setPlayConfigDetails (0, 2, 48000.0, 256);
    instance->prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    float peak = 0.0f;
    // 200 blocks of 256 samples at 48 kHz are about 1.07 s. The note starts at sample 10 of block
    // 1 and ends in block 120, about 0.64 s in.
    for (int block = 0; block < 200; ++block)
    {
        juce::MidiBuffer midi;
        if (block == 1)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 110), 10);
        if (block == 120)
            midi.addEvent (juce::MidiMessage::noteOff (1, 36), 0);
        buffer.clear();
        instance->processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
        peak = std::max (peak, peakOf (buffer));
    }
    // the held note is heard (a silent plug-in fails here), within the output guard's bound
    EXPECT_GT (peak, 0.05f);
    // The peak must stay at or below 8.0, the output guard's bound.
    EXPECT_LE (peak, 8.0f);
    // Releases the resources prepareToPlay allocated, before the fixture destroys the instance.
    instance->releaseResources();
}

// InitGoogleTest strips gtest's own flags from argc and argv before the tests run.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
