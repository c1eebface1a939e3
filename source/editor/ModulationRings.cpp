/*
 * Reads one modulation target row's offset from the matrix snapshot and turns out-of-range rows
 * and non-finite values into 0.
 */
#include "editor/ModulationRings.h"

#include "modulation/ModulationMatrix.h"
#include "modulation/ModulationSnapshot.h"
#include "modulation/ModulationTargets.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace modulationrings
{
float publishedOffset (const ZuzaduzIruAudioProcessor& processor, int row) noexcept
{
    if (row <= 0 || row >= durovar::kNumModulationTargets)
        return 0.0f;
    // A row's offset lives at kOffsets + row in the snapshot.
    const float v = processor.getModulationMatrix().snapshot().get (durovar::ModulationSnapshot::kOffsets + row);
    return std::isfinite (v) ? v : 0.0f;
}
} // namespace modulationrings
