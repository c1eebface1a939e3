// The audio thread never allocates in the steady state: a counting global
// allocator watches processBlock while notes, routes and every effect run.

#include "support/Player.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<bool> counting { false };
std::atomic<int> allocations { 0 };
} // namespace

void* operator new (std::size_t size)
{
    if (counting.load (std::memory_order_relaxed))
        allocations.fetch_add (1, std::memory_order_relaxed);
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size) { return operator new (size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

TEST (AudioThread, ProcessBlockDoesNotAllocate)
{
    {
        counting = true;
        auto* probe = new int (3);
        counting = false;
        delete probe;
        ASSERT_EQ (allocations.exchange (0), 1) << "the counter itself must work";
    }

    durovar::test::Player player (48000.0, 256);
    auto& p = player.processor();
    for (const char* id : { "chorus", "upperWidthFx", "dimension", "delayEnabled", "reverb", "sparkleGlowEnabled",
                            "matrix1Enabled", "matrix2Enabled", "matrix3Enabled" })
        p.writeParameter (id, 1.0f);
    p.writeParameter ("matrix1Source", 1.0f);  // LFO 1
    p.writeParameter ("matrix1Target", 55.0f); // Filter 1 Cutoff
    p.writeParameter ("matrix1Amount", 0.8f);
    p.writeParameter ("matrix2Source", 10.0f); // Mod Wheel
    p.writeParameter ("matrix2Target", 2.0f);  // Punch
    p.writeParameter ("matrix2Amount", 0.5f);
    p.writeParameter ("matrix3Source", 6.0f);  // Motion Env 1
    p.writeParameter ("matrix3Target", 149.0f); // Reverb Mix
    p.writeParameter ("matrix3Amount", -0.7f);
    p.writeParameter ("performanceMode", 0.0f);
    p.writeParameter ("filter1Enabled", 1.0f);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    for (int block = 0; block < 600; ++block)
    {
        midi.clear();
        if (block % 40 == 2)
            midi.addEvent (juce::MidiMessage::noteOn (1, 28 + block % 24, (juce::uint8) 100), 17);
        if (block % 40 == 30)
            midi.addEvent (juce::MidiMessage::noteOff (1, 28 + (block - 28) % 24), 3);
        if (block % 13 == 0)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, block % 128), 100);
        if (block % 50 == 49)
            midi.addEvent (juce::MidiMessage::channelPressureChange (1, 90), 0);
        buffer.clear();

        counting = block > 4; // the first blocks may settle lazily created framework state
        p.processBlock (buffer, midi);
        counting = false;
    }
    EXPECT_EQ (allocations.load(), 0);
    EXPECT_TRUE (durovar::test::allFinite (buffer));
}
