#pragma once

#include "presets/PresetSnapshot.h"

#include <juce_core/juce_core.h>

#include <optional>

class ZuzaduzIruAudioProcessor;

// The preset operations the editor's preset strip and buttons use, in one
// place: the processor's preset browser, the generators and the file steps.
namespace editorpresets
{
juce::StringArray categoryNames (ZuzaduzIruAudioProcessor&);
juce::StringArray presetNames (ZuzaduzIruAudioProcessor&, const juce::String& category);
int findPresetIndex (ZuzaduzIruAudioProcessor&, const juce::String& category, const juce::String& name);
int numPresets (ZuzaduzIruAudioProcessor&);
void loadPresetAt (ZuzaduzIruAudioProcessor&, int index);
bool isFavourite (ZuzaduzIruAudioProcessor&, const juce::String& name);
void toggleCurrentFavourite (ZuzaduzIruAudioProcessor&);
// Panic request plus, when the library has presets, entry 0.
void resetToFirstPreset (ZuzaduzIruAudioProcessor&);

// Generated sounds (nullopt when no generator is available).
std::optional<durovar::PresetSnapshot> makeInspired (ZuzaduzIruAudioProcessor&);
std::optional<durovar::PresetSnapshot> makeEvolved (ZuzaduzIruAudioProcessor&);

// The folder the file dialogs open in.
juce::File userPresetFolder (ZuzaduzIruAudioProcessor&);
// Saves the current sound under the file's name (extension forced to
// ".adpreset"; an empty name becomes "Dazured User Preset") in category
// "User", then makes it the current preset. False when the write fails.
bool saveUserPreset (ZuzaduzIruAudioProcessor&, const juce::File& chosenFile);
// Reads, lists and applies a preset file. False when it does not parse.
bool loadUserPreset (ZuzaduzIruAudioProcessor&, const juce::File& file);

// "bass" -> "bass.adpreset"; a file with another extension gets ".adpreset".
juce::File withPresetExtension (const juce::File& file);
// File name without folder and extension, or "Dazured User Preset".
juce::String presetNameForFile (const juce::File& file);
} // namespace editorpresets
