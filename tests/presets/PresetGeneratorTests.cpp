// Evolve, Inspire and Curated Variation: invariants over many draws.

#include "PresetTestSupport.h"

#include "presets/FactoryLibrary.h"
#include "presets/PresetGenerators.h"

#include <cmath>
#include <set>

using namespace durovar;
using durovar::test::PresetTest;

namespace
{
// Switches that must be 0 in every evolved preset and every curated variation, even when the
// current sound has them on.
const char* const kNeverOnAfterEvolve[] { "lfo1Enabled", "lfo2Enabled", "lfo3Enabled", "rnd1Enabled", "rnd2Enabled",
                                          "chorus", "upperWidthFx", "dimension", "delayEnabled", "reverb",
                                          "sparkleGlowEnabled" };

// All LFO and random-source switches and depths must be 0, and every matrix route fully cleared,
// not just disabled.
void expectNoModulation (const PresetSnapshot& s, const char* what)
{
    for (const auto* id : { "lfo1Enabled", "lfo2Enabled", "lfo3Enabled", "rnd1Enabled", "rnd2Enabled", "lfo1Depth",
                            "lfo2Depth", "lfo3Depth", "rnd1Depth", "rnd2Depth" })
        EXPECT_EQ (s.get (id), 0.0f) << what << " " << id;
    for (const auto& route : s.routes)
    {
        EXPECT_FALSE (route.enabled) << what;
        EXPECT_EQ (route.source, 0) << what;
        EXPECT_EQ (route.target, 0) << what;
        EXPECT_EQ (route.amount, 0.0f) << what;
    }
}

// True when ratio is 2^(k/12) for a whole k in -limit..limit.
bool isWholeSemitoneStep (float before, float after, int limit)
{
    // Semitones between the two values; 440 to 493.88 gives 12 × log2(1.1225), about 2.
    const double k = 12.0 * std::log2 ((double) after / (double) before);
    // Accepts k within 0.001 of a whole number whose size is at most limit.
    return std::abs (k - std::round (k)) < 1.0e-3 && std::abs (std::round (k)) <= limit;
}
} // namespace

TEST_F (PresetTest, EvolveDriftsButNeverSwitchesModulationOrEffectsOn)
{
    juce::Random random (1234);
    // Start from a sound with everything on.
    browser().loadPresetAt (24); // Cinematic Ziv: dimension and reverb
    // Turns modulation, effects and a matrix route on so the test shows Evolve switching them off
    // rather than finding them off already.
    for (const auto* id : { "lfo2Enabled", "lfo3Enabled", "rnd1Enabled", "chorus", "upperWidthFx", "delayEnabled",
                            "sparkleGlowEnabled", "matrix1Enabled", "matrix1Source", "matrix1Target" })
        processor().writeParameter (id, 1.0f);
    processor().writeParameter ("matrix1Amount", 0.5f);
    // Off-target output and centre weight, to show Evolve replacing them.
    processor().writeParameter ("output", 0.2f);
    processor().writeParameter ("monoCenterWeight", 0.0f);

    // Each evolved preset is applied before the next draw, so drift builds up over 200 generations
    // and the bounds must hold throughout.
    for (int run = 0; run < 200; ++run)
    {
        // Read from the processor, which after the previous apply holds the prior generation's
        // values.
        const float cutoffBefore = value ("filter1Cutoff");
        const float centreBefore = value ("monoCenterWeight");
        const auto evolved = makeEvolvedPreset (processor(), random);

        EXPECT_EQ (evolved.name, "Evolved Dazured Bass");
        EXPECT_EQ (evolved.category, "User");
        expectNoModulation (evolved, "evolve");
        for (const auto* id : kNeverOnAfterEvolve)
            ASSERT_EQ (evolved.get (id), 0.0f) << id << " run " << run;

        const float cutoff = evolved.get ("filter1Cutoff");
        ASSERT_GE (cutoff, 260.0f);
        ASSERT_LE (cutoff, 6200.0f);
        // At the 260 and 6200 limits the cutoff may have been clamped, breaking the semitone
        // ratio, so the step is checked only strictly inside them.
        if (cutoff > 260.0f && cutoff < 6200.0f)
            EXPECT_TRUE (isWholeSemitoneStep (cutoffBefore, cutoff, 2)) << cutoffBefore << " -> " << cutoff;
        // Output always becomes this fixed value, here replacing 0.2.
        EXPECT_EQ (evolved.get ("output"), 0.8181818f);
        EXPECT_EQ (evolved.get ("filter1Enabled"), 1.0f);
        EXPECT_GE (evolved.get ("mainAttack"), 0.004f);
        EXPECT_LE (evolved.get ("mainAttack"), 0.14f);
        EXPECT_GE (evolved.get ("mainRelease"), 0.05f);
        EXPECT_LE (evolved.get ("mainRelease"), 0.62f);
        EXPECT_LE (evolved.get ("shapeDrive"), 0.42f);
        EXPECT_LE (evolved.get ("filter1Resonance"), 0.46f);
        EXPECT_GE (evolved.get ("filter1EnvAmount"), -0.1f);
        EXPECT_LE (evolved.get ("filter1EnvAmount"), 0.68f);
        EXPECT_EQ (evolved.get ("gestureWidth"), 0.0f);
        EXPECT_EQ (evolved.get ("filterStereo"), 0.0f);
        EXPECT_GE (evolved.get ("bassControlledDetune"), 0.492f);
        EXPECT_LE (evolved.get ("bassControlledDetune"), 0.508f);
        EXPECT_LE (evolved.get ("bassOctaveDistribution"), 0.1f);
        // A centre weight of 0 or less becomes 0.96; anything else is clamped into 0.88 to 1.
        EXPECT_EQ (evolved.get ("monoCenterWeight"), centreBefore <= 0.0f ? 0.96f : juce::jlimit (0.88f, 1.0f, centreBefore));
        // The core may move by at most one step from the current sound's.
        EXPECT_LE (std::abs (evolved.get ("mainKyrCore") - value ("mainKyrCore")), 1.0f);

        applyPreset (processor(), evolved); // evolve twice, three times, ...
    }
    // The last apply also renamed the processor's current preset.
    EXPECT_EQ (processor().getCurrentPresetName(), "Evolved Dazured Bass");
}

TEST_F (PresetTest, EvolveCentresTheImage)
{
    juce::Random random (7);
    processor().writeParameter ("monoCenterWeight", 0.5f);
    // 0.5 lies below the allowed range and rises to its floor 0.88.
    EXPECT_EQ (makeEvolvedPreset (processor(), random).get ("monoCenterWeight"), 0.88f);
    processor().writeParameter ("monoCenterWeight", 0.0f);
    // A weight of 0 is treated as unset and gives 0.96.
    EXPECT_EQ (makeEvolvedPreset (processor(), random).get ("monoCenterWeight"), 0.96f);
}

TEST_F (PresetTest, InspireStartsFromAFactoryPresetAndKeepsItsEffects)
{
    juce::Random random (99);
    // Collects the core of each of the 400 draws; exactly seven distinct values must appear.
    std::set<int> cores;
    int cinematic = 0;
    for (int run = 0; run < 400; ++run)
    {
        const auto inspired = makeInspiredPreset (browser(), random);
        EXPECT_EQ (inspired.name, "Inspired Bass");
        EXPECT_EQ (inspired.category, "User");
        expectNoModulation (inspired, "inspire");
        EXPECT_EQ (inspired.get ("output"), 0.8181818f);
        const float cutoff = inspired.get ("filter1Cutoff");
        EXPECT_GE (cutoff, 260.0f);
        EXPECT_LE (cutoff, 6200.0f);
        EXPECT_GE (inspired.get ("mainAttack"), 0.004f);
        EXPECT_LE (inspired.get ("mainAttack"), 0.16f);
        EXPECT_GE (inspired.get ("mainRelease"), 0.045f);
        EXPECT_LE (inspired.get ("mainRelease"), 0.8f);
        cores.insert ((int) inspired.get ("mainKyrCore"));

        // Only the "Cinematic Low" presets switch dimension and reverb on,
        // and Inspire keeps the base's effects.
        if (inspired.get ("dimension") > 0.5f)
        {
            ++cinematic;
            // A base with dimension on must also bring reverb on with reverb type 0, since Inspire
            // keeps the base's effects.
            EXPECT_EQ (inspired.get ("reverb"), 1.0f);
            EXPECT_EQ (inspired.get ("reverbType"), 0.0f);
        }
    }
    EXPECT_EQ (cores.size(), 7u);
    // Seven cores and at least one dimension-on draw show the draws reach across the library
    // rather than sticking to one base.
    EXPECT_GT (cinematic, 0);
}

TEST_F (PresetTest, CuratedVariationStaysInTheShownBank)
{
    juce::Random random (5);
    const juce::StringArray growl { "Growl Rift", "Dark Roar", "Harmonic Fang", "Abyss Claw" };
    std::set<juce::String> bases;
    for (int run = 0; run < 60; ++run)
    {
        // The bank is named with surrounding spaces, yet the category comes back as Growl Bass, so
        // the name is trimmed before use.
        const auto variation = makeCuratedVariation (browser(), " Growl Bass ", random);
        ASSERT_TRUE (variation.name.startsWith ("Variation - "));
        // The base's name follows the prefix and must be one of the four Growl Bass presets.
        const auto base = variation.name.fromFirstOccurrenceOf ("Variation - ", false, false);
        EXPECT_TRUE (growl.contains (base)) << base;
        bases.insert (base);
        EXPECT_EQ (variation.category, "Growl Bass");
        expectNoModulation (variation, "curated");
        for (const auto* id : kNeverOnAfterEvolve)
            EXPECT_EQ (variation.get (id), 0.0f) << id;
        // The base was applied on the way.
        EXPECT_EQ (processor().getCurrentPresetName(), base);
    }
    // 60 draws must reach all four bases.
    EXPECT_EQ (bases.size(), 4u);

    std::set<juce::String> categories;
    for (int run = 0; run < 300; ++run)
        for (const auto* shown : { "", "All Sounds", "User", "Favourites" })
            categories.insert (makeCuratedVariation (browser(), shown, random).category);
    EXPECT_EQ (categories.size(), 8u); // any bank

    // A bank with no factory presets falls back to Inspire, in that bank's name.
    const auto fallback = makeCuratedVariation (browser(), "My Own Bank", random);
    // The fallback keeps the prefix, uses Inspire's name and takes the unknown bank as its
    // category.
    EXPECT_EQ (fallback.name, "Variation - Inspired Bass");
    EXPECT_EQ (fallback.category, "My Own Bank");

    // Generated presets are in no list.
    EXPECT_EQ (browser().getNumUserPresets(), 0);
    // Drawing variations adds nothing to the user list or to the All Sounds listing.
    EXPECT_EQ (browser().findPresetIndex ("All Sounds", "Inspired Bass"), -1);
}

TEST_F (PresetTest, ApplyingAGeneratedPresetKeepsTheFactoryFlagAndIndex)
{
    juce::Random random (3);
    // Loading factory preset 5 sets the flag and index that the apply must keep.
    browser().loadPresetAt (5);
    applyPreset (processor(), makeInspiredPreset (browser(), random));
    EXPECT_EQ (processor().getCurrentPresetName(), "Inspired Bass");
    EXPECT_EQ (processor().getCurrentPresetCategory(), "User");
    // Only the name and category change; the preset still counts as factory and the browser still
    // points at 5.
    EXPECT_TRUE (processor().isCurrentPresetFactory());
    EXPECT_EQ (browser().getCurrentIndex(), 5);
}

TEST (PresetGeneratorDraws, ASeededGeneratorReproducesTheResult)
{
    // Without the fixture, the test starts the JUCE GUI runtime itself for the lifetime of the two
    // processors.
    juce::ScopedJuceInitialiser_GUI runtime;
    ZuzaduzIruAudioProcessor a, b;
    // Equal seeds; each generator serves an Inspire draw then an Evolve draw, so the streams stay
    // in step and both results must match field for field.
    juce::Random ra (42), rb (42);
    EXPECT_TRUE (makeInspiredPreset (a.getPresetBrowser(), ra).sameFieldsAs (makeInspiredPreset (b.getPresetBrowser(), rb)));
    EXPECT_TRUE (makeEvolvedPreset (a, ra).sameFieldsAs (makeEvolvedPreset (b, rb)));
}
