/*
 * Turns a block's controls into the settings that are played: the macro layer reshapes the engine
 * settings, and the width and reverb macros lift effect settings to floors.
 */
#include "processor/MacroStage.h"

#include <algorithm>
#include <cmath>

namespace durovar
{

EffectSettings applyMacroEffectFloors (const EngineSettings& engineControls, const EffectSettings& c) noexcept
{
    const float widthC = macroCurve (engineControls.gestureWidth);
    const float revC = macroCurve (c.reverbAmount);

    // A non-finite detailed setting loses against the macro floor.
    const auto floorBy = [] (float macroFloor, float setting) noexcept
    {
        return std::isfinite (setting) ? std::max (macroFloor, setting) : macroFloor;
    };

    EffectSettings e = c;
    e.upperWidthFxAmount = clamp01 (floorBy (widthC, c.upperWidthFxAmount));
    // With widthC 0.5 the depth floor is 0.25 + 0.31 = 0.56, so a setting of 0.4 becomes 0.56 and
    // one of 0.8 is kept.
    e.upperWidthFxDepth = clamp01 (floorBy (0.25f + 0.62f * widthC, c.upperWidthFxDepth));
    e.upperWidthFxSpread = clamp01 (floorBy (0.35f + 0.52f * widthC, c.upperWidthFxSpread));
    e.upperWidthFxMix = clampFinite (floorBy (0.04f + 0.34f * widthC, c.upperWidthFxMix), 0.0f, 0.54f);
    e.reverbAmount = revC;
    e.reverbSize = clamp01 (floorBy (0.38f + 0.56f * revC, c.reverbSize));
    // Damping is scaled, not floored: by 0.92 at revC 0, falling to 0.70 at revC 1.
    e.reverbDamp = clamp01 (c.reverbDamp * (0.92f - 0.22f * revC));
    e.reverbMix = clampFinite (floorBy (0.05f + 0.44f * revC, c.reverbMix), 0.0f, 0.62f);
    return e;
}

BlockSettings applyMacroStage (const BlockSettings& controls) noexcept
{
    const auto& fx = controls.effects;
    MacroInputs inputs;
    inputs.upperWidthFxOn = fx.upperWidthFx;
    inputs.dimensionOn = fx.dimension;
    inputs.dimensionAmount = fx.dimensionAmount;
    inputs.upperWidthFxAmount = fx.upperWidthFxAmount;

    // Both halves read the unchanged controls, so neither sees the other's output.
    return { applyMacroLayer (controls.engine, inputs), applyMacroEffectFloors (controls.engine, controls.effects) };
}

} // namespace durovar
