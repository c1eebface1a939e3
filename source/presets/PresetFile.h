#pragma once

#include "presets/PresetSnapshot.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace durovar
{

constexpr const char* kPresetFileExtension = ".adpreset";
constexpr const char* kPresetRootName = "ZuzaduzIruPreset";

// Largest preset file read; real ones are a few kilobytes.
constexpr juce::int64 kMaxPresetFileBytes = 4 * 1024 * 1024;

// The ".adpreset" attribute tree (root "ZuzaduzIruPreset", no children,
// every value an attribute, current target numbering). Group 14 fields
// other than `output` are not written.
juce::ValueTree presetToTree (const PresetSnapshot& snapshot);

// Any tree reads: every missing attribute takes its fallback, older target
// numbers are migrated, values that are not finite numbers fall back too.
PresetSnapshot presetFromTree (const juce::ValueTree& tree);

// The file's text as written: XML declaration, line wrap 60, CRLF.
juce::String presetToXmlText (const PresetSnapshot& snapshot);

// Reads a preset file (a leading byte-order mark is fine); nullopt when it
// cannot be read, is too large, or is not one whole well-formed XML document
// within the reader's limits (its root element's name does not matter).
// problem, when given, then says why.
std::optional<PresetSnapshot> readPresetFile (const juce::File& file, juce::String* problem = nullptr);

// The same for the file's bytes.
std::optional<PresetSnapshot> readPresetText (const void* data, size_t size, juce::String* problem = nullptr);

// Writes through a temporary file, so a failed write leaves any existing
// file untouched. Returns false on failure.
bool writePresetFile (const juce::File& file, const PresetSnapshot& snapshot);

// A preset name made safe as a file name inside the preset folder: no path
// separators, no characters the file systems refuse, no leading dots, never
// empty ("Durovar Odi Dovi Preset").
juce::String presetFileNameFor (const juce::String& presetName);

// The per-user preset folder: the application-data folder followed by
// "Vadir Idozo/Durovar Odi Dovi/Presets". Not created here.
juce::File defaultUserPresetFolder();

} // namespace durovar
