// What a careless host hands the processor: blocks longer than it announced,
// and parameter values that are not numbers.

#include "processor/StateCodec.h"
#include "support/Player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace durovar;
using durovar::test::Player;

namespace
{
// A sound whose modulation is evaluated once per block: an LFO moving the
// brightness, with the delay and the reverb on.
juce::AudioBuffer<float> renderNotes (Player& player, int hostBlock)
{
    player.set ("delayEnabled", 1.0f);
    player.set ("reverb", 1.0f);
    player.set ("lfo1Enabled", 1.0f);
    player.set ("lfo1Rate", 7.0f);
    player.set ("lfo1Depth", 1.0f);
    player.set ("matrix1Enabled", 1.0f);
    player.set ("matrix1Source", 1.0f);
    player.set ("matrix1Target", 6.0f);
    player.set ("matrix1Amount", 0.9f);
    player.clearEvents();
    player.noteOn (0.001, 33, 110).noteOn (0.21, 40, 90).noteOff (0.4, 40);
    return player.render (0.5, [hostBlock] (int) { return hostBlock; });
}
} // namespace

TEST (HostBlocks, BlocksLongerThanPreparedSoundLikeThePreparedSize)
{
    Player reference (48000.0, 64);
    const auto pieces = renderNotes (reference, 64);
    ASSERT_GT (durovar::test::peakOf (pieces), 0.05f);

    for (const int hostBlock : { 65, 128, 4096 })
    {
        Player player (48000.0, 64);
        // Each long block is made as pieces of 64, so only sizes that are
        // multiples of 64 line up with the reference's blocks.
        const auto audio = renderNotes (player, hostBlock);
        EXPECT_TRUE (durovar::test::allFinite (audio)) << hostBlock;
        if (hostBlock % 64 == 0)
            EXPECT_TRUE (durovar::test::bitIdentical (audio, pieces)) << hostBlock;
        else
            EXPECT_GT (durovar::test::peakOf (audio), 0.05f) << hostBlock;
    }
}

TEST (HostParameters, NonNumbersAreNeverPlayedOrSaved)
{
    Player player;
    player.noteOn (0.0, 36, 110);
    const auto before = player.render (0.3);
    ASSERT_GT (durovar::test::peakOf (before), 0.05f);

    auto& processor = player.processor();
    const float junk[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 1.7f, -0.5f };
    for (const float value : junk)
    {
        // As a plug-in wrapper passes a host's value on.
        for (int i = 0; i < kNumParameters; ++i)
        {
            auto* parameter = processor.getParameterByIndex (i);
            parameter->setValue (value);
            parameter->sendValueChangedMessageToListeners (value);
        }

        for (const auto& record : kParameterTable)
        {
            const float v = processor.readParameter (record.id, -1.0e9f);
            ASSERT_TRUE (std::isfinite (v)) << value << " " << record.id;
            ASSERT_GE (v, parameterMinimum (record)) << value << " " << record.id;
            ASSERT_LE (v, parameterMaximum (record)) << value << " " << record.id;
        }
        EXPECT_TRUE (durovar::test::allFinite (player.render (0.2))) << value;

        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
        ASSERT_NE (xml, nullptr);
        int values = 0;
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        {
            const auto text = param->getStringAttribute ("value");
            EXPECT_TRUE (text.containsOnly ("0123456789.-e")) << value << " " << param->getStringAttribute ("id") << " " << text;
            ++values;
        }
        EXPECT_EQ (values, kNumParameters);
        EXPECT_TRUE (readProcessorState (processor, blob.getData(), (int) blob.getSize())) << value;
    }

    // Not a number on the output level alone: the instrument keeps playing.
    Player other;
    auto* output = other.processor().getParameterByIndex (findParameterIndex ("output"));
    output->setValue (std::numeric_limits<float>::quiet_NaN());
    output->sendValueChangedMessageToListeners (std::numeric_limits<float>::quiet_NaN());
    other.noteOn (0.0, 36, 110);
    EXPECT_GT (durovar::test::peakOf (other.render (0.3)), 0.05f);
}
