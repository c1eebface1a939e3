// Golden renders: a fixed set of scenarios (golden/support/GoldenScenarios.cpp)
// that between them run every sound path of the instrument, compared with the
// whole renders stored in tests/golden/data (format in GoldenStore.h).
//
// Every build must stay within the bounds below over the whole render: the
// SNR against the stored samples, each block's peak and RMS, and the peak. A
// build like the one that recorded the data (same compiler, C library, math
// kernel set and vector clone; see the index's "build:" line) must reproduce
// every render bit for bit; DUROVAR_EXACT_GOLDEN=1 asks that of any build.
//
// Regenerate the data only after a deliberate change of the sound:
//   build/tests/durovar-golden-write          (reports how far each render moved)

#include "golden/support/GoldenScenarios.h"
#include "golden/support/GoldenStore.h"
#include "support/Player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace
{
using namespace durovar::golden;

// Bounds for a build that is not the recording one (other kernels, compilers or
// libraries change the last bits of the math functions, nothing else).
constexpr double kMinimumSnrDb = 100.0;
// Per block: peak and RMS within this fraction of the stored value, or of
// kQuietLevel for blocks quieter than that (far tails).
constexpr double kBlockTolerance = 1.0e-3;
constexpr double kQuietLevel = 1.0e-3;

bool envFlag (const char* name)
{
    const char* v = std::getenv (name);
    return v != nullptr && v[0] != '\0' && v[0] != '0';
}

const Index& storedIndex()
{
    static const Index index = readIndex (dataFolder());
    return index;
}

bool mustBeExact()
{
    return envFlag ("DUROVAR_EXACT_GOLDEN") || storedIndex().build == buildDescription();
}

bool withinBlockTolerance (double stored, double actual)
{
    return std::abs (actual - stored) <= kBlockTolerance * std::max (stored, kQuietLevel);
}

//==============================================================================
class GoldenRender : public ::testing::TestWithParam<int> {};

TEST_P (GoldenRender, MatchesStoredRender)
{
    const auto& index = storedIndex();
    ASSERT_TRUE (index.error.empty()) << index.error;
    const auto& scenario = scenarios()[(size_t) GetParam()];
    const auto found = index.entries.find (scenario.name);
    ASSERT_NE (found, index.entries.end()) << scenario.name << " has no stored render";
    const auto& entry = found->second;

    juce::AudioBuffer<float> stored;
    std::string error;
    ASSERT_TRUE (readRender (dataFolder().getChildFile (scenario.name + ".golden"), stored, error)) << error;
    ASSERT_EQ (stored.getNumSamples(), entry.frames);
    ASSERT_EQ (stored.getNumChannels(), entry.channels);

    const auto actual = render (scenario);
    ASSERT_EQ (actual.getNumSamples(), entry.frames);
    ASSERT_EQ (actual.getNumChannels(), entry.channels);

    const auto onGrid = quantised (actual); // compared on the stored grid
    const double snr = snrDb (stored, onGrid);
    RecordProperty ("snr_db", std::to_string (snr));
    if (mustBeExact())
        EXPECT_EQ (hashOf (actual), entry.hash)
            << scenario.name << " is no longer bit-identical on the build that recorded it (SNR " << snr << " dB)";

    EXPECT_GE (snr, kMinimumSnrDb) << scenario.name << ": the render moved away from the stored one";

    const float peak = actual.getMagnitude (0, actual.getNumSamples());
    EXPECT_GT (peak, 0.001f) << scenario.name << " renders silence";
    EXPECT_TRUE (withinBlockTolerance (entry.peak, peak)) << scenario.name << ": peak " << peak << ", stored " << entry.peak;

    const auto expectedBlocks = blockStats (stored);
    const auto actualBlocks = blockStats (onGrid);
    ASSERT_EQ (actualBlocks.size(), expectedBlocks.size());
    const int blocksPerChannel = (int) expectedBlocks.size() / entry.channels;
    int reported = 0;
    for (size_t b = 0; b < expectedBlocks.size() && reported < 5; ++b)
    {
        const auto& e = expectedBlocks[b];
        const auto& a = actualBlocks[b];
        if (withinBlockTolerance (e.peak, a.peak) && withinBlockTolerance (e.rms, a.rms))
            continue;
        ADD_FAILURE() << scenario.name << ", channel " << (int) b / blocksPerChannel << ", block from frame "
                      << ((int) b % blocksPerChannel) * kStatsBlockFrames << ": peak " << a.peak << " (stored " << e.peak
                      << "), RMS " << a.rms << " (stored " << e.rms << ")";
        ++reported;
    }
}

INSTANTIATE_TEST_SUITE_P (Scenarios, GoldenRender, ::testing::Range (0, (int) scenarios().size()),
                          [] (const ::testing::TestParamInfo<int>& info) { return scenarios()[(size_t) info.param].name; });

//==============================================================================
TEST (GoldenData, EveryScenarioIsStoredOnceAndNothingElse)
{
    const auto& index = storedIndex();
    ASSERT_TRUE (index.error.empty()) << index.error;

    std::set<std::string> names;
    for (const auto& s : scenarios())
    {
        EXPECT_TRUE (names.insert (s.name).second) << "two scenarios are called " << s.name;
        EXPECT_EQ (index.entries.count (s.name), 1u) << s.name << " is not stored";
    }
    for (const auto& name : index.order)
        EXPECT_EQ (names.count (name), 1u) << "stored render " << name << " belongs to no scenario";
    for (const auto& file : dataFolder().findChildFiles (juce::File::findFiles, false, "*.golden"))
        EXPECT_EQ (names.count (file.getFileNameWithoutExtension().toStdString()), 1u)
            << file.getFileName() << " belongs to no scenario";
}

// Each scenario guards a behaviour of its own: two scenarios that render the
// same bits test the same thing.
TEST (GoldenData, NoTwoScenariosRenderTheSame)
{
    const auto& index = storedIndex();
    ASSERT_TRUE (index.error.empty()) << index.error;
    std::map<std::uint64_t, std::string> byHash;
    for (const auto& name : index.order)
    {
        const auto hash = index.entries.at (name).hash;
        const auto [it, fresh] = byHash.emplace (hash, name);
        EXPECT_TRUE (fresh) << name << " renders exactly as " << it->second;
    }
}

// The host's block size never changes the sound, down to one sample.
TEST (GoldenData, RenderDoesNotDependOnTheBlockSize)
{
    const auto& list = scenarios();
    const auto busy = std::find_if (list.begin(), list.end(), [] (const Scenario& s) { return s.name == "rate48000"; });
    ASSERT_NE (busy, list.end());
    const auto reference = render (*busy);

    auto odd = *busy;
    odd.blockSize = 37;
    EXPECT_TRUE (durovar::test::bitIdentical (render (odd), reference)) << "blocks of 37 samples";

    auto varying = *busy;
    varying.blockSizeFor = [] (int start) { const int sizes[] = { 1, 7, 129, 500, 64, 3 }; return sizes[(start / 7) % 6]; };
    EXPECT_TRUE (durovar::test::bitIdentical (render (varying), reference)) << "blocks of 1 to 500 samples";
}

} // namespace
