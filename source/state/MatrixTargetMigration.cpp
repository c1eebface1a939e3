/*
 * Translates a matrix target index stored under an older numbering into the current one. A
 * constexpr table of version-2 index ranges is expanded once into kLegacyTargetMap, one entry per
 * version-2 index, and migrateMatrixTarget looks indices up in it. Version-1 indices are first
 * shifted onto version-2 numbering; version-3 indices pass through. Every result is clamped into
 * the current target range.
 */
#include "state/MatrixTargetMigration.h"

#include "modulation/ModulationTargets.h"

#include <algorithm>

namespace durovar
{

namespace
{
constexpr int kCurrentTargetCount = kNumModulationTargets;

struct LegacyRange
{
    int first, last; // version-2 indices
    // Indices inside a range map in step: version-2 index 3 in { 1, 5, 2 } becomes 2 + (3 - 1) =
    // 4.
    int current;     // current index of `first`; 0 maps the whole range to Off
};

// Version-2 numbering (207 targets) against the current table; ranges map
// in step, ranges without a counterpart map to Off.
constexpr LegacyRange kLegacyRanges[] {
    { 0, 0, 0 },      { 1, 5, 2 },      { 6, 6, 0 },      { 7, 7, 8 },      { 8, 8, 11 },
    { 9, 32, 0 },     { 33, 35, 14 },   { 36, 36, 24 },   { 37, 37, 17 },   { 38, 38, 25 },
    { 39, 39, 23 },   { 40, 40, 1 },    { 41, 43, 28 },   { 44, 44, 26 },   { 45, 45, 19 },
    { 46, 46, 7 },    { 47, 48, 20 },   { 49, 49, 18 },   { 50, 50, 22 },   { 51, 51, 31 },
    { 52, 52, 34 },   { 53, 53, 32 },   { 54, 54, 12 },   { 55, 55, 33 },   { 56, 56, 27 },
    { 57, 80, 0 },    { 81, 82, 9 },    { 83, 126, 35 },  { 127, 144, 129 }, { 145, 145, 13 },
    { 146, 156, 147 }, { 157, 206, 79 },
};

constexpr std::array<int, kNumLegacyTargets> makeLegacyTargetMap()
{
    std::array<int, kNumLegacyTargets> map {};
    for (const auto& range : kLegacyRanges)
        for (int i = range.first; i <= range.last; ++i)
            map[(size_t) i] = range.current == 0 ? 0 : range.current + (i - range.first);
    return map;
}
} // namespace

const std::array<int, kNumLegacyTargets> kLegacyTargetMap = makeLegacyTargetMap();

int migrateMatrixTarget (int t, int version) noexcept
{
    if (version >= 3)
        return std::clamp (t, 0, kCurrentTargetCount - 1);
    // Version 1 has one extra target at 127: that target becomes Off, and later ones move down by
    // one. Version-1 index 128 becomes version-2 index 127, which maps to 129.
    if (version < 2)
    {
        if (t == 127)
            return 0;
        if (t > 127)
            --t;
    }
    // The stored index is clamped before the lookup, so a negative or oversized value from a blob
    // reads entry 0 or 206 rather than outside the array.
    const int mapped = kLegacyTargetMap[(size_t) std::clamp (t, 0, kNumLegacyTargets - 1)];
    return std::clamp (mapped, 0, kCurrentTargetCount - 1);
}

} // namespace durovar
