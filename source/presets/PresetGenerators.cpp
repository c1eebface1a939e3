/*
 * Builds new presets by randomly moving named fields of a PresetSnapshot and clamping each one
 * into a fixed window. Draw wraps the caller's juce::Random, and the helpers move one field per
 * draw, in list order. makeEvolvedPreset starts from the live parameters and makeInspiredPreset
 * from a random factory preset. makeCuratedVariation writes a chosen factory base into the
 * parameters and then evolves it. Some draws happen only after a successful chance(), so adding or
 * reordering a step changes every later value produced from the same seed.
 */
#include "presets/PresetGenerators.h"

#include "presets/PresetBrowser.h"
#include "state/PresetParameterAccess.h"

#include <cmath>

namespace durovar
{

namespace
{
// The output level a preset without one gets: the parameter's default.
float defaultOutput() noexcept { return presetFieldDefault (findPresetField ("output")); }

float clampUnit (float x) noexcept { return juce::jlimit (0.0f, 1.0f, x); }

// The random operations, one generator value each.
struct Draw
{
    juce::Random& random;

    float u() { return random.nextFloat(); } // 0 <= u < 1
    bool chance (float p) { return u() < p; }
    // Uniform in 0..n-1. For n of zero or less it returns 0 without drawing, so the sequence does
    // not advance.
    int pick (int n) { return n > 0 ? random.nextInt (n) : 0; }
    // Returns a value within w of x, not clamped: x 0.5, w 0.06 and u 0.25 give 0.5 + (-0.5 *
    // 0.06) = 0.47.
    float jitter (float x, float w) { return x + (2.0f * u() - 1.0f) * w; }
    // Returns 2^(m/12) for a whole m in -k..k, each equally likely. For k 2, a pick of 4 gives m 2
    // (about 1.122) and a pick of 0 gives m -2 (about 0.891).
    float semitones (int k) { return std::pow (2.0f, (float) (pick (2 * k + 1) - k) / 12.0f); }
};

struct Jitter
{
    const char* id;
    float width;
};

// Moves each listed field and clamps it to 0..1. The list order is the draw order.
void jitterEach01 (PresetSnapshot& s, Draw& draw, std::initializer_list<Jitter> list)
{
    for (const auto& j : list)
        s.set (j.id, clampUnit (draw.jitter (s.get (j.id), j.width)));
}

void jitterClamped (PresetSnapshot& s, Draw& draw, const char* id, float width, float lo, float hi)
{
    s.set (id, juce::jlimit (lo, hi, draw.jitter (s.get (id), width)));
}

// Multiplies rather than adds, so the change scales with the value: a filter1Cutoff of 1000 with k
// 2 ends between about 891 and 1122, before the lo..hi clamp.
void scaleBySemitones (PresetSnapshot& s, Draw& draw, const char* id, int k, float lo, float hi)
{
    s.set (id, juce::jlimit (lo, hi, s.get (id) * draw.semitones (k)));
}

// Zeroes the enable and depth fields of lfo1-3 and rnd1-2 and value-initializes every route.
// Motion envelopes are left as they are, and nothing is drawn.
void clearModulationSources (PresetSnapshot& s)
{
    for (const auto* id : { "lfo1Enabled", "lfo2Enabled", "lfo3Enabled", "rnd1Enabled", "rnd2Enabled",
                            "lfo1Depth", "lfo2Depth", "lfo3Depth", "rnd1Depth", "rnd2Depth" })
        s.set (id, 0.0f);
    s.routes = {};
}
} // namespace

PresetSnapshot makeEvolvedPreset (const PresetParameterAccess& parameters, juce::Random& random)
{
    Draw draw { random };
    auto s = capturePreset (parameters);
    s.name = "Evolved Dazured Bass";
    s.category = "User";

    jitterEach01 (s, draw, { { "mainDynamics", 0.055f }, { "mainDensity", 0.05f }, { "mainSpread", 0.04f },
                             { "mainTension", 0.055f }, { "mainBrightness", 0.055f },
                             { "gestureHarmonicExcitation", 0.06f }, { "gestureEdge", 0.06f },
                             { "gestureAttackTransient", 0.055f }, { "gestureBodySend", 0.045f },
                             { "gestureDamping", 0.045f }, { "gestureWeight", 0.05f }, { "shapeFundamental", 0.04f },
                             { "shapeEvenHarmonics", 0.055f }, { "shapeOddHarmonics", 0.055f },
                             { "shapeSpectralTilt", 0.05f }, { "shapeLowBody", 0.045f }, { "shapeBodyWeight", 0.045f } });
    // Clamped to 0..0.42, so any stronger drive is pulled down to 0.42.
    jitterClamped (s, draw, "shapeDrive", 0.035f, 0.0f, 0.42f);

    // Filter within a tame window.
    s.set ("filter1Enabled", 1.0f);
    scaleBySemitones (s, draw, "filter1Cutoff", 2, 260.0f, 6200.0f);
    jitterClamped (s, draw, "filter1Resonance", 0.045f, 0.0f, 0.46f);
    jitterClamped (s, draw, "filter1Drive", 0.045f, 0.0f, 0.42f);
    jitterClamped (s, draw, "filter1EnvAmount", 0.06f, -0.1f, 0.68f);
    // Raised to at least 0.3 before the jitter, so a stored 0.1 becomes 0.3 and ends between 0.24
    // and 0.36.
    s.set ("filterLowFocus", clampUnit (draw.jitter (std::max (s.get ("filterLowFocus"), 0.3f), 0.06f)));
    s.set ("filterStereo", 0.0f);
    s.set ("filterMotion", 0.0f);

    // Envelope times by whole semitone factors.
    scaleBySemitones (s, draw, "mainAttack", 2, 0.004f, 0.14f);
    scaleBySemitones (s, draw, "envAmpDecay", 2, 0.03f, 0.58f);
    jitterClamped (s, draw, "envAmpSustain", 0.04f, 0.0f, 1.0f);
    scaleBySemitones (s, draw, "mainRelease", 2, 0.05f, 0.62f);

    for (const auto* id : { "envGestureAmount", "envBodyAmount", "envSpectralAmount" })
        jitterClamped (s, draw, id, 0.045f, -1.0f, 1.0f);

    // chance() draws on every call, but pick() only on success. So about 35% of calls move
    // mainKyrCore by pick(3) - 1, one of -1, 0 or +1, kept within 0..6.
    if (draw.chance (0.35f))
        s.set ("mainKyrCore", juce::jlimit (0.0f, 6.0f, s.get ("mainKyrCore") + (float) draw.pick (3) - 1.0f));

    jitterEach01 (s, draw, { { "mainGesture", 0.03f }, { "mainField", 0.03f } });

    // A centred, mono-leaning image.
    s.set ("bassControlledDetune", juce::jlimit (0.492f, 0.508f, s.get ("bassControlledDetune")));
    for (const auto* id : { "upperSectionWidth", "upperPlayerSpread", "upperStereoDepth", "gestureWidth" })
        s.set (id, 0.0f);
    const float centre = s.get ("monoCenterWeight");
    // A value of zero or below becomes 0.96; any other value is clamped to 0.88..1, so 0.5 becomes
    // 0.88.
    s.set ("monoCenterWeight", centre <= 0.0f ? 0.96f : juce::jlimit (0.88f, 1.0f, centre));
    s.set ("bassOctaveDistribution", juce::jlimit (-1.0f, 0.1f, s.get ("bassOctaveDistribution")));
    s.set ("output", defaultOutput());

    // No modulation, texture layers or effects.
    clearModulationSources (s);
    for (const auto* id : { "gestureTremoloDepth", "gestureMotion", "gestureHumanize", "edgeNoise", "gestureGrain",
                            "shapeGlass", "shapeCrystal", "shapeAirLayer", "shapeShimmer", "shapeBreath", "shapeFrost",
                            "sparkleGlowEnabled", "chorus", "upperWidthFx", "dimension", "delayEnabled", "reverb",
                            "sparkleAmount", "sparkleMotion", "glowAmount", "glowBloom", "chorusMix", "upperWidthFxMix",
                            "dimensionMix", "delayMix", "reverbMix" })
        s.set (id, 0.0f);
    return s;
}

PresetSnapshot makeInspiredPreset (const PresetBrowser& browser, juce::Random& random)
{
    Draw draw { random };
    const auto& factory = browser.getFactoryPresets();
    // With no factory presets, pick(0) draws nothing and returns 0, and the default-constructed
    // snapshot is used instead of indexing an empty list.
    const int pickIndex = draw.pick ((int) factory.size());
    auto s = factory.empty() ? PresetSnapshot() : factory[(size_t) pickIndex];
    s.name = "Inspired Bass";
    s.category = "User";

    if (draw.chance (0.35f))
        s.set ("mainGesture", (float) draw.pick (7) / 6.0f);
    if (draw.chance (0.35f))
        s.set ("mainField", (float) draw.pick (7) / 6.0f);
    if (draw.chance (0.35f))
        s.set ("mainKyrCore", (float) draw.pick (7));

    jitterEach01 (s, draw, { { "mainDynamics", 0.18f }, { "mainDensity", 0.14f }, { "mainSpread", 0.16f },
                             { "mainTension", 0.16f }, { "mainBrightness", 0.18f }, { "mainAir", 0.1f } });

    jitterClamped (s, draw, "mainAttack", 0.08f, 0.004f, 0.16f);
    jitterClamped (s, draw, "envAmpDecay", 0.12f, 0.02f, 0.7f);
    jitterClamped (s, draw, "envAmpSustain", 0.14f, 0.0f, 1.0f);
    jitterClamped (s, draw, "mainRelease", 0.14f, 0.045f, 0.8f);

    jitterEach01 (s, draw, { { "gestureBloomTime", 0.1f }, { "gestureHarmonicExcitation", 0.18f },
                             { "gestureWidth", 0.16f }, { "gestureAttackTransient", 0.18f },
                             { "gestureBodySend", 0.14f }, { "gestureDamping", 0.12f }, { "gestureEdge", 0.16f },
                             { "gestureVelocity", 0.14f } });

    s.set ("filter1Enabled", 1.0f);
    // Allows up to four semitones either way, a factor between about 0.794 and 1.26.
    scaleBySemitones (s, draw, "filter1Cutoff", 4, 260.0f, 6200.0f);
    jitterClamped (s, draw, "filter1Resonance", 0.12f, 0.0f, 1.0f);
    jitterClamped (s, draw, "filter1Drive", 0.12f, 0.0f, 1.0f);
    jitterClamped (s, draw, "filter1EnvAmount", 0.18f, -1.0f, 1.0f);
    jitterClamped (s, draw, "filterLowFocus", 0.18f, -1.0f, 1.0f);
    jitterClamped (s, draw, "filterAirDamping", 0.14f, 0.0f, 1.0f);

    clearModulationSources (s);
    s.set ("output", defaultOutput());
    return s;
}

PresetSnapshot makeCuratedVariation (PresetBrowser& browser, const juce::String& shownBank, juce::Random& random)
{
    const auto bank = shownBank.trim();
    // A blank name, "All Sounds", "User" and "Favourites" allow every factory preset. Any other
    // trimmed name allows only factory presets whose category equals it.
    const bool restricted = ! (bank.isEmpty() || bank == "All Sounds" || bank == "User" || bank == "Favourites");
    const auto listed = restricted ? bank : juce::String ("All Sounds");

    std::vector<int> candidates;
    for (const auto& name : browser.getPresetNames (listed))
    {
        const int index = browser.findPresetIndex (listed, name);
        // User presets listed in the bank are skipped; only factory indexes qualify.
        if (! browser.isFactoryIndex (index))
            continue;
        if (restricted && browser.getFactoryPresets()[(size_t) index].category != bank)
            continue;
        candidates.push_back (index);
    }

    PresetSnapshot base;
    if (candidates.empty())
    {
        // With no candidate, the inspired generator supplies the base, drawing from the same
        // generator, and a restricted bank's name becomes its category.
        base = makeInspiredPreset (browser, random);
        if (restricted)
            base.category = bank;
    }
    else
    {
        Draw draw { random };
        base = browser.getFactoryPresets()[(size_t) candidates[(size_t) draw.pick ((int) candidates.size())]];
    }

    // Needed because makeEvolvedPreset reads the live parameters. The base stays applied to them
    // even though the returned result is not.
    applyPreset (browser.getParameters(), base);

    auto result = makeEvolvedPreset (browser.getParameters(), random);
    result.name = "Variation - " + base.name;
    result.category = base.category;
    return result;
}

} // namespace durovar
