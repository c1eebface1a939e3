// The snapshot record, capture and apply.

#include "PresetTestSupport.h"

#include <set>

using namespace durovar;
using durovar::test::PresetTest;
using durovar::test::ProcessorPicture;

TEST (PresetFieldTable, EveryFieldIsAPresetParameterOnce)
{
    std::set<std::string> seen;
    // Each field must name an existing, distinct parameter that is neither Idle nor Mirror.
    for (const auto& field : kPresetFields)
    {
        const auto* parameter = findParameter (field.id);
        ASSERT_NE (parameter, nullptr) << field.id;
        EXPECT_TRUE (seen.insert (field.id).second) << field.id << " listed twice";
        EXPECT_NE (parameter->use, ParameterUse::Idle) << field.id;
        EXPECT_NE (parameter->use, ParameterUse::Mirror) << field.id;

        // The stored type follows the parameter's kind.
        const auto expected = parameter->kind == ParameterKind::Bool     ? PresetFieldType::Bool
                              : parameter->kind == ParameterKind::Choice ? PresetFieldType::Int
                                                                         : field.type;
        // Bool parameters must be stored as Bool and Choice parameters as Int; other kinds are
        // compared with the field's own type, so any type passes.
        EXPECT_EQ (field.type, expected) << field.id;
    }

    // Not part of a preset: the performance controls, the bypass and the matrix (kept as routes).
    for (const auto* id : { "performanceMode", "modulationBypass", "cpuSaver", "gain", "matrix1Source", "matrix12Enabled" })
        EXPECT_LT (findPresetField (id), 0) << id;

    // Every parameter that is not idle, mirror, performance mode, bypass or a
    // route belongs to the snapshot.
    int expected = 0;
    // Counts the parameters a preset should hold; cpuSaver and gain are not skipped by name here,
    // so both checks pass only if they are Idle or Mirror.
    for (const auto& record : kParameterTable)
    {
        const juce::String id (record.id);
        if (record.use == ParameterUse::Idle || record.use == ParameterUse::Mirror || id == "performanceMode"
            || id == "modulationBypass" || id.startsWith ("matrix"))
            continue;
        ++expected;
        EXPECT_GE (findPresetField (record.id), 0) << record.id;
    }
    // With every field present, distinct and eligible, an equal count means the fields are exactly
    // the eligible parameters.
    EXPECT_EQ (expected, kNumPresetFields);
}

TEST (PresetSnapshotDefaults, FreshSnapshotUsesParameterDefaultsExceptItsOwn)
{
    const PresetSnapshot fresh;
    EXPECT_EQ (fresh.name, "Ziv Foundation");
    EXPECT_EQ (fresh.category, "Deep Lines");
    for (const auto& route : fresh.routes)
    {
        EXPECT_FALSE (route.enabled);
        EXPECT_EQ (route.source, 0);
        EXPECT_EQ (route.target, 0);
        EXPECT_EQ (route.amount, 0.0f);
    }

    // Fields whose snapshot default differs from the parameter default; every other field must
    // match its parameter's default.
    const std::pair<const char*, float> own[] {
        { "mainGesture", 0.42f }, { "mainField", 0.34f }, { "mainDynamics", 0.5f }, { "mainDensity", 0.48f },
        { "mainSpread", 0.52f }, { "mainTension", 0.68f }, { "mainBrightness", 0.55f }, { "mainAir", 0.46f },
        { "mainRelease", 0.44f }, { "upperSectionWidth", 0.72f }, { "upperPlayerSpread", 0.66f },
        { "upperStereoDepth", 0.42f }, { "bassCohesion", 0.72f }, { "gestureDamping", 0.5f },
        { "gestureVelocity", 0.5f }, { "cutoff", 6200.0f }, { "resonance", 0.18f }, { "filterDrive", 0.16f },
        { "unisonVoices", 8.0f }, { "unisonSpread", 18.0f }, { "engine3Mode", 3.0f }, { "chorus", 1.0f },
        { "upperWidthFxAmount", 0.0f }, { "dimensionAmount", 0.0f }, { "reverb", 1.0f },
        { "sparkleGlowEnabled", 1.0f }, { "gestureBodySend", 0.5f }, { "gestureWidth", 0.5f },
    };
    std::set<std::string> overridden;
    for (const auto& [id, v] : own)
    {
        EXPECT_FLOAT_EQ (fresh.get (id, -1.0f), v) << id;
        // Collected so the loop below checks only the remaining fields against parameter defaults.
        overridden.insert (id);
    }
    for (const auto& field : kPresetFields)
        if (overridden.count (field.id) == 0)
            EXPECT_EQ (fresh.get (field.id, -1.0f), findParameter (field.id)->defaultValue) << field.id;
}

TEST_F (PresetTest, ApplyThenCaptureGivesTheLegalisedSnapshot)
{
    PresetSnapshot s;
    s.name = "Probe";
    s.category = "Tests";
    s.set ("mainGesture", 0.42f);       // snaps to 3/6
    s.set ("filter1Cutoff", 30000.0f);  // clamped to 20000
    s.set ("osc2WaveType", 5.0f);       // last index 4
    s.set ("lfo1Rate", 5.00004f);       // 0.0001 grid
    s.set ("reverb", 0.0f);
    s.routes[0] = { true, 14, 300, -3.0f }; // source, target, amount clamped
    s.routes[11] = { true, 2, 12, 0.25f };

    // Apply legalises each value: 0.42 on a six-step grid is 2.52 steps, which rounds to 3, giving
    // 0.5; routes[0] and routes[11] land in matrix1 and matrix12.
    applyPreset (processor(), s);
    EXPECT_EQ (processor().getCurrentPresetName(), "Probe");
    EXPECT_EQ (processor().getCurrentPresetCategory(), "Tests");
    EXPECT_FLOAT_EQ (value ("mainGesture"), 0.5f);
    EXPECT_FLOAT_EQ (value ("filter1Cutoff"), 20000.0f);
    EXPECT_FLOAT_EQ (value ("osc2WaveType"), 4.0f);
    EXPECT_NEAR (value ("lfo1Rate"), 5.0f, 1.0e-5f);
    // Route 0's source 14, target 300 and amount -3 are clamped to 11, 157 and -1.
    EXPECT_FLOAT_EQ (value ("matrix1Source"), 11.0f);
    EXPECT_FLOAT_EQ (value ("matrix1Target"), 157.0f);
    EXPECT_FLOAT_EQ (value ("matrix1Amount"), -1.0f);
    EXPECT_FLOAT_EQ (value ("matrix12Enabled"), 1.0f);

    // Capture reads back the legalised values, not the ones the snapshot was built with.
    const auto captured = capturePreset (processor());
    EXPECT_EQ (captured.name, "Probe");
    EXPECT_FLOAT_EQ (captured.get ("mainGesture"), 0.5f);
    EXPECT_EQ (captured.routes[0].target, 157);
    EXPECT_EQ (captured.routes[11].source, 2);
    EXPECT_FLOAT_EQ (captured.routes[11].amount, 0.25f);

    // Capturing and applying again changes nothing.
    const auto before = ProcessorPicture::of (processor());
    // Legalised values are fixed points of apply, so applying the capture leaves the picture
    // unchanged.
    applyPreset (processor(), captured);
    EXPECT_EQ (ProcessorPicture::of (processor()).differenceFrom (before), "");
}

TEST_F (PresetTest, ApplyLeavesPerformanceBypassAndIdleControlsAlone)
{
    processor().writeParameter ("performanceMode", 3.0f);
    processor().writeParameter ("modulationBypass", 1.0f);
    processor().writeParameter ("cpuSaver", 1.0f);
    processor().writeParameter ("gain", 0.3f);
    processor().writeParameter ("attack", 2.0f);

    // A default snapshot would overwrite any preset field, so these five keeping their values
    // shows apply never writes them.
    applyPreset (processor(), PresetSnapshot());

    EXPECT_FLOAT_EQ (value ("performanceMode"), 3.0f);
    EXPECT_FLOAT_EQ (value ("modulationBypass"), 1.0f);
    EXPECT_FLOAT_EQ (value ("cpuSaver"), 1.0f);
    EXPECT_FLOAT_EQ (value ("gain"), 0.3f);
    EXPECT_FLOAT_EQ (value ("attack"), 2.0f);
}

TEST_F (PresetTest, ApplyNeverLeavesAFieldBehindForValuesThatAreNotNumbers)
{
    // Set away from 0.5 so that a field skipped for its NaN value would stay at 0.9.
    processor().writeParameter ("mainDynamics", 0.9f);
    PresetSnapshot s;
    s.values[(size_t) findPresetField ("mainDynamics")] = std::numeric_limits<float>::quiet_NaN();
    s.routes[3].amount = std::numeric_limits<float>::infinity();
    // Values that are not numbers must still be written: the NaN field as the fresh snapshot's
    // 0.5, and the infinite amount of routes[3], which is matrix4, as 0.
    applyPreset (processor(), s);
    EXPECT_FLOAT_EQ (value ("mainDynamics"), 0.5f); // the snapshot default
    EXPECT_FLOAT_EQ (value ("matrix4Amount"), 0.0f);
}
