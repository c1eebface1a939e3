#pragma once

#include <juce_core/juce_core.h>

#include <array>

class ZuzaduzIruAudioProcessor;

namespace durovar
{

// The matrix-target numbering written by this version.
constexpr int kMatrixTargetSchemaVersion = 3;
constexpr int kNumLegacyTargets = 207;

// Version-2 target index -> current target index.
extern const std::array<int, kNumLegacyTargets> kLegacyTargetMap;

// Current target index for a target stored under an older numbering.
int migrateMatrixTarget (int storedIndex, int storedVersion) noexcept;

// The host's state blob: the framework's binary XML wrapper ("VC2!", the
// 32-bit length, the XML text on one line, a zero byte) around the parameter
// tree plus the current preset's name, category and factory flag and the
// target numbering version.
void writeProcessorState (ZuzaduzIruAudioProcessor& processor, juce::MemoryBlock& destination);

// Restores a blob, migrating older target numbers and filling in switches
// older versions lacked. Returns false, changing nothing, when the blob is
// unusable (short, wrong magic, not XML, wrong root).
bool readProcessorState (ZuzaduzIruAudioProcessor& processor, const void* data, int sizeInBytes);

} // namespace durovar
