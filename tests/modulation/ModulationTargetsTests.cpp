/*
 * Checks the fixed table of modulation targets and the list of modulation sources against exact
 * expectations. Row 0 is the Off row and has no parameter. Every later row names a distinct
 * parameter, and looking up that parameter, by value or by ID, returns the same row. Landmark rows
 * and the source-setting blocks pin names, IDs and scales to fixed indices, so inserting, removing
 * or reordering a row moves every later index and fails these checks.
 */
#include "modulation/ModulationTargets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace durovar;

TEST (ModulationTargets, RowsHaveUniqueParametersAndSaneScales)
{
    // Row 0 is also what every failed lookup returns, so it must stay parameterless with a zero
    // scale.
    EXPECT_STREQ (kModulationTargets[0].name, "Off");
    EXPECT_FALSE (kModulationTargets[0].parameter.has_value());
    EXPECT_EQ (kModulationTargets[0].scale, 0.0f);

    std::set<std::string> ids;
    // The loop starts at 1 because row 0 has no parameter to dereference.
    for (int row = 1; row < kNumModulationTargets; ++row)
    {
        const auto& t = kModulationTargets[(size_t) row];
        // A fatal assert, so the dereferences that follow never touch an empty optional.
        ASSERT_TRUE (t.parameter.has_value()) << row;
        // set::insert reports false in .second when the ID is already present, which flags a
        // second row pointing at the same parameter.
        EXPECT_TRUE (ids.insert (parameterId (*t.parameter)).second) << "duplicate target " << parameterId (*t.parameter);
        // The scale must lie in (0.09, 0.34]: 0.09 itself fails, 0.34 passes.
        EXPECT_GT (t.scale, 0.09f) << row;
        EXPECT_LE (t.scale, 0.34f) << row;
        // Both lookup overloads, by parameter and by ID string, must lead back to this exact row.
        EXPECT_EQ (findModulationTargetRow (*t.parameter), row);
        EXPECT_EQ (findModulationTargetRow (parameterId (*t.parameter)), row);
    }
}

TEST (ModulationTargets, LandmarkRows)
{
    struct Row { int index; const char* name; const char* id; float scale; };
    const Row rows[] = {
        { 1, "Glide", "gestureBloomTime", 0.24f },
        { 5, "Ziv", "mainTension", 0.28f },
        { 13, "Reverb Amount", "reverbAmount", 0.24f },
        { 78, "Filter Motion", "filterMotion", 0.2f },
        { 79, "LFO 1 Rate", "lfo1Rate", 0.18f },
        { 97, "Random 1 Rate", "rnd1Rate", 0.18f },
        { 104, "Random 2 Bias", "rnd2Bias", 0.22f },
        { 128, "Motion Env 4 Velocity", "modEnv4Velocity", 0.22f },
        { 129, "Chorus Amount", "chorusAmount", 0.25f },
        { 157, "Glow Mix", "glowMix", 0.2f },
    };
    for (const auto& r : rows)
    {
        const auto& t = kModulationTargets[(size_t) r.index];
        EXPECT_STREQ (t.name, r.name) << r.index;
        EXPECT_STREQ (parameterId (*t.parameter), r.id) << r.index;
        EXPECT_FLOAT_EQ (t.scale, r.scale) << r.index;
    }
    // An ID that has no row (the LFO blocks have no Sync suffix), an unknown ID and a null pointer
    // all return row 0 rather than failing.
    EXPECT_EQ (findModulationTargetRow ("lfo1Sync"), 0);
    EXPECT_EQ (findModulationTargetRow ("unknown"), 0);
    EXPECT_EQ (findModulationTargetRow (nullptr), 0);
}

TEST (ModulationTargets, SourceList)
{
    EXPECT_STREQ (kModulationSources[0], "Off");
    EXPECT_STREQ (kModulationSources[1], "LFO 1");
    EXPECT_STREQ (kModulationSources[9], "Motion Env 4");
    EXPECT_STREQ (kModulationSources[10], "Mod Wheel");
    EXPECT_STREQ (kModulationSources[11], "Aftertouch");
}

TEST (ModulationTargets, SourceSettingRowsFollowPrefixAndSuffix)
{
    struct Block { int firstRow; const char* name; const char* prefix; std::vector<std::pair<const char*, float>> suffixes; };
    const std::vector<std::pair<const char*, float>> lfo { { "Rate", 0.18f }, { "Depth", 0.25f }, { "Phase", 0.25f },
                                                           { "Smooth", 0.22f }, { "Bend", 0.22f }, { "Bias", 0.22f } };
    const std::vector<std::pair<const char*, float>> rnd { { "Rate", 0.18f }, { "Depth", 0.25f }, { "Smooth", 0.22f }, { "Bias", 0.22f } };
    const std::vector<std::pair<const char*, float>> env { { "Attack", 0.18f }, { "Decay", 0.18f }, { "Sustain", 0.22f },
                                                           { "Release", 0.18f }, { "Curve", 0.22f }, { "Velocity", 0.22f } };
    const Block blocks[] = {
        { 79, "LFO 1", "lfo1", lfo }, { 85, "LFO 2", "lfo2", lfo }, { 91, "LFO 3", "lfo3", lfo },
        { 97, "Random 1", "rnd1", rnd }, { 101, "Random 2", "rnd2", rnd },
        { 105, "Motion Env 1", "modEnv1", env }, { 111, "Motion Env 2", "modEnv2", env },
        { 117, "Motion Env 3", "modEnv3", env }, { 123, "Motion Env 4", "modEnv4", env },
    };

    // The blocks must be contiguous: 79 + 3×6 = 97 for the random blocks, 97 + 2×4 = 105 for the
    // envelopes, and 105 + 4×6 = 129 at the end.
    int row = 79;
    for (const auto& b : blocks)
    {
        ASSERT_EQ (row, b.firstRow);
        for (const auto& [suffix, scale] : b.suffixes)
        {
            const auto& t = kModulationTargets[(size_t) row];
            // The display name puts a space between block and suffix ("LFO 1 Rate"), while the ID
            // joins them directly ("lfo1Rate").
            EXPECT_EQ (std::string (t.name), std::string (b.name) + " " + suffix) << row;
            EXPECT_EQ (std::string (parameterId (*t.parameter)), std::string (b.prefix) + suffix) << row;
            EXPECT_FLOAT_EQ (t.scale, scale) << row;
            ++row;
        }
    }
    // Row 129 is where Chorus Amount sits among the landmarks, so the source rows end right before
    // it.
    EXPECT_EQ (row, 129);
}
