/*
 * Forwards each preset request from the editor to the processor's preset browser, or to the preset
 * generators, so the editor only needs this one header for presets. The two file helpers at the
 * end prepare a chosen save path: withPresetExtension fixes the extension, and presetNameForFile
 * derives the preset name from that fixed path. saveUserPreset passes the browser both results.
 */
#include "editor/EditorPresets.h"

#include "presets/PresetBrowser.h"
#include "presets/PresetFile.h"
#include "presets/PresetGenerators.h"
#include "processor/PluginProcessor.h"

namespace editorpresets
{

juce::StringArray categoryNames (ZuzaduzIruAudioProcessor& p)
{
    return p.getPresetBrowser().getCategoryList();
}

juce::StringArray presetNames (ZuzaduzIruAudioProcessor& p, const juce::String& category)
{
    return p.getPresetBrowser().getPresetNames (category);
}

int findPresetIndex (ZuzaduzIruAudioProcessor& p, const juce::String& category, const juce::String& name)
{
    return p.getPresetBrowser().findPresetIndex (category, name);
}

int numPresets (ZuzaduzIruAudioProcessor& p)
{
    const auto& b = p.getPresetBrowser();
    return b.getNumFactoryPresets() + b.getNumUserPresets();
}

void loadPresetAt (ZuzaduzIruAudioProcessor& p, int index)
{
    p.getPresetBrowser().loadPresetAt (index);
}

bool isFavourite (ZuzaduzIruAudioProcessor& p, const juce::String& name)
{
    return p.getPresetBrowser().isFavourite (name);
}

void toggleCurrentFavourite (ZuzaduzIruAudioProcessor& p)
{
    p.getPresetBrowser().toggleCurrentFavourite();
}

void resetToFirstPreset (ZuzaduzIruAudioProcessor& p)
{
    p.getPresetBrowser().resetToFirstPreset();
}

// The inspired generator receives only the preset browser, while the evolved one below receives
// the whole processor.
std::optional<durovar::PresetSnapshot> makeInspired (ZuzaduzIruAudioProcessor& p)
{
    return durovar::makeInspiredPreset (p.getPresetBrowser());
}

std::optional<durovar::PresetSnapshot> makeEvolved (ZuzaduzIruAudioProcessor& p)
{
    return durovar::makeEvolvedPreset (p);
}

juce::File userPresetFolder (ZuzaduzIruAudioProcessor& p)
{
    return p.getPresetBrowser().getUserPresetFolder();
}

// withFileExtension replaces any existing extension, so "bass.txt" becomes "bass.adpreset" rather
// than "bass.txt.adpreset". A file that already has the extension is returned unchanged.
juce::File withPresetExtension (const juce::File& file)
{
    if (file.hasFileExtension (durovar::kPresetFileExtension))
        return file;
    return file.withFileExtension (durovar::kPresetFileExtension);
}

juce::String presetNameForFile (const juce::File& file)
{
    // Strip the extension by hand: ".adpreset" alone is a name with no base.
    auto name = withPresetExtension (file).getFileName();
    // Dropping exactly the extension's length is only correct because withPresetExtension has
    // guaranteed the name ends with that extension.
    name = name.dropLastCharacters (juce::String (durovar::kPresetFileExtension).length());
    return name.isEmpty() ? juce::String ("Dazured User Preset") : name;
}

bool saveUserPreset (ZuzaduzIruAudioProcessor& p, const juce::File& chosenFile)
{
    // Both the write path and the preset name come from the same normalised file, so the stored
    // name always matches the file on disk.
    const auto file = withPresetExtension (chosenFile);
    return p.getPresetBrowser().saveUserPreset (file, presetNameForFile (file), "User");
}

bool loadUserPreset (ZuzaduzIruAudioProcessor& p, const juce::File& file)
{
    return p.getPresetBrowser().loadUserPreset (file);
}
} // namespace editorpresets
