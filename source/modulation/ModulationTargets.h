#pragma once

#include "common/Parameters.h"

#include <array>
#include <optional>

namespace durovar
{

// One row of the matrix's target table: what the Target choice shows,
// which parameter it moves, and how far one full-depth route may move it
// (in the parameter's normalised 0..1 units).
struct ModulationTarget
{
    const char* name;
    std::optional<Param> parameter; // none for row 0 ("Off")
    float scale;
};

constexpr int kNumModulationSources = 12;
constexpr int kNumModulationTargets = 158;

extern const std::array<const char*, kNumModulationSources> kModulationSources;
extern const std::array<ModulationTarget, kNumModulationTargets> kModulationTargets;

// Row of the first target that moves the parameter, or 0 when the parameter
// is not a target (or the ID names no parameter).
int findModulationTargetRow (Param parameter) noexcept;
int findModulationTargetRow (const char* parameterId) noexcept;

} // namespace durovar
