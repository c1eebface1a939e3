#pragma once

#include "presets/PresetSnapshot.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace durovar
{

class PresetParameterAccess;

// One row of the Presets page list.
struct PresetListRow
{
    int index = -1; // combined index
    juce::String name;
    juce::String category;
    bool isFactory = false;
    bool isFavourite = false;
};

// Every preset the editor offers: the factory library, the user presets
// loaded or saved in this instance, the favourites and the categories that
// group them. Loads and saves go through the instrument's parameters.
// Message thread only.
class PresetBrowser
{
public:
    explicit PresetBrowser (PresetParameterAccess& parameters);

    PresetParameterAccess& getParameters() noexcept { return parameters; }
    const PresetParameterAccess& getParameters() const noexcept { return parameters; }

    // Empties the factory list and fills it from the recipes.
    void buildFactoryLibrary();

    int getNumFactoryPresets() const noexcept { return (int) factory.size(); }
    int getNumUserPresets() const noexcept { return (int) user.size(); }
    const std::vector<PresetSnapshot>& getFactoryPresets() const noexcept { return factory; }
    const std::vector<PresetSnapshot>& getUserPresets() const noexcept { return user; }
    bool isFactoryIndex (int index) const noexcept { return index >= 0 && index < getNumFactoryPresets(); }

    //==============================================================================
    // "All Sounds", the eight banks, then "User" once a user preset exists.
    juce::StringArray getCategoryList() const;
    // Names in a category ("" = "All Sounds", which lists the factory presets).
    juce::StringArray getPresetNames (const juce::String& category) const;
    // Combined index (factory first, then user), or -1.
    int findPresetIndex (const juce::String& category, const juce::String& name) const;
    // The entry, or for an index outside both lists a capture of the current
    // parameters.
    PresetSnapshot getPresetAt (int index) const;
    // Applies getPresetAt (index), records the index, sets the factory flag.
    void loadPresetAt (int index);
    int getCurrentIndex() const noexcept { return currentIndex; }

    // Previous (-1) / next (+1) within a category, wrapping around.
    // selectedPosition is the 1-based row shown as selected (anything else:
    // the current preset's row). Returns the new 1-based position, or 0 when
    // the category is empty.
    int stepPreset (const juce::String& category, int selectedPosition, int delta);

    //==============================================================================
    bool isFavourite (const juce::String& name) const { return favourites.contains (name); }
    void toggleCurrentFavourite();
    const juce::StringArray& getFavourites() const noexcept { return favourites; }

    // Requests an engine reset and loads the first factory preset.
    void resetToFirstPreset();

    // The Presets page list: source "All" / "Factory" / "User" / "Favourites",
    // a category and a case-insensitive search over "name category".
    std::vector<PresetListRow> getPresetPageRows (const juce::String& source, const juce::String& category,
                                                  const juce::String& search) const;

    //==============================================================================
    // User preset files. Load appends the file's preset to the user list and
    // applies it; save captures the sound, writes it and does the same. Both
    // clear the factory flag; on failure nothing changes.
    bool loadUserPreset (const juce::File& file);
    bool saveUserPreset (const juce::File& file, const juce::String& name, const juce::String& category);

    // The folder the editor's file dialogs open in; tests point it elsewhere.
    juce::File getUserPresetFolder() const;
    void setUserPresetFolder (const juce::File& folder) { userPresetFolder = folder; }
    // A file inside the user preset folder for a preset name (made safe).
    juce::File getUserPresetFileFor (const juce::String& presetName) const;

private:
    void addUserPreset (const PresetSnapshot& snapshot);

    PresetParameterAccess& parameters;
    std::vector<PresetSnapshot> factory;
    std::vector<PresetSnapshot> user;
    juce::StringArray favourites;
    int currentIndex = 0;
    juce::File userPresetFolder; // empty: the per-user default
};

} // namespace durovar
