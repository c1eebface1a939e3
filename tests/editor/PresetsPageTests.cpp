/*
 * Drives the Presets page of a live editor and checks what a user would see and cause: the
 * controls and their layout, the rows each source, category and search combination lists, loading
 * through row selection and buttons, the generator buttons, the card texts, the number formats,
 * the painted picture and the timer's effect. The fixture points the preset browser at a temporary
 * user folder, builds the editor, and hands each test the page plus helpers that save user
 * presets, set the three filters and read back the listed names and the selected row. Most tests
 * act on the page or the browser, pump messages where replies arrive asynchronously, then compare
 * the page's entries and selection with the browser and processor.
 */
#include "EditorShellTestSupport.h"

#include "editor/pages/PresetsPage.h"
#include "presets/PresetBrowser.h"
#include "processor/PluginProcessor.h"
#include "support/PrivateFolder.h"
#include "MorphPageSupport.h"

#include <functional>

using namespace editortest;

namespace
{
using PresetsPage = Editor::PresetsPage;

// The escaped bytes are read as UTF-8, matching how the favourite button's text is built in the
// first test below.
const juce::String kStarOn (juce::CharPointer_UTF8 ("\xe2\x98\x85"));

// The editor with its Presets page; user presets go to a temporary folder.
class PresetsPageFixture : public EditorFixture
{
protected:
    void SetUp() override
    {
        // Each fixture gets its own folder, so user presets saved by one test never appear in
        // another test's list.
        folder = durovar::test::makePrivateFolder ("durovar-presets-page");
        ASSERT_TRUE (folder.isDirectory());
        // The folder is set before the base SetUp runs, so whatever that setup builds already sees
        // the temporary folder rather than a real user folder.
        browser().setUserPresetFolder (folder);
        EditorFixture::SetUp();
        page = &editor->getPage<Editor::PresetsPage>();
    }
    void TearDown() override
    {
        // The base teardown runs first, so the editor is gone before the folder it may still refer
        // to is deleted.
        EditorFixture::TearDown();
        folder.deleteRecursively();
    }

    durovar::PresetBrowser& browser() { return processor().getPresetBrowser(); }

    // Saves the current sound as a user preset (it becomes current).
    void saveUser (const juce::String& name)
    {
        // Saving makes the new preset current, which later tests rely on when they toggle the
        // favourite right after a save.
        ASSERT_TRUE (browser().saveUserPreset (folder.getChildFile (name + ".adpreset"), name, "User"));
    }

    void setFilters (const juce::String& source, const juce::String& category, const juce::String& search)
    {
        // The source item is chosen by exact text; a name that matches no item leaves the current
        // source as it was.
        auto& sourceBox = page->getSourceBox();
        for (int i = 0; i < sourceBox.getNumItems(); ++i)
            if (sourceBox.getItemText (i) == source)
                sourceBox.setSelectedItemIndex (i, juce::sendNotificationSync);
        // An empty category, or a category box disabled by the Favourites source, leaves the box
        // untouched, so a category given for the Favourites source is ignored.
        if (category.isNotEmpty() && page->getCategoryBox().isEnabled())
            page->getCategoryBox().setText (category, juce::sendNotificationSync);
        page->getSearchField().setText (search, true);
        // Without this pump the rows read right after would still reflect the previous search
        // text.
        pumpMessages (10); // the search field reports its change asynchronously
    }

    juce::StringArray rowNames() const
    {
        juce::StringArray names;
        for (auto& e : page->getEntries())
            names.add (e.name);
        return names;
    }

    // JUCE returns the first selected row, or -1 when no row is selected.
    int selectedRow() { return page->getPresetList().getSelectedRow (0); }

    juce::File folder;
    PresetsPage* page = nullptr;
};
} // namespace

//==============================================================================
TEST_F (PresetsPageFixture, IsBuiltHiddenWithItsControlsInOrder)
{
    EXPECT_FALSE (page->isVisible());
    EXPECT_EQ (page->getBounds(), juce::Rectangle<int> (0, 0, 1180, 720));
    // The page starts its own timer at construction, at 125 ms.
    EXPECT_EQ (page->getTimerInterval(), 125);

    // Texts and style IDs are listed in ButtonIndex order, so index i of both arrays describes
    // button i.
    const char* texts[] = { "LOAD SELECTED", "\xe2\x98\x85  FAVOURITE", "SAVE USER PRESET", "LOAD FROM FILE",
                            "INSPIRE", "EVOLVE", "CURATED VARIATION" };
    const char* styles[] = { "primary-action", "secondary-action", "secondary-action", "secondary-action",
                             "primary-action", "secondary-action", "primary-action" };
    // Four filter and list controls come first, then the buttons: 4 + 7 = 11 children in all.
    ASSERT_EQ (page->getNumChildComponents(), 11);
    EXPECT_EQ (page->getChildComponent (0), &page->getSourceBox());
    EXPECT_EQ (page->getChildComponent (1), &page->getCategoryBox());
    EXPECT_EQ (page->getChildComponent (2), &page->getSearchField());
    EXPECT_EQ (page->getChildComponent (3), &page->getPresetList());
    for (int i = 0; i < PresetsPage::numButtons; ++i)
    {
        auto& b = page->getButton ((PresetsPage::ButtonIndex) i);
        EXPECT_EQ (page->getChildComponent (4 + i), &b);
        EXPECT_EQ (b.getButtonText(), juce::String (juce::CharPointer_UTF8 (texts[i])));
        EXPECT_EQ (b.getComponentID(), juce::String (styles[i]));
        EXPECT_TRUE (b.isVisible());
    }

    auto& source = page->getSourceBox();
    // The other three sources are the ones the tests select by name: "All", "Factory" and "User".
    ASSERT_EQ (source.getNumItems(), 4);
    EXPECT_EQ (source.getItemText (3), "Favourites");
    EXPECT_EQ (source.getText(), "All");
    EXPECT_EQ (page->getCategoryBox().getText(), "All Sounds");
    // Nine items by default; saving a user preset adds "User" as a tenth, checked in
    // EditorPresetChangesRefreshTheBrowser.
    EXPECT_EQ (page->getCategoryBox().getNumItems(), 9);
    EXPECT_EQ (page->getPresetList().getName(), "Preset Browser");
    EXPECT_EQ (page->getPresetList().getRowHeight(), 34);

    // The default list: the factory presets in library order, the current one selected.
    EXPECT_EQ (rowNames(), browser().getPresetNames (""));
    // Row 0 is selected because the first factory preset is the current sound when the editor
    // opens.
    EXPECT_EQ (selectedRow(), 0);
}

TEST_F (PresetsPageFixture, LayoutFollowsTheDesignGrid)
{
    // The cards share a 14-pixel gutter: 20 + 470 + 14 = 504 for the actions card, 22 + 640 + 14 =
    // 676 for the right column, and 320 + 380 = 700 leaves a 20-pixel bottom margin on the
    // 720-high page.
    EXPECT_EQ (page->getBrowserCard(), juce::Rectangle<int> (22, 20, 640, 470));
    EXPECT_EQ (page->getActionsCard(), juce::Rectangle<int> (22, 504, 640, 196));
    EXPECT_EQ (page->getCurrentPresetCard(), juce::Rectangle<int> (676, 20, 482, 286));
    EXPECT_EQ (page->getEngineSnapshotCard(), juce::Rectangle<int> (676, 320, 482, 380));

    // The filter row is spaced by 10 pixels (40 + 132 + 10 = 182, 182 + 178 + 10 = 370), and the
    // search field ends at 644, the same right edge as the list (40 + 604).
    EXPECT_EQ (page->getSourceBox().getBounds(), juce::Rectangle<int> (40, 94, 132, 34));
    EXPECT_EQ (page->getCategoryBox().getBounds(), juce::Rectangle<int> (182, 94, 178, 34));
    EXPECT_EQ (page->getSearchField().getBounds(), juce::Rectangle<int> (370, 94, 274, 34));
    EXPECT_EQ (page->getPresetList().getBounds(), juce::Rectangle<int> (40, 138, 604, 282));

    // The first four buttons sit on the lower row at y 600, the three generators on the row above
    // at y 556; neighbours keep a 10-pixel gap, e.g. 40 + 142 + 10 = 192.
    const juce::Rectangle<int> buttons[] = { { 40, 600, 142, 32 }, { 192, 600, 126, 32 }, { 328, 600, 144, 32 },
                                             { 482, 600, 132, 32 }, { 40, 556, 130, 32 },  { 180, 556, 130, 32 },
                                             { 320, 556, 160, 32 } };
    for (int i = 0; i < PresetsPage::numButtons; ++i)
        EXPECT_EQ (page->getButton ((PresetsPage::ButtonIndex) i).getBounds(), buttons[i]) << i;

    // A page too small for its content clips sizes at zero instead of going negative.
    page->setTransform ({});
    // A 120-pixel height is less than the list's normal top of 138, so the layout has to clamp
    // sizes rather than subtract past zero.
    page->setBounds (0, 0, 300, 120);
    EXPECT_GE (page->getPresetList().getHeight(), 0);
    EXPECT_GE (page->getButton (PresetsPage::loadFromFileButton).getWidth(), 0);
    EXPECT_GE (page->getEngineSnapshotCard().getHeight(), 0);
    EXPECT_NO_THROW (page->createComponentSnapshot (page->getLocalBounds(), true, 1.0f));
}

TEST_F (PresetsPageFixture, RowsFollowSourceCategoryAndSearch)
{
    // The user preset reuses a factory name, so name-based lookups below face a duplicate.
    saveUser ("Void Sub");   // shares a factory name
    saveUser ("My Acid");
    // The preset saved last is current, so this marks "My Acid" as a favourite.
    browser().toggleCurrentFavourite();   // "My Acid"
    browser().loadPresetAt (3);           // "Quiet Doom"
    browser().toggleCurrentFavourite();
    browser().loadPresetAt (20);          // "Acid Ziv"
    browser().toggleCurrentFavourite();
    page->refreshBrowser();

    struct Case
    {
        const char* source;
        const char* category;
        const char* search;
        juce::StringArray expected;
    };
    // Each case sets source, category and search together; the Favourites cases list favourites
    // from several banks because the disabled category box keeps its text. Search is matched
    // without regard to case and with surrounding spaces trimmed, against names and categories.
    const Case cases[] = {
        { "All", "All Sounds", "", browser().getPresetNames ("") },
        { "Factory", "Deep Lines", "", { "Ziv Foundation", "Midnight Runner", "Dark Groove", "Heavy Root" } },
        { "User", "Deep Lines", "", {} },
        { "All", "User", "", { "Void Sub", "My Acid" } },
        { "User", "User", "", { "Void Sub", "My Acid" } },
        { "User", "All Sounds", "", {} },          // "All Sounds" lists factory presets only
        { "Factory", "User", "", {} },
        { "Favourites", "Deep Lines", "", { "Quiet Doom", "Acid Ziv", "My Acid" } },
        { "All", "All Sounds", "ACID", { "Acid Ziv", "Dark Acid Line", "Black Resonator", "Filter Bite" } },
        { "All", "User", "acid", { "My Acid" } },
        { "Favourites", "All Sounds", "acid", { "Acid Ziv", "My Acid" } },
        { "All", "All Sounds", "  ziv ", { "Ziv Foundation", "Acid Ziv", "Cinematic Ziv" } },
        // Names and categories only: the core model's parameter name does not match.
        { "All", "All Sounds", "kyr", {} },
        { "All", "All Sounds", "no such preset", {} },
    };

    // Cases run in order on one page, each setting all three filters, so no case depends on what
    // the previous one left.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.source) + " / " + c.category + " / '" + c.search + "'");
        setFilters (c.source, c.category, c.search);
        EXPECT_EQ (rowNames(), c.expected);
        EXPECT_EQ (page->getNumRows(), c.expected.size());

        // The page's entries must equal the browser's own row model for the same three filters,
        // index for index.
        const auto model = browser().getPresetPageRows (c.source, c.category, c.search);
        ASSERT_EQ (page->getEntries().size(), model.size());
        for (size_t i = 0; i < model.size(); ++i)
        {
            const auto& e = page->getEntries()[i];
            EXPECT_EQ (e.libraryIndex, model[i].index);
            EXPECT_EQ (e.category, model[i].category);
            // A row is factory exactly when its combined library index falls inside the factory
            // range.
            EXPECT_EQ (e.factory, e.libraryIndex < browser().getNumFactoryPresets());
            EXPECT_EQ (e.favourite, browser().isFavourite (e.name));
        }
    }

    // User rows carry the combined index after the factory list.
    setFilters ("User", "User", "");
    // User presets are numbered after the factory list, so the first user row here carries 32.
    EXPECT_EQ (page->getEntries()[0].libraryIndex, 32);
    EXPECT_FALSE (page->getEntries()[0].factory);
    // Row 1 is "My Acid", marked as a favourite during setup.
    EXPECT_TRUE (page->getEntries()[1].favourite);
}

TEST_F (PresetsPageFixture, FavouritesSourceLocksTheCategoryBox)
{
    auto& category = page->getCategoryBox();
    // A real bank is chosen first so the test can see the Favourites source overwrite it.
    category.setText ("Growl Bass", juce::sendNotificationSync);

    setFilters ("Favourites", "", "");
    EXPECT_FALSE (category.isEnabled());
    EXPECT_EQ (category.getText(), "Favourites");
    // JUCE reports ID 0 when the box's text matches none of its items, as "Favourites" does here.
    EXPECT_EQ (category.getSelectedId(), 0);
    EXPECT_TRUE (page->getEntries().empty());   // no favourites yet: "0 visible"

    // A browser refresh puts "All Sounds" back into the disabled box; the list
    // still shows the favourites.
    browser().toggleCurrentFavourite();
    page->refreshBrowser();
    // The refresh rewrites the box's text to "All Sounds" even while the Favourites source keeps
    // it disabled.
    EXPECT_EQ (category.getText(), "All Sounds");
    EXPECT_EQ (rowNames(), juce::StringArray ({ "Velvet Root" }));

    setFilters ("Factory", "", "");
    EXPECT_TRUE (category.isEnabled());
    EXPECT_EQ (category.getText(), "All Sounds");

    setFilters ("Favourites", "", "");
    setFilters ("All", "", "");
    EXPECT_EQ (category.getText(), "All Sounds");
}

TEST_F (PresetsPageFixture, SelectingARowLoadsItOnceAndTheStripFollows)
{
    setFilters ("All", "Deep Lines", "");
    ASSERT_EQ (rowNames()[2], "Dark Groove");

    // Selecting the row loads its preset at once through the page's selection callback.
    page->getPresetList().selectRow (2);
    EXPECT_EQ (processor().getCurrentPresetName(), "Dark Groove");
    EXPECT_TRUE (processor().isCurrentPresetFactory());
    EXPECT_EQ (browser().getCurrentIndex(), page->getEntries()[2].libraryIndex);
    EXPECT_TRUE (editor->getPresetCombo().getText().endsWith ("Dark Groove"));
    EXPECT_EQ (selectedRow(), 2);

    // Rebuilding re-selects the row without loading it again.
    const float original = parameter ("shapeWood");
    // The written value lies on the other side of 0.5 from the original, so it surely differs from
    // what the preset holds.
    processor().writeParameter ("shapeWood", original > 0.5f ? 0.1f : 0.9f);
    const float edited = parameter ("shapeWood");
    page->refreshBrowser();
    EXPECT_EQ (selectedRow(), 2);
    // The edit survives, which shows the rebuild restored the selection without reloading the
    // preset.
    EXPECT_FLOAT_EQ (parameter ("shapeWood"), edited);

    // LOAD SELECTED loads the selected row again.
    page->getButton (PresetsPage::loadSelectedButton).triggerClick();
    // triggerClick delivers the click through the message queue, so the load happens only while
    // messages are pumped.
    pumpMessages (50);
    EXPECT_FLOAT_EQ (parameter ("shapeWood"), original);

    // With no selection it does nothing.
    page->getPresetList().deselectAllRows();
    processor().writeParameter ("shapeWood", edited);
    page->getButton (PresetsPage::loadSelectedButton).triggerClick();
    pumpMessages (50);
    EXPECT_FLOAT_EQ (parameter ("shapeWood"), edited);

    // Stale rows outside the list load nothing.
    page->selectedRowsChanged (99);
    page->selectedRowsChanged (-1);
    EXPECT_FLOAT_EQ (parameter ("shapeWood"), edited);
}

TEST_F (PresetsPageFixture, SharedNamesSelectTheFirstRowWithThatName)
{
    // The two saves hold different values, 0.2 and 0.9, so the loaded value shows which one was
    // chosen.
    processor().writeParameter ("shapeWood", 0.2f);
    saveUser ("Twin");
    processor().writeParameter ("shapeWood", 0.9f);
    saveUser ("Twin");
    page->refreshBrowser();
    setFilters ("User", "User", "");
    ASSERT_EQ (rowNames(), juce::StringArray ({ "Twin", "Twin" }));
    // Rows are found by name, so both lead to the first preset of that name.
    EXPECT_EQ (page->getEntries()[0].libraryIndex, 32);
    EXPECT_EQ (page->getEntries()[1].libraryIndex, 32);

    page->getPresetList().selectRow (1);
    EXPECT_EQ (browser().getCurrentIndex(), 32);
    // The value of the first "Twin" arrives, 0.2, although row 1 was clicked.
    EXPECT_NEAR (parameter ("shapeWood"), 0.2f, 1e-4);
    // The selection moves to row 0, the first row whose name matches the loaded preset.
    EXPECT_EQ (selectedRow(), 0);
}

TEST_F (PresetsPageFixture, FavouriteButtonTogglesTheCurrentPreset)
{
    auto& favourite = page->getButton (PresetsPage::favouriteButton);
    favourite.triggerClick();
    pumpMessages (50);
    // The first factory preset is current at start, so its name is the one toggled.
    EXPECT_TRUE (browser().isFavourite ("Velvet Root"));
    EXPECT_TRUE (page->getEntries()[0].favourite);
    // The main header's favourite button and preset combo both pick up the new state.
    EXPECT_EQ (editor->getFavouriteButton().getButtonText(), kStarOn);
    EXPECT_TRUE (editor->getPresetCombo().getText().startsWith (kStarOn));

    favourite.triggerClick();
    pumpMessages (50);
    EXPECT_FALSE (browser().isFavourite ("Velvet Root"));
    EXPECT_FALSE (page->getEntries()[0].favourite);
    // A second toggle removes the name entirely, leaving the favourites list empty rather than
    // holding a cleared entry.
    EXPECT_TRUE (browser().getFavourites().isEmpty());
}

TEST_F (PresetsPageFixture, GeneratorsShowFixedWordsAndClearTheSelection)
{
    const auto rowsBefore = page->getEntries().size();

    page->getButton (PresetsPage::inspireButton).triggerClick();
    pumpMessages (50);
    // The combo shows a fixed word for the generator while the processor names the new sound
    // itself.
    EXPECT_EQ (editor->getPresetCombo().getText(), "Inspired Bass");
    EXPECT_EQ (processor().getCurrentPresetName(), "Inspired Bass");
    EXPECT_EQ (processor().getCurrentPresetCategory(), "User");
    EXPECT_EQ (selectedRow(), -1);
    // The generated sound is not added to the list, so the row count stays as before.
    EXPECT_EQ (page->getEntries().size(), rowsBefore);
    EXPECT_FLOAT_EQ (parameter ("lfo1Enabled"), 0.0f);

    page->getButton (PresetsPage::evolveButton).triggerClick();
    pumpMessages (50);
    EXPECT_EQ (editor->getPresetCombo().getText(), "Evolved Bass");
    // Here the combo text and the processor's preset name differ.
    EXPECT_EQ (processor().getCurrentPresetName(), "Evolved Dazured Bass");
    EXPECT_EQ (selectedRow(), -1);
}

TEST_F (PresetsPageFixture, CuratedVariationDrawsFromTheShownBank)
{
    const juce::StringArray growl { "Growl Rift", "Dark Roar", "Harmonic Fang", "Abyss Claw" };
    ASSERT_EQ (browser().getPresetNames ("Growl Bass"), growl);

    setFilters ("All", "Growl Bass", "");
    // Six runs give the draw several chances to leave the shown bank; each must start from a Growl
    // Bass preset.
    for (int run = 0; run < 6; ++run)
    {
        page->getButton (PresetsPage::curatedVariationButton).triggerClick();
        pumpMessages (20);
        const auto name = processor().getCurrentPresetName();
        ASSERT_TRUE (name.startsWith ("Variation - ")) << name;
        EXPECT_TRUE (growl.contains (name.fromFirstOccurrenceOf ("Variation - ", false, false))) << name;
        EXPECT_EQ (processor().getCurrentPresetCategory(), "Growl Bass");
        EXPECT_EQ (editor->getPresetCombo().getText(), "Curated Variation");
        EXPECT_EQ (selectedRow(), -1);
        EXPECT_EQ (page->getCategoryBox().getText(), "Growl Bass");
    }

    // "All Sounds" (and "User", "Favourites") may start from any factory preset.
    setFilters ("All", "All Sounds", "");
    // Called directly rather than through the button, so no messages need pumping before reading
    // the name.
    page->runGenerator (PresetsPage::GeneratorKind::curatedVariation);
    const auto base = processor().getCurrentPresetName().fromFirstOccurrenceOf ("Variation - ", false, false);
    EXPECT_TRUE (browser().getPresetNames ("").contains (base)) << base;
}

TEST_F (PresetsPageFixture, EditorPresetChangesRefreshTheBrowser)
{
    // The main view's next button moves the page's selection too.
    editor->stepPreset (+1);
    // The next button moves to the second preset in library order, and the page selects its row.
    EXPECT_EQ (processor().getCurrentPresetName(), browser().getPresetNames ("")[1]);
    EXPECT_EQ (selectedRow(), 1);

    // Saving through the editor adds the "User" category to the page.
    editor->completeSave (folder.getChildFile ("Late Night.adpreset"));
    ASSERT_TRUE (folder.getChildFile ("Late Night.adpreset").existsAsFile());
    auto& category = page->getCategoryBox();
    // Saving appends "User" as the tenth category item, index 9.
    EXPECT_EQ (category.getNumItems(), 10);
    EXPECT_EQ (category.getItemText (9), "User");
    setFilters ("User", "User", "");
    EXPECT_EQ (rowNames(), juce::StringArray ({ "Late Night" }));
    EXPECT_EQ (selectedRow(), 0);

    // A category that no longer exists falls back to "All Sounds".
    category.setText ("Gone Bank", juce::dontSendNotification);
    page->refreshCategories();
    EXPECT_EQ (category.getText(), "All Sounds");

    // The main view's RESET returns to the first preset; the page follows.
    setFilters ("All", "All Sounds", "");
    // The button is found by its text in the main view.
    auto* reset = findButton (*editor, "RESET");
    ASSERT_NE (reset, nullptr);
    reset->triggerClick();
    pumpMessages (50);
    EXPECT_EQ (processor().getCurrentPresetName(), "Velvet Root");
    EXPECT_EQ (selectedRow(), 0);
}

TEST_F (PresetsPageFixture, CardTextsDescribeTheCurrentSound)
{
    // Every modulation source and all twelve matrix routes are switched off first, so the counts
    // below come only from the ones enabled afterwards.
    browser().loadPresetAt (0);
    const char* sources[] = { "lfo1Enabled", "lfo2Enabled", "lfo3Enabled", "rnd1Enabled", "rnd2Enabled",
                              "modEnv1Enabled", "modEnv2Enabled", "modEnv3Enabled", "modEnv4Enabled" };
    for (auto* id : sources)
        processor().writeParameter (id, 0.0f);
    for (int n = 1; n <= 12; ++n)
        processor().writeParameter ("matrix" + juce::String (n) + "Enabled", 0.0f);

    processor().writeParameter ("mainKyrCore", 6.0f);
    processor().writeParameter ("mainGesture", 0.5f);     // step 3
    processor().writeParameter ("mainField", 1.0f);       // step 6
    processor().writeParameter ("mainDynamics", 0.6f);
    // The output level maps 0..1 onto -24..+9 dB here: 24/33 gives -24 + 24 = 0 dB, and 0 gives
    // -24.0 dB below.
    processor().writeParameter ("output", 24.0f / 33.0f); // 0 dB, never "-0.0"
    processor().writeParameter ("lfo2Enabled", 1.0f);
    processor().writeParameter ("modEnv4Enabled", 1.0f);
    processor().writeParameter ("matrix5Enabled", 1.0f);
    processor().writeParameter ("filter1Enabled", 1.0f);
    processor().writeParameter ("filter2Enabled", 0.0f);
    processor().writeParameter ("filterRouting", 2.0f);
    processor().writeParameter ("filter1Cutoff", 1603.6177f);
    processor().writeParameter ("filter2Cutoff", 4300.0f);
    processor().writeParameter ("reverbType", 4.0f);
    processor().writeParameter ("delayEnabled", 0.0f);

    // The info line reads source, bank and core model, split by spaced bars.
    EXPECT_EQ (page->currentPresetInfoLine(), "Factory  |  Soft Foundations  |  Core: Ziv");

    const auto rows = page->currentPresetRows();
    ASSERT_EQ (rows.size(), 5u);
    const char* labels[] = { "Performance", "Section", "Sub", "Body", "System" };
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ (rows[i].first, labels[i]);
    EXPECT_EQ (rows[0].second, "Tremolo  |  Infinite  |  Dynamics 60%");
    // Two sources are on (lfo2, modEnv4) out of the nine listed, and one route (matrix5) out of
    // twelve.
    EXPECT_EQ (rows[4].second, "0.0 dB  |  Sources 2/9  |  Routes 1/12");

    const auto engine = page->engineSnapshotTextRows();
    ASSERT_EQ (engine.size(), 6u);
    EXPECT_EQ (engine[3].second, "2 active sources  |  1 enabled routes");
    // The first cutoff is formatted from the value read back from the processor rather than from
    // the literal written above.
    const auto expectedFilters = juce::String ("F1 On / F2 Off  |  Split  |  ")
                                 + PresetsPage::generalNumberText (processor().readParameter ("filter1Cutoff", 0.0f))
                                 + " / 4300 Hz";
    EXPECT_EQ (engine[4].second, expectedFilters);
    // Reverb type 4 reads Cathedral and filter routing 2 reads Split; with the delay off its type
    // is not shown.
    EXPECT_EQ (engine[5].second, "Reverb Cathedral  |  Delay Off");

    processor().writeParameter ("delayEnabled", 1.0f);
    processor().writeParameter ("delayType", 2.0f);
    processor().writeParameter ("filterRouting", 0.0f);
    processor().writeParameter ("output", 0.0f);
    // Delay type 2 reads Ping Pong once the delay is on, and routing 0 reads Serial.
    EXPECT_EQ (page->engineSnapshotTextRows()[5].second, "Reverb Cathedral  |  Delay Ping Pong");
    EXPECT_TRUE (page->engineSnapshotTextRows()[4].second.contains ("|  Serial  |"));
    EXPECT_TRUE (page->currentPresetRows()[4].second.startsWith ("-24.0 dB"));

    // A sound that is not a factory preset reads "User / Unsaved".
    browser().loadPresetAt (-5);
    EXPECT_TRUE (page->currentPresetInfoLine().startsWith ("User / Unsaved  |  "));
}

TEST (PresetsPageFormats, PercentAndGeneralNumbers)
{
    // Percentages are rounded and clamped to 0..100: 0.125 gives 12.5, shown as 13%, and 1.7 and
    // -0.3 clamp to 100% and 0%.
    const std::pair<float, const char*> percents[] = { { 0.0f, "0%" },   { 0.125f, "13%" }, { 0.994f, "99%" },
                                                       { 1.0f, "100%" }, { 1.7f, "100%" },  { -0.3f, "0%" } };
    for (auto& [v, text] : percents)
        EXPECT_EQ (PresetsPage::percentText (v), text) << v;

    // The cases fit six significant digits with trailing zeros dropped: 1603.6177 becomes 1603.62
    // and 12345.678 becomes 12345.7.
    const std::pair<double, const char*> numbers[] = { { 1603.6177, "1603.62" }, { 4300.0, "4300" },
                                                       { 20.0, "20" },           { 12345.678, "12345.7" },
                                                       { 0.5, "0.5" } };
    for (auto& [v, text] : numbers)
        EXPECT_EQ (PresetsPage::generalNumberText (v), text) << v;
}

TEST_F (PresetsPageFixture, RendersListCardsAndSelection)
{
    setFilters ("All", "Deep Lines", "");
    page->getPresetList().selectRow (1);
    // The favourite goes to the preset just loaded by selecting row 1.
    browser().toggleCurrentFavourite();
    page->refreshBrowser();

    page->setVisible (true);
    const auto image = page->createComponentSnapshot (page->getLocalBounds(), true, 1.0f);
    ASSERT_EQ (image.getWidth(), 1180);
    picturetest::savePng (image, "presets-page.png");

    auto brightness = [] (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); };
    // The sample at x 8 lies left of every card, which start at x 22.
    const int background = brightness (image.getPixelAt (8, 360));
    // Card outlines stand out from the background.
    EXPECT_GT (brightness (image.getPixelAt (23, 250)), background + 20);
    EXPECT_GT (brightness (image.getPixelAt (677, 500)), background + 20);
    // The selected row (row 1: y 138 + 34 .. 206) is tinted in the factory colour.
    const auto selected = image.getPixelAt (60, 138 + 34 + 6);
    const auto plain = image.getPixelAt (60, 138 + 68 + 6);
    EXPECT_GT (selected.getBlue(), plain.getBlue() + 10);
    // Bars of the engine snapshot card.
    EXPECT_GT (brightness (image.getPixelAt (676 + 18 + 90 + 4, 320 + 52 + 12)), background + 20);

    // Painting rows outside the list draws nothing and does not fail.
    juce::Image row (juce::Image::ARGB, 604, 34, true);
    juce::Graphics g (row);
    page->paintListBoxItem (-1, g, 604, 34, false);
    page->paintListBoxItem (500, g, 604, 34, true);
    // Every seventh pixel along the middle line must stay transparent.
    for (int x = 0; x < 604; x += 7)
        EXPECT_EQ (row.getPixelAt (x, 17).getAlpha(), 0);
}

TEST_F (PresetsPageFixture, SubtitleCountsTheLibraryAsItStands)
{
    const int factory = browser().getNumFactoryPresets();
    ASSERT_GT (factory, 0);
    // Bank count is the number of distinct categories among the factory presets, in the order
    // first seen.
    juce::StringArray banks;
    for (const auto& preset : browser().getFactoryPresets())
        banks.addIfNotAlreadyThere (preset.category);
    EXPECT_EQ (page->browserSubtitle(), juce::String (factory) + " hand-tailored Dazured Ziv bass presets across "
                                            + juce::String (banks.size())
                                            + " factory banks, plus user presets, favourites and search");
    // With one preset and one bank the static overload switches to the singular nouns.
    EXPECT_EQ (PresetsPage::browserSubtitle (1, 1),
               "1 hand-tailored Dazured Ziv bass preset across 1 factory bank, plus user presets, favourites and search");
}

TEST_F (PresetsPageFixture, TimerChangesNothingAUserCouldSee)
{
    setFilters ("All", "Deep Lines", "");
    page->getPresetList().selectRow (1);
    // Parameters, name, rows, selection and picture are captured so each can be compared after the
    // ticks.
    const auto values = allParameterValues (processor());
    const auto name = processor().getCurrentPresetName();
    const auto rows = rowNames();
    page->setVisible (true);
    const auto before = page->createComponentSnapshot (page->getLocalBounds(), true, 1.0f);

    // Ticks are called directly because the test cannot wait on the real timer.
    for (int tick = 0; tick < 5; ++tick)
        page->timerCallback();
    pumpMessages (5);

    EXPECT_EQ (allParameterValues (processor()), values);
    EXPECT_EQ (processor().getCurrentPresetName(), name);
    EXPECT_EQ (rowNames(), rows);
    EXPECT_EQ (selectedRow(), 1);
    const auto after = page->createComponentSnapshot (page->getLocalBounds(), true, 1.0f);
    // Zero differing pixels: a tick may repaint, but it must not change the picture.
    EXPECT_EQ (picturetest::differingPixels (before, after, before.getBounds()), 0);
}

// Records the areas a component asks to have repainted (its painting is not
// needed while it is attached).
struct RepaintRecorder : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    // The flag records a whole-component invalidation, which the test below must never see.
    bool invalidateAll() override { everything = true; return true; }
    // Each requested area is added to the list; the list merges them as rectangles are added.
    bool invalidate (const juce::Rectangle<int>& area) override { areas.add (area); return true; }
    void releaseResources() override {}

    juce::RectangleList<int> areas;
    bool everything = false;
};

// The page ticks through the page frame: while it is not showing a tick asks
// for nothing; a showing tick redraws the two cards that describe the current
// sound, so changes made elsewhere show.
TEST_F (PresetsPageFixture, ShowingPageRedrawsItsDescriptionCardsOnEveryTick)
{
    // The interval comes from the page frame's constant rather than a literal.
    EXPECT_EQ (page->getTimerInterval(), pageframe::kPresetsTimerMs);
    EXPECT_TRUE (page->isTimerRunning());

    // Created raw because the component takes ownership once it is installed.
    auto* recorder = new RepaintRecorder();
    page->setCachedComponentImage (recorder); // the page owns it from here

    // The areas one call asks to have repainted; never the whole page.
    auto repaintedBy = [recorder] (const std::function<void()>& tick) {
        recorder->areas.clear();
        recorder->everything = false;
        tick();
        EXPECT_FALSE (recorder->everything);
        return recorder->areas;
    };

    // Visible, in an editor that is on no window: not showing, a tick asks for nothing.
    page->setVisible (true);
    // The editor sits on no window, so a visible page still does not count as showing.
    ASSERT_FALSE (page->isShowing());
    EXPECT_TRUE (repaintedBy ([this] { page->timerCallback(); }).isEmpty());

    // A showing tick (a bare test display opens no window to show it on).
    for (int tick = 0; tick < 2; ++tick)
    {
        // refreshNow stands in for the showing tick because no window can be opened here.
        const auto areas = repaintedBy ([this] { page->refreshNow(); });
        EXPECT_TRUE (areas.containsRectangle (page->getCurrentPresetCard())) << tick;
        EXPECT_TRUE (areas.containsRectangle (page->getEngineSnapshotCard())) << tick;
        // The browser card is left alone, so the list is not repainted on every tick.
        EXPECT_FALSE (areas.containsRectangle (page->getBrowserCard())) << tick;
    }

    // Removing the image deletes the recorder through the page before the fixture tears down the
    // editor.
    page->setCachedComponentImage (nullptr);
}
