#include "engine/MacroLayer.h"

#include <algorithm>
#include <cmath>

namespace durovar
{

float macroCurve (float x) noexcept
{
    return std::pow (clamp01 (x), 0.72f);
}

float macroEffectWidth (const MacroInputs& in) noexcept
{
    if (! (in.upperWidthFxOn || in.dimensionOn))
        return 0.0f;
    const auto finiteOrZero = [] (float x) noexcept { return std::isfinite (x) ? x : 0.0f; };
    return std::max (0.7f * finiteOrZero (in.dimensionAmount), finiteOrZero (in.upperWidthFxAmount));
}

void applyMacroLayer (EngineSettings& s, const MacroInputs& in) noexcept
{
    // Curved macros, from the values on entry.
    const float dynC = macroCurve (s.mainDynamics);
    const float densC = macroCurve (s.mainDensity);
    const float spreadC = macroCurve (s.mainSpread);
    const float tensC = macroCurve (s.mainTension);
    const float brightC = macroCurve (s.mainBrightness);
    const float attC = macroCurve (s.mainAttack);
    const float relC = macroCurve (std::isfinite (s.mainRelease) ? std::min (s.mainRelease, 1.0f) : 0.0f);
    const float decC = macroCurve (s.envAmpDecay);
    const float bloomC = macroCurve (s.gestureBloomTime);
    const float harmC = macroCurve (s.gestureHarmonicExcitation);
    const float widthC = macroCurve (s.gestureWidth);

    // Plain limited values, also from the values on entry.
    const float field = clamp01 (s.mainField);
    const float subW = clamp01 (s.subWeight);
    const float fric = clamp01 (s.gestureFriction);
    const float scr = clamp01 (s.gestureScrape);
    const float body = clamp01 (s.gestureBodySend);
    const float damp = clamp01 (s.gestureDamping);
    const float hum = clamp01 (s.gestureHumanize);
    const float sus = clamp01 (s.envAmpSustain);

    const float fxw = macroEffectWidth (in);

    s.mainAttack = attC;
    s.mainRelease = relC;
    s.envAmpDecay = decC;
    s.envAmpSustain = clampFinite (sus, 0.02f, 1.0f);
    s.gestureBloomTime = bloomC;
    s.mainDynamics = clamp01 (0.96f * dynC + 0.02f);
    s.mainDensity = clamp01 (0.96f * densC + 0.02f);
    s.mainSpread = clamp01 (0.96f * spreadC + 0.02f);
    s.bassOctaveDistribution = clampFinite (-0.28f - 0.44f * spreadC - 0.16f * densC - 0.12f * subW + 0.1f * brightC, -1.0f, 0.2f);
    s.gestureWidth = clamp01 (0.74f * widthC + 0.02f + 0.18f * fxw + 0.04f * hum);
    s.upperSectionWidth = clamp01 (0.56f * widthC + 0.03f + 0.24f * fxw);
    s.upperStereoDepth = clamp01 (0.32f * widthC + 0.01f + 0.2f * fxw);
    s.bassControlledDetune = clamp01 (0.5f + 0.18f * (clamp01 (s.bassControlledDetune) - 0.5f) + 0.016f * hum + 0.01f * widthC + 0.012f * harmC);
    s.subWeight = clamp01 (0.52f * spreadC + 0.04f + 0.34f * densC + 0.1f * subW);
    s.gestureRosin = clamp01 (0.24f * brightC + s.gestureRosin + 0.18f * harmC + 0.12f * field);
    s.gestureFriction = clamp01 (0.14f * tensC + fric + 0.16f * brightC + 0.2f * harmC + 0.14f * field);
    s.gestureAttackTransient = clamp01 (0.82f * dynC + 0.02f + 0.12f * attC + 0.06f * field);
    s.gestureBodySend = clamp01 (0.3f * spreadC + body + 0.22f * densC + 0.08f * bloomC);
    s.gestureDamping = clamp01 (0.06f * (1.0f - spreadC) + damp + 0.08f * tensC);
    s.gestureScrape = clamp01 (0.3f * tensC + scr + 0.34f * harmC + 0.16f * field);
    s.gestureHarmonicExcitation = clamp01 (0.72f * harmC + 0.24f * tensC + 0.22f * brightC + 0.18f * scr);
    s.gestureEdge = clamp01 (0.34f * brightC + s.gestureEdge + 0.18f * harmC + 0.14f * field);
    s.gestureVelocity = clamp01 (0.68f * dynC + 0.18f + 0.12f * attC);
    s.gestureSwellDepth = clamp01 (0.18f * bloomC + s.gestureSwellDepth + 0.1f * spreadC + 0.08f * decC);
    s.envGestureAmount = clampFinite (1.05f * dynC - 0.18f + 0.16f * attC, -1.0f, 1.0f);
    s.envBodyAmount = clampFinite (0.58f * spreadC - 0.12f + 0.38f * densC + 0.1f * bloomC, -1.0f, 1.0f);
    s.envSpectralAmount = clampFinite (0.2f * brightC + s.envSpectralAmount + 0.18f * harmC + 0.12f * tensC, -1.0f, 1.0f);
    s.envGestureDecay = clamp01 (0.76f * decC + 0.06f);
    s.envBodyDecay = clamp01 (0.82f * decC + 0.1f);
    s.envSpectralDecay = clamp01 (0.72f * decC + 0.05f);
    s.envGestureRelease = clamp01 (0.74f * relC + 0.04f);
    s.envBodyRelease = clamp01 (0.86f * relC + 0.08f);
    s.envSpectralRelease = clamp01 (0.76f * relC + 0.05f);
    s.bassSectionWeight = clamp01 (0.62f * densC + 0.16f + 0.22f * spreadC);
    s.filterLowFocus = clampFinite (0.16f * spreadC + s.filterLowFocus + 0.08f * densC - 0.08f * brightC, -1.0f, 1.0f);
    s.filterAirDamping = clamp01 (0.1f * brightC + s.filterAirDamping + 0.05f * tensC);
}

MacroEffectValues computeMacroEffectValues (const MacroEffectInputs& in) noexcept
{
    const float widthC = macroCurve (in.gestureWidth);
    const float revC = macroCurve (in.reverbAmount);

    // A non-finite detailed setting loses against the macro floor.
    const auto floorBy = [] (float macroFloor, float setting) noexcept
    {
        return std::isfinite (setting) ? std::max (macroFloor, setting) : macroFloor;
    };

    MacroEffectValues v;
    v.upperWidthAmount = clamp01 (floorBy (widthC, in.upperWidthFxAmount));
    v.upperWidthDepth = clamp01 (floorBy (0.25f + 0.62f * widthC, in.upperWidthFxDepth));
    v.upperWidthSpread = clamp01 (floorBy (0.35f + 0.52f * widthC, in.upperWidthFxSpread));
    v.upperWidthMix = clampFinite (floorBy (0.04f + 0.34f * widthC, in.upperWidthFxMix), 0.0f, 0.54f);
    v.reverbAmount = revC;
    v.reverbSize = clamp01 (floorBy (0.38f + 0.56f * revC, in.reverbSize));
    v.reverbDamping = clamp01 (in.reverbDamp * (0.92f - 0.22f * revC));
    v.reverbMix = clampFinite (floorBy (0.05f + 0.44f * revC, in.reverbMix), 0.0f, 0.62f);
    return v;
}

} // namespace durovar
