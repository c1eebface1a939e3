#pragma once

#include "common/Parameters.h"

#include <cmath>

namespace durovar
{

// Per-block record handed to the effects chain. Field names follow the
// parameter IDs; the defaults are the parameters' defaults, from their rows.
struct EffectSettings
{
    bool  chorus = defaultSwitch (Param::chorus);
    float chorusAmount = parameterDefault (Param::chorusAmount);
    float chorusRate = parameterDefault (Param::chorusRate);
    float chorusDepth = parameterDefault (Param::chorusDepth);
    float chorusMix = parameterDefault (Param::chorusMix);

    bool  upperWidthFx = defaultSwitch (Param::upperWidthFx);
    float upperWidthFxAmount = parameterDefault (Param::upperWidthFxAmount);
    float upperWidthFxRate = parameterDefault (Param::upperWidthFxRate);
    float upperWidthFxDepth = parameterDefault (Param::upperWidthFxDepth);
    float upperWidthFxSpread = parameterDefault (Param::upperWidthFxSpread);
    float upperWidthFxMix = parameterDefault (Param::upperWidthFxMix);

    bool  dimension = defaultSwitch (Param::dimension);
    float dimensionAmount = parameterDefault (Param::dimensionAmount);
    float dimensionRate = parameterDefault (Param::dimensionRate);
    float dimensionDepth = parameterDefault (Param::dimensionDepth);
    float dimensionSpread = parameterDefault (Param::dimensionSpread);
    float dimensionTone = parameterDefault (Param::dimensionTone);
    float dimensionMix = parameterDefault (Param::dimensionMix);

    bool  delayEnabled = defaultSwitch (Param::delayEnabled);
    int   delayType = defaultChoice (Param::delayType);          // "Stereo", "Tape", "Ping Pong", "Diffuse", "Dub", "Cloud"
    float delayTime = parameterDefault (Param::delayTime);      // seconds
    float delayFeedback = parameterDefault (Param::delayFeedback);
    float delayMix = parameterDefault (Param::delayMix);

    bool  reverb = defaultSwitch (Param::reverb);
    int   reverbType = defaultChoice (Param::reverbType);         // "Room", "Chamber", "Hall", "Plate", "Cathedral", "Cloud"
    float reverbAmount = parameterDefault (Param::reverbAmount);
    float reverbSize = parameterDefault (Param::reverbSize);
    float reverbDamp = parameterDefault (Param::reverbDamp);
    float reverbMix = parameterDefault (Param::reverbMix);

    bool  sparkleGlowEnabled = defaultSwitch (Param::sparkleGlowEnabled);   // glass and glow share one switch
    float sparkleAmount = parameterDefault (Param::sparkleAmount);        // glass amount
    float sparkleColor = parameterDefault (Param::sparkleColor);         // glass colour
    float sparkleMotion = parameterDefault (Param::sparkleMotion);        // glass motion
    float sparkleMix = parameterDefault (Param::sparkleMix);           // glass mix
    float glowAmount = parameterDefault (Param::glowAmount);
    float glowWarmth = parameterDefault (Param::glowWarmth);
    float glowBloom = parameterDefault (Param::glowBloom);
    float glowMix = parameterDefault (Param::glowMix);

    int performanceMode = defaultChoice (Param::performanceMode); // "Full", "Optimal", "CPU Saver", "Ultra Saver"
};

namespace effect_settings_detail
{
    struct BoolField  { Param param; bool EffectSettings::* field; };
    struct IntField   { Param param; int EffectSettings::* field; };
    struct FloatField { Param param; float EffectSettings::* field; };

    // A member and the parameter of the same name.
#define DUROVAR_EFFECT_FIELD(name) { Param::name, &EffectSettings::name }

    // Switches and type choices are read without modulation.
    inline constexpr BoolField kSwitches[] = {
        DUROVAR_EFFECT_FIELD (chorus),
        DUROVAR_EFFECT_FIELD (upperWidthFx),
        DUROVAR_EFFECT_FIELD (dimension),
        DUROVAR_EFFECT_FIELD (delayEnabled),
        DUROVAR_EFFECT_FIELD (reverb),
        DUROVAR_EFFECT_FIELD (sparkleGlowEnabled),
    };

    inline constexpr IntField kChoices[] = {
        DUROVAR_EFFECT_FIELD (delayType),
        DUROVAR_EFFECT_FIELD (reverbType),
    };

    inline constexpr FloatField kValues[] = {
        DUROVAR_EFFECT_FIELD (chorusAmount),
        DUROVAR_EFFECT_FIELD (chorusRate),
        DUROVAR_EFFECT_FIELD (chorusDepth),
        DUROVAR_EFFECT_FIELD (chorusMix),
        DUROVAR_EFFECT_FIELD (upperWidthFxAmount),
        DUROVAR_EFFECT_FIELD (upperWidthFxRate),
        DUROVAR_EFFECT_FIELD (upperWidthFxDepth),
        DUROVAR_EFFECT_FIELD (upperWidthFxSpread),
        DUROVAR_EFFECT_FIELD (upperWidthFxMix),
        DUROVAR_EFFECT_FIELD (dimensionAmount),
        DUROVAR_EFFECT_FIELD (dimensionRate),
        DUROVAR_EFFECT_FIELD (dimensionDepth),
        DUROVAR_EFFECT_FIELD (dimensionSpread),
        DUROVAR_EFFECT_FIELD (dimensionTone),
        DUROVAR_EFFECT_FIELD (dimensionMix),
        DUROVAR_EFFECT_FIELD (delayTime),
        DUROVAR_EFFECT_FIELD (delayFeedback),
        DUROVAR_EFFECT_FIELD (delayMix),
        DUROVAR_EFFECT_FIELD (reverbAmount),
        DUROVAR_EFFECT_FIELD (reverbSize),
        DUROVAR_EFFECT_FIELD (reverbDamp),
        DUROVAR_EFFECT_FIELD (reverbMix),
        DUROVAR_EFFECT_FIELD (sparkleAmount),
        DUROVAR_EFFECT_FIELD (sparkleColor),
        DUROVAR_EFFECT_FIELD (sparkleMotion),
        DUROVAR_EFFECT_FIELD (sparkleMix),
        DUROVAR_EFFECT_FIELD (glowAmount),
        DUROVAR_EFFECT_FIELD (glowWarmth),
        DUROVAR_EFFECT_FIELD (glowBloom),
        DUROVAR_EFFECT_FIELD (glowMix),
    };
#undef DUROVAR_EFFECT_FIELD
} // namespace effect_settings_detail

/** Stores one effect value as read (a non-finite value stands for the
    parameter's default). */
inline void storeEffectValue (EffectSettings& s, const effect_settings_detail::FloatField& f, float value) noexcept
{
    s.*(f.field) = finiteOrDefault (f.param, value);
}

// Fills every effect field from the parameters. Each reader is
// (Param) -> float and returns a plain value. Switches (on at 0.5 or more)
// and the two type choices (rounded) come from readRaw, everything else from
// readModulated. A non-finite reading stands for the parameter's default
// (finiteOrDefault); a choice beyond any list (1e6 or more) too. The
// performance mode is left to the caller.
template <typename ReadModulated, typename ReadRaw>
void readEffectSettings (EffectSettings& s, ReadModulated&& readModulated, ReadRaw&& readRaw)
{
    using namespace effect_settings_detail;

    for (const auto& f : kSwitches)
        s.*(f.field) = finiteOrDefault (f.param, static_cast<float> (readRaw (f.param))) >= 0.5f;

    for (const auto& f : kChoices)
    {
        const float v = finiteOrDefault (f.param, static_cast<float> (readRaw (f.param)));
        s.*(f.field) = std::fabs (v) < 1.0e6f ? static_cast<int> (std::lround (v)) : defaultChoice (f.param);
    }

    for (const auto& f : kValues)
        storeEffectValue (s, f, static_cast<float> (readModulated (f.param)));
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
