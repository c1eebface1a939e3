#pragma once

#include <array>

namespace durovar
{

// The matrix-target numbering written by this version (158 targets).
// Version 2 numbered 207 targets; version 1 is version 2 with one more
// target at index 127.
constexpr int kMatrixTargetSchemaVersion = 3;
// The attribute that records it in host states and preset files.
constexpr const char* kMatrixTargetSchemaAttribute = "matrixTargetSchemaVersion";
constexpr int kNumLegacyTargets = 207;

// Version-2 target index -> current target index.
extern const std::array<int, kNumLegacyTargets> kLegacyTargetMap;

// Current target index for a target stored under an older numbering (host
// states and preset files share it).
int migrateMatrixTarget (int storedIndex, int storedVersion) noexcept;

} // namespace durovar
