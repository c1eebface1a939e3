#pragma once

#include "effects/FilterLanes.h"
#include "effects/LaneTranspose.h"

namespace durovar
{

// A run of four-lane values, one per sample, with the copies between four
// separate per-sample arrays and the lanes.
struct LaneRun
{
    alignas (16) float values[fx::kRunLength][4];

    FilterLanes at (int i) const noexcept { return FilterLanes::load (values[i]); }
    void set (int i, FilterLanes x) noexcept { x.store (values[i]); }

    // values[i][k] = in[k][i] for samples begin ... end - 1.
    void gather (const float* const in[4], int begin, int end) noexcept
    {
        lanes::gatherFour (values[0], 4, 0, in, begin, end);
    }

    // out[k][i] = values[i][k] for samples begin ... end - 1.
    void scatter (float* const out[4], int begin, int end) const noexcept
    {
        lanes::scatterFour (values[0], 4, 0, out, begin, end);
    }

    // out[k][i] = values[i][first + k] for k = 0, 1 (first 0 or 2): two lanes only.
    void scatterTwo (int first, float* const out[2], int begin, int end) const noexcept
    {
        lanes::scatterTwo (values[0], 4, first, out, begin, end);
    }
};

} // namespace durovar
