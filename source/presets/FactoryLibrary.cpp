/*
 * Turns a table of hand-set tone recipes into complete factory presets. Each recipe row carries a
 * name, a bank, three integer indices and a run of tone values, and makeFactorySnapshot maps them
 * through fixed formulas into named parameter values on a PresetSnapshot. It first writes zero to
 * the modulation, texture and effect parameters, then writes macros, gesture and spectral shaping,
 * envelopes and filters, then an LFO pulse and a space block only when the recipe asks for them,
 * then the legacy controls. buildFactoryLibrary runs that once per recipe, in table order.
 */
#include "presets/FactoryLibrary.h"

#include "common/Clamp.h"

namespace durovar
{

// Bank names in display order. Each recipe's bank string repeats one of these exactly, and
// makeFactorySnapshot copies it into the snapshot's category. A new bank needs an entry here and a
// matching string in its recipes, and a name that differs only in spelling or case would match
// nothing here.
const std::array<const char*, kNumFactoryBanks> kFactoryBanks { "Soft Foundations", "Deep Lines", "Sub Pressure", "Dark Pulse",
                                                                "Growl Bass", "Acid Bite", "Cinematic Low", "Mystic Movement" };

// name, bank, GestureIndex, CoreIndex, FieldIndex,
// Depth, Punch, Weight, Tension, Bite, Growl, Drive, Body, Cutoff, Resonance, FilterEnv,
// Attack, Decay, Sustain, Release, Glide, Width, Motion, Damping, LowFocus, FilterDrive,
// PunchEnv, BodyEnv, GrowlEnv, Space, SecondFilter, PulseDepth, PulseRate, Level
const std::array<FactoryRecipe, kNumFactoryPresets> kFactoryRecipes { {
    { "Velvet Root", "Soft Foundations", 2, 0, 0, 0.6125f, 0.15f, 0.5208f, 0.21f, 0.0f, 0.068f, 0.0f, 0.5393f, 1603.6177f, 0.045f, 0.03f, 0.0328f, 0.234f, 0.79f, 0.224f, 0.05f, 0.02f, 0.0f, 0.63f, 0.646f, 0.0f, -0.036f, 0.0163f, 0.024f, 0.0f, 0.0f, 0.0f, 0.152f, 0.78f },
    { "Soft Night Bass", "Soft Foundations", 1, 0, 0, 0.6125f, 0.215f, 0.4788f, 0.24f, 0.1635f, 0.131f, 0.068f, 0.5393f, 1800.0f, 0.0975f, 0.07f, 0.0571f, 0.333f, 0.895f, 0.3392f, 0.125f, 0.0f, 0.0f, 0.735f, 0.646f, 0.0445f, 0.048f, 0.0163f, 0.024f, 0.0f, 0.0f, 0.0f, 0.248f, 0.78f },
    { "Calm Weight", "Soft Foundations", 3, 0, 0, 0.6575f, 0.18f, 0.5242f, 0.15f, 0.125f, 0.05f, 0.04f, 0.5797f, 1603.6177f, 0.08f, 0.07f, 0.0571f, 0.3f, 0.86f, 0.2624f, 0.1f, 0.0f, 0.04f, 0.7f, 0.682f, 0.02f, 0.02f, 0.0388f, -0.024f, 0.0f, 0.0f, 0.0f, 0.248f, 0.78f },
    { "Quiet Doom", "Soft Foundations", 1, 0, 1, 0.7675f, 0.25f, 0.5593f, 0.15f, 0.202f, 0.092f, 0.136f, 0.6607f, 1944.1075f, 0.115f, 0.07f, 0.0571f, 0.366f, 0.93f, 0.2624f, 0.15f, 0.0f, 0.0f, 0.77f, 0.754f, 0.069f, 0.076f, 0.0838f, -0.024f, 0.0f, 0.0f, 0.0f, 0.248f, 0.78f },
    { "Ziv Foundation", "Deep Lines", 3, 2, 2, 0.7125f, 0.42f, 0.7007f, 0.45f, 0.178f, 0.228f, 0.084f, 0.6593f, 2316.3367f, 0.105f, 0.12f, 0.0146f, 0.1716f, 0.71f, 0.161f, 0.09f, 0.04f, 0.0f, 0.51f, 0.546f, 0.041f, 0.124f, 0.0663f, 0.074f, 0.0f, 0.0f, 0.02f, 0.1672f, 0.8f },
    { "Midnight Runner", "Deep Lines", 3, 2, 1, 0.7125f, 0.43f, 0.6727f, 0.42f, 0.255f, 0.24f, 0.14f, 0.6593f, 2501.782f, 0.14f, 0.12f, 0.0218f, 0.22f, 0.78f, 0.2162f, 0.14f, 0.02f, 0.04f, 0.58f, 0.546f, 0.09f, 0.18f, 0.0663f, 0.05f, 0.0f, 0.0f, 0.07f, 0.2376f, 0.8f },
    { "Dark Groove", "Deep Lines", 3, 2, 2, 0.7575f, 0.525f, 0.6902f, 0.45f, 0.2935f, 0.261f, 0.168f, 0.6997f, 2407.2744f, 0.1575f, 0.12f, 0.0146f, 0.2442f, 0.815f, 0.2162f, 0.165f, 0.02f, 0.0f, 0.615f, 0.582f, 0.1145f, 0.208f, 0.0888f, 0.05f, 0.0f, 0.0f, 0.07f, 0.1672f, 0.8f },
    { "Heavy Root", "Deep Lines", 3, 1, 2, 0.8025f, 0.485f, 0.7218f, 0.42f, 0.3435f, 0.231f, 0.168f, 0.7702f, 2918.4014f, 0.1575f, 0.1f, 0.0182f, 0.2442f, 0.815f, 0.1886f, 0.165f, 0.02f, 0.0f, 0.615f, 0.618f, 0.1145f, 0.208f, 0.1113f, 0.026f, 0.0f, 0.0f, 0.02f, 0.2024f, 0.8f },
    { "Void Sub", "Sub Pressure", 5, 0, 1, 0.8525f, 0.29f, 0.8608f, 0.25f, 0.038f, 0.088f, 0.044f, 0.8193f, 1069.0785f, 0.045f, 0.04f, 0.0219f, 0.2652f, 0.83f, 0.294f, 0.03f, 0.02f, 0.0f, 0.71f, 0.826f, 0.001f, 0.024f, 0.1462f, 0.024f, 0.0f, 0.0f, 0.0f, 0.1368f, 0.79f },
    { "Monolith Low", "Sub Pressure", 4, 0, 1, 0.8525f, 0.355f, 0.8187f, 0.28f, 0.2035f, 0.151f, 0.128f, 0.8193f, 1200.0f, 0.0975f, 0.08f, 0.0381f, 0.3774f, 0.935f, 0.4452f, 0.105f, 0.0f, 0.0f, 0.815f, 0.826f, 0.0745f, 0.108f, 0.1462f, 0.024f, 0.0f, 0.0f, 0.0f, 0.2232f, 0.79f },
    { "Doom Pedal", "Sub Pressure", 5, 0, 2, 0.8975f, 0.25f, 0.8922f, 0.22f, 0.088f, 0.058f, 0.044f, 0.8898f, 1296.0717f, 0.095f, 0.02f, 0.0273f, 0.2652f, 0.83f, 0.546f, 0.03f, 0.0f, 0.0f, 0.71f, 0.862f, 0.001f, 0.024f, 0.1687f, 0.0f, 0.0f, 0.0f, 0.05f, 0.1656f, 0.79f },
    { "Dread Root", "Sub Pressure", 5, 0, 1, 0.98f, 0.335f, 0.9133f, 0.28f, 0.1535f, 0.151f, 0.128f, 0.9407f, 1247.1111f, 0.0975f, 0.04f, 0.0327f, 0.3774f, 0.935f, 0.294f, 0.105f, 0.02f, 0.0f, 0.815f, 0.934f, 0.0745f, 0.108f, 0.2137f, 0.024f, 0.0f, 0.0f, 0.0f, 0.1944f, 0.79f },
    { "Black Pulse", "Dark Pulse", 3, 3, 3, 0.6925f, 0.52f, 0.6807f, 0.51f, 0.258f, 0.288f, 0.104f, 0.5993f, 2672.6963f, 0.125f, 0.18f, 0.0073f, 0.1248f, 0.55f, 0.112f, 0.0f, 0.04f, 0.21f, 0.47f, 0.496f, 0.071f, 0.184f, 0.0262f, 0.144f, 0.0f, 0.0f, 0.32f, 0.3192f, 0.8f },
    { "Minor Engine", "Dark Pulse", 3, 3, 2, 0.6925f, 0.53f, 0.6527f, 0.48f, 0.335f, 0.3f, 0.16f, 0.5993f, 2886.6714f, 0.16f, 0.18f, 0.0109f, 0.16f, 0.62f, 0.1504f, 0.04f, 0.02f, 0.28f, 0.54f, 0.496f, 0.12f, 0.24f, 0.0262f, 0.12f, 0.0f, 0.0f, 0.37f, 0.4536f, 0.8f },
    { "Ritual Pulse", "Dark Pulse", 2, 3, 3, 0.7825f, 0.515f, 0.7298f, 0.48f, 0.3465f, 0.279f, 0.132f, 0.6803f, 3117.7776f, 0.1925f, 0.22f, 0.0127f, 0.1424f, 0.585f, 0.208f, 0.015f, 0.02f, 0.24f, 0.505f, 0.568f, 0.0955f, 0.212f, 0.0712f, 0.12f, 0.0f, 0.0f, 0.37f, 0.5208f, 0.8f },
    { "Dark Staccato", "Dark Pulse", 3, 3, 3, 0.8275f, 0.565f, 0.7332f, 0.54f, 0.3735f, 0.351f, 0.188f, 0.7208f, 3117.7776f, 0.1775f, 0.18f, 0.0109f, 0.1776f, 0.655f, 0.112f, 0.065f, 0.04f, 0.24f, 0.575f, 0.604f, 0.1445f, 0.268f, 0.0938f, 0.144f, 0.0f, 0.0f, 0.32f, 0.4536f, 0.8f },
    { "Growl Rift", "Growl Bass", 4, 4, 4, 0.6525f, 0.55f, 0.6807f, 0.69f, 0.458f, 0.688f, 0.304f, 0.5593f, 3830.8645f, 0.125f, 0.18f, 0.0088f, 0.156f, 0.63f, 0.154f, 0.03f, 0.06f, 0.03f, 0.35f, 0.446f, 0.211f, 0.184f, 0.0163f, 0.344f, 0.0f, 0.0f, 0.08f, 0.19f, 0.78f },
    { "Dark Roar", "Growl Bass", 3, 4, 4, 0.6525f, 0.615f, 0.6387f, 0.72f, 0.6235f, 0.751f, 0.388f, 0.5593f, 4300.0f, 0.1775f, 0.22f, 0.0152f, 0.222f, 0.735f, 0.2332f, 0.105f, 0.04f, 0.06f, 0.455f, 0.446f, 0.2845f, 0.268f, 0.0163f, 0.344f, 0.0f, 0.0f, 0.08f, 0.31f, 0.78f },
    { "Harmonic Fang", "Growl Bass", 3, 4, 4, 0.7425f, 0.545f, 0.7298f, 0.66f, 0.5465f, 0.679f, 0.332f, 0.6402f, 4468.815f, 0.1925f, 0.22f, 0.0152f, 0.178f, 0.665f, 0.286f, 0.055f, 0.04f, 0.06f, 0.385f, 0.518f, 0.2355f, 0.212f, 0.0612f, 0.32f, 0.0f, 0.0f, 0.13f, 0.31f, 0.78f },
    { "Abyss Claw", "Growl Bass", 4, 4, 4, 0.7875f, 0.58f, 0.7472f, 0.66f, 0.585f, 0.7f, 0.36f, 0.7107f, 4300.0f, 0.21f, 0.16f, 0.0109f, 0.2f, 0.7f, 0.286f, 0.08f, 0.04f, 0.1f, 0.42f, 0.554f, 0.26f, 0.24f, 0.0838f, 0.32f, 0.0f, 0.0f, 0.13f, 0.23f, 0.78f },
    { "Acid Ziv", "Acid Bite", 2, 2, 5, 0.5525f, 0.59f, 0.5607f, 0.61f, 0.658f, 0.468f, 0.164f, 0.4192f, 4632.6733f, 0.345f, 0.42f, 0.0044f, 0.117f, 0.43f, 0.098f, 0.05f, 0.04f, 0.0f, 0.27f, 0.326f, 0.151f, 0.284f, -0.0538f, 0.284f, 0.0f, 1.0f, 0.06f, 0.228f, 0.76f },
    { "Dark Acid Line", "Acid Bite", 1, 2, 5, 0.5525f, 0.655f, 0.5187f, 0.64f, 0.8235f, 0.531f, 0.248f, 0.4192f, 5200.0f, 0.3975f, 0.46f, 0.0076f, 0.1665f, 0.535f, 0.1484f, 0.125f, 0.02f, 0.03f, 0.375f, 0.326f, 0.2245f, 0.368f, -0.0538f, 0.284f, 0.0f, 1.0f, 0.06f, 0.372f, 0.76f },
    { "Black Resonator", "Acid Bite", 2, 2, 5, 0.5975f, 0.695f, 0.5502f, 0.61f, 0.7735f, 0.501f, 0.248f, 0.4597f, 4814.5483f, 0.3975f, 0.42f, 0.0044f, 0.1665f, 0.535f, 0.1316f, 0.125f, 0.02f, 0.03f, 0.375f, 0.362f, 0.2245f, 0.368f, -0.0312f, 0.26f, 0.0f, 1.0f, 0.11f, 0.228f, 0.76f },
    { "Filter Bite", "Acid Bite", 3, 2, 5, 0.6875f, 0.55f, 0.6552f, 0.61f, 0.708f, 0.468f, 0.164f, 0.5407f, 4814.5483f, 0.345f, 0.46f, 0.0076f, 0.117f, 0.43f, 0.1484f, 0.05f, 0.02f, 0.0f, 0.27f, 0.434f, 0.151f, 0.284f, 0.0138f, 0.284f, 0.0f, 1.0f, 0.06f, 0.372f, 0.76f },
    { "Cinematic Ziv", "Cinematic Low", 5, 5, 2, 0.7725f, 0.31f, 0.8007f, 0.55f, 0.138f, 0.328f, 0.104f, 0.7792f, 1870.8873f, 0.085f, 0.08f, 0.0401f, 0.3588f, 0.75f, 0.434f, 0.07f, 0.1f, 0.05f, 0.55f, 0.726f, 0.051f, 0.024f, 0.1862f, 0.144f, 1.0f, 0.0f, 0.03f, 0.1216f, 0.77f },
    { "Black Trailer", "Cinematic Low", 4, 5, 2, 0.7725f, 0.375f, 0.7587f, 0.58f, 0.3035f, 0.391f, 0.188f, 0.7792f, 2100.0f, 0.1375f, 0.12f, 0.0698f, 0.5106f, 0.855f, 0.6572f, 0.145f, 0.08f, 0.08f, 0.655f, 0.726f, 0.1245f, 0.108f, 0.1862f, 0.144f, 1.0f, 0.0f, 0.03f, 0.1984f, 0.77f },
    { "Nightfall Low", "Cinematic Low", 5, 5, 1, 0.8375f, 0.41f, 0.7762f, 0.55f, 0.342f, 0.412f, 0.256f, 0.8498f, 2020.67f, 0.155f, 0.06f, 0.0501f, 0.5612f, 0.89f, 0.6572f, 0.17f, 0.08f, 0.08f, 0.69f, 0.762f, 0.149f, 0.136f, 0.2087f, 0.144f, 1.0f, 0.0f, 0.03f, 0.1472f, 0.77f },
    { "Slow Dark Bass", "Cinematic Low", 5, 5, 2, 0.9075f, 0.34f, 0.8672f, 0.52f, 0.265f, 0.34f, 0.16f, 0.9307f, 2100.0f, 0.17f, 0.06f, 0.0501f, 0.46f, 0.82f, 0.806f, 0.12f, 0.08f, 0.12f, 0.62f, 0.834f, 0.1f, 0.08f, 0.2538f, 0.12f, 1.0f, 0.0f, 0.08f, 0.1472f, 0.77f },
    { "Mystic Low Motion", "Mystic Movement", 4, 4, 2, 0.6925f, 0.35f, 0.7408f, 0.63f, 0.218f, 0.408f, 0.124f, 0.6993f, 2405.4265f, 0.145f, 0.12f, 0.0219f, 0.2808f, 0.69f, 0.308f, 0.11f, 0.08f, 0.19f, 0.49f, 0.606f, 0.071f, 0.044f, 0.1263f, 0.204f, 0.0f, 0.0f, 0.16f, 0.152f, 0.78f },
    { "Ritual Drift", "Mystic Movement", 4, 3, 2, 0.6925f, 0.345f, 0.7268f, 0.57f, 0.3065f, 0.369f, 0.152f, 0.7293f, 2499.8618f, 0.1625f, 0.1f, 0.0273f, 0.3204f, 0.725f, 0.3608f, 0.135f, 0.06f, 0.22f, 0.525f, 0.606f, 0.0955f, 0.072f, 0.1263f, 0.156f, 0.0f, 0.0f, 0.16f, 0.184f, 0.78f },
    { "Dazured Motion", "Mystic Movement", 4, 5, 2, 0.7825f, 0.29f, 0.8038f, 0.57f, 0.218f, 0.348f, 0.124f, 0.7802f, 2700.0f, 0.145f, 0.12f, 0.0327f, 0.2808f, 0.69f, 0.5192f, 0.11f, 0.06f, 0.19f, 0.49f, 0.678f, 0.071f, 0.044f, 0.1713f, 0.156f, 0.0f, 0.0f, 0.16f, 0.216f, 0.78f },
    { "Ritual Engine", "Mystic Movement", 3, 3, 3, 0.8475f, 0.45f, 0.7792f, 0.57f, 0.422f, 0.432f, 0.276f, 0.8207f, 2916.1614f, 0.215f, 0.16f, 0.0381f, 0.4392f, 0.83f, 0.3608f, 0.21f, 0.06f, 0.22f, 0.63f, 0.714f, 0.169f, 0.156f, 0.1938f, 0.156f, 0.0f, 0.0f, 0.16f, 0.248f, 0.78f },
} };

namespace
{
// Same as jlimit with the value moved first. jlimit's own order is lower, upper, value. For
// example, a cutoff of 1603.6177 passes through clampTo (x, 220, 9000) unchanged, and 12000 would
// become 9000.
float clampTo (float x, float lo, float hi) noexcept { return juce::jlimit (lo, hi, x); }
// Used for the signed amounts (envelope amounts, formant shift, low focus, harmonic tracking),
// which may go below zero. For example, Velvet Root's PunchEnv of -0.036 stays -0.036, and the
// same holds for anything already in -1..1.
float bipolar (float x) noexcept { return juce::jlimit (-1.0f, 1.0f, x); }

// One parameter write: an ID string paired with its plain value. It lets each section below be
// written as a single brace list instead of a run of separate set calls.
struct FieldValue
{
    // Points at a string literal from the brace lists below, so it stays valid for the whole
    // program.
    const char* id;
    // Already clamped or derived by the caller; setAll passes it on untouched.
    float value;
};

// Writes the pairs in the order they appear in the list. The initializer list and its temporaries
// live until the call returns, so the pointers and values stay valid throughout.
void setAll (PresetSnapshot& s, std::initializer_list<FieldValue> values) noexcept
{
    // Each write goes through PresetSnapshot::set by ID string, so a misspelled ID is not caught
    // at compile time.
    for (const auto& v : values)
        s.set (v.id, v.value);
}
} // namespace

// Builds one preset from one recipe. The order of the sections matters. The clearing pass writes
// lfo1Enabled, lfo1Depth, dimension, dimensionMix, reverb, reverbAmount and reverbMix as zero
// before the conditional LFO and space blocks write those same IDs again. Moving the clearing pass
// after those blocks would leave every preset with its pulse and space zeroed.
PresetSnapshot makeFactorySnapshot (const FactoryRecipe& r)
{
    // Starts from a default snapshot. Every field set below is written explicitly, and anything
    // not named here keeps whatever PresetSnapshot starts with.
    PresetSnapshot s;
    // The display name is taken from the recipe unchanged.
    s.name = r.name;
    // The preset's category is the recipe's bank string, which is one of the kFactoryBanks names.
    s.category = r.bank;

    // A clean slate: no modulation, no texture layers, no effects.
    s.routes = {};
    // Writes zero to the enable switch and depth of all three LFOs and both random sources, to the
    // texture layer levels, and to each effect switch with its amount and mix. No preset inherits
    // these from defaults. The blocks further down switch back on only lfo1 and the dimension and
    // reverb effects, and only when the recipe's motion, pulse or space calls for them.
    for (const auto* id : { "lfo1Enabled", "lfo2Enabled", "lfo3Enabled", "rnd1Enabled", "rnd2Enabled",
                            "lfo1Depth", "lfo2Depth", "lfo3Depth", "rnd1Depth", "rnd2Depth",
                            "edgeNoise", "gestureGrain", "shapeInharmonicity", "shapeWood", "shapeGlass", "shapeMetal",
                            "shapeCrystal", "shapeGrain", "shapeAirLayer", "shapeShimmer", "shapeBreath", "shapeFrost",
                            "chorus", "upperWidthFx", "dimension", "delayEnabled", "reverb", "sparkleGlowEnabled",
                            "chorusAmount", "chorusMix", "upperWidthFxAmount", "upperWidthFxMix", "dimensionAmount",
                            "dimensionMix", "delayFeedback", "delayMix", "reverbAmount", "reverbMix", "sparkleAmount",
                            "sparkleMix", "glowAmount", "glowMix" })
        s.set (id, 0.0f);

    // The three indices are converted to float once. mainGesture and mainField divide them by 6,
    // and mainKyrCore clamps the core index to 0..6. The legacy waveType, osc2WaveType and engine
    // modes take them unscaled. For example, Velvet Root's gesture of 2 gives 2 / 6 = 0.333 for
    // mainGesture and 2 for engine3Mode.
    const float gesture = (float) r.gestureIndex, core = (float) r.coreIndex, field = (float) r.fieldIndex;

    // Macros, core, section layers and sub.
    setAll (s, {
        { "mainGesture", clamp01Saturating (gesture / 6.0f) },
        { "mainField", clamp01Saturating (field / 6.0f) },
        { "mainDynamics", clamp01Saturating (r.punch) },
        { "mainDensity", clamp01Saturating (r.weight) },
        { "mainSpread", clamp01Saturating (r.depth) },
        { "mainTension", clamp01Saturating (r.tension) },
        { "mainBrightness", clamp01Saturating (r.bite) },
        { "mainAir", clamp01Saturating (r.bite * 0.08f + r.width * 0.5f) },
        { "mainAttack", clamp01Saturating (r.attack) },
        { "mainRelease", clamp01Saturating (r.release) },
        { "mainKyrCore", clampTo (core, 0.0f, 6.0f) },
        { "bassOctaveDistribution", clampTo ((1.0f - r.depth) * 0.32f - 0.78f + r.bite * 0.1f, -1.0f, 0.2f) },
        { "bassTimingDivergence", 0.0f },
        { "bassAttackVariation", 0.0f },
        { "bassToneVariation", 0.0f },
        { "bassResonanceVariation", 0.0f },
        { "bassPositionRandomness", 0.0f },
        { "bassControlledDetune", 0.5f },
        { "upperSectionWidth", clamp01Saturating (r.width * 0.22f) },
        { "upperPlayerSpread", clamp01Saturating (r.width * 0.18f) },
        { "monoCenterWeight", clamp01Saturating (0.94f - r.width * 0.22f) },
        { "upperStereoDepth", clamp01Saturating (r.width * 0.14f) },
        { "bassCohesion", clamp01Saturating (0.84f - r.motion * 0.16f) },
        { "bassFoundationMix", clamp01Saturating (r.depth * 0.42f + 0.58f) },
        { "bassResonanceMix", clamp01Saturating (r.tension * 0.38f + 0.08f + r.growl * 0.18f) },
        { "bassAirMix", clamp01Saturating (r.growl * 0.16f + r.bite * 0.2f) },
        { "bassSectionMotion", clamp01Saturating (r.motion * 0.35f) },
        { "bassSectionWeight", clamp01Saturating (r.weight * 0.42f + 0.42f) },
        { "subWeight", clamp01Saturating (r.depth) },
        { "subMotion", clamp01Saturating (r.motion * 0.22f) },
    });

    // Gesture and spectral shaping.
    setAll (s, {
        { "gestureContactPosition", 0.5f },
        { "gestureRosin", clamp01Saturating (r.drive * 0.58f + r.growl * 0.2f) },
        { "gestureFriction", clamp01Saturating (r.drive) },
        { "gestureAttackTransient", clamp01Saturating (r.punch) },
        { "gestureBloomTime", clamp01Saturating (r.glide) },
        { "gestureSwellDepth", clamp01Saturating (r.motion * 0.12f + r.body * 0.22f) },
        { "gestureTremoloRate", clamp01Saturating (r.pulseRate) },
        { "gestureTremoloDepth", clamp01Saturating (r.pulseDepth) },
        { "gesturePulseShape", clamp01Saturating (r.punch * 0.22f + 0.34f + r.bite * 0.2f) },
        { "gestureScrape", clamp01Saturating (r.growl) },
        { "gestureHarmonicExcitation", clamp01Saturating (r.growl * 0.6f + r.tension * 0.32f + r.bite * 0.14f) },
        { "gestureEdge", clamp01Saturating (r.bite) },
        { "gestureBodySend", clamp01Saturating (r.body) },
        { "gestureDamping", clamp01Saturating (r.damping) },
        { "gestureRetrigger", clamp01Saturating (r.punch * 0.48f + 0.36f) },
        { "gestureHumanize", 0.0f },
        { "gestureWeight", clamp01Saturating (r.weight) },
        { "gestureWidth", clamp01Saturating (r.width) },
        { "gestureMotion", clamp01Saturating (r.motion) },
        { "gestureVelocity", clamp01Saturating (r.punch * 0.42f + 0.36f) },
        { "shapeFundamental", clamp01Saturating (r.depth) },
        { "shapeEvenHarmonics", clamp01Saturating (r.tension * 0.38f + 0.18f + r.growl * 0.16f) },
        { "shapeOddHarmonics", clamp01Saturating (r.bite * 0.42f + 0.12f + r.growl * 0.28f) },
        { "shapeSpectralTilt", clamp01Saturating (r.bite * 0.3f + 0.18f + r.growl * 0.24f - r.damping * 0.1f) },
        { "shapeHarmonicFocus", clamp01Saturating (r.tension * 0.38f + 0.24f + r.bite * 0.16f) },
        { "shapeLowBody", clamp01Saturating (r.body) },
        { "shapeMidBody", clamp01Saturating (r.tension * 0.3f + 0.22f + r.growl * 0.16f) },
        { "shapeHighBody", clamp01Saturating (r.growl * 0.18f + r.bite * 0.26f) },
        { "shapeBodyWeight", clamp01Saturating (r.weight) },
        { "shapeCavity", clamp01Saturating (r.tension * 0.18f) },
        { "shapeBodyDensity", clamp01Saturating (r.body * 0.22f + r.weight * 0.65f) },
        { "shapeEdge", clamp01Saturating (r.bite) },
        { "shapeDamping", clamp01Saturating (r.damping) },
        { "shapeDrive", clamp01Saturating (r.drive) },
    });

    // Envelopes.
    setAll (s, {
        { "envAmpDecay", clamp01Saturating (r.decay) },
        { "envAmpSustain", clamp01Saturating (r.sustain) },
        { "envAmpCurve", clamp01Saturating (r.punch * 0.18f + 0.46f - r.damping * 0.06f) },
        { "envAmpVelocity", clamp01Saturating (r.punch * 0.38f + 0.35f) },
        { "envGestureAttack", clamp01Saturating (r.attack * 0.35f + 0.005f) },
        { "envGestureDecay", clamp01Saturating (r.decay * 0.55f + 0.08f) },
        { "envGestureSustain", clamp01Saturating (r.sustain * 0.3f + 0.45f) },
        { "envGestureRelease", clamp01Saturating (r.release * 0.45f + 0.08f) },
        { "envGestureAmount", bipolar (r.punchEnv) },
        { "envGestureVelocity", clamp01Saturating (r.punch * 0.36f + 0.32f) },
        { "envBodyAttack", clamp01Saturating (r.attack * 0.6f + 0.025f) },
        { "envBodyDecay", clamp01Saturating (r.decay * 0.62f + 0.14f) },
        { "envBodySustain", clamp01Saturating (r.sustain * 0.28f + 0.55f) },
        { "envBodyRelease", clamp01Saturating (r.release * 0.56f + 0.16f) },
        { "envBodyAmount", bipolar (r.bodyEnv) },
        { "envBodyVelocity", clamp01Saturating (r.weight * 0.34f + 0.25f) },
        { "envSpectralAttack", clamp01Saturating (r.attack * 0.42f + 0.01f) },
        { "envSpectralDecay", clamp01Saturating (r.decay * 0.46f + 0.1f) },
        { "envSpectralSustain", clamp01Saturating (r.sustain * 0.24f + 0.42f) },
        { "envSpectralRelease", clamp01Saturating (r.release * 0.42f + 0.08f) },
        { "envSpectralAmount", bipolar (r.growlEnv) },
        { "envSpectralVelocity", clamp01Saturating (r.bite * 0.35f + 0.28f) },
    });

    // Filters.
    const float filter1Model = r.resonance > 0.32f ? 1.0f : (r.growl > 0.52f ? 2.0f : 0.0f);
    // Computed once because the same value feeds both filter1Cutoff and the legacy cutoff control,
    // which keeps the two in step. For example, Velvet Root's 1603.6177 Hz lies inside 220..9000
    // and is stored as is. The resonance and drive below are reused the same way for the legacy
    // resonance and filterDrive.
    const float cutoff1 = clampTo (r.cutoff, 220.0f, 9000.0f);
    // Reused for both filter1Resonance and the legacy resonance control. The filter1Model choice
    // just above tests the raw recipe resonance (above 0.32), not this value. For example, Acid
    // Ziv's 0.345 selects model 1. With resonance at or below 0.32, a growl above 0.52 selects
    // model 2 (Growl Rift: 0.125 and 0.688), and anything else, such as Velvet Root, selects model
    // 0.
    const float resonance1 = clamp01Saturating (r.resonance);
    // Shared by filter1Drive and the legacy filterDrive. The second filter derives its drive from
    // the raw recipe value times 0.55 instead.
    const float drive1 = clamp01Saturating (r.filterDrive);
    // A few of these entries hinge on thresholds. filter1Slope turns on when depth is above 0.78
    // (Void Sub's 0.8525 gives 1). filter2Enabled follows secondFilter above 0.5, which is set
    // only in the Acid Bite rows. The second filter's cutoff is the recipe cutoff times 1.55,
    // clamped to 260..12000. For example, Acid Ziv's 4632.6733 gives 7180.64. filterLowFocus maps
    // lowFocus from 0..1 onto -1..1, so Velvet Root's 0.646 gives 0.292.
    setAll (s, {
        { "filter1Enabled", 1.0f },
        { "filterRouting", 0.0f },
        { "filter1Model", filter1Model },
        { "filter1Mode", 0.0f },
        { "filter1Slope", r.depth > 0.78f ? 1.0f : 0.0f },
        { "filter1Cutoff", cutoff1 },
        { "filter1Resonance", resonance1 },
        { "filter1Drive", drive1 },
        { "filter1KeyTrack", clamp01Saturating (r.bite * 0.22f + 0.1f + r.tension * 0.1f) },
        { "filter1EnvAmount", bipolar (r.filterEnv) },
        { "filter1Velocity", clamp01Saturating (r.punch * 0.32f + 0.18f) },
        { "filter2Enabled", r.secondFilter > 0.5f ? 1.0f : 0.0f },
        { "filter2Model", 0.0f },
        { "filter2Mode", 0.0f },
        { "filter2Slope", 0.0f },
        { "filter2Cutoff", clampTo (r.cutoff * 1.55f, 260.0f, 12000.0f) },
        { "filter2Resonance", clamp01Saturating (r.resonance * 0.55f) },
        { "filter2Drive", clamp01Saturating (r.filterDrive * 0.55f) },
        { "filter2KeyTrack", clamp01Saturating (r.bite * 0.12f + 0.08f) },
        { "filter2EnvAmount", bipolar (r.filterEnv * 0.35f) },
        { "filterBalance", clamp01Saturating (r.bite * 0.2f + 0.3f) },
        { "filterEnvAttack", clamp01Saturating (r.attack * 0.45f + 0.006f) },
        { "filterEnvDecay", clamp01Saturating (r.decay * 0.7f + 0.1f) },
        { "filterEnvSustain", clamp01Saturating (r.sustain * 0.36f + 0.42f) },
        { "filterEnvRelease", clamp01Saturating (r.release * 0.62f + 0.08f) },
        { "filterEnvCurve", clamp01Saturating (r.punch * 0.2f + 0.42f) },
        { "filterEnvVelocity", clamp01Saturating (r.punch * 0.36f + 0.2f) },
        { "filterFormantShift", bipolar ((r.bite - 0.5f) * 0.2f + (r.tension - 0.5f) * 0.55f) },
        { "filterAirDamping", clamp01Saturating ((1.0f - r.bite) * 0.12f + r.damping * 0.58f) },
        { "filterLowFocus", bipolar (r.lowFocus * 2.0f - 1.0f) },
        { "filterHarmonicTracking", bipolar ((r.bite - 0.5f) * 0.5f + r.tension * 0.18f) },
        { "filterStereo", clamp01Saturating (r.width * 0.5f) },
        { "filterMotion", clamp01Saturating (r.motion * 0.44f) },
    });

    // A slow pulse on LFO 1 for moving sounds.
    if (r.motion > 0.1f || r.pulseDepth > 0.1f)
        setAll (s, {
            { "lfo1Enabled", 1.0f },
            { "lfo1Rate", r.pulseRate < 0.001f ? 0.001f : std::min (r.pulseRate, 6.0f) },
            { "lfo1Sync", 0.0f },
            { "lfo1Depth", clamp01Saturating (r.motion * 0.34f) },
            { "lfo1Smooth", 0.35f },
            { "lfo1Bias", 0.5f },
            { "lfo1Shape", 0.0f },
        });

    // Space: a small room and a touch of dimension.
    if (r.space > 0.5f)
        setAll (s, {
            { "dimension", 1.0f },
            { "dimensionAmount", clamp01Saturating (r.width * 0.6f + 0.16f) },
            { "dimensionRate", 0.1f },
            { "dimensionDepth", clamp01Saturating (r.width * 0.34f + 0.18f) },
            { "dimensionSpread", clamp01Saturating (r.width * 0.44f + 0.26f) },
            { "dimensionTone", clamp01Saturating (r.bite * 0.22f + 0.32f) },
            { "dimensionMix", clamp01Saturating (r.width * 0.11f + 0.035f) },
            { "reverb", 1.0f },
            { "reverbType", 0.0f },
            { "reverbAmount", clamp01Saturating (r.space * 0.08f + 0.1f) },
            { "reverbSize", clamp01Saturating (r.release * 0.25f + 0.18f) },
            { "reverbDamp", clamp01Saturating (r.damping * 0.22f + 0.62f) },
            { "reverbMix", clamp01Saturating (r.space * 0.035f + 0.025f) },
        });

    // Older controls, kept in step for projects that still read them.
    setAll (s, {
        { "waveType", core },
        { "osc2WaveType", field },
        { "osc1Coarse", 0.0f },
        { "osc2Coarse", 0.0f },
        { "oscMix", clamp01Saturating (r.tension * 0.3f + 0.34f + r.growl * 0.18f) },
        { "output", clampTo (r.level, 0.5f, 0.9f) },
        { "cutoff", cutoff1 },
        { "resonance", resonance1 },
        { "filterDrive", drive1 },
        { "glideTime", clamp01Saturating (r.glide) },
        { "unisonVoices", 1.0f },
        { "unisonSpread", 0.0f },
        { "engine1Mode", core },
        { "engine2Mode", field },
        { "engine3Mode", gesture },
    });
    // A preset whose motion and pulse depth are both 0.1 or below, and whose space is 0.5 or
    // below, keeps LFO 1, dimension and reverb at the zeros from the clearing pass. Velvet Root is
    // one such preset. Black Pulse, with motion 0.21, gets lfo1Rate 0.3192 and lfo1Depth 0.21 ×
    // 0.34 = 0.0714. A Cinematic Low preset, with space 1.0, gets reverbAmount 0.18 and reverbMix
    // 0.06.
    return s;
}

// Builds a fresh snapshot for every call instead of caching one, so callers may change the result
// freely.
std::vector<PresetSnapshot> buildFactoryLibrary()
{
    // Filled in recipe order, which is also bank order, four presets to a bank.
    std::vector<PresetSnapshot> library;
    // One snapshot per recipe, so reserving the table size means push_back never reallocates.
    library.reserve (kFactoryRecipes.size());
    // Any recipe value outside its range is clamped inside makeFactorySnapshot, so the table can
    // be edited without separate validation here.
    for (const auto& recipe : kFactoryRecipes)
        library.push_back (makeFactorySnapshot (recipe));
    // Returned by value. An empty recipe table would give an empty vector.
    return library;
}

} // namespace durovar
