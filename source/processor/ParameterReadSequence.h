#pragma once

#include "processor/ParameterTable.h"

#include <array>
#include <cstddef>

namespace durovar
{

// Parameter indices for a reader that visits its IDs in a fixed order every
// block (readEngineSettings, readEffectSettings, readSourceSettings,
// readMatrixRoutes: each walks a constant table). The first pass looks every
// ID up by name and remembers the table index at that position; later passes
// see the same ID pointer at the same position and skip the lookup, so a
// block reads its parameters without hashing or comparing strings.
//
// A position whose ID pointer differs from the one remembered is looked up
// again (and remembered), so a reader that changes its order stays correct,
// only slower. IDs must point to storage that outlives the sequence and does
// not change its text (string literals and constant tables).
template <std::size_t Capacity>
class ParameterReadSequence
{
public:
    // Back to the first position; call before each pass of the reader.
    void restart() noexcept { position = 0; }

    // Table index of the parameter this pass reads next (-1 when unknown).
    int next (const char* id) noexcept
    {
        if (position >= Capacity)
            return findParameterIndex (id);

        auto& slot = slots[position++];
        if (slot.id != id)
        {
            slot.id = id;
            slot.index = findParameterIndex (id);
        }
        return slot.index;
    }

private:
    struct Slot
    {
        const char* id = nullptr;
        int index = -1;
    };

    std::array<Slot, Capacity> slots {};
    std::size_t position = 0;
};

} // namespace durovar
