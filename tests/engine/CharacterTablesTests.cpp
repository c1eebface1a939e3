// The seven-position selectors: how knob values land on table rows.

#include <gtest/gtest.h>

#include <limits>

#include "engine/CharacterTables.h"

using namespace durovar;

TEST (CharacterTables, SelectorPositionsRoundAndClamp)
{
    struct Case { float value; int position; };
    // The positions follow the value times six: 0.42 gives 2.52, so 3, and 0.9 gives 5.4, so 5;
    // out-of-range values clamp to 0 or 6, while NaN and infinity both give 0.
    const Case cases[] = { { 0.0f, 0 }, { 1.0f / 6.0f, 1 }, { 0.5f, 3 }, { 0.42f, 3 }, { 0.9f, 5 },
                           { 1.0f, 6 }, { -4.0f, 0 }, { 12.0f, 6 },
                           { std::numeric_limits<float>::quiet_NaN(), 0 },
                           { std::numeric_limits<float>::infinity(), 0 } };
    for (const auto& c : cases)
        EXPECT_EQ (selectorPosition (c.value), c.position) << c.value;

    // coreIndex clamps to the seven rows 0 to 6.
    EXPECT_EQ (coreIndex (-1), 0);
    EXPECT_EQ (coreIndex (4), 4);
    EXPECT_EQ (coreIndex (99), 6);
}

TEST (CharacterTables, WaveformsAreValidIndices)
{
    // Each wave index in both tables must lie in 0 ... 6.
    for (const auto& row : kForceTable)
    {
        EXPECT_GE (row.wave, 0);
        EXPECT_LE (row.wave, 6);
    }
    for (const auto& row : kCoreTable)
    {
        EXPECT_GE (row.wave, 0);
        EXPECT_LE (row.wave, 6);
    }
}
