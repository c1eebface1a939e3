#pragma once

// The instrument's parameters: one row each in common/ParameterList.def, from
// which this header builds a compile-time index per parameter (Param) and the
// constant table of IDs, ranges and defaults (kParameterTable). Every layer
// names a parameter by its Param and takes its default from its row.

#include <array>
#include <cmath>
#include <cstddef>

namespace durovar
{

// How a parameter's plain value maps onto the host's normalised 0..1 range.
enum class ParameterKind
{
    Float,     // linear over (min, max) with a step
    Skewed,    // as Float, with the centre value at the middle of the range
    Quadratic, // LFO rates: value = min + (max - min) * p^2, snapped to 0.0001
    Choice,    // index into a choice list
    Bool
};

// Who reads a parameter. Preset-only and idle parameters are kept for
// projects, automation lanes and preset files that refer to them.
enum class ParameterUse
{
    Engine,
    Modulation,
    PresetOnly,
    Idle,
    Mirror
};

enum class ChoiceSet
{
    None,
    KyrCore,
    OscWave,
    LfoShape,
    Engine1Mode,
    Engine2Mode,
    Engine3Mode,
    LegacyFilter1,
    LegacyFilter2,
    LegacyFilter3,
    PerformanceMode,
    OldFilterMode,
    OldFilterModel,
    Slope,
    AuraCharacter,
    ReverbType,
    DelayType,
    FilterRouting,
    FilterModel,
    FilterMode,
    ModulationSources,
    ModulationTargets,
};

struct ParameterRecord
{
    const char* id;
    const char* name;
    ParameterKind kind;
    float minimum;      // Float / Skewed / Quadratic
    float maximum;
    float step;         // Float / Skewed; 0.0001 snapping for Quadratic
    float centre;       // Skewed only
    float defaultValue; // plain value; choice index; bool 0 or 1
    ChoiceSet choices;
    ParameterUse use;
};

/** A parameter by its position in the table (Param::mainDynamics is the
    parameter with ID "mainDynamics"). */
enum class Param : int
{
#define DUROVAR_PARAMETER(id, name, kind, minimum, maximum, step, centre, def, choices, use) id,
#include "common/ParameterList.def"
#undef DUROVAR_PARAMETER
};

constexpr int kNumParameters = 0
#define DUROVAR_PARAMETER(id, name, kind, minimum, maximum, step, centre, def, choices, use) +1
#include "common/ParameterList.def"
#undef DUROVAR_PARAMETER
    ;

/** Every parameter in creation order: the order the host lists them in. */
inline constexpr std::array<ParameterRecord, kNumParameters> kParameterTable { {
#define DUROVAR_PARAMETER(id, name, kind, minimum, maximum, step, centre, def, choices, use) \
    { #id, name, ParameterKind::kind, minimum, maximum, step, centre, def, ChoiceSet::choices, ParameterUse::use },
#include "common/ParameterList.def"
#undef DUROVAR_PARAMETER
} };

constexpr std::size_t indexOf (Param p) noexcept { return static_cast<std::size_t> (p); }
constexpr const ParameterRecord& parameterRecord (Param p) noexcept { return kParameterTable[indexOf (p)]; }
constexpr const char* parameterId (Param p) noexcept { return parameterRecord (p).id; }
constexpr float parameterDefault (Param p) noexcept { return parameterRecord (p).defaultValue; }
constexpr int defaultChoice (Param p) noexcept { return static_cast<int> (parameterDefault (p)); }
constexpr bool defaultSwitch (Param p) noexcept { return parameterDefault (p) >= 0.5f; }

/** The one rule for a value read from a parameter: a value that is not a
    number (or is infinite) reads as the parameter's default. */
inline float finiteOrDefault (Param p, float value) noexcept
{
    return std::isfinite (value) ? value : parameterDefault (p);
}

} // namespace durovar
