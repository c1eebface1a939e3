/*
 * Checks that readEffectSettings takes on/off switches and type selectors from the raw reader and
 * every other setting from the modulated reader. It also checks that the fallback each reader is
 * offered equals the parameter's default, and that non-finite readings leave struct defaults in
 * place. The last test covers the anyEffectAudible gate. Each reader is a FakeReader that logs the
 * IDs it was asked for and the fallbacks it saw, so tests can compare against exact ID sets.
 */
#include "effects/EffectSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>

using namespace durovar;

namespace
{
    // A parameter source that records which IDs were asked for and returns
    // either a stored value or the parameter's default (recorded as its fallback).
    struct FakeReader
    {
        // Only IDs present here return a stored value; any other ID returns the fallback the
        // caller passed in.
        std::map<std::string, float> values;
        // Held by pointer so two readers can log into one shared set, as the fallback test does
        // with a single asked set.
        std::set<std::string>* asked;
        std::map<std::string, float>* fallbacks;

        // The ID is logged before the lookup, so every request is counted whether or not a stored
        // value answers it.
        float operator() (Param p) const
        {
            const char* id = parameterId (p);
            const float fallback = parameterDefault (p);
            asked->insert (id);
            (*fallbacks)[id] = fallback;
            const auto it = values.find (id);
            return it != values.end() ? it->second : fallback;
        }
    };
} // namespace

TEST (EffectSettings, SwitchesAndTypesComeRawTheRestModulated)
{
    std::set<std::string> modulatedIds, rawIds;
    std::map<std::string, float> modulatedFallbacks, rawFallbacks;

    FakeReader modulated { {}, &modulatedIds, &modulatedFallbacks };
    FakeReader raw { {}, &rawIds, &rawFallbacks };

    // The same IDs answer differently on the two paths, so the source of each field shows.
    for (const char* id : { "chorus", "reverb", "delayType", "reverbType", "chorusMix", "reverbSize" })
    {
        modulated.values[id] = 0.0f;
        raw.values[id] = 0.0f;
    }
    // A switch reading of exactly 0.5 must turn it on and 0.49 must leave it off, which puts the
    // switch point at 0.5 inclusive.
    raw.values["chorus"] = 0.5f;        // on at exactly 0.5
    raw.values["reverb"] = 0.49f;       // off just below
    // 2.6 must give 3, so type selectors round to nearest; truncation would give 2.
    raw.values["delayType"] = 2.6f;     // rounds to 3
    raw.values["reverbType"] = 4.4f;    // rounds to 4
    modulated.values["chorus"] = 0.0f;
    modulated.values["delayType"] = 0.0f;
    // chorusMix answers 0.77 on the modulated path and 0.11 on the raw one; expecting 0.77 proves
    // which path feeds it.
    modulated.values["chorusMix"] = 0.77f;
    raw.values["chorusMix"] = 0.11f;
    modulated.values["reverbSize"] = 0.9f;

    EffectSettings s;
    readEffectSettings (s, modulated, raw);

    EXPECT_TRUE (s.chorus);
    EXPECT_FALSE (s.reverb);
    EXPECT_EQ (s.delayType, 3);
    EXPECT_EQ (s.reverbType, 4);
    EXPECT_FLOAT_EQ (s.chorusMix, 0.77f);
    EXPECT_FLOAT_EQ (s.reverbSize, 0.9f);

    const std::set<std::string> expectedRaw = { "chorus", "upperWidthFx", "dimension", "delayEnabled", "reverb",
                                                "sparkleGlowEnabled", "delayType", "reverbType" };
    // Exactly these eight IDs go to the raw reader, 30 others go to the modulated one, and no ID
    // goes to both.
    EXPECT_EQ (rawIds, expectedRaw);
    EXPECT_EQ (modulatedIds.size(), 30u);
    for (const auto& id : expectedRaw)
        EXPECT_EQ (modulatedIds.count (id), 0u) << id;
    // performanceMode is asked of neither reader.
    EXPECT_EQ (modulatedIds.count ("performanceMode"), 0u);
}

TEST (EffectSettings, FallbacksAreTheParameterDefaults)
{
    std::set<std::string> asked;
    std::map<std::string, float> modulatedFallbacks, rawFallbacks;
    FakeReader modulated { {}, &asked, &modulatedFallbacks };
    FakeReader raw { {}, &asked, &rawFallbacks };

    EffectSettings s;
    // Fields are moved off their defaults first, so any field the read fails to write would show.
    s.chorus = true;
    s.delayType = 5;
    s.reverbMix = 0.0f;
    readEffectSettings (s, modulated, raw);

    const std::map<std::string, float> expected = {
        { "chorusAmount", 0.64f }, { "chorusRate", 0.16f }, { "chorusDepth", 0.44f }, { "chorusMix", 0.26f },
        { "upperWidthFxAmount", 0.56f }, { "upperWidthFxRate", 0.11f }, { "upperWidthFxDepth", 0.58f },
        { "upperWidthFxSpread", 0.72f }, { "upperWidthFxMix", 0.34f },
        { "dimensionAmount", 0.54f }, { "dimensionRate", 0.18f }, { "dimensionDepth", 0.44f },
        { "dimensionSpread", 0.72f }, { "dimensionTone", 0.62f }, { "dimensionMix", 0.26f },
        { "delayTime", 0.46f }, { "delayFeedback", 0.28f }, { "delayMix", 0.12f },
        { "reverbAmount", 0.68f }, { "reverbSize", 0.78f }, { "reverbDamp", 0.48f }, { "reverbMix", 0.32f },
        { "sparkleAmount", 0.22f }, { "sparkleColor", 0.62f }, { "sparkleMotion", 0.28f }, { "sparkleMix", 0.24f },
        { "glowAmount", 0.28f }, { "glowWarmth", 0.6f }, { "glowBloom", 0.38f }, { "glowMix", 0.24f },
    };
    // The modulated reader saw exactly the 30 fallbacks listed, matching the 30 modulated IDs
    // above.
    EXPECT_EQ (modulatedFallbacks.size(), expected.size());
    for (const auto& [id, value] : expected)
        EXPECT_FLOAT_EQ (modulatedFallbacks[id], value) << id;

    EXPECT_EQ (rawFallbacks["reverbType"], 2.0f);
    EXPECT_EQ (rawFallbacks["delayType"], 0.0f);
    for (const char* id : { "chorus", "upperWidthFx", "dimension", "delayEnabled", "reverb", "sparkleGlowEnabled" })
        EXPECT_EQ (rawFallbacks[id], 0.0f) << id;

    // Every field was rewritten from the fallbacks.
    EXPECT_FALSE (s.chorus);
    EXPECT_EQ (s.delayType, 0);
    EXPECT_FLOAT_EQ (s.reverbMix, 0.32f);
    // performanceMode was not read, so it keeps the value a fresh EffectSettings starts with, 1.
    EXPECT_EQ (s.performanceMode, 1);
}

TEST (EffectSettings, NonFiniteReadingsKeepTheDefaults)
{
    const auto nan = [] (Param) { return std::numeric_limits<float>::quiet_NaN(); };
    EffectSettings s;
    // The expectation is the default-constructed value, not 0.9, so a NaN reading resets the field
    // to its default.
    s.delayFeedback = 0.9f;
    readEffectSettings (s, nan, nan);
    const EffectSettings defaults;
    EXPECT_FLOAT_EQ (s.delayFeedback, defaults.delayFeedback);
    EXPECT_EQ (s.reverbType, defaults.reverbType);
    EXPECT_EQ (s.reverb, defaults.reverb);
}

TEST (EffectSettings, AudibleGate)
{
    // Each row pairs a change to default settings with the expected gate result and a label for
    // failures.
    struct Case { void (*set) (EffectSettings&); bool audible; const char* what; };
    const Case cases[] = {
        { [] (EffectSettings&) {}, false, "all off" },
        { [] (EffectSettings& s) { s.chorus = true; }, true, "chorus on" },
        { [] (EffectSettings& s) { s.chorus = true; s.chorusMix = 0.0001f; }, false, "chorus mix at threshold" },
        { [] (EffectSettings& s) { s.chorusMix = 1.0f; }, false, "mix without switch" },
        { [] (EffectSettings& s) { s.upperWidthFx = true; }, true, "width on" },
        { [] (EffectSettings& s) { s.dimension = true; s.dimensionMix = 0.0f; }, false, "dimension mix 0" },
        { [] (EffectSettings& s) { s.delayEnabled = true; }, true, "delay on" },
        { [] (EffectSettings& s) { s.reverb = true; s.reverbAmount = 0.0f; }, true, "reverb mix counts, not amount" },
        { [] (EffectSettings& s) { s.sparkleGlowEnabled = true; s.sparkleMix = 0.0f; }, true, "glow mix alone" },
        { [] (EffectSettings& s) { s.sparkleGlowEnabled = true; s.sparkleMix = 0.0f; s.glowMix = 0.0f; }, false,
          "glass and glow mixes 0" },
    };
    for (const auto& c : cases)
    {
        // Each row starts from fresh defaults; the "all off" row shows that the defaults are
        // inaudible.
        EffectSettings s;
        c.set (s);
        EXPECT_EQ (anyEffectAudible (s), c.audible) << c.what;
    }
}
