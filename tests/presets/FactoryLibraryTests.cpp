// Factory recipes, their expansion and the instance's starting preset.

#include "PresetTestSupport.h"

#include "presets/FactoryLibrary.h"

using namespace durovar;
using durovar::test::PresetTest;

namespace
{
// Finds a recipe with a linear scan by exact name. On a miss it records a non-fatal failure and
// returns the first recipe, so the caller's checks still run and report mismatches.
const FactoryRecipe& recipeNamed (const char* name)
{
    for (const auto& r : kFactoryRecipes)
        if (juce::String (r.name) == name)
            return r;
    ADD_FAILURE() << "no recipe " << name;
    return kFactoryRecipes[0];
}
} // namespace

// The bank of preset i is kFactoryBanks[i / 4]. For example, index 8 gives bank 2, which is where
// Void Sub sits.
TEST (FactoryLibrary, ThirtyTwoPresetsFourPerBankInOrder)
{
    const auto library = buildFactoryLibrary();
    ASSERT_EQ ((int) library.size(), 32);
    for (int i = 0; i < 32; ++i)
    {
        EXPECT_EQ (library[(size_t) i].category, kFactoryBanks[(size_t) (i / 4)]) << i;
        EXPECT_EQ (library[(size_t) i].name, kFactoryRecipes[(size_t) i].name) << i;
    }
    EXPECT_EQ (library[0].name, "Velvet Root");
    EXPECT_EQ (library[8].name, "Void Sub");
    EXPECT_EQ (library[31].name, "Ritual Engine");
}

struct Expansion
{
    const char* preset;
    const char* field;
    float expected;
};

TEST (FactoryLibrary, RecipesExpandByTheirFormulas)
{
    // Expected values are written as the recipe formulas themselves. For example, filterLowFocus =
    // 0.646 × 2 − 1 = 0.292, and Acid Ziv's filter2Cutoff is its first cutoff times 1.55.
    const Expansion cases[] {
        { "Velvet Root", "mainGesture", 2.0f / 6.0f },
        { "Velvet Root", "mainKyrCore", 0.0f },
        { "Velvet Root", "filter1Cutoff", 1603.6177f },
        { "Velvet Root", "filter1Model", 0.0f },
        { "Velvet Root", "filter2Enabled", 0.0f },
        { "Velvet Root", "lfo1Enabled", 0.0f },
        { "Velvet Root", "dimension", 0.0f },
        { "Velvet Root", "reverb", 0.0f },
        { "Velvet Root", "chorus", 0.0f },
        { "Velvet Root", "output", 0.78f },
        { "Velvet Root", "engine3Mode", 2.0f },
        { "Velvet Root", "glideTime", 0.05f },
        { "Velvet Root", "bassOctaveDistribution", (1.0f - 0.6125f) * 0.32f - 0.78f },
        { "Velvet Root", "filterLowFocus", 0.646f * 2.0f - 1.0f },
        { "Velvet Root", "envGestureAmount", -0.036f },
        { "Velvet Root", "bassCoreSize", 0.66f },   // untouched: fresh default
        { "Velvet Root", "modEnv1Enabled", 1.0f },  // motion envelopes stay on
        { "Acid Ziv", "filter1Model", 1.0f },       // resonance 0.345 > 0.32
        { "Acid Ziv", "filter2Enabled", 1.0f },
        { "Acid Ziv", "filter2Cutoff", 4632.6733f * 1.55f },
        { "Acid Ziv", "osc2WaveType", 5.0f },       // clamped only when applied
        { "Acid Ziv", "mainField", 5.0f / 6.0f },
        { "Harmonic Fang", "filter1Model", 2.0f },  // growl 0.679 > 0.52
        { "Cinematic Ziv", "dimension", 1.0f },
        { "Cinematic Ziv", "reverb", 1.0f },
        { "Cinematic Ziv", "reverbType", 0.0f },
        { "Cinematic Ziv", "dimensionAmount", 0.1f * 0.6f + 0.16f },
        { "Cinematic Ziv", "reverbMix", 0.035f + 0.025f },
        { "Cinematic Ziv", "reverbSize", 0.434f * 0.25f + 0.18f },
        { "Black Pulse", "lfo1Enabled", 1.0f },
        { "Black Pulse", "lfo1Rate", 0.3192f },
        { "Black Pulse", "lfo1Depth", 0.21f * 0.34f },
        { "Black Pulse", "lfo1Smooth", 0.35f },
        { "Dark Roar", "lfo1Enabled", 0.0f },       // motion 0.06, pulse depth 0.08
        { "Dark Roar", "lfo1Depth", 0.0f },
        { "Dread Root", "filter1Slope", 1.0f },     // depth 0.98 > 0.78
        { "Void Sub", "filter1Slope", 1.0f },
        { "Velvet Root", "filter1Slope", 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (makeFactorySnapshot (recipeNamed (c.preset)).get (c.field, -99.0f), c.expected, 1.0e-5f)
            << c.preset << " " << c.field;

    // Whatever the recipe, the expansion leaves every matrix route off and the listed extra
    // sources and effects switched off.
    for (const auto& recipe : kFactoryRecipes)
    {
        const auto s = makeFactorySnapshot (recipe);
        for (const auto& route : s.routes)
            EXPECT_FALSE (route.enabled) << recipe.name;
        for (const auto* id : { "lfo2Enabled", "lfo3Enabled", "rnd1Enabled", "rnd2Enabled", "upperWidthFx", "delayEnabled",
                                "sparkleGlowEnabled", "shapeGlass", "edgeNoise" })
            EXPECT_EQ (s.get (id), 0.0f) << recipe.name << " " << id;
    }
}

// Checks the fixture's fresh processor. It must already hold factory index 0, with the host
// program, browser index and parameter values all agreeing.
TEST_F (PresetTest, ANewInstanceStartsOnVelvetRoot)
{
    EXPECT_EQ (processor().getCurrentPresetName(), "Velvet Root");
    EXPECT_EQ (processor().getCurrentPresetCategory(), "Soft Foundations");
    EXPECT_TRUE (processor().isCurrentPresetFactory());
    EXPECT_EQ (browser().getCurrentIndex(), 0);
    EXPECT_EQ (processor().getProgramName (0), "Velvet Root");
    EXPECT_EQ (browser().getNumFactoryPresets(), 32);

    EXPECT_FLOAT_EQ (value ("mainGesture"), 2.0f / 6.0f);
    // The snapshot holds 1603.6177 Hz, and the parameter's 1 Hz step rounds it to 1604 when it is
    // applied.
    EXPECT_FLOAT_EQ (value ("filter1Cutoff"), 1604.0f); // step 1 Hz
    EXPECT_FLOAT_EQ (value ("output"), 0.78f);
    EXPECT_FLOAT_EQ (value ("chorus"), 0.0f);
    // Outside the preset: defaults.
    EXPECT_FLOAT_EQ (value ("performanceMode"), 1.0f);
    EXPECT_FLOAT_EQ (value ("gain"), 1.0f);

    // The host's program follows the preset.
    browser().loadPresetAt (20);
    EXPECT_EQ (processor().getProgramName (0), "Acid Ziv");
    // Acid Ziv's snapshot holds 5 for osc2WaveType, but the applied parameter reads 4, so the
    // clamp happens only when the value is written to the processor.
    EXPECT_FLOAT_EQ (value ("osc2WaveType"), 4.0f);
    // Renaming host program 0 renames the current preset too.
    processor().changeProgramName (0, "Renamed");
    EXPECT_EQ (processor().getCurrentPresetName(), "Renamed");
}
