#pragma once

// The macro stage: once per block, the controls as read from the parameters
// (modulated) in, the settings the voice and the effects play out. The macro
// knobs reshape the engine settings (applyMacroLayer) and put floors under
// the upper-width and reverb settings of the effects. Pure: the controls are
// never changed, so every field of them means one thing.

#include "effects/EffectSettings.h"
#include "engine/EngineSettings.h"
#include "engine/MacroLayer.h"

namespace durovar
{

struct BlockSettings
{
    EngineSettings engine;
    EffectSettings effects;
};

/** The effect settings under the macro floors, from the controls as read
    (widthC = macroCurve (engine gestureWidth), revC = macroCurve (reverbAmount));
    a detailed setting that is not a finite number loses against its floor:
      upperWidthFxAmount = clamp01 (max (widthC, upperWidthFxAmount))
      upperWidthFxDepth  = clamp01 (max (0.25 + 0.62 widthC, upperWidthFxDepth))
      upperWidthFxSpread = clamp01 (max (0.35 + 0.52 widthC, upperWidthFxSpread))
      upperWidthFxMix    = clamp (max (0.04 + 0.34 widthC, upperWidthFxMix), 0, 0.54)
      reverbAmount       = revC
      reverbSize         = clamp01 (max (0.38 + 0.56 revC, reverbSize))
      reverbDamp         = clamp01 (reverbDamp * (0.92 - 0.22 revC))
      reverbMix          = clamp (max (0.05 + 0.44 revC, reverbMix), 0, 0.62)
    Every other field is copied as it is. */
EffectSettings applyMacroEffectFloors (const EngineSettings& engineControls, const EffectSettings& effectControls) noexcept;

/** The whole stage: applyMacroLayer with the effect width of the upper-width
    and dimension effects, and applyMacroEffectFloors. */
BlockSettings applyMacroStage (const BlockSettings& controls) noexcept;

} // namespace durovar
