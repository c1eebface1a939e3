// The block's controls are derived again only when a parameter or a
// modulation offset moved; whatever moves, they must equal a full read with
// the macro stage, bit for bit.

#include "processor/BlockControlReader.h"
#include "support/Player.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

using namespace durovar;

namespace
{
template <typename T>
bool sameBits (const T& a, const T& b)
{
    return std::memcmp (&a, &b, sizeof (T)) == 0;
}

// Every field the voice and the effects read, compared bit for bit.
::testing::AssertionResult sameSettings (const BlockSettings& a, const BlockSettings& b)
{
    for (const auto& f : kEngineSettingsFields)
    {
        const bool same = f.floatMember != nullptr ? sameBits (a.engine.*f.floatMember, b.engine.*f.floatMember)
                        : f.intMember != nullptr   ? a.engine.*f.intMember == b.engine.*f.intMember
                                                   : a.engine.*f.boolMember == b.engine.*f.boolMember;
        if (! same)
            return ::testing::AssertionFailure() << "engine " << parameterId (f.param);
    }
    if (! sameBits (a.engine.outputGain, b.engine.outputGain) || a.engine.performanceMode != b.engine.performanceMode)
        return ::testing::AssertionFailure() << "output gain or performance mode";

    using namespace effect_settings_detail;
    for (const auto& f : kSwitches)
        if (a.effects.*f.field != b.effects.*f.field)
            return ::testing::AssertionFailure() << "effect " << parameterId (f.param);
    for (const auto& f : kChoices)
        if (a.effects.*f.field != b.effects.*f.field)
            return ::testing::AssertionFailure() << "effect " << parameterId (f.param);
    for (const auto& f : kValues)
        if (! sameBits (a.effects.*f.field, b.effects.*f.field))
            return ::testing::AssertionFailure() << "effect " << parameterId (f.param);
    if (a.effects.performanceMode != b.effects.performanceMode)
        return ::testing::AssertionFailure() << "effect performance mode";
    return ::testing::AssertionSuccess();
}

template <typename ReadModulated, typename ReadRaw>
BlockSettings fullRead (ReadModulated&& modulated, ReadRaw&& raw)
{
    BlockSettings controls;
    readBlockControls (controls, modulated, raw);
    return controls;
}

// Plain parameter values, a change count and one offset per target row; the
// modulated read moves a value by its row's offset across the range.
struct PlainParameters
{
    PlainParameters()
    {
        for (int i = 0; i < kNumParameters; ++i)
            values[(size_t) i] = kParameterTable[(size_t) i].defaultValue;
    }

    float raw (Param p) const { return values[indexOf (p)]; }

    float modulated (Param p) const
    {
        const float x = raw (p);
        const float offset = offsets[(size_t) findModulationTargetRow (p)];
        if (std::abs (offset) <= 1.0e-7f)
            return x;
        const auto& r = parameterRecord (p);
        return std::clamp (x + offset * (r.maximum - r.minimum), r.minimum, r.maximum);
    }

    void set (Param p, float value)
    {
        values[indexOf (p)] = value;
        ++changeCount;
    }

    std::array<float, kNumParameters> values {};
    std::array<float, kNumModulationTargets> offsets {};
    std::vector<int> rows; // rows whose offset may be non-zero
    bool offsetsMoved = false; // since the last block
    std::uint32_t changeCount = 0;
};
} // namespace

// Random blocks: parameters of every kind changed, offsets put on and taken
// off rows of every kind (engine floats, effect values, macros, rows whose
// parameter the controls do not hold), or nothing at all.
TEST (BlockControlReader, EqualsAFullReadWhateverMoves)
{
    PlainParameters store;
    BlockControlReader reader;
    std::mt19937 random (0x5eed);
    const auto pick = [&] (int n) { return (int) (random() % (unsigned) n); };

    // Rows that must be among those tried: an effect value, a macro, a
    // parameter the controls do not hold.
    const int mustTry[] = { findModulationTargetRow (Param::reverbMix), findModulationTargetRow (Param::mainDynamics),
                            findModulationTargetRow (Param::lfo1Rate) };
    for (int row : mustTry)
        ASSERT_GT (row, 0);

    for (int block = 0; block < 3000; ++block)
    {
        switch (pick (5))
        {
            case 0:
            {
                const auto p = static_cast<Param> (pick (kNumParameters));
                const auto& r = parameterRecord (p);
                store.set (p, r.minimum + (r.maximum - r.minimum) * (float) pick (1001) / 1000.0f);
                break;
            }
            case 1:
            {
                const int row = block % 7 == 0 ? mustTry[(size_t) pick (3)] : 1 + pick (kNumModulationTargets - 1);
                store.offsets[(size_t) row] = (float) (pick (200) - 100) / 250.0f;
                store.rows.push_back (row);
                store.offsetsMoved = true;
                break;
            }
            case 2:
                store.offsets.fill (0.0f);
                store.rows.clear();
                store.offsetsMoved = true;
                break;
            default:
                break; // nothing moved
        }

        reader.read (store.changeCount, BlockOffsets { store.rows.data(), (int) store.rows.size(), store.offsetsMoved },
                     [&] (Param p) { return store.raw (p); }, [&] (Param p) { return store.modulated (p); });
        store.offsetsMoved = false;

        const auto controls = fullRead ([&] (Param p) { return store.modulated (p); }, [&] (Param p) { return store.raw (p); });
        ASSERT_TRUE (sameSettings (reader.controls(), controls)) << "block " << block;
        ASSERT_TRUE (sameSettings (reader.settings(), applyMacroStage (controls))) << "block " << block;
    }
}

// Through the processor: every parameter changed as a host changes it, one
// per block, while routes move an engine float, a macro and an effect value;
// after each block the settings it played equal a full read of its parameters
// as they now stand.
TEST (BlockControlReader, TheProcessorPlaysEveryParameterChangeInTheNextBlock)
{
    test::Player player (48000.0, 64);
    auto& processor = player.processor();
    for (const char* id : { "lfo1Enabled", "lfo2Enabled", "lfo1Depth", "lfo2Depth" })
        player.set (id, 1.0f);
    player.set ("modulationBypass", 0.0f);
    player.set ("matrix1Enabled", 1.0f);
    player.set ("matrix1Source", 1.0f); // LFO 1
    player.set ("matrix1Target", (float) findModulationTargetRow (Param::filter1Cutoff));
    player.set ("matrix1Amount", 0.8f);
    player.set ("matrix2Enabled", 1.0f);
    player.set ("matrix2Source", 2.0f); // LFO 2
    player.set ("matrix2Target", (float) findModulationTargetRow (Param::reverbMix));
    player.set ("matrix2Amount", -0.7f);
    player.set ("matrix3Enabled", 1.0f);
    player.set ("matrix3Source", 1.0f);
    player.set ("matrix3Target", (float) findModulationTargetRow (Param::mainDynamics));
    player.set ("matrix3Amount", 1.0f);
    player.noteOn (0.0, 36);

    const auto expected = [&]
    {
        const auto raw = [&] (Param p) { return processor.readParameterAt ((int) indexOf (p), 0.0f); };
        const auto modulated = [&] (Param p) { return processor.getModulatedValue (parameterId (p), 0.0f); };
        return applyMacroStage (fullRead (modulated, raw));
    };

    const double block = 64.0 / 48000.0;
    player.render (0.1);
    ASSERT_TRUE (sameSettings (processor.getBlockSettings(), expected()));

    const int routed[] = { findModulationTargetRow (Param::filter1Cutoff), findModulationTargetRow (Param::reverbMix),
                           findModulationTargetRow (Param::mainDynamics) };
    for (int row : routed)
        EXPECT_NE (processor.getModulationMatrix().accumulatorForRow (row), 0.0f) << row;

    // Each parameter moved and put back, a block after each.
    for (int i = 0; i < kNumParameters; ++i)
    {
        auto* parameter = processor.getParameterByIndex (i);
        ASSERT_NE (parameter, nullptr);
        const float before = parameter->getValue();
        for (float value : { before < 0.5f ? 0.8f : 0.2f, before })
        {
            parameter->setValueNotifyingHost (value);
            player.render (block);
            ASSERT_TRUE (sameSettings (processor.getBlockSettings(), expected())) << parameterId (static_cast<Param> (i));
        }
    }
}
