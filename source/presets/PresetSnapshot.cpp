/*
 * Defines the fixed list of preset fields and the PresetSnapshot value store built on it. Each
 * record's position in kPresetFields is that field's index into a snapshot's values array, and
 * findPresetField maps an id to that index by a linear search. A fresh snapshot takes, for every
 * field, the matching parameter's default from findParameter, then the overrides in
 * kSnapshotDefaults. These values are computed once and copied by each default construction.
 * Writes through set are normalized by field type, and sameFieldsAs compares the value array and
 * the route slots exactly.
 */
#include "presets/PresetSnapshot.h"

#include "processor/ParameterTable.h"

#include <cmath>
#include <cstring>

namespace durovar
{

// Entry i is values[i] in every snapshot, so inserting or moving an entry changes which value each
// index holds. The entry count must equal kNumPresetFields: missing trailing records would have a
// null id, which findPresetField would pass to std::strcmp. Ids must be unique, since lookup stops
// at the first match, and each id should be known to findParameter, which makeFreshValues asserts.
// The fourth member gives a second name for a few fields and is nullptr for the rest; nothing in
// this file reads it.
const std::array<PresetFieldRecord, kNumPresetFields> kPresetFields { {
    // Macros
    { "mainGesture", PresetFieldType::Float, PresetGroup::Macros, nullptr },
    { "mainField", PresetFieldType::Float, PresetGroup::Macros, nullptr },
    { "mainDynamics", PresetFieldType::Float, PresetGroup::Macros, nullptr },
    { "mainDensity", PresetFieldType::Float, PresetGroup::Macros, nullptr },
    { "mainSpread", PresetFieldType::Float, PresetGroup::Macros, nullptr },
    { "mainTension", PresetFieldType::Float, PresetGroup::Macros, nullptr },
    { "mainBrightness", PresetFieldType::Float, PresetGroup::Macros, nullptr },
    { "mainAir", PresetFieldType::Float, PresetGroup::Macros, nullptr },
    { "mainAttack", PresetFieldType::Float, PresetGroup::Macros, nullptr },
    { "mainRelease", PresetFieldType::Float, PresetGroup::Macros, nullptr },
    { "mainKyrCore", PresetFieldType::Int, PresetGroup::Macros, nullptr },
    // Section
    { "bassCoreSize", PresetFieldType::Float, PresetGroup::Section, nullptr },
    { "bassLowCore", PresetFieldType::Float, PresetGroup::Section, nullptr },
    { "bassMidCore", PresetFieldType::Float, PresetGroup::Section, nullptr },
    { "bassHighCore", PresetFieldType::Float, PresetGroup::Section, nullptr },
    { "bassRegisterSpread", PresetFieldType::Float, PresetGroup::Section, nullptr },
    { "bassOctaveDistribution", PresetFieldType::Float, PresetGroup::Section, nullptr },
    { "bassTimingDivergence", PresetFieldType::Float, PresetGroup::Section, nullptr },
    { "bassAttackVariation", PresetFieldType::Float, PresetGroup::Section, nullptr },
    { "bassToneVariation", PresetFieldType::Float, PresetGroup::Section, nullptr },
    { "bassPhaseLife", PresetFieldType::Float, PresetGroup::Section, nullptr },
    { "bassResonanceVariation", PresetFieldType::Float, PresetGroup::Section, nullptr },
    { "bassControlledDetune", PresetFieldType::Float, PresetGroup::Section, nullptr },
    { "upperSectionWidth", PresetFieldType::Float, PresetGroup::Section, nullptr },
    { "upperPlayerSpread", PresetFieldType::Float, PresetGroup::Section, nullptr },
    { "monoCenterWeight", PresetFieldType::Float, PresetGroup::Section, nullptr },
    { "bassNearFarBalance", PresetFieldType::Float, PresetGroup::Section, nullptr },
    { "upperStereoDepth", PresetFieldType::Float, PresetGroup::Section, nullptr },
    { "bassPositionRandomness", PresetFieldType::Float, PresetGroup::Section, nullptr },
    { "bassCohesion", PresetFieldType::Float, PresetGroup::Section, nullptr },
    { "bassFoundationMix", PresetFieldType::Float, PresetGroup::Section, nullptr },
    { "bassResonanceMix", PresetFieldType::Float, PresetGroup::Section, nullptr },
    { "bassAirMix", PresetFieldType::Float, PresetGroup::Section, nullptr },
    { "bassSectionMotion", PresetFieldType::Float, PresetGroup::Section, nullptr },
    { "bassSectionWeight", PresetFieldType::Float, PresetGroup::Section, nullptr },
    { "subWeight", PresetFieldType::Float, PresetGroup::Section, nullptr },
    { "subMotion", PresetFieldType::Float, PresetGroup::Section, nullptr },
    // Gesture
    { "gestureContactPosition", PresetFieldType::Float, PresetGroup::Gesture, nullptr },
    { "gestureRosin", PresetFieldType::Float, PresetGroup::Gesture, nullptr },
    { "gestureFriction", PresetFieldType::Float, PresetGroup::Gesture, nullptr },
    { "edgeNoise", PresetFieldType::Float, PresetGroup::Gesture, nullptr },
    { "gestureAttackTransient", PresetFieldType::Float, PresetGroup::Gesture, nullptr },
    { "gestureBloomTime", PresetFieldType::Float, PresetGroup::Gesture, nullptr },
    { "gestureSwellDepth", PresetFieldType::Float, PresetGroup::Gesture, nullptr },
    { "gestureTremoloRate", PresetFieldType::Float, PresetGroup::Gesture, nullptr },
    { "gestureTremoloDepth", PresetFieldType::Float, PresetGroup::Gesture, nullptr },
    { "gesturePulseShape", PresetFieldType::Float, PresetGroup::Gesture, nullptr },
    { "gestureScrape", PresetFieldType::Float, PresetGroup::Gesture, nullptr },
    { "gestureHarmonicExcitation", PresetFieldType::Float, PresetGroup::Gesture, nullptr },
    { "gestureEdge", PresetFieldType::Float, PresetGroup::Gesture, nullptr },
    { "gestureGrain", PresetFieldType::Float, PresetGroup::Gesture, nullptr },
    { "gestureBodySend", PresetFieldType::Float, PresetGroup::Gesture, nullptr },
    { "gestureDamping", PresetFieldType::Float, PresetGroup::Gesture, nullptr },
    { "gestureRetrigger", PresetFieldType::Float, PresetGroup::Gesture, nullptr },
    { "gestureHumanize", PresetFieldType::Float, PresetGroup::Gesture, nullptr },
    { "gestureWeight", PresetFieldType::Float, PresetGroup::Gesture, nullptr },
    { "gestureWidth", PresetFieldType::Float, PresetGroup::Gesture, nullptr },
    { "gestureMotion", PresetFieldType::Float, PresetGroup::Gesture, nullptr },
    { "gestureVelocity", PresetFieldType::Float, PresetGroup::Gesture, nullptr },
    // Shaping
    { "shapeFundamental", PresetFieldType::Float, PresetGroup::Shaping, nullptr },
    { "shapeEvenHarmonics", PresetFieldType::Float, PresetGroup::Shaping, nullptr },
    { "shapeOddHarmonics", PresetFieldType::Float, PresetGroup::Shaping, nullptr },
    { "shapeSpectralTilt", PresetFieldType::Float, PresetGroup::Shaping, nullptr },
    { "shapeInharmonicity", PresetFieldType::Float, PresetGroup::Shaping, nullptr },
    { "shapeHarmonicFocus", PresetFieldType::Float, PresetGroup::Shaping, nullptr },
    { "shapeLowBody", PresetFieldType::Float, PresetGroup::Shaping, nullptr },
    { "shapeMidBody", PresetFieldType::Float, PresetGroup::Shaping, nullptr },
    { "shapeHighBody", PresetFieldType::Float, PresetGroup::Shaping, nullptr },
    { "shapeBodyWeight", PresetFieldType::Float, PresetGroup::Shaping, nullptr },
    { "shapeCavity", PresetFieldType::Float, PresetGroup::Shaping, nullptr },
    { "shapeBodyDensity", PresetFieldType::Float, PresetGroup::Shaping, nullptr },
    { "shapeWood", PresetFieldType::Float, PresetGroup::Shaping, nullptr },
    { "shapeGlass", PresetFieldType::Float, PresetGroup::Shaping, nullptr },
    { "shapeMetal", PresetFieldType::Float, PresetGroup::Shaping, nullptr },
    { "shapeCrystal", PresetFieldType::Float, PresetGroup::Shaping, nullptr },
    { "shapeGrain", PresetFieldType::Float, PresetGroup::Shaping, nullptr },
    { "shapeEdge", PresetFieldType::Float, PresetGroup::Shaping, nullptr },
    { "shapeAirLayer", PresetFieldType::Float, PresetGroup::Shaping, nullptr },
    { "shapeShimmer", PresetFieldType::Float, PresetGroup::Shaping, nullptr },
    { "shapeBreath", PresetFieldType::Float, PresetGroup::Shaping, nullptr },
    { "shapeFrost", PresetFieldType::Float, PresetGroup::Shaping, nullptr },
    { "shapeDamping", PresetFieldType::Float, PresetGroup::Shaping, nullptr },
    { "shapeDrive", PresetFieldType::Float, PresetGroup::Shaping, nullptr },
    // Envelopes
    { "envAmpDecay", PresetFieldType::Float, PresetGroup::Envelopes, nullptr },
    { "envAmpSustain", PresetFieldType::Float, PresetGroup::Envelopes, nullptr },
    { "envAmpCurve", PresetFieldType::Float, PresetGroup::Envelopes, nullptr },
    { "envAmpVelocity", PresetFieldType::Float, PresetGroup::Envelopes, nullptr },
    { "envGestureAttack", PresetFieldType::Float, PresetGroup::Envelopes, nullptr },
    { "envGestureDecay", PresetFieldType::Float, PresetGroup::Envelopes, nullptr },
    { "envGestureSustain", PresetFieldType::Float, PresetGroup::Envelopes, nullptr },
    { "envGestureRelease", PresetFieldType::Float, PresetGroup::Envelopes, nullptr },
    { "envGestureAmount", PresetFieldType::Float, PresetGroup::Envelopes, nullptr },
    { "envGestureVelocity", PresetFieldType::Float, PresetGroup::Envelopes, nullptr },
    { "envBodyAttack", PresetFieldType::Float, PresetGroup::Envelopes, nullptr },
    { "envBodyDecay", PresetFieldType::Float, PresetGroup::Envelopes, nullptr },
    { "envBodySustain", PresetFieldType::Float, PresetGroup::Envelopes, nullptr },
    { "envBodyRelease", PresetFieldType::Float, PresetGroup::Envelopes, nullptr },
    { "envBodyAmount", PresetFieldType::Float, PresetGroup::Envelopes, nullptr },
    { "envBodyVelocity", PresetFieldType::Float, PresetGroup::Envelopes, nullptr },
    { "envSpectralAttack", PresetFieldType::Float, PresetGroup::Envelopes, nullptr },
    { "envSpectralDecay", PresetFieldType::Float, PresetGroup::Envelopes, nullptr },
    { "envSpectralSustain", PresetFieldType::Float, PresetGroup::Envelopes, nullptr },
    { "envSpectralRelease", PresetFieldType::Float, PresetGroup::Envelopes, nullptr },
    { "envSpectralAmount", PresetFieldType::Float, PresetGroup::Envelopes, nullptr },
    { "envSpectralVelocity", PresetFieldType::Float, PresetGroup::Envelopes, nullptr },
    // Filters
    { "filter1Enabled", PresetFieldType::Bool, PresetGroup::Filters, nullptr },
    { "filter2Enabled", PresetFieldType::Bool, PresetGroup::Filters, nullptr },
    { "filterRouting", PresetFieldType::Int, PresetGroup::Filters, nullptr },
    { "filter1Model", PresetFieldType::Int, PresetGroup::Filters, nullptr },
    { "filter1Mode", PresetFieldType::Int, PresetGroup::Filters, nullptr },
    { "filter1Slope", PresetFieldType::Int, PresetGroup::Filters, nullptr },
    { "filter1Cutoff", PresetFieldType::Float, PresetGroup::Filters, nullptr },
    { "filter1Resonance", PresetFieldType::Float, PresetGroup::Filters, nullptr },
    { "filter1Drive", PresetFieldType::Float, PresetGroup::Filters, nullptr },
    { "filter1KeyTrack", PresetFieldType::Float, PresetGroup::Filters, nullptr },
    { "filter1EnvAmount", PresetFieldType::Float, PresetGroup::Filters, nullptr },
    { "filter1Velocity", PresetFieldType::Float, PresetGroup::Filters, nullptr },
    { "filter2Model", PresetFieldType::Int, PresetGroup::Filters, nullptr },
    { "filter2Mode", PresetFieldType::Int, PresetGroup::Filters, nullptr },
    { "filter2Slope", PresetFieldType::Int, PresetGroup::Filters, nullptr },
    { "filter2Cutoff", PresetFieldType::Float, PresetGroup::Filters, nullptr },
    { "filter2Resonance", PresetFieldType::Float, PresetGroup::Filters, nullptr },
    { "filter2Drive", PresetFieldType::Float, PresetGroup::Filters, nullptr },
    { "filter2KeyTrack", PresetFieldType::Float, PresetGroup::Filters, nullptr },
    { "filter2EnvAmount", PresetFieldType::Float, PresetGroup::Filters, nullptr },
    { "filterBalance", PresetFieldType::Float, PresetGroup::Filters, nullptr },
    { "filterEnvAttack", PresetFieldType::Float, PresetGroup::Filters, nullptr },
    { "filterEnvDecay", PresetFieldType::Float, PresetGroup::Filters, nullptr },
    { "filterEnvSustain", PresetFieldType::Float, PresetGroup::Filters, nullptr },
    { "filterEnvRelease", PresetFieldType::Float, PresetGroup::Filters, nullptr },
    { "filterEnvCurve", PresetFieldType::Float, PresetGroup::Filters, nullptr },
    { "filterEnvVelocity", PresetFieldType::Float, PresetGroup::Filters, nullptr },
    { "filterFormantShift", PresetFieldType::Float, PresetGroup::Filters, nullptr },
    { "filterAirDamping", PresetFieldType::Float, PresetGroup::Filters, nullptr },
    { "filterLowFocus", PresetFieldType::Float, PresetGroup::Filters, nullptr },
    { "filterHarmonicTracking", PresetFieldType::Float, PresetGroup::Filters, nullptr },
    { "filterStereo", PresetFieldType::Float, PresetGroup::Filters, nullptr },
    { "filterMotion", PresetFieldType::Float, PresetGroup::Filters, nullptr },
    // Lfos
    { "lfo1Enabled", PresetFieldType::Bool, PresetGroup::Lfos, nullptr },
    { "lfo1Rate", PresetFieldType::Float, PresetGroup::Lfos, nullptr },
    { "lfo1Sync", PresetFieldType::Float, PresetGroup::Lfos, nullptr },
    { "lfo1Depth", PresetFieldType::Float, PresetGroup::Lfos, nullptr },
    { "lfo1Phase", PresetFieldType::Float, PresetGroup::Lfos, nullptr },
    { "lfo1Smooth", PresetFieldType::Float, PresetGroup::Lfos, nullptr },
    { "lfo1Bend", PresetFieldType::Float, PresetGroup::Lfos, nullptr },
    { "lfo1Bias", PresetFieldType::Float, PresetGroup::Lfos, nullptr },
    { "lfo1Shape", PresetFieldType::Int, PresetGroup::Lfos, nullptr },
    { "lfo2Enabled", PresetFieldType::Bool, PresetGroup::Lfos, nullptr },
    { "lfo2Rate", PresetFieldType::Float, PresetGroup::Lfos, nullptr },
    { "lfo2Sync", PresetFieldType::Float, PresetGroup::Lfos, nullptr },
    { "lfo2Depth", PresetFieldType::Float, PresetGroup::Lfos, nullptr },
    { "lfo2Phase", PresetFieldType::Float, PresetGroup::Lfos, nullptr },
    { "lfo2Smooth", PresetFieldType::Float, PresetGroup::Lfos, nullptr },
    { "lfo2Bend", PresetFieldType::Float, PresetGroup::Lfos, nullptr },
    { "lfo2Bias", PresetFieldType::Float, PresetGroup::Lfos, nullptr },
    { "lfo2Shape", PresetFieldType::Int, PresetGroup::Lfos, nullptr },
    { "lfo3Enabled", PresetFieldType::Bool, PresetGroup::Lfos, nullptr },
    { "lfo3Rate", PresetFieldType::Float, PresetGroup::Lfos, nullptr },
    { "lfo3Depth", PresetFieldType::Float, PresetGroup::Lfos, nullptr },
    { "lfo3Phase", PresetFieldType::Float, PresetGroup::Lfos, nullptr },
    { "lfo3Smooth", PresetFieldType::Float, PresetGroup::Lfos, nullptr },
    { "lfo3Bend", PresetFieldType::Float, PresetGroup::Lfos, nullptr },
    { "lfo3Bias", PresetFieldType::Float, PresetGroup::Lfos, nullptr },
    { "lfo3Shape", PresetFieldType::Int, PresetGroup::Lfos, nullptr },
    // Random
    { "rnd1Enabled", PresetFieldType::Bool, PresetGroup::Random, nullptr },
    { "rnd1Rate", PresetFieldType::Float, PresetGroup::Random, nullptr },
    { "rnd1Depth", PresetFieldType::Float, PresetGroup::Random, nullptr },
    { "rnd1Smooth", PresetFieldType::Float, PresetGroup::Random, nullptr },
    { "rnd1Bias", PresetFieldType::Float, PresetGroup::Random, nullptr },
    { "rnd2Enabled", PresetFieldType::Bool, PresetGroup::Random, nullptr },
    { "rnd2Rate", PresetFieldType::Float, PresetGroup::Random, nullptr },
    { "rnd2Depth", PresetFieldType::Float, PresetGroup::Random, nullptr },
    { "rnd2Smooth", PresetFieldType::Float, PresetGroup::Random, nullptr },
    { "rnd2Bias", PresetFieldType::Float, PresetGroup::Random, nullptr },
    // MotionEnvelopes
    { "modEnv1Enabled", PresetFieldType::Bool, PresetGroup::MotionEnvelopes, nullptr },
    { "modEnv1Attack", PresetFieldType::Float, PresetGroup::MotionEnvelopes, nullptr },
    { "modEnv1Decay", PresetFieldType::Float, PresetGroup::MotionEnvelopes, nullptr },
    { "modEnv1Sustain", PresetFieldType::Float, PresetGroup::MotionEnvelopes, nullptr },
    { "modEnv1Release", PresetFieldType::Float, PresetGroup::MotionEnvelopes, nullptr },
    { "modEnv1Curve", PresetFieldType::Float, PresetGroup::MotionEnvelopes, nullptr },
    { "modEnv1Velocity", PresetFieldType::Float, PresetGroup::MotionEnvelopes, nullptr },
    { "modEnv2Enabled", PresetFieldType::Bool, PresetGroup::MotionEnvelopes, nullptr },
    { "modEnv2Attack", PresetFieldType::Float, PresetGroup::MotionEnvelopes, nullptr },
    { "modEnv2Decay", PresetFieldType::Float, PresetGroup::MotionEnvelopes, nullptr },
    { "modEnv2Sustain", PresetFieldType::Float, PresetGroup::MotionEnvelopes, nullptr },
    { "modEnv2Release", PresetFieldType::Float, PresetGroup::MotionEnvelopes, nullptr },
    { "modEnv2Curve", PresetFieldType::Float, PresetGroup::MotionEnvelopes, nullptr },
    { "modEnv2Velocity", PresetFieldType::Float, PresetGroup::MotionEnvelopes, nullptr },
    { "modEnv3Enabled", PresetFieldType::Bool, PresetGroup::MotionEnvelopes, nullptr },
    { "modEnv3Attack", PresetFieldType::Float, PresetGroup::MotionEnvelopes, nullptr },
    { "modEnv3Decay", PresetFieldType::Float, PresetGroup::MotionEnvelopes, nullptr },
    { "modEnv3Sustain", PresetFieldType::Float, PresetGroup::MotionEnvelopes, nullptr },
    { "modEnv3Release", PresetFieldType::Float, PresetGroup::MotionEnvelopes, nullptr },
    { "modEnv3Curve", PresetFieldType::Float, PresetGroup::MotionEnvelopes, nullptr },
    { "modEnv3Velocity", PresetFieldType::Float, PresetGroup::MotionEnvelopes, nullptr },
    { "modEnv4Enabled", PresetFieldType::Bool, PresetGroup::MotionEnvelopes, nullptr },
    { "modEnv4Attack", PresetFieldType::Float, PresetGroup::MotionEnvelopes, nullptr },
    { "modEnv4Decay", PresetFieldType::Float, PresetGroup::MotionEnvelopes, nullptr },
    { "modEnv4Sustain", PresetFieldType::Float, PresetGroup::MotionEnvelopes, nullptr },
    { "modEnv4Release", PresetFieldType::Float, PresetGroup::MotionEnvelopes, nullptr },
    { "modEnv4Curve", PresetFieldType::Float, PresetGroup::MotionEnvelopes, nullptr },
    { "modEnv4Velocity", PresetFieldType::Float, PresetGroup::MotionEnvelopes, nullptr },
    // Effects
    { "chorus", PresetFieldType::Bool, PresetGroup::Effects, "chorusEnabled" },
    { "chorusAmount", PresetFieldType::Float, PresetGroup::Effects, nullptr },
    { "chorusRate", PresetFieldType::Float, PresetGroup::Effects, nullptr },
    { "chorusDepth", PresetFieldType::Float, PresetGroup::Effects, nullptr },
    { "chorusMix", PresetFieldType::Float, PresetGroup::Effects, nullptr },
    { "upperWidthFx", PresetFieldType::Bool, PresetGroup::Effects, "upperWidthFxEnabled" },
    { "upperWidthFxAmount", PresetFieldType::Float, PresetGroup::Effects, nullptr },
    { "upperWidthFxRate", PresetFieldType::Float, PresetGroup::Effects, nullptr },
    { "upperWidthFxDepth", PresetFieldType::Float, PresetGroup::Effects, nullptr },
    { "upperWidthFxSpread", PresetFieldType::Float, PresetGroup::Effects, nullptr },
    { "upperWidthFxMix", PresetFieldType::Float, PresetGroup::Effects, nullptr },
    { "dimension", PresetFieldType::Bool, PresetGroup::Effects, "dimensionEnabled" },
    { "dimensionAmount", PresetFieldType::Float, PresetGroup::Effects, nullptr },
    { "dimensionRate", PresetFieldType::Float, PresetGroup::Effects, nullptr },
    { "dimensionDepth", PresetFieldType::Float, PresetGroup::Effects, nullptr },
    { "dimensionSpread", PresetFieldType::Float, PresetGroup::Effects, nullptr },
    { "dimensionTone", PresetFieldType::Float, PresetGroup::Effects, nullptr },
    { "dimensionMix", PresetFieldType::Float, PresetGroup::Effects, nullptr },
    { "delayEnabled", PresetFieldType::Bool, PresetGroup::Effects, nullptr },
    { "delayType", PresetFieldType::Int, PresetGroup::Effects, nullptr },
    { "delayTime", PresetFieldType::Float, PresetGroup::Effects, nullptr },
    { "delayFeedback", PresetFieldType::Float, PresetGroup::Effects, nullptr },
    { "delayMix", PresetFieldType::Float, PresetGroup::Effects, nullptr },
    { "reverb", PresetFieldType::Bool, PresetGroup::Effects, "reverbEnabled" },
    { "reverbType", PresetFieldType::Int, PresetGroup::Effects, nullptr },
    { "reverbAmount", PresetFieldType::Float, PresetGroup::Effects, nullptr },
    { "reverbSize", PresetFieldType::Float, PresetGroup::Effects, nullptr },
    { "reverbDamp", PresetFieldType::Float, PresetGroup::Effects, nullptr },
    { "reverbMix", PresetFieldType::Float, PresetGroup::Effects, nullptr },
    { "sparkleGlowEnabled", PresetFieldType::Bool, PresetGroup::Effects, "atmosphereEnabled" },
    { "sparkleAmount", PresetFieldType::Float, PresetGroup::Effects, "glassAmount" },
    { "sparkleColor", PresetFieldType::Float, PresetGroup::Effects, "glassColor" },
    { "sparkleMotion", PresetFieldType::Float, PresetGroup::Effects, "glassMotion" },
    { "sparkleMix", PresetFieldType::Float, PresetGroup::Effects, "glassMix" },
    { "glowAmount", PresetFieldType::Float, PresetGroup::Effects, nullptr },
    { "glowWarmth", PresetFieldType::Float, PresetGroup::Effects, nullptr },
    { "glowBloom", PresetFieldType::Float, PresetGroup::Effects, nullptr },
    { "glowMix", PresetFieldType::Float, PresetGroup::Effects, nullptr },
    // Older
    { "waveType", PresetFieldType::Int, PresetGroup::Older, nullptr },
    { "osc2WaveType", PresetFieldType::Int, PresetGroup::Older, nullptr },
    { "osc1Coarse", PresetFieldType::Int, PresetGroup::Older, nullptr },
    { "osc2Coarse", PresetFieldType::Int, PresetGroup::Older, nullptr },
    { "oscMix", PresetFieldType::Float, PresetGroup::Older, nullptr },
    { "output", PresetFieldType::Float, PresetGroup::Older, nullptr },
    { "cutoff", PresetFieldType::Float, PresetGroup::Older, nullptr },
    { "resonance", PresetFieldType::Float, PresetGroup::Older, nullptr },
    { "filterDrive", PresetFieldType::Float, PresetGroup::Older, nullptr },
    { "glideTime", PresetFieldType::Float, PresetGroup::Older, nullptr },
    { "unisonVoices", PresetFieldType::Int, PresetGroup::Older, nullptr },
    { "unisonSpread", PresetFieldType::Float, PresetGroup::Older, nullptr },
    { "engine1Mode", PresetFieldType::Int, PresetGroup::Older, nullptr },
    { "engine2Mode", PresetFieldType::Int, PresetGroup::Older, nullptr },
    { "engine3Mode", PresetFieldType::Int, PresetGroup::Older, nullptr },
} };

namespace
{
// A field id and the value a fresh snapshot holds instead of that parameter's default.
struct DefaultOverride
{
    // Must match an id in kPresetFields exactly, including case, or the entry is skipped.
    const char* id;
    // Written as given, not passed through storedFieldValue. Int and Bool entries such as
    // unisonVoices 8 or chorus 1 are therefore already whole numbers.
    float value;
};

// Where a fresh snapshot differs from the parameter defaults.
constexpr DefaultOverride kSnapshotDefaults[] {
    { "mainGesture", 0.42f },        { "mainField", 0.34f },        { "mainDynamics", 0.5f },
    { "mainDensity", 0.48f },        { "mainSpread", 0.52f },       { "mainTension", 0.68f },
    { "mainBrightness", 0.55f },     { "mainAir", 0.46f },          { "mainRelease", 0.44f },
    { "upperSectionWidth", 0.72f },  { "upperPlayerSpread", 0.66f }, { "upperStereoDepth", 0.42f },
    { "bassCohesion", 0.72f },       { "gestureDamping", 0.5f },    { "gestureVelocity", 0.5f },
    { "cutoff", 6200.0f },           { "resonance", 0.18f },        { "filterDrive", 0.16f },
    { "unisonVoices", 8.0f },        { "unisonSpread", 18.0f },     { "engine3Mode", 3.0f },
    { "chorus", 1.0f },              { "upperWidthFxAmount", 0.0f }, { "dimensionAmount", 0.0f },
    { "reverb", 1.0f },              { "sparkleGlowEnabled", 1.0f }, { "gestureBodySend", 0.5f },
    { "gestureWidth", 0.5f },
};

// Builds the fresh value array in two passes. First, every field gets its parameter default; then
// each kSnapshotDefaults entry overwrites its field, so an override always wins over the parameter
// default.
std::array<float, kNumPresetFields> makeFreshValues() noexcept
{
    std::array<float, kNumPresetFields> values {};
    // Writes every slot, so no field ends with the zero from the initialization above unless its
    // parameter is missing.
    for (int i = 0; i < kNumPresetFields; ++i)
    {
        // Looks the field up by the same id. A field with no parameter trips the assertion in
        // debug builds and gets 0 in release builds.
        const auto* parameter = findParameter (kPresetFields[(size_t) i].id);
        jassert (parameter != nullptr);
        values[(size_t) i] = parameter != nullptr ? parameter->defaultValue : 0.0f;
    }
    // Applied in table order, so if an id appeared twice, the later entry would win.
    for (const auto& entry : kSnapshotDefaults)
    {
        // An override naming no field asserts in debug builds and is skipped otherwise, leaving
        // the parameter default in place.
        const int index = findPresetField (entry.id);
        jassert (index >= 0);
        if (index >= 0)
            values[(size_t) index] = entry.value;
    }
    return values;
}

// Returns one shared array that every default-constructed snapshot copies from.
const std::array<float, kNumPresetFields>& freshValues() noexcept
{
    // A function-local static: built on the first call, and initialized once even if several
    // threads reach it at the same time. makeFreshValues calls findPresetField, which does not use
    // this array, so building it cannot recurse.
    static const auto values = makeFreshValues();
    return values;
}
} // namespace

// Does a case-sensitive linear scan over the ids of all kNumPresetFields records and returns the
// first exact match. Every get and set pays this cost.
int findPresetField (const char* id) noexcept
{
    // Checked first because std::strcmp must not receive a null pointer; null gives -1, the same
    // as an unknown id.
    if (id == nullptr)
        return -1;
    for (int i = 0; i < kNumPresetFields; ++i)
        if (std::strcmp (kPresetFields[(size_t) i].id, id) == 0)
            return i;
    return -1;
}

// Returns the fresh value for a field index: the parameter default or its override. For example,
// presetFieldDefault(findPresetField("cutoff")) gives 6200 from the override table.
float presetFieldDefault (int fieldIndex) noexcept
{
    // Out-of-range indexes, including the -1 from a failed findPresetField, give 0 instead of
    // reading outside the array.
    return juce::isPositiveAndBelow (fieldIndex, kNumPresetFields) ? freshValues()[(size_t) fieldIndex] : 0.0f;
}

// Normalizes a value to what its field type may hold; set applies it to every write.
float storedFieldValue (PresetFieldType type, float value) noexcept
{
    // There is no default case: Int and Bool return early, and Float leaves the switch.
    switch (type)
    {
        // Rounds to whole numbers, with halves rounded away from zero: 2.5 becomes 3 and -2.5
        // becomes -3.
        case PresetFieldType::Int: return std::round (value);
        // Thresholds at 0.5: 0.49 gives 0 and 0.5 gives 1. A NaN fails the comparison and gives 0.
        case PresetFieldType::Bool: return value >= 0.5f ? 1.0f : 0.0f;
        case PresetFieldType::Float: break;
    }
    // Float values pass through unchanged, including NaN and numbers outside the parameter's
    // range.
    return value;
}

// Copies the shared fresh values, so later set calls change only this snapshot.
PresetSnapshot::PresetSnapshot() : values (freshValues()) {}

// Unknown ids return the caller's fallback without an assertion, so get can probe for ids that may
// not be in the table.
float PresetSnapshot::get (const char* id, float fallback) const noexcept
{
    const int index = findPresetField (id);
    // The stored value is returned as is; it was already normalized when written.
    return index < 0 ? fallback : values[(size_t) index];
}

// Unknown ids assert in debug builds and are ignored in release builds. Known ids are stored
// normalized, so set("mainKyrCore", 2.6f) stores 3 and set("filter1Enabled", 0.3f) stores 0.
void PresetSnapshot::set (const char* id, float value) noexcept
{
    const int index = findPresetField (id);
    jassert (index >= 0);
    // The type comes from the same table record as the index, so a Bool field can never hold a
    // value such as 0.7.
    if (index >= 0)
        values[(size_t) index] = storedFieldValue (kPresetFields[(size_t) index].type, value);
}

// Compares only the stored values and the routes; the name and category do not count. Comparisons
// use exact float equality, so 0.0 and -0.0 match, but a snapshot holding NaN never matches, not
// even itself.
bool PresetSnapshot::sameFieldsAs (const PresetSnapshot& other) const noexcept
{
    // The std::array comparison checks every value in index order and fails on the first
    // difference.
    if (values != other.values)
        return false;
    // Routes are compared slot by slot on their four members, so the same routes placed in
    // different slots count as different.
    for (int r = 0; r < kNumPresetRoutes; ++r)
    {
        const auto& a = routes[(size_t) r];
        const auto& b = other.routes[(size_t) r];
        // amount uses exact equality, like the values above.
        if (a.enabled != b.enabled || a.source != b.source || a.target != b.target || a.amount != b.amount)
            return false;
    }
    // Reached only when every value and every route slot matched.
    return true;
}

} // namespace durovar
