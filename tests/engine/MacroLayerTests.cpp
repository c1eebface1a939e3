/*
 * Exercises applyMacroLayer and its helpers macroCurve and macroEffectWidth from the outside. The
 * tests cover the floors and limits the layer sets when the macros are at zero, the clamping of a
 * release above one, and which fields add the user's value to a macro offset and which are
 * replaced outright. They also check how the effect width is derived and that non-finite input
 * still yields finite rewritten fields. The helpers build inputs and compare whole settings by
 * walking kEngineSettingsFields, whose entries carry member pointers for float, int and bool
 * fields.
 */
#include "engine/MacroLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace durovar;

namespace
{
    // Compares every field listed in kEngineSettingsFields, checking whichever of the three member
    // pointers an entry sets. The float test is written as a negated ==, so a NaN in both settings
    // counts as a difference.
    bool sameSettings (const EngineSettings& a, const EngineSettings& b)
    {
        for (const auto& f : kEngineSettingsFields)
        {
            if (f.floatMember != nullptr && ! (a.*(f.floatMember) == b.*(f.floatMember)))
                return false;
            if (f.intMember != nullptr && a.*(f.intMember) != b.*(f.intMember))
                return false;
            if (f.boolMember != nullptr && a.*(f.boolMember) != b.*(f.boolMember))
                return false;
        }
        return true;
    }

    // Starts from the default settings and zeroes the macro controls plus envAmpDecay,
    // envAmpSustain and subWeight, so the tests see the values the layer falls back to at the
    // bottom of every range.
    EngineSettings allMacrosAtZero()
    {
        EngineSettings s;
        s.mainDynamics = s.mainDensity = s.mainSpread = s.mainTension = 0.0f;
        s.mainBrightness = s.mainAir = s.mainAttack = s.mainRelease = 0.0f;
        s.mainGesture = s.mainField = 0.0f;
        s.envAmpDecay = s.envAmpSustain = 0.0f;
        s.subWeight = 0.0f;
        return s;
    }
} // namespace

TEST (MacroLayer, AllMacrosAtZeroKeepTheFloors)
{
    auto s = allMacrosAtZero();
    s.bassOctaveDistribution = 1.0f; // the user's value has no effect
    s = applyMacroLayer (s, {});

    // With every macro at zero the layer still lifts dynamics, density, spread and sustain to
    // 0.02. bassOctaveDistribution comes out at -0.28 even though the input was 1.0.
    EXPECT_FLOAT_EQ (s.mainDynamics, 0.02f);
    EXPECT_FLOAT_EQ (s.mainDensity, 0.02f);
    EXPECT_FLOAT_EQ (s.mainSpread, 0.02f);
    EXPECT_FLOAT_EQ (s.envAmpSustain, 0.02f);
    EXPECT_FLOAT_EQ (s.bassOctaveDistribution, -0.28f);
    EXPECT_EQ (s.mainAttack, 0.0f);
    EXPECT_EQ (s.mainRelease, 0.0f);
    EXPECT_FLOAT_EQ (s.bassSectionWeight, 0.16f);
    EXPECT_FLOAT_EQ (s.envGestureAmount, -0.18f);
    EXPECT_FLOAT_EQ (s.envBodyDecay, 0.1f);

    // Negative sustain values are limited too.
    auto neg = allMacrosAtZero();
    neg.envAmpSustain = -0.4f;
    neg = applyMacroLayer (neg, {});
    EXPECT_FLOAT_EQ (neg.envAmpSustain, 0.02f);
}

TEST (MacroLayer, OctaveDistributionNeverRisesAboveTheSubOctaveLimit)
{
    for (const float bright : { 0.0f, 0.5f, 1.0f })
        for (const float spread : { 0.0f, 0.5f, 1.0f })
        {
            auto s = allMacrosAtZero();
            s.mainBrightness = bright;
            s.mainSpread = spread;
            s.bassOctaveDistribution = 1.0f;
            s = applyMacroLayer (s, {});
            // Across this 3 × 3 grid of brightness and spread, the octave distribution must stay
            // within -1 ... -0.18. The 1e-6 margin allows float rounding at the upper limit, which
            // lies above the -0.28 reached at zero.
            EXPECT_LE (s.bassOctaveDistribution, -0.18f + 1.0e-6f);
            EXPECT_GE (s.bassOctaveDistribution, -1.0f);
        }
}

TEST (MacroLayer, ReleaseAboveOneActsAsOne)
{
    EngineSettings a, b;
    a.mainRelease = 1.5f;
    b.mainRelease = 1.0f;
    a = applyMacroLayer (a, {});
    b = applyMacroLayer (b, {});
    // sameSettings compares every listed field, so a release of 1.5 must leave no trace anywhere.
    // The layer also writes the clamped value back into mainRelease itself.
    EXPECT_TRUE (sameSettings (a, b));
    EXPECT_EQ (a.mainRelease, 1.0f);
    EXPECT_FLOAT_EQ (a.envBodyRelease, 0.94f);
}

TEST (MacroLayer, MacroCurveAndUserOffsets)
{
    EXPECT_EQ (macroCurve (0.0f), 0.0f);
    EXPECT_EQ (macroCurve (1.0f), 1.0f);
    // 0.5 maps to 0.5^0.72, about 0.607. Input above one clamps to 1 and NaN gives 0.
    EXPECT_NEAR (macroCurve (0.5f), std::pow (0.5f, 0.72f), 1.0e-7f);
    EXPECT_EQ (macroCurve (2.0f), 1.0f);
    EXPECT_EQ (macroCurve (std::nanf ("")), 0.0f);

    // Fields that add the user's setting to a macro offset follow it; fields
    // that are replaced entirely ignore it.
    EngineSettings a, b;
    // gestureEdge and filterLowFocus are offset fields: lowering the input by 0.2 and 0.3 lowers
    // the output by exactly as much. The next three fields are changed too, but their outputs must
    // match.
    b.gestureEdge = a.gestureEdge - 0.2f;
    b.filterLowFocus = a.filterLowFocus - 0.3f;
    b.gestureAttackTransient = 0.9f;
    b.gestureVelocity = 0.0f;
    b.envGestureDecay = 1.0f;
    a = applyMacroLayer (a, {});
    b = applyMacroLayer (b, {});
    EXPECT_NEAR (a.gestureEdge - b.gestureEdge, 0.2f, 1.0e-6f);
    EXPECT_NEAR (a.filterLowFocus - b.filterLowFocus, 0.3f, 1.0e-6f);
    EXPECT_EQ (a.gestureAttackTransient, b.gestureAttackTransient);
    EXPECT_EQ (a.gestureVelocity, b.gestureVelocity);
    EXPECT_EQ (a.envGestureDecay, b.envGestureDecay);

    // The selectors are not the macro layer's business.
    EngineSettings sel;
    sel.mainGesture = 0.5f;
    // 1/6 is compared exactly, so the layer must pass these selectors through without rounding or
    // requantising them.
    sel.mainField = 1.0f / 6.0f;
    sel.mainKyrCore = 5;
    sel = applyMacroLayer (sel, {});
    EXPECT_EQ (sel.mainGesture, 0.5f);
    EXPECT_EQ (sel.mainField, 1.0f / 6.0f);
    EXPECT_EQ (sel.mainKyrCore, 5);
}

TEST (MacroLayer, EffectWidthFromEitherEffect)
{
    // fxw is the expected effect width. The cases fit max(0.7 × dimensionAmount,
    // upperWidthFxAmount) once either switch is on, and 0 when both are off. For example, 0.8
    // gives 0.56, which beats 0.3.
    struct Case { bool upperOn, dimensionOn; float dimensionAmount, upperAmount, fxw; };
    const Case cases[] = {
        { false, false, 0.9f, 0.9f, 0.0f },
        { false, true, 0.8f, 0.3f, 0.56f },  // upper width off, dimension on: still the max
        { false, true, 0.2f, 0.5f, 0.5f },
        { true, false, 0.8f, 0.3f, 0.56f },
        { true, true, 0.0f, 0.45f, 0.45f },
    };

    for (const auto& c : cases)
    {
        MacroInputs in;
        in.upperWidthFxOn = c.upperOn;
        in.dimensionOn = c.dimensionOn;
        in.dimensionAmount = c.dimensionAmount;
        in.upperWidthFxAmount = c.upperAmount;
        EXPECT_NEAR (macroEffectWidth (in), c.fxw, 1.0e-6f);

        EngineSettings s;
        s.gestureWidth = 0.0f;
        s = applyMacroLayer (s, in);
        // With the user's gestureWidth at 0, each width is linear in fxw. For fxw = 0.56,
        // upperSectionWidth is 0.03 + 0.1344 = 0.1644.
        EXPECT_NEAR (s.upperSectionWidth, 0.03f + 0.24f * c.fxw, 1.0e-6f);
        EXPECT_NEAR (s.upperStereoDepth, 0.01f + 0.2f * c.fxw, 1.0e-6f);
        EXPECT_NEAR (s.gestureWidth, 0.02f + 0.18f * c.fxw, 1.0e-6f);
    }
}

TEST (MacroLayer, NonFiniteInputsGiveFiniteSettings)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EngineSettings s;
    for (const auto& f : kEngineSettingsFields)
        if (f.floatMember != nullptr)
            s.*(f.floatMember) = (parameterId (f.param)[0] == 'g') ? inf : nan;

    MacroInputs in;
    in.upperWidthFxOn = true;
    in.dimensionAmount = nan;
    in.upperWidthFxAmount = inf;
    s = applyMacroLayer (s, in);

    // Only the fields the layer rewrites are checked. Fields it passes through stay non-finite and
    // are not examined.
    const char* rewritten[] = { "mainAttack", "mainRelease", "envAmpDecay", "envAmpSustain", "gestureBloomTime",
                                "mainDynamics", "bassOctaveDistribution", "gestureWidth", "upperSectionWidth",
                                "bassControlledDetune", "subWeight", "gestureRosin", "gestureEdge",
                                "gestureSwellDepth", "envSpectralAmount", "envBodyRelease",
                                "bassSectionWeight", "filterLowFocus", "filterAirDamping" };
    // Each id is looked up in the field table by string. An id that is missing from the table is
    // not checked at all.
    for (const char* id : rewritten)
        for (const auto& f : kEngineSettingsFields)
            if (std::string (parameterId (f.param)) == id)
                EXPECT_TRUE (std::isfinite (s.*(f.floatMember))) << id;
}
