// The threads of a real host at once: the audio thread renders while the
// editor is open with its timers running on the message thread, another
// thread automates parameters and a third raises panic at random moments.

#include "RobustnessSupport.h"

#include <atomic>
#include <thread>

using namespace durovar;
using namespace durovar::test;
using namespace durovar::test::robust;

TEST (RobustThreads, EditorTimersAutomationAndPanicWhileTheAudioThreadRenders)
{
    Player player (48000.0, 256);
    auto& p = player.processor();
    p.getPresetBrowser().loadPresetAt (7);
    p.writeParameter ("reverb", 1.0f);
    p.writeParameter ("matrix1Enabled", 1.0f);
    p.writeParameter ("matrix1Source", 1.0f);
    p.writeParameter ("matrix1Target", 55.0f);
    p.writeParameter ("matrix1Amount", 0.8f);
    OfflineRenderer prepare (p, 48000.0, 256, 2);

    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->setVisible (true);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 }, badBlocks { 0 }, silentBlocks { 0 }, panics { 0 }, automationSteps { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (int b = 0; running.load(); ++b)
        {
            midi.clear();
            if (b % 16 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 28 + b % 30, (juce::uint8) 100), 11);
            if (b % 16 == 12)
                midi.addEvent (juce::MidiMessage::noteOff (1, 28 + (b - 12) % 30), 0);
            if (b % 5 == 0)
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, b % 128), 3);
            buffer.clear();
            p.processBlock (buffer, midi);
            if (! allFinite (buffer) || peakOf (buffer) > kWetOutputCeiling)
                ++badBlocks;
            if (peakOf (buffer) == 0.0f)
                ++silentBlocks;
            ++blocks;
        }
    });

    std::thread panic ([&]
    {
        juce::Random random (5);
        while (running.load())
        {
            std::this_thread::sleep_for (std::chrono::microseconds (2000 + random.nextInt (9000)));
            p.requestPanic();
            ++panics;
        }
    });

    // Hosts deliver automation from their own threads.
    std::thread automation ([&]
    {
        juce::Random random (9);
        while (running.load())
        {
            const int index = random.nextInt (kNumParameters);
            const juce::String id (kParameterTable[(size_t) index].id);
            if (id.startsWith ("output") || id == "modulationBypass")
                continue; // keep the sound audible
            p.getParameterByIndex (index)->setValueNotifyingHost (random.nextFloat());
            ++automationSteps;
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }
    });

    // The message thread runs the editor's timers, repaints and the
    // parameter attachments' updates.
    const auto end = juce::Time::getMillisecondCounter() + 2500;
    while (juce::Time::getMillisecondCounter() < end)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        editor->createComponentSnapshot (editor->getLocalBounds(), true, 0.5f); // paints every widget
    }
    running = false;
    audio.join();
    panic.join();
    automation.join();

    EXPECT_EQ (badBlocks.load(), 0);
    EXPECT_GT (blocks.load(), 100);
    EXPECT_GT (panics.load(), 20);
    EXPECT_GT (silentBlocks.load(), 0); // panic blocks are silent
    RecordProperty ("blocks", blocks.load());
    RecordProperty ("automationSteps", automationSteps.load());

    // Pending messages from the other threads land before the editor goes.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    editor.reset();

    // Still ready to play: a panic, then a note sounds normally.
    p.getPresetBrowser().loadPresetAt (0);
    p.requestPanic();
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100), 0);
    p.processBlock (buffer, midi);
    EXPECT_EQ (peakOf (buffer), 0.0f) << "the panic block is silent and drops its events";
    midi.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100), 0);
    float peak = 0.0f;
    for (int b = 0; b < 40; ++b)
    {
        buffer.clear();
        p.processBlock (buffer, midi);
        midi.clear();
        peak = std::max (peak, peakOf (buffer));
    }
    EXPECT_GT (peak, 0.01f);
    EXPECT_TRUE (allFinite (buffer));
}
