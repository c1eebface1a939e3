#pragma once

#include "effects/LaneTranspose.h"

namespace durovar
{

// A run of eight-lane values, one per sample, with the copies between
// separate per-sample arrays and four (or two) lanes of each row. Rows are
// read and written as any eight-lane type (WideLanes, WideVector).
struct WideLaneRun
{
    alignas (32) float values[fx::kRunLength][8] = {};

    template <typename Wide>
    Wide at (int i) const noexcept { return Wide::load (values[i]); }
    template <typename Wide>
    void set (int i, Wide x) noexcept { x.store (values[i]); }

    // values[i][first + k] = in[k][i] for samples begin ... end - 1 (first 0 or 4).
    void gatherFour (int first, const float* const in[4], int begin, int end) noexcept
    {
        lanes::gatherFour (values[0], 8, first, in, begin, end);
    }

    // values[i][first + k] = in[k][i] for k = 0, 1 (first even): two lanes only.
    void gatherTwo (int first, const float* const in[2], int begin, int end) noexcept
    {
        lanes::gatherTwo (values[0], 8, first, in, begin, end);
    }

    // out[k][i] = values[i][first + k] for samples begin ... end - 1 (first 0 or 4).
    void scatterFour (int first, float* const out[4], int begin, int end) const noexcept
    {
        lanes::scatterFour (values[0], 8, first, out, begin, end);
    }

    // out[k][i] = values[i][first + k] for k = 0, 1 (first even): two lanes only.
    void scatterTwo (int first, float* const out[2], int begin, int end) const noexcept
    {
        lanes::scatterTwo (values[0], 8, first, out, begin, end);
    }
};

} // namespace durovar
