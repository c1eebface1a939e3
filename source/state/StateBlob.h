#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "processor/ParameterTable.h"
#include "state/MatrixTargetMigration.h"

#include <array>
#include <optional>

namespace durovar
{

// The root element of the host's state blob: the parameter tree's type.
constexpr const char* kStateRootName = "ZuzaduzIruParameters";

// The framework's layout of the tree: one child per parameter with its ID
// and plain value. Hosts keep these names in their projects.
constexpr const char* kStateParamTag = "PARAM";
constexpr const char* kStateParamId = "id";
constexpr const char* kStateParamValue = "value";

// The root's attributes beside the parameters.
constexpr const char* kStatePresetName = "currentPresetName";
constexpr const char* kStatePresetCategory = "currentPresetCategory";
constexpr const char* kStatePresetIsFactory = "currentPresetIsFactory";

constexpr int kNumStateRoutes = 12;

// What a usable state blob holds, in the instrument's terms, before anything
// is applied: the framework's binary XML wrapper ("VC2!", the 32-bit length,
// the XML text, a zero byte) around the parameter tree plus the current
// preset's name, category and factory flag and the target numbering version.
struct StateBlobContents
{
    std::optional<juce::String> name, category; // absent: the current ones stay
    bool isFactory = false;
    int version = 1;
    // Per parameter in table order: whether the blob has a finite value for
    // it, and that plain value (matrix targets already renumbered).
    std::array<bool, kNumParameters> stored {};
    std::array<double, kNumParameters> values {};
    // Routes whose stored target no longer exists: switched off after loading.
    std::array<bool, kNumStateRoutes> forceRouteOff {};

    bool has (const char* id) const noexcept;
};

// Reads a blob; nullopt when it is unusable (short, wrong magic, a length
// field beyond the data, text that is not one whole well-formed document
// within the reader's limits, a root other than kStateRootName). problem,
// when given, then says why. Unknown attributes, elements and IDs are
// dropped; a value that is missing or not a finite number counts as absent.
std::optional<StateBlobContents> decodeStateBlob (const void* data, int sizeInBytes, juce::String* problem = nullptr);

} // namespace durovar
