#pragma once

// The block's controls (the parameters as modulated) and the settings the
// macro stage makes of them.
//
// Reading some three hundred parameters and running the macro stage costs
// more than rendering a 32-sample block, while between two blocks usually
// nothing they depend on has moved. So they are derived again only when
// something has:
//   - a parameter's value changed (the change count moved): every control is
//     read again, raw, into the unmodulated controls;
//   - a modulation offset changed (or the controls were read again): the
//     unmodulated controls are copied and each parameter whose target row
//     carries an offset is read modulated over its fields; then the macro
//     stage runs.
// A parameter whose row carries no offset reads modulated exactly as it reads
// raw, so the result equals readBlockControls with the modulated reader and
// applyMacroStage, every block, bit for bit.

#include "common/Parameters.h"
#include "effects/EffectSettings.h"
#include "engine/EngineSettings.h"
#include "modulation/ModulationTargets.h"
#include "processor/MacroStage.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace durovar
{

/** Every control of a block: engine fields and effect values through
    `modulated`, effect switches and choices, the performance mode and the
    output level through `raw` (both (Param) -> plain value). */
template <typename ReadModulated, typename ReadRaw>
void readBlockControls (BlockSettings& c, ReadModulated&& modulated, ReadRaw&& raw)
{
    readEngineSettings (c.engine, modulated);
    readEffectSettings (c.effects, modulated, raw);

    c.engine.performanceMode = (int) std::lround (raw (Param::performanceMode));
    c.engine.outputGain = outputGainFromControl (raw (Param::output));
    c.effects.performanceMode = c.engine.performanceMode;
}

/** A block's modulation offsets: the rows that may carry one (the offset of
    every row not listed is exactly 0), and whether any offset differs from
    the block before's. */
struct BlockOffsets
{
    const int* rows;
    int numRows;
    bool moved;
};

class BlockControlReader
{
public:
    BlockControlReader() noexcept;

    /** The next read derives everything again. */
    void forget() noexcept;

    /** One block. `changeCount` must be read before any parameter value: it
        moves after every change of any parameter's value is stored. */
    template <typename ReadRaw, typename ReadModulated>
    void read (std::uint32_t changeCount, const BlockOffsets& offsets, ReadRaw&& raw, ReadModulated&& modulated)
    {
        const bool parametersMoved = ! valid || changeCount != lastChangeCount;
        if (parametersMoved)
        {
            readBlockControls (unmodulated, raw, raw);
            lastChangeCount = changeCount;
        }

        held = ! parametersMoved && ! offsets.moved;
        if (held)
            return;

        asRead = unmodulated;
        for (int i = 0; i < offsets.numRows; ++i)
            readModulatedFields (offsets.rows[i], modulated);
        macroOut = applyMacroStage (asRead);
        valid = true;
    }

    /** The controls as read (before the macro stage). */
    const BlockSettings& controls() const noexcept { return asRead; }

    /** The settings the voice and the effects play. */
    const BlockSettings& settings() const noexcept { return macroOut; }

    /** Whether the last read left the settings as the read before it did. */
    bool settingsHeldLastRead() const noexcept { return held; }

private:
    // The fields a parameter read modulated fills: its engine field and its
    // effect value (-1: none).
    struct ModulatedFields
    {
        std::int16_t engineField = -1;
        std::int16_t effectValue = -1;
    };

    template <typename ReadModulated>
    void readModulatedFields (int row, ReadModulated& modulated)
    {
        if (row <= 0 || row >= kNumModulationTargets)
            return;
        const auto& target = kModulationTargets[(std::size_t) row].parameter;
        if (! target)
            return;

        const Param p = *target;
        const auto& fields = fieldsOf[indexOf (p)];
        if (fields.engineField < 0 && fields.effectValue < 0)
            return;

        const float value = static_cast<float> (modulated (p));
        if (fields.engineField >= 0)
            storeEngineSetting (asRead.engine, kEngineSettingsFields[(std::size_t) fields.engineField], value);
        if (fields.effectValue >= 0)
            storeEffectValue (asRead.effects, effect_settings_detail::kValues[fields.effectValue], value);
    }

    std::array<ModulatedFields, kNumParameters> fieldsOf {};

    BlockSettings unmodulated;
    BlockSettings asRead;
    BlockSettings macroOut;
    std::uint32_t lastChangeCount = 0;
    bool valid = false;
    bool held = false;
};

} // namespace durovar
