/*
 * Keeps the preset lists the editor browses and turns selections into parameter changes. Factory
 * snapshots come from the recipe table, and user snapshots are appended as files are loaded or
 * saved. Both share one combined index: factory entries come first, so user entry j sits at
 * numFactory + j. getPresetNames builds the visible name list for a category, findPresetIndex maps
 * a name back to a combined index, and loadPresetAt applies that entry; stepPreset and
 * getPresetPageRows chain these three. Favourites are kept by name only, so a factory preset and a
 * user preset with the same name share one favourite state.
 */
#include "presets/PresetBrowser.h"

#include "presets/FactoryLibrary.h"
#include "presets/PresetFile.h"
#include "state/PresetParameterAccess.h"

namespace durovar
{

namespace
{
const juce::String kAllSounds { "All Sounds" };
const juce::String kFavourites { "Favourites" };
const juce::String kUser { "User" };

// A blank or whitespace-only category means "All Sounds"; other text is used trimmed, so " Bass "
// matches the bank "Bass".
juce::String categoryOrAll (const juce::String& category)
{
    const auto trimmed = category.trim();
    return trimmed.isEmpty() ? kAllSounds : trimmed;
}
} // namespace

PresetBrowser::PresetBrowser (PresetParameterAccess& p) : parameters (p) {}

void PresetBrowser::buildFactoryLibrary()
{
    // Until this runs the factory list is empty, so every combined index from 0 up refers to user
    // presets or to nothing.
    factory = durovar::buildFactoryLibrary();
}

//==============================================================================
juce::StringArray PresetBrowser::getCategoryList() const
{
    // Bank names follow in first-seen recipe order with duplicates dropped; "Favourites" is never
    // part of this list.
    juce::StringArray categories { kAllSounds };
    for (const auto& preset : factory)
        categories.addIfNotAlreadyThere (preset.category);
    if (! user.empty())
        categories.add (kUser);
    return categories;
}

juce::StringArray PresetBrowser::getPresetNames (const juce::String& rawCategory) const
{
    const auto category = categoryOrAll (rawCategory);
    juce::StringArray names;

    // "User" lists user presets in insertion order, "Favourites" lists favourite factory names and
    // then favourite user names, and every other category lists factory presets only.
    if (category == kUser)
    {
        for (const auto& preset : user)
            names.add (preset.name);
    }
    else if (category == kFavourites)
    {
        for (const auto& preset : factory)
            if (isFavourite (preset.name))
                names.add (preset.name);
        for (const auto& preset : user)
            if (isFavourite (preset.name))
                names.add (preset.name);
    }
    else
    {
        for (const auto& preset : factory)
            if (category == kAllSounds || preset.category == category)
                names.add (preset.name);
    }
    return names;
}

int PresetBrowser::findPresetIndex (const juce::String& rawCategory, const juce::String& name) const
{
    const auto category = categoryOrAll (rawCategory);
    const int numFactory = getNumFactoryPresets();

    const auto findUser = [&]
    {
        // With 32 factory presets, user entry 2 is returned as combined index 34.
        for (int j = 0; j < (int) user.size(); ++j)
            if (user[(size_t) j].name == name)
                return numFactory + j;
        return -1;
    };

    if (category == kUser)
        return findUser();

    // Here the bank is ignored and the first factory name match wins; user presets are searched
    // only when no factory preset has the name, so a user preset sharing a factory name resolves
    // to the factory entry.
    const bool anyBank = category == kAllSounds || category == kFavourites;
    for (int i = 0; i < numFactory; ++i)
    {
        const auto& preset = factory[(size_t) i];
        if (preset.name == name && (anyBank || preset.category == category))
            return i;
    }
    return anyBank ? findUser() : -1;
}

PresetSnapshot PresetBrowser::getPresetAt (int index) const
{
    // Negative indices and indices past both lists fall through to a capture of the live
    // parameters, so loading one reapplies the current sound.
    if (isFactoryIndex (index))
        return factory[(size_t) index];
    const int userIndex = index - getNumFactoryPresets();
    // The index >= 0 test is needed because a negative index gives a negative userIndex that would
    // pass the size test.
    if (index >= 0 && userIndex < (int) user.size())
        return user[(size_t) userIndex];
    return capturePreset (parameters);
}

void PresetBrowser::loadPresetAt (int index)
{
    applyPreset (parameters, getPresetAt (index));
    currentIndex = index;
    // applyPreset set the snapshot's name and category but kept the previous factory flag, so they
    // are read back and stored again with the flag this index implies.
    parameters.setCurrentPreset (parameters.getCurrentPresetName(), parameters.getCurrentPresetCategory(),
                                 isFactoryIndex (index));
}

int PresetBrowser::stepPreset (const juce::String& category, int selectedPosition, int delta)
{
    const auto names = getPresetNames (category);
    const int size = names.size();
    if (size == 0)
        return 0;

    int c = selectedPosition;
    // A position outside 1..size falls back to the current preset's row, or to row 1 when the
    // current name is not in this list (indexOf gives -1).
    if (c < 1 || c > size)
        c = 1 + std::max (0, names.indexOf (parameters.getCurrentPresetName()));

    // Only the sign of delta counts: any negative value moves back one row, zero or positive moves
    // forward one.
    const int step = delta < 0 ? -1 : 1;
    // For size 4, c = 1 with step -1 gives ((4 - 1 + 1 - 1) % 4) + 1 = 4, and c = 4 with step +1
    // gives (8 % 4) + 1 = 1; adding size keeps the operand non-negative.
    const int position = ((size + step + c - 1) % size) + 1;

    const int index = findPresetIndex (category, names[position - 1]);
    // The new position is returned even when the name did not resolve, in which case the selection
    // moves but the sound stays.
    if (index >= 0)
        loadPresetAt (index);
    return position;
}

//==============================================================================
void PresetBrowser::toggleCurrentFavourite()
{
    // Toggles by the name the parameters hold, not by currentIndex.
    const auto name = parameters.getCurrentPresetName();
    if (isFavourite (name))
        favourites.removeString (name);
    else
        favourites.add (name);
}

void PresetBrowser::resetToFirstPreset()
{
    // The panic is requested even when the factory list is empty and nothing gets loaded.
    parameters.requestPanic();
    if (! factory.empty())
        loadPresetAt (0);
}

std::vector<PresetListRow> PresetBrowser::getPresetPageRows (const juce::String& rawSource, const juce::String& rawCategory,
                                                            const juce::String& rawSearch) const
{
    const auto source = rawSource.trim().isEmpty() ? juce::String ("All") : rawSource.trim();
    // The "Favourites" source overrides the category; a blank source, "All" or any unrecognised
    // text lets both factory and user presets through.
    const auto category = source == kFavourites ? kFavourites : categoryOrAll (rawCategory);
    const auto search = rawSearch.trim().toLowerCase();

    std::vector<PresetListRow> rows;
    for (const auto& name : getPresetNames (category))
    {
        const int index = findPresetIndex (category, name);
        if (index < 0)
            continue;
        const bool isFactory = isFactoryIndex (index);
        if ((source == "Factory" && ! isFactory) || (source == kUser && isFactory))
            continue;
        const bool favourite = isFavourite (name);
        if (source == kFavourites && ! favourite)
            continue;

        // The index is within one of the two lists, since findPresetIndex returns only such
        // indices or -1.
        const auto& preset = isFactory ? factory[(size_t) index] : user[(size_t) (index - getNumFactoryPresets())];
        // The search is a lower-case substring test over name, a space and category, so "bass"
        // also finds every preset in a bank named Bass.
        if (search.isNotEmpty() && ! (preset.name + " " + preset.category).toLowerCase().contains (search))
            continue;

        rows.push_back ({ index, preset.name, preset.category, isFactory, favourite });
    }
    return rows;
}

//==============================================================================
void PresetBrowser::addUserPreset (const PresetSnapshot& snapshot)
{
    // Entries are only appended, so loading the same file twice adds a second entry with the same
    // name, and lookups by name reach the first one.
    user.push_back (snapshot);
    applyPreset (parameters, snapshot);
    parameters.setCurrentPreset (snapshot.name, snapshot.category, false);
}

bool PresetBrowser::loadUserPreset (const juce::File& file)
{
    // A missing, oversized, unreadable or malformed file yields nothing, and the lists and
    // parameters stay as they were.
    const auto snapshot = readPresetFile (file);
    if (! snapshot.has_value())
        return false;
    addUserPreset (*snapshot);
    return true;
}

bool PresetBrowser::saveUserPreset (const juce::File& file, const juce::String& name, const juce::String& category)
{
    auto snapshot = capturePreset (parameters);
    snapshot.name = name.isEmpty() ? juce::String ("Dazured User Preset") : name;
    snapshot.category = category.isEmpty() ? kUser : category;

    // The snapshot joins the user list only after the write succeeds.
    if (! writePresetFile (file, snapshot))
        return false;
    addUserPreset (snapshot);
    return true;
}

juce::File PresetBrowser::getUserPresetFolder() const
{
    // A default-constructed File marks the folder as unset.
    return userPresetFolder != juce::File() ? userPresetFolder : defaultUserPresetFolder();
}

juce::File PresetBrowser::getUserPresetFileFor (const juce::String& presetName) const
{
    // Different preset names can reduce to the same file name, and so to the same file.
    return getUserPresetFolder().getChildFile (presetFileNameFor (presetName));
}

} // namespace durovar
