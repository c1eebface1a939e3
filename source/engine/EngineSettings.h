#pragma once

// EngineSettings: the per-block record of every engine control after modulation
// and the macro layer, plus the table-driven reader that fills it from the
// parameter tree, and the small limiting helpers the voice code shares.

#include <array>
#include <cmath>
#include <cstddef>

#include "common/Clamp.h"

namespace durovar
{

//==============================================================================
// Limiting helpers used throughout the voice. Every one of them maps a
// non-finite input to 0 (before limiting), so bad modulation never poisons
// the audio path (clamp01 lives in common/Clamp.h).

/** x limited to -1..1; NaN or infinity gives 0. */
inline float clamp11 (float x) noexcept
{
    if (! std::isfinite (x))
        return 0.0f;
    return x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x);
}

/** x limited to lo..hi; NaN or infinity gives 0 (which is then limited too). */
inline float clampFinite (float x, float lo, float hi) noexcept
{
    if (! std::isfinite (x))
        x = 0.0f;
    return x < lo ? lo : (x > hi ? hi : x);
}

//==============================================================================
/** One block's engine controls. Floats are plain parameter values (after the
    modulation offsets and, for the fields the macro layer rewrites, after
    applyMacroLayer); bools are switches on at 0.5 or more; ints are choice
    indices rounded to the nearest integer (consumers clamp them to their lists).
    Members are named after their parameter IDs and kept in reading order.
    Default member values are the parameters' defaults. */
struct EngineSettings
{
    // Macros and character selectors
    float mainGesture = 0.0f;
    int mainKyrCore = 3;
    float mainField = 0.0f;
    float mainDynamics = 0.58f;
    float mainDensity = 0.66f;
    float mainSpread = 0.72f;
    float mainTension = 0.38f;
    float mainBrightness = 0.62f;
    float mainAir = 0.48f;
    float mainAttack = 0.28f;
    float mainRelease = 0.62f;

    // Section and sub controls
    float bassCoreSize = 0.66f;
    float bassLowCore = 0.55f;
    float bassMidCore = 0.72f;
    float bassHighCore = 0.48f;
    float bassRegisterSpread = 0.45f;
    float bassOctaveDistribution = 0.0f;
    float bassTimingDivergence = 0.0f;
    float bassAttackVariation = 0.0f;
    float bassToneVariation = 0.0f;
    float bassPhaseLife = 1.0f;
    float bassResonanceVariation = 0.0f;
    float bassControlledDetune = 0.5f;
    float upperSectionWidth = 0.18f;
    float upperPlayerSpread = 0.16f;
    float monoCenterWeight = 0.0f;
    float bassNearFarBalance = 0.5f;
    float upperStereoDepth = 0.1f;
    float bassPositionRandomness = 0.0f;
    float bassCohesion = 0.9f;
    float bassFoundationMix = 0.82f;
    float bassResonanceMix = 0.48f;
    float bassAirMix = 0.22f;
    float bassSectionMotion = 0.22f;
    float bassSectionWeight = 0.58f;
    float subWeight = 0.34f;
    float subMotion = 0.0f;

    // Gesture controls
    float gestureContactPosition = 0.5f;
    float gestureRosin = 0.35f;
    float gestureFriction = 0.2f;
    float edgeNoise = 0.0f;
    float gestureAttackTransient = 0.35f;
    float gestureBloomTime = 0.45f;
    float gestureSwellDepth = 0.0f;
    float gestureTremoloRate = 0.5f;
    float gestureTremoloDepth = 0.0f;
    float gesturePulseShape = 0.5f;
    float gestureScrape = 0.0f;
    float gestureHarmonicExcitation = 0.5f;
    float gestureEdge = 0.5f;
    float gestureGrain = 0.0f;
    float gestureBodySend = 0.58f;
    float gestureDamping = 0.52f;
    float gestureRetrigger = 0.5f;
    float gestureHumanize = 0.0f;
    float gestureWeight = 0.5f;
    float gestureWidth = 0.18f;
    float gestureMotion = 0.0f;
    float gestureVelocity = 0.58f;

    // Spectral shaping
    float shapeFundamental = 0.5f;
    float shapeEvenHarmonics = 0.5f;
    float shapeOddHarmonics = 0.5f;
    float shapeSpectralTilt = 0.5f;
    float shapeInharmonicity = 0.0f;
    float shapeHarmonicFocus = 0.5f;
    float shapeLowBody = 0.5f;
    float shapeMidBody = 0.5f;
    float shapeHighBody = 0.5f;
    float shapeBodyWeight = 0.5f;
    float shapeCavity = 0.0f;
    float shapeBodyDensity = 0.5f;
    float shapeWood = 0.0f;
    float shapeGlass = 0.0f;
    float shapeMetal = 0.0f;
    float shapeCrystal = 0.0f;
    float shapeGrain = 0.0f;
    float shapeEdge = 0.5f;
    float shapeAirLayer = 0.5f;
    float shapeShimmer = 0.0f;
    float shapeBreath = 0.0f;
    float shapeFrost = 0.0f;
    float shapeDamping = 0.5f;
    float shapeDrive = 0.0f;

    // Amplitude, punch, body and spectral envelopes
    float envAmpDecay = 0.0f;
    float envAmpSustain = 1.0f;
    float envAmpCurve = 0.5f;
    float envAmpVelocity = 0.5f;
    float envGestureAttack = 0.08f;
    float envGestureDecay = 0.22f;
    float envGestureSustain = 0.72f;
    float envGestureRelease = 0.3f;
    float envGestureAmount = 0.0f;
    float envGestureVelocity = 0.5f;
    float envBodyAttack = 0.18f;
    float envBodyDecay = 0.38f;
    float envBodySustain = 0.78f;
    float envBodyRelease = 0.58f;
    float envBodyAmount = 0.0f;
    float envBodyVelocity = 0.5f;
    float envSpectralAttack = 0.1f;
    float envSpectralDecay = 0.3f;
    float envSpectralSustain = 0.68f;
    float envSpectralRelease = 0.42f;
    float envSpectralAmount = 0.0f;
    float envSpectralVelocity = 0.5f;

    // Filters, routing and filter envelope
    bool filter1Enabled = false;
    bool filter2Enabled = false;
    int filterRouting = 0;
    int filter1Model = 0;
    int filter1Mode = 0;
    int filter1Slope = 0;
    float filter1Cutoff = 10000.0f;
    float filter1Resonance = 0.12f;
    float filter1Drive = 0.05f;
    float filter1KeyTrack = 0.25f;
    float filter1EnvAmount = 0.0f;
    float filter1Velocity = 0.2f;
    int filter2Model = 0;
    int filter2Mode = 0;
    int filter2Slope = 0;
    float filter2Cutoff = 6500.0f;
    float filter2Resonance = 0.08f;
    float filter2Drive = 0.0f;
    float filter2KeyTrack = 0.15f;
    float filter2EnvAmount = 0.0f;
    float filterBalance = 0.35f;
    float filterEnvAttack = 0.05f;
    float filterEnvDecay = 0.6f;
    float filterEnvSustain = 0.72f;
    float filterEnvRelease = 2.0f;
    float filterEnvCurve = 0.5f;
    float filterEnvVelocity = 0.25f;
    float filterFormantShift = 0.0f;
    float filterAirDamping = 0.0f;
    float filterLowFocus = 0.0f;
    float filterHarmonicTracking = 0.0f;
    float filterStereo = 0.0f;
    float filterMotion = 0.0f;

    // Set by the processor, not by readEngineSettings.
    float outputGain = 1.4125376f; // linear gain of `output` (default +3 dB)
    int performanceMode = 1;       // "Optimal"
};

//==============================================================================
/** One row of the reading table: parameter ID, default (plain value; bools
    0 or 1, choices their index) and the member that receives it. Exactly one
    of the three member pointers is set. */
struct EngineSettingsField
{
    const char* id;
    float defaultValue;
    float EngineSettings::* floatMember;
    int EngineSettings::* intMember;
    bool EngineSettings::* boolMember;
};

constexpr EngineSettingsField engineField (const char* id, float def, float EngineSettings::* m) noexcept { return { id, def, m, nullptr, nullptr }; }
constexpr EngineSettingsField engineField (const char* id, float def, int EngineSettings::* m) noexcept { return { id, def, nullptr, m, nullptr }; }
constexpr EngineSettingsField engineField (const char* id, float def, bool EngineSettings::* m) noexcept { return { id, def, nullptr, nullptr, m }; }

/** Every engine parameter in reading order. */
inline constexpr std::array<EngineSettingsField, 138> kEngineSettingsFields { {
    engineField ("mainGesture", 0.0f, &EngineSettings::mainGesture),
    engineField ("mainKyrCore", 3.0f, &EngineSettings::mainKyrCore),
    engineField ("mainField", 0.0f, &EngineSettings::mainField),
    engineField ("mainDynamics", 0.58f, &EngineSettings::mainDynamics),
    engineField ("mainDensity", 0.66f, &EngineSettings::mainDensity),
    engineField ("mainSpread", 0.72f, &EngineSettings::mainSpread),
    engineField ("mainTension", 0.38f, &EngineSettings::mainTension),
    engineField ("mainBrightness", 0.62f, &EngineSettings::mainBrightness),
    engineField ("mainAir", 0.48f, &EngineSettings::mainAir),
    engineField ("mainAttack", 0.28f, &EngineSettings::mainAttack),
    engineField ("mainRelease", 0.62f, &EngineSettings::mainRelease),
    engineField ("bassCoreSize", 0.66f, &EngineSettings::bassCoreSize),
    engineField ("bassLowCore", 0.55f, &EngineSettings::bassLowCore),
    engineField ("bassMidCore", 0.72f, &EngineSettings::bassMidCore),
    engineField ("bassHighCore", 0.48f, &EngineSettings::bassHighCore),
    engineField ("bassRegisterSpread", 0.45f, &EngineSettings::bassRegisterSpread),
    engineField ("bassOctaveDistribution", 0.0f, &EngineSettings::bassOctaveDistribution),
    engineField ("bassTimingDivergence", 0.0f, &EngineSettings::bassTimingDivergence),
    engineField ("bassAttackVariation", 0.0f, &EngineSettings::bassAttackVariation),
    engineField ("bassToneVariation", 0.0f, &EngineSettings::bassToneVariation),
    engineField ("bassPhaseLife", 1.0f, &EngineSettings::bassPhaseLife),
    engineField ("bassResonanceVariation", 0.0f, &EngineSettings::bassResonanceVariation),
    engineField ("bassControlledDetune", 0.5f, &EngineSettings::bassControlledDetune),
    engineField ("upperSectionWidth", 0.18f, &EngineSettings::upperSectionWidth),
    engineField ("upperPlayerSpread", 0.16f, &EngineSettings::upperPlayerSpread),
    engineField ("monoCenterWeight", 0.0f, &EngineSettings::monoCenterWeight),
    engineField ("bassNearFarBalance", 0.5f, &EngineSettings::bassNearFarBalance),
    engineField ("upperStereoDepth", 0.1f, &EngineSettings::upperStereoDepth),
    engineField ("bassPositionRandomness", 0.0f, &EngineSettings::bassPositionRandomness),
    engineField ("bassCohesion", 0.9f, &EngineSettings::bassCohesion),
    engineField ("bassFoundationMix", 0.82f, &EngineSettings::bassFoundationMix),
    engineField ("bassResonanceMix", 0.48f, &EngineSettings::bassResonanceMix),
    engineField ("bassAirMix", 0.22f, &EngineSettings::bassAirMix),
    engineField ("bassSectionMotion", 0.22f, &EngineSettings::bassSectionMotion),
    engineField ("bassSectionWeight", 0.58f, &EngineSettings::bassSectionWeight),
    engineField ("subWeight", 0.34f, &EngineSettings::subWeight),
    engineField ("subMotion", 0.0f, &EngineSettings::subMotion),
    engineField ("gestureContactPosition", 0.5f, &EngineSettings::gestureContactPosition),
    engineField ("gestureRosin", 0.35f, &EngineSettings::gestureRosin),
    engineField ("gestureFriction", 0.2f, &EngineSettings::gestureFriction),
    engineField ("edgeNoise", 0.0f, &EngineSettings::edgeNoise),
    engineField ("gestureAttackTransient", 0.35f, &EngineSettings::gestureAttackTransient),
    engineField ("gestureBloomTime", 0.45f, &EngineSettings::gestureBloomTime),
    engineField ("gestureSwellDepth", 0.0f, &EngineSettings::gestureSwellDepth),
    engineField ("gestureTremoloRate", 0.5f, &EngineSettings::gestureTremoloRate),
    engineField ("gestureTremoloDepth", 0.0f, &EngineSettings::gestureTremoloDepth),
    engineField ("gesturePulseShape", 0.5f, &EngineSettings::gesturePulseShape),
    engineField ("gestureScrape", 0.0f, &EngineSettings::gestureScrape),
    engineField ("gestureHarmonicExcitation", 0.5f, &EngineSettings::gestureHarmonicExcitation),
    engineField ("gestureEdge", 0.5f, &EngineSettings::gestureEdge),
    engineField ("gestureGrain", 0.0f, &EngineSettings::gestureGrain),
    engineField ("gestureBodySend", 0.58f, &EngineSettings::gestureBodySend),
    engineField ("gestureDamping", 0.52f, &EngineSettings::gestureDamping),
    engineField ("gestureRetrigger", 0.5f, &EngineSettings::gestureRetrigger),
    engineField ("gestureHumanize", 0.0f, &EngineSettings::gestureHumanize),
    engineField ("gestureWeight", 0.5f, &EngineSettings::gestureWeight),
    engineField ("gestureWidth", 0.18f, &EngineSettings::gestureWidth),
    engineField ("gestureMotion", 0.0f, &EngineSettings::gestureMotion),
    engineField ("gestureVelocity", 0.58f, &EngineSettings::gestureVelocity),
    engineField ("shapeFundamental", 0.5f, &EngineSettings::shapeFundamental),
    engineField ("shapeEvenHarmonics", 0.5f, &EngineSettings::shapeEvenHarmonics),
    engineField ("shapeOddHarmonics", 0.5f, &EngineSettings::shapeOddHarmonics),
    engineField ("shapeSpectralTilt", 0.5f, &EngineSettings::shapeSpectralTilt),
    engineField ("shapeInharmonicity", 0.0f, &EngineSettings::shapeInharmonicity),
    engineField ("shapeHarmonicFocus", 0.5f, &EngineSettings::shapeHarmonicFocus),
    engineField ("shapeLowBody", 0.5f, &EngineSettings::shapeLowBody),
    engineField ("shapeMidBody", 0.5f, &EngineSettings::shapeMidBody),
    engineField ("shapeHighBody", 0.5f, &EngineSettings::shapeHighBody),
    engineField ("shapeBodyWeight", 0.5f, &EngineSettings::shapeBodyWeight),
    engineField ("shapeCavity", 0.0f, &EngineSettings::shapeCavity),
    engineField ("shapeBodyDensity", 0.5f, &EngineSettings::shapeBodyDensity),
    engineField ("shapeWood", 0.0f, &EngineSettings::shapeWood),
    engineField ("shapeGlass", 0.0f, &EngineSettings::shapeGlass),
    engineField ("shapeMetal", 0.0f, &EngineSettings::shapeMetal),
    engineField ("shapeCrystal", 0.0f, &EngineSettings::shapeCrystal),
    engineField ("shapeGrain", 0.0f, &EngineSettings::shapeGrain),
    engineField ("shapeEdge", 0.5f, &EngineSettings::shapeEdge),
    engineField ("shapeAirLayer", 0.5f, &EngineSettings::shapeAirLayer),
    engineField ("shapeShimmer", 0.0f, &EngineSettings::shapeShimmer),
    engineField ("shapeBreath", 0.0f, &EngineSettings::shapeBreath),
    engineField ("shapeFrost", 0.0f, &EngineSettings::shapeFrost),
    engineField ("shapeDamping", 0.5f, &EngineSettings::shapeDamping),
    engineField ("shapeDrive", 0.0f, &EngineSettings::shapeDrive),
    engineField ("envAmpDecay", 0.0f, &EngineSettings::envAmpDecay),
    engineField ("envAmpSustain", 1.0f, &EngineSettings::envAmpSustain),
    engineField ("envAmpCurve", 0.5f, &EngineSettings::envAmpCurve),
    engineField ("envAmpVelocity", 0.5f, &EngineSettings::envAmpVelocity),
    engineField ("envGestureAttack", 0.08f, &EngineSettings::envGestureAttack),
    engineField ("envGestureDecay", 0.22f, &EngineSettings::envGestureDecay),
    engineField ("envGestureSustain", 0.72f, &EngineSettings::envGestureSustain),
    engineField ("envGestureRelease", 0.3f, &EngineSettings::envGestureRelease),
    engineField ("envGestureAmount", 0.0f, &EngineSettings::envGestureAmount),
    engineField ("envGestureVelocity", 0.5f, &EngineSettings::envGestureVelocity),
    engineField ("envBodyAttack", 0.18f, &EngineSettings::envBodyAttack),
    engineField ("envBodyDecay", 0.38f, &EngineSettings::envBodyDecay),
    engineField ("envBodySustain", 0.78f, &EngineSettings::envBodySustain),
    engineField ("envBodyRelease", 0.58f, &EngineSettings::envBodyRelease),
    engineField ("envBodyAmount", 0.0f, &EngineSettings::envBodyAmount),
    engineField ("envBodyVelocity", 0.5f, &EngineSettings::envBodyVelocity),
    engineField ("envSpectralAttack", 0.1f, &EngineSettings::envSpectralAttack),
    engineField ("envSpectralDecay", 0.3f, &EngineSettings::envSpectralDecay),
    engineField ("envSpectralSustain", 0.68f, &EngineSettings::envSpectralSustain),
    engineField ("envSpectralRelease", 0.42f, &EngineSettings::envSpectralRelease),
    engineField ("envSpectralAmount", 0.0f, &EngineSettings::envSpectralAmount),
    engineField ("envSpectralVelocity", 0.5f, &EngineSettings::envSpectralVelocity),
    engineField ("filter1Enabled", 0.0f, &EngineSettings::filter1Enabled),
    engineField ("filter2Enabled", 0.0f, &EngineSettings::filter2Enabled),
    engineField ("filterRouting", 0.0f, &EngineSettings::filterRouting),
    engineField ("filter1Model", 0.0f, &EngineSettings::filter1Model),
    engineField ("filter1Mode", 0.0f, &EngineSettings::filter1Mode),
    engineField ("filter1Slope", 0.0f, &EngineSettings::filter1Slope),
    engineField ("filter1Cutoff", 10000.0f, &EngineSettings::filter1Cutoff),
    engineField ("filter1Resonance", 0.12f, &EngineSettings::filter1Resonance),
    engineField ("filter1Drive", 0.05f, &EngineSettings::filter1Drive),
    engineField ("filter1KeyTrack", 0.25f, &EngineSettings::filter1KeyTrack),
    engineField ("filter1EnvAmount", 0.0f, &EngineSettings::filter1EnvAmount),
    engineField ("filter1Velocity", 0.2f, &EngineSettings::filter1Velocity),
    engineField ("filter2Model", 0.0f, &EngineSettings::filter2Model),
    engineField ("filter2Mode", 0.0f, &EngineSettings::filter2Mode),
    engineField ("filter2Slope", 0.0f, &EngineSettings::filter2Slope),
    engineField ("filter2Cutoff", 6500.0f, &EngineSettings::filter2Cutoff),
    engineField ("filter2Resonance", 0.08f, &EngineSettings::filter2Resonance),
    engineField ("filter2Drive", 0.0f, &EngineSettings::filter2Drive),
    engineField ("filter2KeyTrack", 0.15f, &EngineSettings::filter2KeyTrack),
    engineField ("filter2EnvAmount", 0.0f, &EngineSettings::filter2EnvAmount),
    engineField ("filterBalance", 0.35f, &EngineSettings::filterBalance),
    engineField ("filterEnvAttack", 0.05f, &EngineSettings::filterEnvAttack),
    engineField ("filterEnvDecay", 0.6f, &EngineSettings::filterEnvDecay),
    engineField ("filterEnvSustain", 0.72f, &EngineSettings::filterEnvSustain),
    engineField ("filterEnvRelease", 2.0f, &EngineSettings::filterEnvRelease),
    engineField ("filterEnvCurve", 0.5f, &EngineSettings::filterEnvCurve),
    engineField ("filterEnvVelocity", 0.25f, &EngineSettings::filterEnvVelocity),
    engineField ("filterFormantShift", 0.0f, &EngineSettings::filterFormantShift),
    engineField ("filterAirDamping", 0.0f, &EngineSettings::filterAirDamping),
    engineField ("filterLowFocus", 0.0f, &EngineSettings::filterLowFocus),
    engineField ("filterHarmonicTracking", 0.0f, &EngineSettings::filterHarmonicTracking),
    engineField ("filterStereo", 0.0f, &EngineSettings::filterStereo),
    engineField ("filterMotion", 0.0f, &EngineSettings::filterMotion),
} };

constexpr std::size_t kNumEngineSettingsFields = kEngineSettingsFields.size();

/** Stores one value read for a field: floats as they are, bools on at >= 0.5,
    choices rounded to the nearest integer. A non-finite value for a bool or a
    choice falls back to the field's default. */
void storeEngineSetting (EngineSettings& s, const EngineSettingsField& field, float value) noexcept;

/** Fills every engine field. `read (const char* id, float fallback) -> float`
    is called exactly once per field in kEngineSettingsFields order, with the
    parameter's default as fallback, and must return the modulated plain value.
    outputGain and performanceMode are left to the caller. Audio-thread safe as
    long as `read` is. */
template <typename Read>
void readEngineSettings (EngineSettings& s, Read&& read)
{
    for (const auto& field : kEngineSettingsFields)
        storeEngineSetting (s, field, static_cast<float> (read (field.id, field.defaultValue)));
}

/** Linear output gain from the `output` control: dB = output * 33 - 24;
    gain = 10^(dB / 20), exactly 0 at -100 dB or below. */
float outputGainFromControl (float output) noexcept;

} // namespace durovar
