#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

// Counts changes of any parameter's value, from any thread. The parameter
// state calls its listeners after it has stored the new value, so a reader
// that reads the count (before the values) and later finds it unchanged has
// seen every value as it still is.
class ParameterChangeCounter final : public juce::AudioProcessorValueTreeState::Listener
{
public:
    void parameterChanged (const juce::String&, float) override { count.fetch_add (1, std::memory_order_release); }

    std::uint32_t current() const noexcept { return count.load (std::memory_order_acquire); }

private:
    std::atomic<std::uint32_t> count { 0 };
};
