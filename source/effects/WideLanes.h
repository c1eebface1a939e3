#pragma once

#include "effects/FilterLanes.h"

namespace durovar
{

// Eight filter values side by side: two FilterLanes groups (the low half,
// lanes 0 ... 3, and the high half, lanes 4 ... 7) stepped together. Every
// lane does exactly the single-precision step of a FilterLanes lane.
// (WideVector has the same interface with the eight lanes in one register.)
struct WideLanes
{
    FilterLanes lo, hi;

    static WideLanes of (FilterLanes low, FilterLanes high) noexcept { return { low, high }; }
    static WideLanes load (const float* p) noexcept { return { FilterLanes::load (p), FilterLanes::load (p + 4) }; }
    void store (float* p) const noexcept { lo.store (p), hi.store (p + 4); }
    FilterLanes low() const noexcept { return lo; }
    FilterLanes high() const noexcept { return hi; }

    friend WideLanes operator+ (WideLanes a, WideLanes b) noexcept { return { a.lo + b.lo, a.hi + b.hi }; }
    friend WideLanes operator- (WideLanes a, WideLanes b) noexcept { return { a.lo - b.lo, a.hi - b.hi }; }
    friend WideLanes operator* (WideLanes a, WideLanes b) noexcept { return { a.lo * b.lo, a.hi * b.hi }; }

    // One step of eight one-pole low-passes (fx::onePole lane by lane).
    static WideLanes onePole (WideLanes& state, WideLanes x, WideLanes c) noexcept
    {
        state = state + (x - state) * c;
        return state;
    }
};

} // namespace durovar
