// Categories, lookups, stepping, favourites and the Presets page list.

#include "PresetTestSupport.h"

using namespace durovar;
using durovar::test::PresetTest;
using durovar::test::ProcessorPicture;

namespace
{
// Collects the row names in order, so that a whole page listing can be compared in one
// expectation.
juce::StringArray names (const std::vector<PresetListRow>& rows)
{
    juce::StringArray result;
    for (const auto& row : rows)
        result.add (row.name);
    return result;
}
} // namespace

// Banks follow "All Sounds" in library order. The "User" bank appears only once at least one user
// preset exists.
TEST_F (PresetTest, CategoriesAndNames)
{
    const juce::StringArray banks { "All Sounds", "Soft Foundations", "Deep Lines", "Sub Pressure", "Dark Pulse",
                                    "Growl Bass", "Acid Bite", "Cinematic Low", "Mystic Movement" };
    EXPECT_EQ (browser().getCategoryList(), banks);

    EXPECT_EQ (browser().getPresetNames ("Deep Lines"),
               juce::StringArray ({ "Ziv Foundation", "Midnight Runner", "Dark Groove", "Heavy Root" }));
    // Category names are trimmed before matching, so surrounding spaces do not matter.
    EXPECT_EQ (browser().getPresetNames ("  Deep Lines "), browser().getPresetNames ("Deep Lines"));
    // An empty category means "All Sounds", that is, all 32 factory presets.
    EXPECT_EQ (browser().getPresetNames ("").size(), 32);
    EXPECT_EQ (browser().getPresetNames ("All Sounds"), browser().getPresetNames (""));
    EXPECT_TRUE (browser().getPresetNames ("No Such Bank").isEmpty());
    EXPECT_TRUE (browser().getPresetNames ("User").isEmpty());

    ASSERT_TRUE (browser().saveUserPreset (fileIn ("void.adpreset"), "Void Sub", "User"));
    auto withUser = banks;
    withUser.add ("User");
    EXPECT_EQ (browser().getCategoryList(), withUser);
    EXPECT_EQ (browser().getPresetNames ("User"), juce::StringArray ({ "Void Sub" }));
    // Saving a user preset adds the "User" bank but leaves the "All Sounds" name list at the 32
    // factory entries.
    EXPECT_EQ (browser().getPresetNames ("").size(), 32); // user presets are not in "All Sounds"
}

// The indices span one combined list: factory presets 0–31, then user presets from 32 in the order
// they were added.
TEST_F (PresetTest, FindPresetIndexReturnsTheFirstMatchOfTheRightList)
{
    ASSERT_TRUE (browser().saveUserPreset (fileIn ("void.adpreset"), "Void Sub", "User"));
    ASSERT_TRUE (browser().saveUserPreset (fileIn ("mine.adpreset"), "Only Mine", "User"));

    // "Void Sub" exists both as factory 8 and as user 32. "User" searches only the user part and
    // finds 32, while "All Sounds", "" and "Favourites" search the whole list and stop at the
    // factory match. Matching is case-sensitive, so "void sub" gives -1.
    const std::tuple<const char*, const char*, int> cases[] {
        { "User", "Void Sub", 32 },
        { "All Sounds", "Void Sub", 8 },
        { "", "Void Sub", 8 },
        { "Sub Pressure", "Void Sub", 8 },
        { "Deep Lines", "Void Sub", -1 },
        { "Favourites", "Void Sub", 8 },
        { "All Sounds", "Only Mine", 33 },
        { "Favourites", "Only Mine", 33 },
        { "Deep Lines", "Only Mine", -1 },
        { "User", "Velvet Root", -1 },
        { "All Sounds", "void sub", -1 },
    };
    for (const auto& [category, name, expected] : cases)
        EXPECT_EQ (browser().findPresetIndex (category, name), expected) << category << " / " << name;
}

// Index 12 is in bank 12 / 4 = 3, which is Dark Pulse, and its recipe switches LFO 1 on.
TEST_F (PresetTest, LoadPresetAtSetsIndexAndFlag)
{
    browser().loadPresetAt (12);
    EXPECT_EQ (processor().getCurrentPresetName(), "Black Pulse");
    EXPECT_EQ (browser().getCurrentIndex(), 12);
    EXPECT_TRUE (processor().isCurrentPresetFactory());
    EXPECT_FLOAT_EQ (value ("lfo1Enabled"), 1.0f);

    // Out of range: the current sound again, index kept, no longer factory.
    const auto before = ProcessorPicture::of (processor());
    // An out-of-range index reloads nothing. It keeps the values and the name, clears the factory
    // flag, and still stores the index as given, even negative.
    browser().loadPresetAt (-5);
    const auto after = ProcessorPicture::of (processor());
    EXPECT_EQ (juce::String (after.values == before.values ? "" : "values differ"), "");
    EXPECT_EQ (after.name, "Black Pulse");
    EXPECT_FALSE (after.isFactory);
    EXPECT_EQ (browser().getCurrentIndex(), -5);

    browser().loadPresetAt (1000);
    EXPECT_EQ (browser().getCurrentIndex(), 1000);

    ASSERT_TRUE (browser().saveUserPreset (fileIn ("u.adpreset"), "U", "User"));
    browser().loadPresetAt (0);
    // Index 32 is the first user preset, right after the 32 factory ones.
    browser().loadPresetAt (32);
    EXPECT_EQ (processor().getCurrentPresetName(), "U");
    EXPECT_FALSE (processor().isCurrentPresetFactory());
}

TEST_F (PresetTest, SteppingWrapsAroundTheShownCategory)
{
    const auto bank = "Deep Lines"; // Ziv Foundation, Midnight Runner, Dark Groove, Heavy Root
    // Positions are 1-based within the shown category and wrap at both ends: 4 + 1 goes to 1, and
    // 1 − 1 goes to 4.
    const std::tuple<int, int, int, const char*> cases[] {
        // selected position, step, new position, preset
        { 4, +1, 1, "Ziv Foundation" },
        { 1, -1, 4, "Heavy Root" },
        { 2, +1, 3, "Dark Groove" },
        { 3, -1, 2, "Midnight Runner" },
    };
    for (const auto& [selected, step, position, name] : cases)
    {
        EXPECT_EQ (browser().stepPreset (bank, selected, step), position);
        EXPECT_EQ (processor().getCurrentPresetName(), name);
        EXPECT_EQ (processor().getCurrentPresetCategory(), bank);
    }

    // Nothing selected: from the current preset's place (Midnight Runner, 2).
    EXPECT_EQ (browser().stepPreset (bank, 0, +1), 3);
    // Current preset not in the category: from the first row.
    browser().loadPresetAt (0);
    // Velvet Root is not in Deep Lines, so a selection of -1 counts from row 1 and +1 gives 2.
    EXPECT_EQ (browser().stepPreset (bank, -1, +1), 2);
    // A category with no presets returns position 0.
    EXPECT_EQ (browser().stepPreset ("Empty Bank", 1, +1), 0);
    // All Sounds holds 32 entries, so stepping +1 from 32 wraps to position 1.
    EXPECT_EQ (browser().stepPreset ("", 32, +1), 1); // All Sounds wraps to Velvet Root
    EXPECT_EQ (processor().getCurrentPresetName(), "Velvet Root");
}

TEST_F (PresetTest, FavouritesToggleByExactName)
{
    browser().loadPresetAt (8); // Void Sub
    browser().toggleCurrentFavourite();
    EXPECT_TRUE (browser().isFavourite ("Void Sub"));
    EXPECT_FALSE (browser().isFavourite ("void sub"));
    EXPECT_EQ (browser().getPresetNames ("Favourites"), juce::StringArray ({ "Void Sub" }));
    browser().toggleCurrentFavourite();
    EXPECT_TRUE (browser().getFavourites().isEmpty());

    // A lower-case name does not mark the factory preset.
    processor().changeProgramName (0, "void sub");
    browser().toggleCurrentFavourite();
    EXPECT_FALSE (browser().isFavourite ("Void Sub"));
    EXPECT_TRUE (browser().getPresetNames ("Favourites").isEmpty());

    // Factory favourites first, in library order, then user ones.
    ASSERT_TRUE (browser().saveUserPreset (fileIn ("mine.adpreset"), "Mine", "User"));
    // The current preset is now the just-saved user preset "Mine", so it is toggled first. The
    // expected order still puts it last, after factory Quiet Doom (3) and Acid Ziv (20) in library
    // order.
    browser().toggleCurrentFavourite();
    browser().loadPresetAt (20);
    browser().toggleCurrentFavourite();
    browser().loadPresetAt (3);
    browser().toggleCurrentFavourite();
    EXPECT_EQ (browser().getPresetNames ("Favourites"), juce::StringArray ({ "Quiet Doom", "Acid Ziv", "Mine" }));
}

TEST_F (PresetTest, PresetsPageRowsFilterBySourceCategoryAndSearch)
{
    // The search ignores case and surrounding spaces and matches category names as well as preset
    // names. That is why presets without "Acid" in their name appear through the Acid Bite bank.
    EXPECT_EQ (names (browser().getPresetPageRows ("All", "All Sounds", "ACID")),
               juce::StringArray ({ "Acid Ziv", "Dark Acid Line", "Black Resonator", "Filter Bite" }));
    EXPECT_EQ (names (browser().getPresetPageRows ("", "", "  ziv ")),
               juce::StringArray ({ "Ziv Foundation", "Acid Ziv", "Cinematic Ziv" }));
    // The search looks at names and categories only, not at parameter IDs
    // such as mainKyrCore.
    EXPECT_TRUE (browser().getPresetPageRows ("All", "All Sounds", "kyr").empty());
    // An empty category with source "All" lists all 32 factory rows.
    EXPECT_EQ (browser().getPresetPageRows ("All", "", "").size(), 32u);
    EXPECT_EQ (browser().getPresetPageRows ("Factory", "Growl Bass", "").size(), 4u);
    EXPECT_TRUE (browser().getPresetPageRows ("User", "All Sounds", "").empty());

    ASSERT_TRUE (browser().saveUserPreset (fileIn ("mine.adpreset"), "My Acid", "User"));
    // After saving, the current preset is "My Acid", so this toggle marks the user preset and the
    // next marks Void Sub.
    browser().toggleCurrentFavourite();
    browser().loadPresetAt (8);
    browser().toggleCurrentFavourite();

    const auto user = browser().getPresetPageRows ("User", "User", "");
    ASSERT_EQ (user.size(), 1u);
    // The row carries its index in the combined list, which is 32 for the first user preset.
    EXPECT_EQ (user[0].index, 32);
    EXPECT_FALSE (user[0].isFactory);
    EXPECT_TRUE (user[0].isFavourite);
    // A "Factory" source combined with the "User" category matches nothing.
    EXPECT_TRUE (browser().getPresetPageRows ("Factory", "User", "").empty());

    // "Favourites" as the source shows the favourites whatever the category filter says.
    const auto favourites = browser().getPresetPageRows ("Favourites", "Deep Lines", "");
    // Void Sub is from Sub Pressure, not Deep Lines, yet it is listed, and the factory favourite
    // comes before the user one.
    EXPECT_EQ (names (favourites), juce::StringArray ({ "Void Sub", "My Acid" }));
    EXPECT_TRUE (favourites[0].isFactory);
    EXPECT_EQ (favourites[0].category, "Sub Pressure");
    // The search text still filters the favourites, even though the category filter is ignored.
    EXPECT_EQ (names (browser().getPresetPageRows ("Favourites", "", "acid")), juce::StringArray ({ "My Acid" }));
}

TEST_F (PresetTest, ResetGoesBackToTheFirstPresetAndRequestsAnEngineReset)
{
    browser().loadPresetAt (17);
    // A value changed by hand must not survive the reset.
    processor().writeParameter ("mainDynamics", 0.99f);
    browser().resetToFirstPreset();
    EXPECT_TRUE (processor().isPanicRequested());
    EXPECT_EQ (processor().getCurrentPresetName(), "Velvet Root");
    EXPECT_EQ (browser().getCurrentIndex(), 0);
    EXPECT_TRUE (processor().isCurrentPresetFactory());
    // mainDynamics comes back at Velvet Root's 0.15, so the reset reloads preset 0 and does not
    // just change the index.
    EXPECT_FLOAT_EQ (value ("mainDynamics"), 0.15f);
}
