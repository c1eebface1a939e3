// A matrix route moves a parameter as the engine reads it.

#include "support/Player.h"

#include <gtest/gtest.h>

using durovar::test::Player;

namespace
{
void processOneBlock (ZuzaduzIruAudioProcessor& p, juce::MidiBuffer midi = {})
{
    juce::AudioBuffer<float> buffer (2, 128);
    buffer.clear();
    p.processBlock (buffer, midi);
}
} // namespace

TEST (ModulationThroughProcessor, ModWheelRouteMovesPunchByItsScale)
{
    Player player (48000.0, 128);
    auto& p = player.processor();
    p.writeParameter ("mainDynamics", 0.58f);
    p.writeParameter ("matrix1Enabled", 1.0f);
    p.writeParameter ("matrix1Source", 10.0f); // Mod Wheel: 0..2
    p.writeParameter ("matrix1Target", 2.0f);  // Punch, scale 0.3
    p.writeParameter ("matrix1Amount", 0.5f);

    processOneBlock (p);
    EXPECT_NEAR (p.getModulatedValue ("mainDynamics", -1.0f), 0.58f, 1.0e-6f);

    juce::MidiBuffer wheel;
    wheel.addEvent (juce::MidiMessage::controllerEvent (3, 1, 127), 5);
    processOneBlock (p, wheel);
    // 1 (wheel) * 2 * 0.5 (amount) * 0.3 (scale) = 0.3 in normalised units
    EXPECT_NEAR (p.getModulationOffset ("mainDynamics"), 0.3f, 1.0e-6f);
    EXPECT_NEAR (p.getModulatedValue ("mainDynamics", -1.0f), 0.88f, 1.0e-6f);
    EXPECT_NEAR (p.readParameter ("mainDynamics", -1.0f), 0.58f, 1.0e-6f); // the parameter itself is untouched
    EXPECT_NEAR (p.getModulationMatrix().offsetForParameter ("mainDynamics"), 0.3f, 1.0e-6f);

    // A second identical route adds up; the sum is clamped at the top of the range.
    p.writeParameter ("matrix2Enabled", 1.0f);
    p.writeParameter ("matrix2Source", 10.0f);
    p.writeParameter ("matrix2Target", 2.0f);
    p.writeParameter ("matrix2Amount", 0.5f);
    processOneBlock (p);
    EXPECT_NEAR (p.getModulationOffset ("mainDynamics"), 0.6f, 1.0e-6f);
    EXPECT_EQ (p.getModulatedValue ("mainDynamics", -1.0f), 1.0f);

    // Bypass: every offset is 0 and the engine reads plain values.
    p.writeParameter ("modulationBypass", 1.0f);
    processOneBlock (p);
    EXPECT_EQ (p.getModulationOffset ("mainDynamics"), 0.0f);
    EXPECT_NEAR (p.getModulatedValue ("mainDynamics", -1.0f), 0.58f, 1.0e-6f);
}

TEST (ModulationThroughProcessor, ModulatedValuesLandOnLegalSteps)
{
    Player player (48000.0, 128);
    auto& p = player.processor();
    p.writeParameter ("delayTime", 0.46f);
    p.writeParameter ("matrix5Enabled", 1.0f);
    p.writeParameter ("matrix5Source", 10.0f);
    p.writeParameter ("matrix5Target", 144.0f); // Delay Time, scale 0.24
    p.writeParameter ("matrix5Amount", 0.337f);
    juce::MidiBuffer wheel;
    wheel.addEvent (juce::MidiMessage::controllerEvent (1, 1, 77), 0);
    processOneBlock (p, wheel);

    const float v = p.getModulatedValue ("delayTime", -1.0f);
    EXPECT_GT (v, 0.46f);
    const float steps = (v - 0.02f) / 0.001f;
    EXPECT_NEAR (steps, std::round (steps), 1.0e-3f);

    // A panic clears the offsets but the wheel keeps its place for the next block.
    p.requestPanic();
    processOneBlock (p);
    EXPECT_EQ (p.getModulationOffset ("delayTime"), 0.0f);
    processOneBlock (p);
    EXPECT_NEAR (p.getModulatedValue ("delayTime", -1.0f), v, 1.0e-6f);
}
