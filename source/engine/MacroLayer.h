#pragma once

// The macro layer: once per block, after the engine controls have been read
// (and modulated), curves the macro knobs and rewrites a fixed set of
// EngineSettings fields as weighted sums of the curved macros and the user's
// detailed settings (applyMacroLayer). A second pure function gives the
// upper-width and reverb values the macros impose on the effects
// (computeMacroEffectValues).

#include "engine/EngineSettings.h"

namespace durovar
{

/** The macro curve: clamp01(x)^0.72 (non-finite -> 0). */
float macroCurve (float x) noexcept;

/** What the macro layer reads besides EngineSettings. */
struct MacroInputs
{
    bool upperWidthFxOn = false;      // `upperWidthFx`, read unmodulated, on at >= 0.5
    bool dimensionOn = false;         // `dimension`, read unmodulated, on at >= 0.5
    float dimensionAmount = 0.54f;    // `dimensionAmount`, modulated
    float upperWidthFxAmount = 0.56f; // `upperWidthFxAmount`, modulated
    float reverbAmount = 0.68f;       // `reverbAmount`, modulated; not used by the engine
                                      // fields, only by the effect rules (MacroEffectInputs)
};

/** Effect width FXW: max(0.7*dimensionAmount, upperWidthFxAmount) when the
    upper-width effect or the dimension effect is on, else 0. */
float macroEffectWidth (const MacroInputs& inputs) noexcept;

/** Rewrites the macro-driven fields of `s` in place. Every input it reads is
    taken from `s` as it stands on entry (the modulated values before this
    call), so the rewrite order does not feed back: mainAttack, mainRelease
    (limited to 1 first), envAmpDecay, envAmpSustain (0.02..1), gestureBloomTime,
    mainDynamics, mainDensity, mainSpread, bassOctaveDistribution, gestureWidth,
    upperSectionWidth, upperStereoDepth, bassControlledDetune, subWeight,
    gestureRosin, gestureFriction, gestureAttackTransient, gestureBodySend,
    gestureDamping, gestureScrape, gestureHarmonicExcitation, gestureEdge,
    gestureVelocity, gestureSwellDepth, envGestureAmount, envBodyAmount,
    envSpectralAmount, envGestureDecay, envBodyDecay, envSpectralDecay,
    envGestureRelease, envBodyRelease, envSpectralRelease, bassSectionWeight,
    filterLowFocus, filterAirDamping. The selectors and every other field are
    left alone. Call it exactly once per block. */
void applyMacroLayer (EngineSettings& s, const MacroInputs& inputs) noexcept;

//==============================================================================
/** Inputs of the macro rules for the effects. All are the block's modulated
    values read from the parameters. NOTE: gestureWidth must be the value
    BEFORE applyMacroLayer (read it from the parameter, or keep a copy of the
    EngineSettings field before the rewrite); applyMacroLayer replaces it. */
struct MacroEffectInputs
{
    float gestureWidth = 0.18f;       // pre-macro, modulated
    float reverbAmount = 0.68f;
    float upperWidthFxAmount = 0.56f;
    float upperWidthFxDepth = 0.58f;
    float upperWidthFxSpread = 0.72f;
    float upperWidthFxMix = 0.34f;
    float reverbSize = 0.78f;
    float reverbDamp = 0.48f;
    float reverbMix = 0.32f;
};

/** The effect values after the macro floors (widthC = macroCurve(gestureWidth),
    revC = macroCurve(reverbAmount)). */
struct MacroEffectValues
{
    float upperWidthAmount = 0.0f; // clamp01(max(widthC, upperWidthFxAmount))
    float upperWidthDepth = 0.0f;  // clamp01(max(0.25 + 0.62*widthC, upperWidthFxDepth))
    float upperWidthSpread = 0.0f; // clamp01(max(0.35 + 0.52*widthC, upperWidthFxSpread))
    float upperWidthMix = 0.0f;    // clamp(max(0.04 + 0.34*widthC, upperWidthFxMix), 0, 0.54)
    float reverbAmount = 0.0f;     // revC
    float reverbSize = 0.0f;       // clamp01(max(0.38 + 0.56*revC, reverbSize))
    float reverbDamping = 0.0f;    // clamp01(reverbDamp * (0.92 - 0.22*revC))
    float reverbMix = 0.0f;        // clamp(max(0.05 + 0.44*revC, reverbMix), 0, 0.62)
};

MacroEffectValues computeMacroEffectValues (const MacroEffectInputs& inputs) noexcept;

} // namespace durovar
