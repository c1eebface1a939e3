#pragma once

#include "common/Parameters.h"

namespace durovar
{

// The parameter list and its table (IDs, ranges, defaults, Param indices)
// live in common/Parameters.h; these are the look-ups and range maths the
// processor, the presets and the editor use on top of it.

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
