#pragma once

// The macro layer's engine half: once per block, from the engine controls as
// read (and modulated), curves the macro knobs and gives the settings the
// voice plays, with a fixed set of fields replaced by weighted sums of the
// curved macros and the user's detailed settings (applyMacroLayer). The
// processor's macro stage (processor/MacroStage.h) runs it beside the floors
// the macros put under the effects.

#include "engine/EngineSettings.h"

namespace durovar
{

/** The macro curve: clamp01(x)^0.72 (non-finite -> 0). */
float macroCurve (float x) noexcept;

/** What the macro layer reads besides EngineSettings. */
struct MacroInputs
{
    bool upperWidthFxOn = defaultSwitch (Param::upperWidthFx); // read unmodulated, on at >= 0.5
    bool dimensionOn = defaultSwitch (Param::dimension);       // read unmodulated, on at >= 0.5
    float dimensionAmount = parameterDefault (Param::dimensionAmount);       // modulated
    float upperWidthFxAmount = parameterDefault (Param::upperWidthFxAmount); // modulated
};

/** Effect width FXW: max(0.7*dimensionAmount, upperWidthFxAmount) when the
    upper-width effect or the dimension effect is on, else 0. */
float macroEffectWidth (const MacroInputs& inputs) noexcept;

/** The engine settings the voice plays for the controls `c` as read: a copy
    of `c` with these fields replaced, each computed from `c` alone (so no
    rewrite feeds another): mainAttack, mainRelease (limited to 1 first),
    envAmpDecay, envAmpSustain (0.02..1), gestureBloomTime, mainDynamics,
    mainDensity, mainSpread, bassOctaveDistribution, gestureWidth,
    upperSectionWidth, upperStereoDepth, bassControlledDetune, subWeight,
    gestureRosin, gestureFriction, gestureAttackTransient, gestureBodySend,
    gestureDamping, gestureScrape, gestureHarmonicExcitation, gestureEdge,
    gestureVelocity, gestureSwellDepth, envGestureAmount, envBodyAmount,
    envSpectralAmount, envGestureDecay, envBodyDecay, envSpectralDecay,
    envGestureRelease, envBodyRelease, envSpectralRelease, bassSectionWeight,
    filterLowFocus, filterAirDamping. The selectors and every other field are
    copied as they are. */
EngineSettings applyMacroLayer (const EngineSettings& c, const MacroInputs& inputs) noexcept;

} // namespace durovar
