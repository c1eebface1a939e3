/*
 * Replaces the global allocation operators with versions that count every heap allocation in the
 * test program. It then drives the modulation store and matrix for 200 blocks, with and without
 * MIDI, plus a panic reset, a release and a new prepare, and expects the count not to move. A
 * final probe confirms the counter really sees allocations.
 */
#include "ModulationTestSupport.h"
#include "modulation/ModulationMatrix.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

// Counts every heap allocation made by this test program.
namespace
{
std::atomic<long> allocationCount { 0 };
}

// Counts first, then takes memory from malloc; a request of 0 bytes asks for 1, so a distinct
// pointer still comes back, and a failed malloc throws as the standard operator does.
void* operator new (std::size_t size)
{
    allocationCount.fetch_add (1, std::memory_order_relaxed);
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)
{
    return operator new (size);
}

// Every delete form frees with free, matching the malloc above, including the sized forms so none
// of them reaches the library's own deallocator.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

using namespace durovar;
using namespace durovar::test;

TEST (ModulationAllocation, EvaluateNeverAllocates)
{
    ParameterStore store; // every source on
    for (int route = 1; route <= kNumMatrixRoutes; ++route)
        store.setRoute (route, route % kNumModulationSources, route * 13, 0.7f);
    store.set ("lfo1Sync", 6.0f, 0.0f, 11.0f, 1.0f);
    store.set ("lfo2Shape", 3.0f, 0.0f, 3.0f, 1.0f);
    store.set ("lfo1Bend", 0.9f);

    auto matrix = std::make_unique<ModulationMatrix>();
    matrix->prepare (48000.0);

    const std::vector<MidiEvent> midi { noteOn (40, 100, 3), controller (1, 90, 10), polyPressure (40, 80, 20),
                                        controller (64, 127, 30), noteOff (40, 100), channelPressure (50, 200),
                                        controller (64, 0, 300), controller (123, 0, 400), controller (120, 0, 500) };
    // One block before the baseline, so setup that the first evaluation may do is left out of the
    // count.
    store.evaluate (*matrix, 512, midi.data(), (int) midi.size(), 120.0); // warm-up

    // From here on any allocation fails the test.
    const long before = allocationCount.load();
    for (int block = 0; block < 200; ++block)
    {
        store.evaluate (*matrix, 512, midi.data(), (int) midi.size(), 120.0);
        // Blocks with no events and no tempo go through a different path and are held to the same
        // rule.
        store.evaluate (*matrix, 512, nullptr, 0, 0.0);
        (void) matrix->offsetForParameter ("filter1Cutoff");
    }
    matrix->resetForPanic();
    matrix->release();
    // Preparing again at a new rate sits inside the counted span, so it too must reuse what it
    // already has.
    matrix->prepare (96000.0);
    EXPECT_EQ (allocationCount.load() - before, 0);

    // The counter itself works.
    void* probe = ::operator new (16);
    ::operator delete (probe);
    // Exactly one allocation since the baseline: the probe's. Without this the zero above could
    // come from a counter that never runs.
    EXPECT_EQ (allocationCount.load() - before, 1);
}
