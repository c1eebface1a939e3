#pragma once

// The golden scenarios: a fixed set of renders that between them run every
// sound path of the instrument. Shared by the golden tests and the writer
// (durovar-golden-write), so both render exactly the same thing.

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <string>
#include <vector>

namespace durovar::test
{
class Player;
}

namespace durovar::golden
{

struct Scenario
{
    std::string name;
    double rate = 48000.0;
    int blockSize = 256;
    int channels = 2;
    double seconds = 1.2;
    std::function<void (test::Player&)> setup;   // parameters
    std::function<void (test::Player&)> play;    // events; the default phrase when empty
    std::function<int (int)> blockSizeFor;       // variable block sizes when set
};

// Every scenario, in a fixed order (names are unique).
const std::vector<Scenario>& scenarios();

// The scenario rendered through the processor, as a host would.
juce::AudioBuffer<float> render (const Scenario& scenario);

} // namespace durovar::golden
