#pragma once

#include "common/MidiEvent.h"
#include "common/SameInputs.h"
#include "modulation/MidiControllerState.h"
#include "modulation/ModulationSnapshot.h"
#include "modulation/ModulationSources.h"
#include "modulation/ModulationTargets.h"
#include "modulation/SourceSettings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace durovar
{

constexpr int kNumMatrixRoutes = 12;

// One route as read for the current block (already clamped).
struct MatrixRoute
{
    bool enabled = false;
    int source = 0;      // 0..11, index into kModulationSources
    int target = 0;      // 0..157, row of kModulationTargets
    float amount = 0.0f; // -1..1
};

// The four parameters of one route.
struct MatrixRouteParameters
{
    Param enabled, source, target, amount;
};

inline constexpr std::array<MatrixRouteParameters, kNumMatrixRoutes> kMatrixRouteParameters {{
    { Param::matrix1Enabled, Param::matrix1Source, Param::matrix1Target, Param::matrix1Amount },
    { Param::matrix2Enabled, Param::matrix2Source, Param::matrix2Target, Param::matrix2Amount },
    { Param::matrix3Enabled, Param::matrix3Source, Param::matrix3Target, Param::matrix3Amount },
    { Param::matrix4Enabled, Param::matrix4Source, Param::matrix4Target, Param::matrix4Amount },
    { Param::matrix5Enabled, Param::matrix5Source, Param::matrix5Target, Param::matrix5Amount },
    { Param::matrix6Enabled, Param::matrix6Source, Param::matrix6Target, Param::matrix6Amount },
    { Param::matrix7Enabled, Param::matrix7Source, Param::matrix7Target, Param::matrix7Amount },
    { Param::matrix8Enabled, Param::matrix8Source, Param::matrix8Target, Param::matrix8Amount },
    { Param::matrix9Enabled, Param::matrix9Source, Param::matrix9Target, Param::matrix9Amount },
    { Param::matrix10Enabled, Param::matrix10Source, Param::matrix10Target, Param::matrix10Amount },
    { Param::matrix11Enabled, Param::matrix11Source, Param::matrix11Target, Param::matrix11Amount },
    { Param::matrix12Enabled, Param::matrix12Source, Param::matrix12Target, Param::matrix12Amount },
}};

// Reads the twelve routes raw: switch on at 0.5 or more, source and target
// rounded and clamped to their lists, amount clamped to -1..1 (a reading that
// is not a finite number stands for the parameter's default: off, 0, 0, 0).
template <typename ReadRaw>
void readMatrixRoutes (std::array<MatrixRoute, kNumMatrixRoutes>& routes, ReadRaw&& readRaw)
{
    using namespace modulation_detail;
    for (std::size_t i = 0; i < (std::size_t) kNumMatrixRoutes; ++i)
    {
        const auto& p = kMatrixRouteParameters[i];
        auto& r = routes[i];
        r.enabled = readSwitch (readRaw, p.enabled);
        r.source = roundIndex (readValue (readRaw, p.source), 0, kNumModulationSources - 1);
        r.target = roundIndex (readValue (readRaw, p.target), 0, kNumModulationTargets - 1);
        const float amount = readValue (readRaw, p.amount);
        r.amount = amount < -1.0f ? -1.0f : (amount > 1.0f ? 1.0f : amount);
    }
}

// The modulation state the processor owns: controller scan, sources, the twelve
// routes and one offset per target row (in the target's normalised 0..1 units),
// plus the snapshot the editor reads.
//
// The processor builds a parameter's modulated value from accumulatorForRow
// with the parameter's own range:
//   1. x = the parameter's plain value;
//   2. row = findModulationTargetRow (parameter) (the first match in row order;
//      cache it per parameter); row 0 returns x;
//   3. a = accumulatorForRow (row); if |a| <= kNegligibleOffset return x;
//   4. n = moveNormalised (range.convertTo0to1 (x), a), i.e. clamp (normalised + a, 0, 1);
//   5. return the range's legal value nearest to range.convertFrom0to1 (n)
//      (snapToLegalValue: steps, choices and the LFO rates' 0.0001 grid).
class ModulationMatrix
{
public:
    static constexpr float kNegligibleOffset = 0.0000001f;
    static constexpr float kNegligibleAmount = 0.000001f;
    static constexpr float kOffsetLimit = 0.95f;

    ModulationMatrix() = default;
    ModulationMatrix (const ModulationMatrix&) = delete;
    ModulationMatrix& operator= (const ModulationMatrix&) = delete;

    // Processor prepare: sources prepared with max (sampleRate, 1); controllers
    // (mod wheel included), offsets and snapshot cleared.
    void prepare (double sampleRate) noexcept;

    // Processor release: sources reset; controllers (mod wheel included),
    // offsets and snapshot cleared.
    void release() noexcept;

    // A requested reset (panic): as release, but the mod wheel keeps its value
    // until the next controller 1 message.
    void resetForPanic() noexcept;

    // One block, run before any other parameter is read: scans the MIDI, reads
    // the source settings (continuous ones through readModulated, which still
    // sees the previous block's offsets), runs the sources, publishes their
    // display values, then rebuilds the offsets from the routes (read raw).
    // Readers: (Param) -> float, plain values.
    // hostBpm: the host tempo, or <= 0 when the host gives none.
    // parameterChangeCount, when given: a count that moves after every change
    // of any parameter's value, read before any value. The source settings and
    // the routes are then read again only when it or an offset has moved
    // (they depend on nothing else); the tempo is taken every block.
    template <typename ReadRaw, typename ReadModulated>
    void evaluate (int numSamples, const MidiEvent* events, int numEvents,
                   ReadRaw&& readRaw, ReadModulated&& readModulated, double hostBpm,
                   std::optional<std::uint32_t> parameterChangeCount = std::nullopt)
    {
        controllerState.scan (events, numEvents);

        bool sameSettings = false; // the source settings have the last block's values
        if (parameterChangeCount && settingsRead && *parameterChangeCount == changeCountWhenRead && ! offsetsMoved)
        {
            const double tempo = settings.tempo;
            const bool tempoValid = settings.tempoValid;
            setSourceTempo (settings, hostBpm);
            sameSettings = settings.tempo == tempo && settings.tempoValid == tempoValid;
        }
        else
        {
            readSourceSettings (settings, readRaw, readModulated, hostBpm);
            if (! settings.bypass)
                readMatrixRoutes (routes, readRaw);
            settingsRead = parameterChangeCount.has_value();
            changeCountWhenRead = parameterChangeCount.value_or (0);
        }

        sourceState.process (numSamples, events, numEvents, settings, sameSettings);
        publishSourceDisplay();
        // (offsets left as they were, all 0, are the ones remembered: no compare needed)
        const bool rebuilt = applyRoutes (routes, settings.bypass);
        offsetsMoved = rebuilt && ! offsetsAfterRoutes.check (accumulators);
    }

    // Rebuilds every offset from the given routes and the sources' current
    // end-of-block values, and publishes them. With bypass every offset is 0.
    // Returns false when there was nothing to rebuild (no route, and every
    // offset already 0 and published): the offsets are left as they were.
    bool applyRoutes (const std::array<MatrixRoute, kNumMatrixRoutes>& routeList, bool bypass) noexcept;

    // The value a route with this source index feeds in: LFOs and randoms -1..1,
    // motion envs 0..1, mod wheel * 2, aftertouch * 2.4; 0 for Off or out of range.
    float sourceValue (int source) const noexcept;

    // Audio thread: the current offset of a target row (0 for row 0 or out of range).
    float accumulatorForRow (int row) const noexcept
    {
        return row > 0 && row < kNumModulationTargets ? accumulators[(std::size_t) row] : 0.0f;
    }

    // Audio thread: every target row's offset, and the rows that may carry
    // one this block (the offset of every row not listed is exactly 0).
    const std::array<float, kNumModulationTargets>& offsets() const noexcept { return accumulators; }
    const int* rowsWithOffset() const noexcept { return offsetRows.data(); }
    int numRowsWithOffset() const noexcept { return numOffsetRows; }
    // Whether the last block's offsets differ from the block's before (or were cleared).
    bool offsetsMovedLastBlock() const noexcept { return offsetsMoved; }

    // clamp (normalised + offset, 0, 1)
    static float moveNormalised (float normalised, float offset) noexcept
    {
        const float n = normalised + offset;
        if (! (n >= 0.0f))
            return 0.0f;
        return n > 1.0f ? 1.0f : n;
    }

    // Editor accessors (any thread; read the published snapshot).
    float offsetForParameter (const char* parameterId) const noexcept;
    float lfoPhase (int lfo) const noexcept;
    float randomValue (int random) const noexcept;
    float motionEnvValue (int env) const noexcept;
    int motionEnvStage (int env) const noexcept;
    float motionEnvProgress (int env) const noexcept;
    const ModulationSnapshot& snapshot() const noexcept { return published; }

    // Audio-thread views of the parts.
    const ModulationSources& sources() const noexcept { return sourceState; }
    const MidiControllerState& controllers() const noexcept { return controllerState; }
    const SourceSettings& sourceSettings() const noexcept { return settings; }

private:
    void publishSourceDisplay() noexcept;
    void clearOffsets() noexcept;

    ModulationSources sourceState;
    MidiControllerState controllerState;
    SourceSettings settings {};
    std::array<MatrixRoute, kNumMatrixRoutes> routes {};
    std::array<float, kNumModulationTargets> accumulators {};
    std::array<int, kNumMatrixRoutes> offsetRows {}; // targets of the routes that fed the accumulators
    int numOffsetRows = 0;
    bool offsetsAreZero = false; // accumulators and published offsets all 0 since the last rebuild
    // The offsets of the block before (all 0 at the start), and whether the
    // last block moved them.
    SameInputs<std::array<float, kNumModulationTargets>> offsetsAfterRoutes { std::array<float, kNumModulationTargets> {} };
    bool offsetsMoved = true;
    // The count the source settings and routes were last read at.
    std::uint32_t changeCountWhenRead = 0;
    bool settingsRead = false;
    ModulationSnapshot published;
};

} // namespace durovar
