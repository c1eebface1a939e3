/*
 * Holds one block's engine control values in EngineSettings, and each member starts at its
 * parameter's default. kEngineSettingsFields pairs each parameter with a member pointer of
 * matching type. readEngineSettings walks that table in order, calls the supplied reader once per
 * row and passes each value to storeEngineSetting, which takes the float, bool or int branch by
 * whichever pointer is set. outputGain and performanceMode have no table row, so the caller sets
 * them. clamp11 and clampFinite zero a non-finite input before limiting it.
 */
#pragma once

// EngineSettings: the per-block record of every engine control after modulation
// and the macro layer, plus the table-driven reader that fills it from the
// parameter tree, and the small limiting helpers the voice code shares.

#include <array>
#include <cmath>
#include <cstddef>

#include "common/Clamp.h"
#include "common/Parameters.h"

namespace durovar
{

//==============================================================================
// Limiting helpers used throughout the voice. Every one of them maps a
// non-finite input to 0 (before limiting), so bad modulation never poisons
// the audio path (clamp01 lives in common/Clamp.h).

/** x limited to -1..1; NaN or infinity gives 0. */
inline float clamp11 (float x) noexcept
{
    // Must come first: NaN fails both comparisons below and would otherwise be returned unchanged.
    if (! std::isfinite (x))
        return 0.0f;
    // For example, 1.3 gives 1 and -0.2 stays -0.2.
    return x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x);
}

/** x limited to lo..hi; NaN or infinity gives 0 (which is then limited too). */
inline float clampFinite (float x, float lo, float hi) noexcept
{
    // (the limits as two selects: a vectorised loop spends 7 instructions on
    // it, where tests and branches cost 14)
    const float finite = zeroUnlessFinite (x);
    // Takes hi only when the finite value is above it: clampFinite (2.5, 0.2, 1.7) gives 1.7 here.
    // A NaN input has already become 0, so with lo 0.2 it ends as 0.2.
    const float belowHi = hi < finite ? hi : finite;
    // The low test uses the unlimited value. With lo <= hi, anything under lo is also under hi, so
    // the result matches testing belowHi.
    return finite < lo ? lo : belowHi;
}

//==============================================================================
/** One block's engine controls. Floats are plain parameter values (after the
    modulation offsets and, for the fields the macro layer rewrites, after
    applyMacroLayer); bools are switches on at 0.5 or more; ints are choice
    indices rounded to the nearest integer (consumers clamp them to their lists).
    Members are named after their parameter IDs and kept in reading order.
    Default member values are the parameters' defaults, from their table rows. */
struct EngineSettings
{
    // Macros and character selectors
    float mainGesture = parameterDefault (Param::mainGesture);
    // Int because it is registered through the int overload of engineField, so a read of 2.6 is
    // stored as 3. coreIndex takes an int and limits it to 0..6; mainGesture and mainField stay
    // floats for the 0..1 selector mapping.
    int mainKyrCore = defaultChoice (Param::mainKyrCore);
    // Float selector: selectorPosition gives six times its 0..1 value, rounded, as a row of
    // kForceTable.
    float mainField = parameterDefault (Param::mainField);
    float mainDynamics = parameterDefault (Param::mainDynamics);
    float mainDensity = parameterDefault (Param::mainDensity);
    float mainSpread = parameterDefault (Param::mainSpread);
    float mainTension = parameterDefault (Param::mainTension);
    float mainBrightness = parameterDefault (Param::mainBrightness);
    float mainAir = parameterDefault (Param::mainAir);
    // EnvelopeBlock::prepare uses this as the amplitude envelope's attack (square-law 4 ms..0.85
    // s), and it shortens that time further by up to 22 % as its dyn argument rises to 1.
    float mainAttack = parameterDefault (Param::mainAttack);
    // Used as the amplitude envelope's release, mapped square-law onto 28 ms..5 s.
    float mainRelease = parameterDefault (Param::mainRelease);

    // Section and sub controls
    float bassCoreSize = parameterDefault (Param::bassCoreSize);
    // Declaration order does not decide which value lands where: each table row names its member
    // through a pointer-to-member. A member added here stays at its default until it also gets a
    // row.
    float bassLowCore = parameterDefault (Param::bassLowCore);
    float bassMidCore = parameterDefault (Param::bassMidCore);
    float bassHighCore = parameterDefault (Param::bassHighCore);
    float bassRegisterSpread = parameterDefault (Param::bassRegisterSpread);
    float bassOctaveDistribution = parameterDefault (Param::bassOctaveDistribution);
    float bassTimingDivergence = parameterDefault (Param::bassTimingDivergence);
    float bassAttackVariation = parameterDefault (Param::bassAttackVariation);
    float bassToneVariation = parameterDefault (Param::bassToneVariation);
    float bassPhaseLife = parameterDefault (Param::bassPhaseLife);
    float bassResonanceVariation = parameterDefault (Param::bassResonanceVariation);
    float bassControlledDetune = parameterDefault (Param::bassControlledDetune);
    float upperSectionWidth = parameterDefault (Param::upperSectionWidth);
    float upperPlayerSpread = parameterDefault (Param::upperPlayerSpread);
    float monoCenterWeight = parameterDefault (Param::monoCenterWeight);
    float bassNearFarBalance = parameterDefault (Param::bassNearFarBalance);
    float upperStereoDepth = parameterDefault (Param::upperStereoDepth);
    float bassPositionRandomness = parameterDefault (Param::bassPositionRandomness);
    float bassCohesion = parameterDefault (Param::bassCohesion);
    float bassFoundationMix = parameterDefault (Param::bassFoundationMix);
    float bassResonanceMix = parameterDefault (Param::bassResonanceMix);
    float bassAirMix = parameterDefault (Param::bassAirMix);
    float bassSectionMotion = parameterDefault (Param::bassSectionMotion);
    float bassSectionWeight = parameterDefault (Param::bassSectionWeight);
    float subWeight = parameterDefault (Param::subWeight);
    float subMotion = parameterDefault (Param::subMotion);

    // Gesture controls
    float gestureContactPosition = parameterDefault (Param::gestureContactPosition);
    float gestureRosin = parameterDefault (Param::gestureRosin);
    float gestureFriction = parameterDefault (Param::gestureFriction);
    float edgeNoise = parameterDefault (Param::edgeNoise);
    float gestureAttackTransient = parameterDefault (Param::gestureAttackTransient);
    float gestureBloomTime = parameterDefault (Param::gestureBloomTime);
    // prepare adds 0.65 times this (limited to 0..1) to the limited envBodyAmount to get the body
    // amount, then limits the sum to -1..1: 1 and 0.5 give 1.15, stored as 1.
    float gestureSwellDepth = parameterDefault (Param::gestureSwellDepth);
    float gestureTremoloRate = parameterDefault (Param::gestureTremoloRate);
    float gestureTremoloDepth = parameterDefault (Param::gestureTremoloDepth);
    float gesturePulseShape = parameterDefault (Param::gesturePulseShape);
    float gestureScrape = parameterDefault (Param::gestureScrape);
    float gestureHarmonicExcitation = parameterDefault (Param::gestureHarmonicExcitation);
    float gestureEdge = parameterDefault (Param::gestureEdge);
    float gestureGrain = parameterDefault (Param::gestureGrain);
    float gestureBodySend = parameterDefault (Param::gestureBodySend);
    float gestureDamping = parameterDefault (Param::gestureDamping);
    float gestureRetrigger = parameterDefault (Param::gestureRetrigger);
    float gestureHumanize = parameterDefault (Param::gestureHumanize);
    float gestureWeight = parameterDefault (Param::gestureWeight);
    float gestureWidth = parameterDefault (Param::gestureWidth);
    float gestureMotion = parameterDefault (Param::gestureMotion);
    float gestureVelocity = parameterDefault (Param::gestureVelocity);

    // Spectral shaping
    float shapeFundamental = parameterDefault (Param::shapeFundamental);
    float shapeEvenHarmonics = parameterDefault (Param::shapeEvenHarmonics);
    float shapeOddHarmonics = parameterDefault (Param::shapeOddHarmonics);
    float shapeSpectralTilt = parameterDefault (Param::shapeSpectralTilt);
    float shapeInharmonicity = parameterDefault (Param::shapeInharmonicity);
    float shapeHarmonicFocus = parameterDefault (Param::shapeHarmonicFocus);
    float shapeLowBody = parameterDefault (Param::shapeLowBody);
    float shapeMidBody = parameterDefault (Param::shapeMidBody);
    float shapeHighBody = parameterDefault (Param::shapeHighBody);
    float shapeBodyWeight = parameterDefault (Param::shapeBodyWeight);
    float shapeCavity = parameterDefault (Param::shapeCavity);
    float shapeBodyDensity = parameterDefault (Param::shapeBodyDensity);
    float shapeWood = parameterDefault (Param::shapeWood);
    float shapeGlass = parameterDefault (Param::shapeGlass);
    float shapeMetal = parameterDefault (Param::shapeMetal);
    float shapeCrystal = parameterDefault (Param::shapeCrystal);
    float shapeGrain = parameterDefault (Param::shapeGrain);
    float shapeEdge = parameterDefault (Param::shapeEdge);
    float shapeAirLayer = parameterDefault (Param::shapeAirLayer);
    float shapeShimmer = parameterDefault (Param::shapeShimmer);
    float shapeBreath = parameterDefault (Param::shapeBreath);
    float shapeFrost = parameterDefault (Param::shapeFrost);
    float shapeDamping = parameterDefault (Param::shapeDamping);
    float shapeDrive = parameterDefault (Param::shapeDrive);

    // Amplitude, punch, body and spectral envelopes
    float envAmpDecay = parameterDefault (Param::envAmpDecay);
    // fromTimes limits this to 0..1. The decay step per sample is (1 - sustain) / (decaySeconds *
    // sampleRate), so a sustain of 1 gives a zero decay step.
    float envAmpSustain = parameterDefault (Param::envAmpSustain);
    // Sets the amplitude curve exponent 2^((0.5 - c) * 1.55): 0.5 gives 1 (linear), 0 gives about
    // 1.71 and 1 gives about 0.58.
    float envAmpCurve = parameterDefault (Param::envAmpCurve);
    float envAmpVelocity = parameterDefault (Param::envAmpVelocity);
    // Punch envelope attack, mapped square-law onto 0.8 ms..0.4 s.
    float envGestureAttack = parameterDefault (Param::envGestureAttack);
    float envGestureDecay = parameterDefault (Param::envGestureDecay);
    float envGestureSustain = parameterDefault (Param::envGestureSustain);
    float envGestureRelease = parameterDefault (Param::envGestureRelease);
    // Becomes punchAmount after limiting to -1..1.
    float envGestureAmount = parameterDefault (Param::envGestureAmount);
    // Velocity depth 1.15 * value. Punch is scaled by 1 + depth * (vel - 0.62), kept in 0.2..1.7:
    // with this at 1 and vel 1, the scale is 1 + 1.15 * 0.38, about 1.44.
    float envGestureVelocity = parameterDefault (Param::envGestureVelocity);
    // Body envelope attack, mapped square-law onto 2 ms..1.2 s.
    float envBodyAttack = parameterDefault (Param::envBodyAttack);
    float envBodyDecay = parameterDefault (Param::envBodyDecay);
    float envBodySustain = parameterDefault (Param::envBodySustain);
    float envBodyRelease = parameterDefault (Param::envBodyRelease);
    float envBodyAmount = parameterDefault (Param::envBodyAmount);
    // Depth 0.95 * value; the body scale's upper limit is 1.65, not the 1.7 used for the others.
    float envBodyVelocity = parameterDefault (Param::envBodyVelocity);
    // Spectral envelope attack, mapped square-law onto 1 ms..0.8 s.
    float envSpectralAttack = parameterDefault (Param::envSpectralAttack);
    float envSpectralDecay = parameterDefault (Param::envSpectralDecay);
    float envSpectralSustain = parameterDefault (Param::envSpectralSustain);
    float envSpectralRelease = parameterDefault (Param::envSpectralRelease);
    float envSpectralAmount = parameterDefault (Param::envSpectralAmount);
    // Depth 1.05 * value, with the scale kept in 0.2..1.7 like punch.
    float envSpectralVelocity = parameterDefault (Param::envSpectralVelocity);

    // Filters, routing and filter envelope
    bool filter1Enabled = defaultSwitch (Param::filter1Enabled);
    // Filled through the bool overload: a read of 0.49 is off and 0.5 is on.
    bool filter2Enabled = defaultSwitch (Param::filter2Enabled);
    // The read float is rounded half away from zero, so 1.5 becomes 2; a value beyond ±1e6 is held
    // there before rounding, so the int cast cannot overflow.
    int filterRouting = defaultChoice (Param::filterRouting);
    int filter1Model = defaultChoice (Param::filter1Model);
    int filter1Mode = defaultChoice (Param::filter1Mode);
    int filter1Slope = defaultChoice (Param::filter1Slope);
    float filter1Cutoff = parameterDefault (Param::filter1Cutoff);
    float filter1Resonance = parameterDefault (Param::filter1Resonance);
    float filter1Drive = parameterDefault (Param::filter1Drive);
    float filter1KeyTrack = parameterDefault (Param::filter1KeyTrack);
    float filter1EnvAmount = parameterDefault (Param::filter1EnvAmount);
    float filter1Velocity = parameterDefault (Param::filter1Velocity);
    int filter2Model = defaultChoice (Param::filter2Model);
    int filter2Mode = defaultChoice (Param::filter2Mode);
    int filter2Slope = defaultChoice (Param::filter2Slope);
    float filter2Cutoff = parameterDefault (Param::filter2Cutoff);
    float filter2Resonance = parameterDefault (Param::filter2Resonance);
    float filter2Drive = parameterDefault (Param::filter2Drive);
    float filter2KeyTrack = parameterDefault (Param::filter2KeyTrack);
    float filter2EnvAmount = parameterDefault (Param::filter2EnvAmount);
    float filterBalance = parameterDefault (Param::filterBalance);
    // Mapped as min * (max / min)^(x²) with 1 ms..0.9 s. For example, 0.5 gives 0.001 * 900^0.25,
    // about 5.5 ms.
    float filterEnvAttack = parameterDefault (Param::filterEnvAttack);
    float filterEnvDecay = parameterDefault (Param::filterEnvDecay);
    float filterEnvSustain = parameterDefault (Param::filterEnvSustain);
    float filterEnvRelease = parameterDefault (Param::filterEnvRelease);
    float filterEnvCurve = parameterDefault (Param::filterEnvCurve);
    // Filter envelope velocity depth 0.95 * value. Unlike the other three, the filter level is not
    // multiplied by an amount.
    float filterEnvVelocity = parameterDefault (Param::filterEnvVelocity);
    float filterFormantShift = parameterDefault (Param::filterFormantShift);
    float filterAirDamping = parameterDefault (Param::filterAirDamping);
    float filterLowFocus = parameterDefault (Param::filterLowFocus);
    float filterHarmonicTracking = parameterDefault (Param::filterHarmonicTracking);
    float filterStereo = parameterDefault (Param::filterStereo);
    float filterMotion = parameterDefault (Param::filterMotion);

    // Set by the processor, not by readEngineSettings.
    float outputGain = 1.4125376f; // linear gain of `output` (default +3 dB)
    // Like outputGain, this has no row in kEngineSettingsFields, so readEngineSettings leaves it
    // at whatever the caller last stored.
    int performanceMode = defaultChoice (Param::performanceMode); // "Optimal"
};

//==============================================================================
/** One row of the reading table: the parameter and the member that receives
    it. Exactly one of the three member pointers is set. */
struct EngineSettingsField
{
    // Passed to the reader and to finiteOrDefault, which supplies the value used when a read is
    // not finite.
    Param param;
    // Applied as s.*floatMember. storeEngineSetting tests the pointers in the order float, bool,
    // int and writes through the first one that is set.
    float EngineSettings::* floatMember;
    int EngineSettings::* intMember;
    bool EngineSettings::* boolMember;
};

// Overload resolution on the member pointer's type picks the branch, so the macro needs no type
// and each row gets exactly one non-null pointer.
constexpr EngineSettingsField engineField (Param p, float EngineSettings::* m) noexcept { return { p, m, nullptr, nullptr }; }
constexpr EngineSettingsField engineField (Param p, int EngineSettings::* m) noexcept { return { p, nullptr, m, nullptr }; }
constexpr EngineSettingsField engineField (Param p, bool EngineSettings::* m) noexcept { return { p, nullptr, nullptr, m }; }

// A member and the parameter of the same name.
#define DUROVAR_ENGINE_FIELD(name) engineField (Param::name, &EngineSettings::name)

/** Every engine parameter in reading order. */
inline constexpr std::array<EngineSettingsField, 138> kEngineSettingsFields { {
    DUROVAR_ENGINE_FIELD (mainGesture),
    DUROVAR_ENGINE_FIELD (mainKyrCore),
    DUROVAR_ENGINE_FIELD (mainField),
    DUROVAR_ENGINE_FIELD (mainDynamics),
    DUROVAR_ENGINE_FIELD (mainDensity),
    DUROVAR_ENGINE_FIELD (mainSpread),
    DUROVAR_ENGINE_FIELD (mainTension),
    DUROVAR_ENGINE_FIELD (mainBrightness),
    DUROVAR_ENGINE_FIELD (mainAir),
    DUROVAR_ENGINE_FIELD (mainAttack),
    DUROVAR_ENGINE_FIELD (mainRelease),
    DUROVAR_ENGINE_FIELD (bassCoreSize),
    DUROVAR_ENGINE_FIELD (bassLowCore),
    DUROVAR_ENGINE_FIELD (bassMidCore),
    DUROVAR_ENGINE_FIELD (bassHighCore),
    DUROVAR_ENGINE_FIELD (bassRegisterSpread),
    DUROVAR_ENGINE_FIELD (bassOctaveDistribution),
    DUROVAR_ENGINE_FIELD (bassTimingDivergence),
    DUROVAR_ENGINE_FIELD (bassAttackVariation),
    DUROVAR_ENGINE_FIELD (bassToneVariation),
    DUROVAR_ENGINE_FIELD (bassPhaseLife),
    DUROVAR_ENGINE_FIELD (bassResonanceVariation),
    DUROVAR_ENGINE_FIELD (bassControlledDetune),
    DUROVAR_ENGINE_FIELD (upperSectionWidth),
    DUROVAR_ENGINE_FIELD (upperPlayerSpread),
    DUROVAR_ENGINE_FIELD (monoCenterWeight),
    DUROVAR_ENGINE_FIELD (bassNearFarBalance),
    DUROVAR_ENGINE_FIELD (upperStereoDepth),
    DUROVAR_ENGINE_FIELD (bassPositionRandomness),
    DUROVAR_ENGINE_FIELD (bassCohesion),
    DUROVAR_ENGINE_FIELD (bassFoundationMix),
    DUROVAR_ENGINE_FIELD (bassResonanceMix),
    DUROVAR_ENGINE_FIELD (bassAirMix),
    DUROVAR_ENGINE_FIELD (bassSectionMotion),
    DUROVAR_ENGINE_FIELD (bassSectionWeight),
    DUROVAR_ENGINE_FIELD (subWeight),
    DUROVAR_ENGINE_FIELD (subMotion),
    DUROVAR_ENGINE_FIELD (gestureContactPosition),
    DUROVAR_ENGINE_FIELD (gestureRosin),
    DUROVAR_ENGINE_FIELD (gestureFriction),
    DUROVAR_ENGINE_FIELD (edgeNoise),
    DUROVAR_ENGINE_FIELD (gestureAttackTransient),
    DUROVAR_ENGINE_FIELD (gestureBloomTime),
    DUROVAR_ENGINE_FIELD (gestureSwellDepth),
    DUROVAR_ENGINE_FIELD (gestureTremoloRate),
    DUROVAR_ENGINE_FIELD (gestureTremoloDepth),
    DUROVAR_ENGINE_FIELD (gesturePulseShape),
    DUROVAR_ENGINE_FIELD (gestureScrape),
    DUROVAR_ENGINE_FIELD (gestureHarmonicExcitation),
    DUROVAR_ENGINE_FIELD (gestureEdge),
    DUROVAR_ENGINE_FIELD (gestureGrain),
    DUROVAR_ENGINE_FIELD (gestureBodySend),
    DUROVAR_ENGINE_FIELD (gestureDamping),
    DUROVAR_ENGINE_FIELD (gestureRetrigger),
    DUROVAR_ENGINE_FIELD (gestureHumanize),
    DUROVAR_ENGINE_FIELD (gestureWeight),
    DUROVAR_ENGINE_FIELD (gestureWidth),
    DUROVAR_ENGINE_FIELD (gestureMotion),
    DUROVAR_ENGINE_FIELD (gestureVelocity),
    DUROVAR_ENGINE_FIELD (shapeFundamental),
    DUROVAR_ENGINE_FIELD (shapeEvenHarmonics),
    DUROVAR_ENGINE_FIELD (shapeOddHarmonics),
    DUROVAR_ENGINE_FIELD (shapeSpectralTilt),
    DUROVAR_ENGINE_FIELD (shapeInharmonicity),
    DUROVAR_ENGINE_FIELD (shapeHarmonicFocus),
    DUROVAR_ENGINE_FIELD (shapeLowBody),
    DUROVAR_ENGINE_FIELD (shapeMidBody),
    DUROVAR_ENGINE_FIELD (shapeHighBody),
    DUROVAR_ENGINE_FIELD (shapeBodyWeight),
    DUROVAR_ENGINE_FIELD (shapeCavity),
    DUROVAR_ENGINE_FIELD (shapeBodyDensity),
    DUROVAR_ENGINE_FIELD (shapeWood),
    DUROVAR_ENGINE_FIELD (shapeGlass),
    DUROVAR_ENGINE_FIELD (shapeMetal),
    DUROVAR_ENGINE_FIELD (shapeCrystal),
    DUROVAR_ENGINE_FIELD (shapeGrain),
    DUROVAR_ENGINE_FIELD (shapeEdge),
    DUROVAR_ENGINE_FIELD (shapeAirLayer),
    DUROVAR_ENGINE_FIELD (shapeShimmer),
    DUROVAR_ENGINE_FIELD (shapeBreath),
    DUROVAR_ENGINE_FIELD (shapeFrost),
    DUROVAR_ENGINE_FIELD (shapeDamping),
    DUROVAR_ENGINE_FIELD (shapeDrive),
    DUROVAR_ENGINE_FIELD (envAmpDecay),
    DUROVAR_ENGINE_FIELD (envAmpSustain),
    DUROVAR_ENGINE_FIELD (envAmpCurve),
    DUROVAR_ENGINE_FIELD (envAmpVelocity),
    DUROVAR_ENGINE_FIELD (envGestureAttack),
    DUROVAR_ENGINE_FIELD (envGestureDecay),
    DUROVAR_ENGINE_FIELD (envGestureSustain),
    DUROVAR_ENGINE_FIELD (envGestureRelease),
    DUROVAR_ENGINE_FIELD (envGestureAmount),
    DUROVAR_ENGINE_FIELD (envGestureVelocity),
    DUROVAR_ENGINE_FIELD (envBodyAttack),
    DUROVAR_ENGINE_FIELD (envBodyDecay),
    DUROVAR_ENGINE_FIELD (envBodySustain),
    DUROVAR_ENGINE_FIELD (envBodyRelease),
    DUROVAR_ENGINE_FIELD (envBodyAmount),
    DUROVAR_ENGINE_FIELD (envBodyVelocity),
    DUROVAR_ENGINE_FIELD (envSpectralAttack),
    DUROVAR_ENGINE_FIELD (envSpectralDecay),
    DUROVAR_ENGINE_FIELD (envSpectralSustain),
    DUROVAR_ENGINE_FIELD (envSpectralRelease),
    DUROVAR_ENGINE_FIELD (envSpectralAmount),
    DUROVAR_ENGINE_FIELD (envSpectralVelocity),
    DUROVAR_ENGINE_FIELD (filter1Enabled),
    DUROVAR_ENGINE_FIELD (filter2Enabled),
    DUROVAR_ENGINE_FIELD (filterRouting),
    DUROVAR_ENGINE_FIELD (filter1Model),
    DUROVAR_ENGINE_FIELD (filter1Mode),
    DUROVAR_ENGINE_FIELD (filter1Slope),
    DUROVAR_ENGINE_FIELD (filter1Cutoff),
    DUROVAR_ENGINE_FIELD (filter1Resonance),
    DUROVAR_ENGINE_FIELD (filter1Drive),
    DUROVAR_ENGINE_FIELD (filter1KeyTrack),
    DUROVAR_ENGINE_FIELD (filter1EnvAmount),
    DUROVAR_ENGINE_FIELD (filter1Velocity),
    DUROVAR_ENGINE_FIELD (filter2Model),
    DUROVAR_ENGINE_FIELD (filter2Mode),
    DUROVAR_ENGINE_FIELD (filter2Slope),
    DUROVAR_ENGINE_FIELD (filter2Cutoff),
    DUROVAR_ENGINE_FIELD (filter2Resonance),
    DUROVAR_ENGINE_FIELD (filter2Drive),
    DUROVAR_ENGINE_FIELD (filter2KeyTrack),
    DUROVAR_ENGINE_FIELD (filter2EnvAmount),
    DUROVAR_ENGINE_FIELD (filterBalance),
    DUROVAR_ENGINE_FIELD (filterEnvAttack),
    DUROVAR_ENGINE_FIELD (filterEnvDecay),
    DUROVAR_ENGINE_FIELD (filterEnvSustain),
    DUROVAR_ENGINE_FIELD (filterEnvRelease),
    DUROVAR_ENGINE_FIELD (filterEnvCurve),
    DUROVAR_ENGINE_FIELD (filterEnvVelocity),
    DUROVAR_ENGINE_FIELD (filterFormantShift),
    DUROVAR_ENGINE_FIELD (filterAirDamping),
    DUROVAR_ENGINE_FIELD (filterLowFocus),
    DUROVAR_ENGINE_FIELD (filterHarmonicTracking),
    DUROVAR_ENGINE_FIELD (filterStereo),
    DUROVAR_ENGINE_FIELD (filterMotion),
} };

#undef DUROVAR_ENGINE_FIELD

// Follows the declared 138, not the number of rows written. More rows fail to compile. Fewer rows
// leave value-initialised rows with all three pointers null and a zero Param: the reader is still
// called for them, but nothing is stored.
constexpr std::size_t kNumEngineSettingsFields = kEngineSettingsFields.size();

/** Stores one value read for a field: floats as they are, bools on at >= 0.5,
    choices rounded to the nearest integer. A non-finite value stands for the
    parameter's default (finiteOrDefault), whatever the field's type. */
void storeEngineSetting (EngineSettings& s, const EngineSettingsField& field, float value) noexcept;

/** Fills every engine field. `read (Param) -> float` is called exactly once
    per field in kEngineSettingsFields order and returns the modulated plain
    value. outputGain and performanceMode are left to the caller. Audio-thread
    safe as long as `read` is. */
template <typename Read>
void readEngineSettings (EngineSettings& s, Read&& read)
{
    // The reader's result is cast to float before storing, so a reader returning double or int
    // also works; rows are visited strictly in table order.
    for (const auto& field : kEngineSettingsFields)
        storeEngineSetting (s, field, static_cast<float> (read (field.param)));
}

/** Linear output gain from the `output` control: dB = output * 33 - 24;
    gain = 10^(dB / 20), exactly 0 at -100 dB or below. */
float outputGainFromControl (float output) noexcept;

} // namespace durovar
