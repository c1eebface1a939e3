#pragma once

#include <cmath>

namespace durovar
{

// Per-block record handed to the effects chain. Field names follow the
// parameter IDs; the defaults are the parameters' defaults.
struct EffectSettings
{
    bool  chorus = false;
    float chorusAmount = 0.64f;
    float chorusRate = 0.16f;
    float chorusDepth = 0.44f;
    float chorusMix = 0.26f;

    bool  upperWidthFx = false;
    float upperWidthFxAmount = 0.56f;
    float upperWidthFxRate = 0.11f;
    float upperWidthFxDepth = 0.58f;
    float upperWidthFxSpread = 0.72f;
    float upperWidthFxMix = 0.34f;

    bool  dimension = false;
    float dimensionAmount = 0.54f;
    float dimensionRate = 0.18f;
    float dimensionDepth = 0.44f;
    float dimensionSpread = 0.72f;
    float dimensionTone = 0.62f;
    float dimensionMix = 0.26f;

    bool  delayEnabled = false;
    int   delayType = 0;          // "Stereo", "Tape", "Ping Pong", "Diffuse", "Dub", "Cloud"
    float delayTime = 0.46f;      // seconds
    float delayFeedback = 0.28f;
    float delayMix = 0.12f;

    bool  reverb = false;
    int   reverbType = 2;         // "Room", "Chamber", "Hall", "Plate", "Cathedral", "Cloud"
    float reverbAmount = 0.68f;
    float reverbSize = 0.78f;
    float reverbDamp = 0.48f;
    float reverbMix = 0.32f;

    bool  sparkleGlowEnabled = false;   // glass and glow share one switch
    float sparkleAmount = 0.22f;        // glass amount
    float sparkleColor = 0.62f;         // glass colour
    float sparkleMotion = 0.28f;        // glass motion
    float sparkleMix = 0.24f;           // glass mix
    float glowAmount = 0.28f;
    float glowWarmth = 0.6f;
    float glowBloom = 0.38f;
    float glowMix = 0.24f;

    int performanceMode = 1;            // "Full", "Optimal", "CPU Saver", "Ultra Saver"
};

namespace effect_settings_detail
{
    struct BoolField  { const char* id; bool EffectSettings::* field; };
    struct IntField   { const char* id; int EffectSettings::* field; };
    struct FloatField { const char* id; float EffectSettings::* field; };

    // Switches and type choices are read without modulation.
    inline constexpr BoolField kSwitches[] = {
        { "chorus", &EffectSettings::chorus },
        { "upperWidthFx", &EffectSettings::upperWidthFx },
        { "dimension", &EffectSettings::dimension },
        { "delayEnabled", &EffectSettings::delayEnabled },
        { "reverb", &EffectSettings::reverb },
        { "sparkleGlowEnabled", &EffectSettings::sparkleGlowEnabled },
    };

    inline constexpr IntField kChoices[] = {
        { "delayType", &EffectSettings::delayType },
        { "reverbType", &EffectSettings::reverbType },
    };

    inline constexpr FloatField kValues[] = {
        { "chorusAmount", &EffectSettings::chorusAmount },
        { "chorusRate", &EffectSettings::chorusRate },
        { "chorusDepth", &EffectSettings::chorusDepth },
        { "chorusMix", &EffectSettings::chorusMix },
        { "upperWidthFxAmount", &EffectSettings::upperWidthFxAmount },
        { "upperWidthFxRate", &EffectSettings::upperWidthFxRate },
        { "upperWidthFxDepth", &EffectSettings::upperWidthFxDepth },
        { "upperWidthFxSpread", &EffectSettings::upperWidthFxSpread },
        { "upperWidthFxMix", &EffectSettings::upperWidthFxMix },
        { "dimensionAmount", &EffectSettings::dimensionAmount },
        { "dimensionRate", &EffectSettings::dimensionRate },
        { "dimensionDepth", &EffectSettings::dimensionDepth },
        { "dimensionSpread", &EffectSettings::dimensionSpread },
        { "dimensionTone", &EffectSettings::dimensionTone },
        { "dimensionMix", &EffectSettings::dimensionMix },
        { "delayTime", &EffectSettings::delayTime },
        { "delayFeedback", &EffectSettings::delayFeedback },
        { "delayMix", &EffectSettings::delayMix },
        { "reverbAmount", &EffectSettings::reverbAmount },
        { "reverbSize", &EffectSettings::reverbSize },
        { "reverbDamp", &EffectSettings::reverbDamp },
        { "reverbMix", &EffectSettings::reverbMix },
        { "sparkleAmount", &EffectSettings::sparkleAmount },
        { "sparkleColor", &EffectSettings::sparkleColor },
        { "sparkleMotion", &EffectSettings::sparkleMotion },
        { "sparkleMix", &EffectSettings::sparkleMix },
        { "glowAmount", &EffectSettings::glowAmount },
        { "glowWarmth", &EffectSettings::glowWarmth },
        { "glowBloom", &EffectSettings::glowBloom },
        { "glowMix", &EffectSettings::glowMix },
    };
} // namespace effect_settings_detail

// Fills every effect field from the parameters. Each reader is
// (const char* id, float fallback) -> float and returns a plain value.
// Switches (on at 0.5 or more) and the two type choices (rounded) come from
// readRaw, everything else from readModulated. A non-finite reading keeps the
// default. The performance mode is left to the caller.
template <typename ReadModulated, typename ReadRaw>
void readEffectSettings (EffectSettings& s, ReadModulated&& readModulated, ReadRaw&& readRaw)
{
    using namespace effect_settings_detail;
    const EffectSettings defaults;

    for (const auto& f : kSwitches)
    {
        const bool fallback = defaults.*(f.field);
        const float v = static_cast<float> (readRaw (f.id, fallback ? 1.0f : 0.0f));
        s.*(f.field) = std::isfinite (v) ? (v >= 0.5f) : fallback;
    }

    for (const auto& f : kChoices)
    {
        const int fallback = defaults.*(f.field);
        const float v = static_cast<float> (readRaw (f.id, static_cast<float> (fallback)));
        s.*(f.field) = (std::isfinite (v) && std::fabs (v) < 1.0e6f) ? static_cast<int> (std::lround (v)) : fallback;
    }

    for (const auto& f : kValues)
    {
        const float fallback = defaults.*(f.field);
        const float v = static_cast<float> (readModulated (f.id, fallback));
        s.*(f.field) = std::isfinite (v) ? v : fallback;
    }
}

// True when a switched-on effect has a mix above the audible threshold
// (the effects gate, without the ringing-tail term).
inline bool anyEffectAudible (const EffectSettings& s) noexcept
{
    constexpr float threshold = 0.0001f;
    return (s.chorus && s.chorusMix > threshold)
        || (s.upperWidthFx && s.upperWidthFxMix > threshold)
        || (s.dimension && s.dimensionMix > threshold)
        || (s.delayEnabled && s.delayMix > threshold)
        || (s.reverb && s.reverbMix > threshold)
        || (s.sparkleGlowEnabled && (s.sparkleMix > threshold || s.glowMix > threshold));
}

} // namespace durovar
