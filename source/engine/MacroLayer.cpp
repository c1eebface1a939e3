/*
 * Turns the block's engine controls into the settings the voice plays. Each macro knob is curved
 * once and several detail controls are limited to 0..1, all into locals read from c. The effect
 * width comes from MacroInputs. A copy of c then has a fixed set of fields overwritten with
 * weighted sums of those locals. Every sum reads only values taken from c before the copy changes,
 * so the order of the assignments does not matter.
 */
#include "engine/MacroLayer.h"

#include <algorithm>
#include <cmath>

namespace durovar
{

float macroCurve (float x) noexcept
{
    // An exponent below 1 lifts low and middle settings while keeping both ends fixed: 0.5 gives
    // about 0.607, 0 stays 0 and 1 stays 1.
    return std::pow (clamp01 (x), 0.72f);
}

float macroEffectWidth (const MacroInputs& in) noexcept
{
    // With both effects off the width is 0 whatever their amounts say.
    if (! (in.upperWidthFxOn || in.dimensionOn))
        return 0.0f;
    // A NaN or infinite amount counts as 0, so it cannot reach the max. Example: dimension 0.8 and
    // upper width 0.5 give max (0.56, 0.5) = 0.56.
    const auto finiteOrZero = [] (float x) noexcept { return std::isfinite (x) ? x : 0.0f; };
    return std::max (0.7f * finiteOrZero (in.dimensionAmount), finiteOrZero (in.upperWidthFxAmount));
}

EngineSettings applyMacroLayer (const EngineSettings& c, const MacroInputs& in) noexcept
{
    // Curved macros, from the controls as read.
    const float dynC = macroCurve (c.mainDynamics);
    const float densC = macroCurve (c.mainDensity);
    const float spreadC = macroCurve (c.mainSpread);
    const float tensC = macroCurve (c.mainTension);
    const float brightC = macroCurve (c.mainBrightness);
    const float attC = macroCurve (c.mainAttack);
    // A non-finite release counts as 0, and one above 1 counts as 1, before the curve.
    const float relC = macroCurve (std::isfinite (c.mainRelease) ? std::min (c.mainRelease, 1.0f) : 0.0f);
    const float decC = macroCurve (c.envAmpDecay);
    const float bloomC = macroCurve (c.gestureBloomTime);
    const float harmC = macroCurve (c.gestureHarmonicExcitation);
    const float widthC = macroCurve (c.gestureWidth);

    // Plain limited values, also from the controls.
    const float field = clamp01 (c.mainField);
    const float subW = clamp01 (c.subWeight);
    const float fric = clamp01 (c.gestureFriction);
    const float scr = clamp01 (c.gestureScrape);
    const float body = clamp01 (c.gestureBodySend);
    const float damp = clamp01 (c.gestureDamping);
    const float hum = clamp01 (c.gestureHumanize);
    const float sus = clamp01 (c.envAmpSustain);

    const float fxw = macroEffectWidth (in);

    // The copy carries every field that is not assigned below, selectors included.
    EngineSettings s = c;

    s.mainAttack = attC;
    s.mainRelease = relC;
    s.envAmpDecay = decC;
    s.envAmpSustain = clampFinite (sus, 0.02f, 1.0f);
    s.gestureBloomTime = bloomC;
    // 0.96 x + 0.02 maps 0..1 onto 0.02..0.98, so these three never reach either end.
    s.mainDynamics = clamp01 (0.96f * dynC + 0.02f);
    s.mainDensity = clamp01 (0.96f * densC + 0.02f);
    s.mainSpread = clamp01 (0.96f * spreadC + 0.02f);
    // With every input at 0 the result is -0.28. Spread, density and sub weight at 1 with
    // brightness 0 give -0.28 - 0.44 - 0.16 - 0.12 = -1.0, exactly the lower limit.
    s.bassOctaveDistribution = clampFinite (-0.28f - 0.44f * spreadC - 0.16f * densC - 0.12f * subW + 0.1f * brightC, -1.0f, 0.2f);
    s.gestureWidth = clamp01 (0.74f * widthC + 0.02f + 0.18f * fxw + 0.04f * hum);
    s.upperSectionWidth = clamp01 (0.56f * widthC + 0.03f + 0.24f * fxw);
    s.upperStereoDepth = clamp01 (0.32f * widthC + 0.01f + 0.2f * fxw);
    // The user's detune moves the result only 0.18 of its distance from 0.5: a setting of 1 gives
    // 0.59 before the small humanize, width and harmonic terms.
    s.bassControlledDetune = clamp01 (0.5f + 0.18f * (clamp01 (c.bassControlledDetune) - 0.5f) + 0.016f * hum + 0.01f * widthC + 0.012f * harmC);
    s.subWeight = clamp01 (0.52f * spreadC + 0.04f + 0.34f * densC + 0.1f * subW);
    // Rosin, edge, swell depth, spectral amount, low focus and air damping add the user's control
    // as read. Only the outer clamp bounds the sum.
    s.gestureRosin = clamp01 (0.24f * brightC + c.gestureRosin + 0.18f * harmC + 0.12f * field);
    s.gestureFriction = clamp01 (0.14f * tensC + fric + 0.16f * brightC + 0.2f * harmC + 0.14f * field);
    s.gestureAttackTransient = clamp01 (0.82f * dynC + 0.02f + 0.12f * attC + 0.06f * field);
    s.gestureBodySend = clamp01 (0.3f * spreadC + body + 0.22f * densC + 0.08f * bloomC);
    s.gestureDamping = clamp01 (0.06f * (1.0f - spreadC) + damp + 0.08f * tensC);
    s.gestureScrape = clamp01 (0.3f * tensC + scr + 0.34f * harmC + 0.16f * field);
    s.gestureHarmonicExcitation = clamp01 (0.72f * harmC + 0.24f * tensC + 0.22f * brightC + 0.18f * scr);
    s.gestureEdge = clamp01 (0.34f * brightC + c.gestureEdge + 0.18f * harmC + 0.14f * field);
    s.gestureVelocity = clamp01 (0.68f * dynC + 0.18f + 0.12f * attC);
    s.gestureSwellDepth = clamp01 (0.18f * bloomC + c.gestureSwellDepth + 0.1f * spreadC + 0.08f * decC);
    // Dynamics and attack at 0 give -0.18; dynamics 1 with attack 0 gives 0.87.
    s.envGestureAmount = clampFinite (1.05f * dynC - 0.18f + 0.16f * attC, -1.0f, 1.0f);
    s.envBodyAmount = clampFinite (0.58f * spreadC - 0.12f + 0.38f * densC + 0.1f * bloomC, -1.0f, 1.0f);
    s.envSpectralAmount = clampFinite (0.2f * brightC + c.envSpectralAmount + 0.18f * harmC + 0.12f * tensC, -1.0f, 1.0f);
    // Each decay and release is its curved macro scaled below 1 plus a small floor, so a macro at
    // 0 still leaves a short nonzero time value.
    s.envGestureDecay = clamp01 (0.76f * decC + 0.06f);
    s.envBodyDecay = clamp01 (0.82f * decC + 0.1f);
    s.envSpectralDecay = clamp01 (0.72f * decC + 0.05f);
    s.envGestureRelease = clamp01 (0.74f * relC + 0.04f);
    s.envBodyRelease = clamp01 (0.86f * relC + 0.08f);
    s.envSpectralRelease = clamp01 (0.76f * relC + 0.05f);
    s.bassSectionWeight = clamp01 (0.62f * densC + 0.16f + 0.22f * spreadC);
    s.filterLowFocus = clampFinite (0.16f * spreadC + c.filterLowFocus + 0.08f * densC - 0.08f * brightC, -1.0f, 1.0f);
    s.filterAirDamping = clamp01 (0.1f * brightC + c.filterAirDamping + 0.05f * tensC);
    return s;
}

} // namespace durovar
