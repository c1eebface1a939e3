#include "modulation/ModulationTargets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

using namespace durovar;

TEST (ModulationTargets, RowsHaveUniqueParametersAndSaneScales)
{
    EXPECT_STREQ (kModulationTargets[0].name, "Off");
    EXPECT_EQ (kModulationTargets[0].parameterId, nullptr);
    EXPECT_EQ (kModulationTargets[0].scale, 0.0f);

    std::set<std::string> ids;
    for (int row = 1; row < kNumModulationTargets; ++row)
    {
        const auto& t = kModulationTargets[(size_t) row];
        ASSERT_NE (t.parameterId, nullptr) << row;
        EXPECT_TRUE (ids.insert (t.parameterId).second) << "duplicate target " << t.parameterId;
        EXPECT_GT (t.scale, 0.09f) << row;
        EXPECT_LE (t.scale, 0.34f) << row;
        EXPECT_EQ (findModulationTargetRow (t.parameterId), row);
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
        EXPECT_STREQ (t.parameterId, r.id) << r.index;
        EXPECT_FLOAT_EQ (t.scale, r.scale) << r.index;
    }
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
