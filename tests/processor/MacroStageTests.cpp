#include "processor/MacroStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace durovar;

TEST (MacroStage, EffectFloors)
{
    // Full width: the detailed settings cannot pull depth or mix below the floors.
    EngineSettings engine;
    engine.gestureWidth = 1.0f;
    EffectSettings in;
    in.upperWidthFxDepth = 0.0f;
    in.upperWidthFxMix = 0.0f;
    in.upperWidthFxSpread = 0.0f;
    in.upperWidthFxAmount = 0.0f;
    auto v = applyMacroEffectFloors (engine, in);
    EXPECT_GE (v.upperWidthFxDepth, 0.87f - 1.0e-6f);
    EXPECT_GE (v.upperWidthFxMix, 0.38f - 1.0e-6f);
    EXPECT_NEAR (v.upperWidthFxSpread, 0.87f, 1.0e-6f);
    EXPECT_EQ (v.upperWidthFxAmount, 1.0f);

    // Mixes are capped.
    in.upperWidthFxMix = 1.0f;
    in.reverbMix = 1.0f;
    in.reverbAmount = 1.0f;
    v = applyMacroEffectFloors (engine, in);
    EXPECT_FLOAT_EQ (v.upperWidthFxMix, 0.54f);
    EXPECT_FLOAT_EQ (v.reverbMix, 0.62f);
    EXPECT_EQ (v.reverbAmount, 1.0f);

    // Reverb: size floor, damping scaled down by the amount; above the floors
    // the detailed settings win.
    EffectSettings r;
    r.reverbAmount = 0.0f;
    r.reverbSize = 0.1f;
    r.reverbDamp = 1.0f;
    r.reverbMix = 0.3f;
    v = applyMacroEffectFloors (engine, r);
    EXPECT_FLOAT_EQ (v.reverbSize, 0.38f);
    EXPECT_FLOAT_EQ (v.reverbDamp, 0.92f);
    EXPECT_FLOAT_EQ (v.reverbMix, 0.3f);
    r.reverbAmount = 1.0f;
    v = applyMacroEffectFloors (engine, r);
    EXPECT_FLOAT_EQ (v.reverbDamp, 0.7f);
    EXPECT_FLOAT_EQ (v.reverbSize, 0.94f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EngineSettings badEngine;
    badEngine.gestureWidth = nan;
    EffectSettings e;
    e.reverbAmount = inf;
    e.upperWidthFxMix = nan;
    e.reverbSize = nan;
    v = applyMacroEffectFloors (badEngine, e);
    EXPECT_FLOAT_EQ (v.upperWidthFxMix, 0.04f);
    EXPECT_FLOAT_EQ (v.reverbSize, 0.38f);
    EXPECT_EQ (v.reverbAmount, 0.0f);
}

// The stage reads every input from the controls as read: the effect floors
// follow Upper Width before the macro layer replaces it, the engine half sees
// the effect switches and amounts, and the controls themselves stay as they were.
TEST (MacroStage, ReadsOnlyTheControlsAndLeavesThemAlone)
{
    BlockSettings controls;
    controls.engine.gestureWidth = 0.0f;
    controls.effects.upperWidthFx = true;
    controls.effects.upperWidthFxAmount = 0.5f;
    controls.effects.upperWidthFxDepth = 0.0f;
    controls.effects.chorusMix = 0.77f;
    const BlockSettings before = controls;

    const auto out = applyMacroStage (controls);

    // Engine: fxw = 0.5 from the upper-width effect.
    EXPECT_NEAR (out.engine.gestureWidth, 0.02f + 0.18f * 0.5f, 1.0e-6f);
    EXPECT_NEAR (out.engine.upperSectionWidth, 0.03f + 0.24f * 0.5f, 1.0e-6f);
    // Effects: widthC from the control (0), not from the rewritten gestureWidth.
    EXPECT_FLOAT_EQ (out.effects.upperWidthFxDepth, 0.25f);
    EXPECT_FLOAT_EQ (out.effects.upperWidthFxAmount, 0.5f);
    EXPECT_EQ (out.effects.chorusMix, 0.77f);
    EXPECT_EQ (out.effects.upperWidthFx, true);

    EXPECT_EQ (controls.engine.gestureWidth, before.engine.gestureWidth);
    EXPECT_EQ (controls.effects.upperWidthFxDepth, before.effects.upperWidthFxDepth);

    // With both width effects off the engine sees no effect width.
    controls.effects.upperWidthFx = false;
    EXPECT_NEAR (applyMacroStage (controls).engine.gestureWidth, 0.02f, 1.0e-6f);
}
