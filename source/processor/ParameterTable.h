#pragma once

#include <array>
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

constexpr int kNumParameters = 357;

// Every parameter in creation order: the order the host lists them in.
extern const std::array<ParameterRecord, kNumParameters> kParameterTable;

int numChoices (ChoiceSet set) noexcept;
const char* choiceName (ChoiceSet set, int index) noexcept;

// Index into kParameterTable, or -1 for an unknown ID.
int findParameterIndex (const char* id) noexcept;
const ParameterRecord* findParameter (const char* id) noexcept;

// Range of a record as the host sees it (plain <-> normalised, legal values).
// These mirror the framework's NormalisableRange for every kind.
float skewForCentre (const ParameterRecord& r) noexcept;
float normalise (const ParameterRecord& r, float plain) noexcept;
float denormalise (const ParameterRecord& r, float normalised) noexcept;
float legalise (const ParameterRecord& r, float plain) noexcept;
float parameterMinimum (const ParameterRecord& r) noexcept;
float parameterMaximum (const ParameterRecord& r) noexcept;

} // namespace durovar
