/*
 * Runs the preset page. A browser card filters a list by source, category and search text, and an
 * actions card holds load, favourite, file and generator buttons. Two more cards print values
 * captured from the processor on every paint. The page is the list's model: entries mirrors the
 * rows the preset browser returns for the current filters, and rebuildList rebuilds it after every
 * filter change, load or generation. Selecting a row loads that preset at once, so rebuildList
 * sets restoringSelection while it reselects the current preset, which keeps that selection from
 * loading again. The timer only repaints the two live cards.
 */
#include "editor/pages/PresetsPage.h"

#include "editor/EditorDrawing.h"
#include "editor/LookAndFeels.h"
#include "presets/PresetBrowser.h"
#include "presets/PresetGenerators.h"
#include "presets/PresetSnapshot.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace editordrawing;

namespace
{
using Page = ZuzaduzIruAudioProcessorEditor::PresetsPage;

// Category item meaning no category filter; also the fallback when the category text is empty or
// no longer listed.
const juce::String kAllSounds ("All Sounds");
// Shared by the source and category boxes: choosing it as source forces the category to the same
// text and locks the category box.
const juce::String kFavourites ("Favourites");

juce::String star() { return juce::String (juce::CharPointer_UTF8 ("\xe2\x98\x85")); }

// Label and component ID for one action button; the look-and-feel styles the button by that ID.
struct ButtonRow
{
    const char* text;      // UTF-8
    const char* styleId;   // component ID for the button look-and-feel
};

// In the order of Page::ButtonIndex.
const ButtonRow kButtons[Page::numButtons] = {
    { "LOAD SELECTED", "primary-action" },
    { "\xe2\x98\x85  FAVOURITE", "secondary-action" },
    { "SAVE USER PRESET", "secondary-action" },
    { "LOAD FROM FILE", "secondary-action" },
    { "INSPIRE", "primary-action" },
    { "EVOLVE", "secondary-action" },
    { "CURATED VARIATION", "primary-action" },
};

// Names looked up by the index of a choice-like snapshot value; lookups clamp the index to 6 for
// these three lists and to 5 for the reverb and delay lists.
const char* const kCoreNames[] = { "Sub Core", "Dark Saw", "Pulse", "Growl", "Ritual", "Abyss", "Ziv" };
const char* const kGestureNames[] = { "Sustain", "Drive", "Pulse", "Tremolo", "Swell", "Strike", "Hybrid" };
const char* const kFieldNames[] = { "Narrow", "Section", "Wide", "Halo", "Orbit", "Void", "Infinite" };
const char* const kReverbNames[] = { "Room", "Chamber", "Hall", "Plate", "Cathedral", "Cloud" };
const char* const kDelayNames[] = { "Stereo", "Tape", "Ping Pong", "Diffuse", "Dub", "Cloud" };
// The nine switches enabledSources counts; the System row prints the count as n/9, so this list
// and that denominator belong together.
const char* const kSourceSwitches[] = { "lfo1Enabled", "lfo2Enabled", "lfo3Enabled", "rnd1Enabled", "rnd2Enabled",
                                        "modEnv1Enabled", "modEnv2Enabled", "modEnv3Enabled", "modEnv4Enabled" };

struct BarRow
{
    const char* label;
    const char* id;
    juce::uint32 colour;
};

// Bars of the engine snapshot card: label, parameter ID and fill colour. Each value is clamped to
// 0..1 for the bar's length.
const BarRow kBarRows[] = {
    { "SECTION", "bassCoreSize", 0xff9cb0d2u },     { "SUB", "subWeight", 0xffd8deecu },
    { "BODY", "shapeBodyWeight", 0xffc2cae0u },     { "DRIVE", "gestureFriction", 0xffacbcdcu },
    { "REVERB", "reverbMix", 0xffe0e4f0u },         { "MOTION", "bassSectionMotion", 0xffc2cae0u },
};

constexpr juce::uint32 kBrowserAccent = 0xff9cb0d2u;
constexpr juce::uint32 kActionsAccent = 0xffd8deecu;
constexpr juce::uint32 kFactoryRowColour = 0xff9cb0d2u;
constexpr juce::uint32 kUserRowColour = 0xffd8deecu;

// Index of a choice-like snapshot value, clamped to 0..last.
int choiceIndex (float value, int last) noexcept
{
    // Non-finite values map to the first choice. Others round half away from zero and are clamped,
    // so 2.5 gives 3 and 9 gives last.
    if (! std::isfinite (value))
        return 0;
    return juce::jlimit (0, last, (int) std::lround (value));
}

// Round (6 v) halves to even, clamped to 0..6.
int sevenStep (float value) noexcept
{
    if (! std::isfinite (value))
        return 0;
    // Examples: 0.25 gives 1.5 and then 2, 0.75 gives 4.5 and then 4, and anything above 1 clamps
    // to 6.
    return juce::jlimit (0, 6, (int) std::nearbyint (6.0 * (double) value));
}

juce::Rectangle<int> takeTop (juce::Rectangle<int>& r, int amount)
{
    // Negative amounts take nothing, so layout arithmetic that goes below zero on small cards
    // yields an empty strip, never an error.
    return r.removeFromTop (std::max (0, amount));
}

juce::Rectangle<int> takeLeft (juce::Rectangle<int>& r, int amount)
{
    return r.removeFromLeft (std::max (0, amount));
}

void drawLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, float fontHeight,
               juce::Colour colour, juce::Justification justification)
{
    // Empty boxes are skipped; text too long for the box is cut off with an ellipsis, as the final
    // argument asks.
    if (box.getWidth() <= 0.0f || box.getHeight() <= 0.0f)
        return;
    g.setFont (plainFont (fontHeight));
    g.setColour (colour);
    g.drawText (text, box, justification, true);
}

int enabledSources (const durovar::PresetSnapshot& s)
{
    int n = 0;
    // Counts the switches in kSourceSwitches that the snapshot reports as on.
    for (auto* id : kSourceSwitches)
        n += s.isOn (id) ? 1 : 0;
    return n;
}

int enabledRoutes (const durovar::PresetSnapshot& s)
{
    int n = 0;
    // Counts the snapshot's routes whose enabled flag is set.
    for (auto& route : s.routes)
        n += route.enabled ? 1 : 0;
    return n;
}

void styleCombo (juce::ComboBox& box, const juce::StringArray& items)
{
    // Items get IDs 1, 2, ... in order. Empty strings are skipped so IDs stay contiguous, and the
    // first item is selected without notification so onChange does not fire during setup.
    box.clear (juce::dontSendNotification);
    int id = 1;
    for (auto& item : items)
        if (item.isNotEmpty())
            box.addItem (item, id++);
    if (box.getNumItems() > 0)
        box.setSelectedId (1, juce::dontSendNotification);
    box.setJustificationType (juce::Justification::centredLeft);
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    box.setColour (juce::ComboBox::outlineColourId, white8 (33));
    box.setColour (juce::ComboBox::textColourId, white8 (209));
    box.setColour (juce::ComboBox::arrowColourId, white8 (163));
    // The page destructor clears this look-and-feel on both combo boxes.
    box.setLookAndFeel (&DazuredComboLookAndFeel::getInstance());
}
} // namespace

//==============================================================================
Page::PresetsPage (ZuzaduzIruAudioProcessorEditor& e, ZuzaduzIruAudioProcessor& p)
    : pageframe::Page (p), editor (e)
{
    // Buttons are set up in kButtons order, so buttons[i] lines up with ButtonIndex i.
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        auto& b = buttons[i];
        b.setButtonText (juce::String (juce::CharPointer_UTF8 (kButtons[i].text)));
        b.setComponentID (kButtons[i].styleId);
        b.setColour (juce::TextButton::buttonColourId, black8 (51));
        b.setColour (juce::TextButton::textColourOffId, white8 (204));
        b.setLookAndFeel (&DazuredButtonLookAndFeel::getInstance());
    }

    // The fourth item is kFavourites, the text onSourceChanged compares against.
    styleCombo (sourceBox, { "All", "Factory", "User", kFavourites });
    // Only the no-filter item at first; refreshCategories fills the real list.
    styleCombo (categoryBox, { kAllSounds });

    searchField.setMultiLine (false);
    searchField.setReturnKeyStartsNewLine (false);
    searchField.setScrollbarsShown (false);
    searchField.setJustification (juce::Justification::centredLeft);
    searchField.applyFontToAllText (plainFont (13.0f), true);
    searchField.setFont (plainFont (13.0f));
    searchField.setTextToShowWhenEmpty ("Search preset name or category...", white8 (87));
    searchField.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    searchField.setColour (juce::TextEditor::textColourId, white8 (214));
    searchField.setColour (juce::TextEditor::highlightColourId, juce::Colour (0x479cb0d2u));
    searchField.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    searchField.setColour (juce::TextEditor::outlineColourId, white8 (31));
    searchField.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x7a9cb0d2u));

    presetList.setName ("Preset Browser");
    // The page is the list's model for row count, painting and selection; the destructor clears
    // the model before the page is gone.
    presetList.setModel (this);
    presetList.setRowHeight (34);
    // One scroll step by the bar equals one 34 px row.
    presetList.getViewport()->setSingleStepSizes (20, 34);
    presetList.setMultipleSelectionEnabled (false);
    presetList.setOutlineThickness (0);
    presetList.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    presetList.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);

    // Each filter change rebuilds the list and keeps the current preset selected if it is still
    // visible.
    sourceBox.onChange = [this] { onSourceChanged(); };
    categoryBox.onChange = [this] { rebuildList (true); };
    searchField.onTextChange = [this] { rebuildList (true); };

    buttons[loadSelectedButton].onClick = [this] { loadSelectedRow(); };
    buttons[favouriteButton].onClick = [this] { toggleFavourite(); };
    // Saving and loading files are handled by the editor's dialogs.
    buttons[saveUserPresetButton].onClick = [this] { editor.openSaveDialog(); };
    buttons[loadFromFileButton].onClick = [this] { editor.openLoadDialog(); };
    buttons[inspireButton].onClick = [this] { runGenerator (GeneratorKind::inspire); };
    buttons[evolveButton].onClick = [this] { runGenerator (GeneratorKind::evolve); };
    buttons[curatedVariationButton].onClick = [this] { runGenerator (GeneratorKind::curatedVariation); };

    addAndMakeVisible (sourceBox);
    addAndMakeVisible (categoryBox);
    addAndMakeVisible (searchField);
    addAndMakeVisible (presetList);
    for (auto& b : buttons)
        addAndMakeVisible (b);

    // Categories are filled first so rebuildList reads a real category text. keepSelection is
    // false, so no row starts selected.
    refreshCategories();
    rebuildList (false);
    startTimer (pageframe::kPresetsTimerMs);
}

Page::~PresetsPage()
{
    // The timer stops and the model is cleared first, so neither a tick nor the list calls back
    // into a page that is being destroyed.
    stopTimer();
    presetList.setModel (nullptr);
    for (auto& b : buttons)
        b.setLookAndFeel (nullptr);
    sourceBox.setLookAndFeel (nullptr);
    categoryBox.setLookAndFeel (nullptr);
}

//==============================================================================
void Page::refreshCategories()
{
    // Keeps the shown choice across a refresh when the new list still contains it, and otherwise
    // falls back to kAllSounds.
    auto previous = categoryBox.getText();
    if (previous.isEmpty())
        previous = kAllSounds;

    const auto names = processor.getPresetBrowser().getCategoryList();
    // Cleared and refilled without notification, so onChange does not start a rebuild in the
    // middle of the refresh.
    categoryBox.clear (juce::dontSendNotification);
    int id = 1;
    for (auto& name : names)
        if (name.isNotEmpty())
            categoryBox.addItem (name, id++);

    categoryBox.setText (names.contains (previous) ? previous : kAllSounds, juce::dontSendNotification);
}

void Page::rebuildList (bool keepSelection)
{
    // Only the processor's current preset name is remembered, not the row that was selected
    // before; with keepSelection false, no name is remembered and no row gets selected.
    const auto remembered = keepSelection ? processor.getCurrentPresetName() : juce::String();

    // Empty box text falls back to the no-filter values "All" and kAllSounds.
    auto source = sourceBox.getText();
    if (source.isEmpty())
        source = "All";
    auto category = categoryBox.getText();
    if (category.isEmpty())
        category = kAllSounds;

    entries.clear();
    // Each entry keeps the browser's library index, which the load calls use, because list
    // positions shift with filtering.
    for (auto& row : processor.getPresetBrowser().getPresetPageRows (source, category, searchField.getText()))
        entries.push_back ({ row.index, row.name, row.category, row.isFactory, row.isFavourite });

    // While this flag is set, selectedRowsChanged ignores the selection changes made below.
    // Otherwise reselecting would load the preset again and re-enter refreshBrowser.
    restoringSelection = true;
    presetList.updateContent();

    // If names repeat, the first entry with the remembered name wins.
    int rowToSelect = -1;
    if (remembered.isNotEmpty())
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].name == remembered)
            {
                rowToSelect = (int) i;
                break;
            }

    // Scrolls the row into view and replaces any other selection; with no match, the list ends up
    // with nothing selected.
    if (rowToSelect >= 0)
        presetList.selectRow (rowToSelect, false, true);
    else
        presetList.deselectAllRows();

    restoringSelection = false;
    presetList.repaint();
}

void Page::refreshBrowser()
{
    // Categories first, then the list, which reads the category text.
    refreshCategories();
    rebuildList (true);
    repaint();
}

void Page::onSourceChanged()
{
    // Leaving the favourites source unlocks the category box and resets a leftover favourites
    // category to all sounds.
    if (sourceBox.getText() != kFavourites)
    {
        categoryBox.setEnabled (true);
        if (categoryBox.getText() == kFavourites)
            categoryBox.setText (kAllSounds, juce::dontSendNotification);
    }
    else
    {
        // The favourites source forces the category text to kFavourites and locks the box, so the
        // browser query receives kFavourites as both source and category.
        categoryBox.setText (kFavourites, juce::dontSendNotification);
        categoryBox.setEnabled (false);
    }
    rebuildList (true);
}

void Page::loadSelectedRow()
{
    const int row = presetList.getSelectedRow (0);
    // Nothing selected (-1) or a row outside entries does nothing.
    if (! juce::isPositiveAndBelow (row, (int) entries.size()))
        return;
    processor.getPresetBrowser().loadPresetAt (entries[(size_t) row].libraryIndex);
    // After a load, the editor's preset controls and this browser are refreshed, and the rebuilt
    // list reselects the new current preset.
    editor.refreshPresetControls();
    refreshBrowser();
}

void Page::toggleFavourite()
{
    // Acts on the processor's current preset, whatever row is selected.
    processor.getPresetBrowser().toggleCurrentFavourite();
    editor.refreshPresetControls();
    refreshBrowser();
}

void Page::runGenerator (GeneratorKind kind)
{
    auto& browser = processor.getPresetBrowser();
    juce::String text;
    // Each generator builds a preset and applies it to the processor; the curated variation also
    // takes the current category text.
    switch (kind)
    {
        case GeneratorKind::inspire:
            durovar::applyPreset (processor, durovar::makeInspiredPreset (browser));
            text = "Inspired Bass";
            break;
        case GeneratorKind::evolve:
            durovar::applyPreset (processor, durovar::makeEvolvedPreset (processor));
            text = "Evolved Bass";
            break;
        case GeneratorKind::curatedVariation:
            durovar::applyPreset (processor, durovar::makeCuratedVariation (browser, categoryBox.getText()));
            text = "Curated Variation";
            break;
    }

    // The editor's preset combo shows a fixed label for the generator instead of a preset name,
    // and the list selection is cleared.
    editor.getPresetCombo().setText (text, juce::dontSendNotification);
    editor.updateFavouriteStar();
    presetList.deselectAllRows();
    refreshCategories();
    // The list reselects a row only if the processor's current preset name matches a visible
    // entry.
    rebuildList (true);
    repaint();
}

//==============================================================================
int Page::getNumRows()
{
    return (int) entries.size();
}

void Page::selectedRowsChanged (int lastRowSelected)
{
    // Ignores the changes rebuildList makes and any deselection (-1); a row the user picks loads
    // immediately.
    if (restoringSelection || ! juce::isPositiveAndBelow (lastRowSelected, (int) entries.size()))
        return;
    processor.getPresetBrowser().loadPresetAt (entries[(size_t) lastRowSelected].libraryIndex);
    editor.refreshPresetControls();
    refreshBrowser();
}

void Page::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (! juce::isPositiveAndBelow (row, (int) entries.size()))
        return;

    const auto& entry = entries[(size_t) row];
    const juce::Colour c (entry.factory ? kFactoryRowColour : kUserRowColour);
    const float w = (float) width, h = (float) height;

    if (! selected)
    {
        // Unselected rows alternate between two faint shades by row parity.
        g.setColour (whiteF ((row % 2) != 0 ? 0.05f : 0.03f));
        fillRounded (g, 8.0f, 3.0f, w - 16.0f, h - 6.0f, 8.0f);
    }
    else
    {
        // A selected row gets a gradient fill starting from the factory or user colour, plus an
        // outline in that colour.
        juce::ColourGradient fill (withAlpha8 (c, 61), 8.0f, 3.0f, black8 (26), w - 8.0f, h - 3.0f, false);
        fill.addColour (0.55, juce::Colour (0xad18140fu));
        g.setGradientFill (fill);
        fillRounded (g, 8.0f, 3.0f, w - 16.0f, h - 6.0f, 8.0f);
        g.setColour (withAlpha8 (c, 122));
        outlineRounded (g, 8.5f, 3.5f, w - 17.0f, h - 7.0f, 8.0f, 1.1f);
    }

    const int u = std::max (0, width - 36);
    const int k = std::min (u, 74);
    const int q = std::min (u - k, 28);
    // Columns are carved from the row width less 36: up to 74 for the type tag, 28 for the
    // favourite mark and 126 for the category. The name gets the rest less a 6 px gap. Example,
    // width 400: u = 364, k = 74, q = 28, cw = 126, n = 130.
    const int cw = std::min (u - k - q, 126);
    const int n = (u - k - q - cw) - std::min (u - k - q - cw, 6);
    const float y = 3.0f, rowH = std::max (0.0f, h - 6.0f);

    drawLine (g, entry.factory ? "FACTORY" : "USER", { 18.0f, y, (float) k, rowH }, 10.2f,
              c.withAlpha (selected ? 0.95f : 0.66f), juce::Justification::centredLeft);
    drawLine (g, entry.name, { 18.0f + (float) k, y, (float) n, rowH }, 13.2f,
              whiteF (selected ? 0.94f : 0.78f), juce::Justification::centredLeft);
    drawLine (g, entry.category, { (float) (18 + u - q - cw), y, (float) cw, rowH }, 11.4f,
              whiteF (selected ? 0.68f : 0.45f), juce::Justification::centredRight);
    // The favourite mark takes the last column, right of the category, only for favourites.
    if (entry.favourite)
        drawLine (g, star(), { (float) (18 + u - q), y, (float) q, rowH }, 16.0f, juce::Colour (0xebe2e6f2u),
                  juce::Justification::centred);
}

//==============================================================================
void Page::refreshPage()
{
    // Only the two live cards repaint each tick, since their content is read from the processor on
    // every paint.
    repaint (currentPresetCard);
    repaint (engineSnapshotCard);
}

void Page::resized()
{
    auto content = getLocalBounds().reduced (22, 20);
    // The left column is up to 640 wide; after a 14 px gap the right column takes the rest.
    auto left = takeLeft (content, std::min (content.getWidth(), 640));
    takeLeft (content, std::min (content.getWidth(), 14));
    auto right = content;

    // Each column is split into a top card (470 tall on the left, 286 on the right) and, after a
    // 14 px gap, a bottom card that takes the remainder.
    browserCard = takeTop (left, std::min (left.getHeight(), 470));
    takeTop (left, std::min (left.getHeight(), 14));
    actionsCard = left;

    currentPresetCard = takeTop (right, std::min (right.getHeight(), 286));
    takeTop (right, std::min (right.getHeight(), 14));
    engineSnapshotCard = right;

    auto innerOf = [] (juce::Rectangle<int> card)
    {
        // A card's inner area leaves a 52 px title band at the top, 52 px at the bottom and 18 px
        // on each side.
        return juce::Rectangle<int> (card.getX() + 18, card.getY() + 52, std::max (0, card.getWidth() - 36),
                                     std::max (0, card.getHeight() - 104));
    };

    // Browser card: captions and filters, then the list.
    auto inner = innerOf (browserCard);
    // Filter strip up to 56 tall. Its top 22 px are left free for the captions paint draws; below
    // that come source at 132, category at 178 and search in the rest, with 10 px gaps.
    auto filters = takeTop (inner, std::min (inner.getHeight(), 56));
    takeTop (filters, 22);
    sourceBox.setBounds (takeLeft (filters, 132));
    takeLeft (filters, 10);
    categoryBox.setBounds (takeLeft (filters, 178));
    takeLeft (filters, 10);
    searchField.setBounds (filters);
    takeTop (inner, 10);
    // The list stops 18 px short of the inner area's bottom; paint puts the count line near the
    // card's bottom edge.
    presetList.setBounds (inner.withHeight (std::max (0, inner.getHeight() - 18)));

    // Actions card: generators, then load / favourite / files.
    inner = innerOf (actionsCard);
    // Generator buttons go in the first row and load, favourite, save and file buttons in the
    // second, both laid left to right with 10 px gaps.
    auto row = takeTop (inner, std::min (inner.getHeight(), 32));
    buttons[inspireButton].setBounds (takeLeft (row, 130));
    takeLeft (row, 10);
    buttons[evolveButton].setBounds (takeLeft (row, 130));
    takeLeft (row, 10);
    buttons[curatedVariationButton].setBounds (takeLeft (row, 160));
    takeTop (inner, 12);
    row = takeTop (inner, 32);
    buttons[loadSelectedButton].setBounds (takeLeft (row, 142));
    takeLeft (row, 10);
    buttons[favouriteButton].setBounds (takeLeft (row, 126));
    takeLeft (row, 10);
    buttons[saveUserPresetButton].setBounds (takeLeft (row, 144));
    takeLeft (row, 10);
    buttons[loadFromFileButton].setBounds (takeLeft (row, 132));
}

juce::String Page::browserSubtitle (int factoryPresets, int factoryBanks)
{
    // Each noun takes its plural on its own: (1, 3) reads "1 ... preset across 3 factory banks".
    return juce::String (factoryPresets) + " hand-tailored Dazured Ziv bass preset" + (factoryPresets == 1 ? "" : "s")
         + " across " + juce::String (factoryBanks) + " factory bank" + (factoryBanks == 1 ? "" : "s")
         + ", plus user presets, favourites and search";
}

juce::String Page::browserSubtitle() const
{
    const auto& browser = processor.getPresetBrowser();
    juce::StringArray banks;
    // The bank count is the number of distinct categories among the factory presets.
    for (const auto& preset : browser.getFactoryPresets())
        banks.addIfNotAlreadyThere (preset.category);
    return browserSubtitle (browser.getNumFactoryPresets(), banks.size());
}

//==============================================================================
void Page::paint (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    juce::ColourGradient background (juce::Colour (0xff0a0e14u), 0.0f, 0.0f, juce::Colour (0xff0a0e14u), W, H, false);
    background.addColour (0.52, juce::Colour (0xff0b0e15u));
    g.setGradientFill (background);
    g.fillAll();

    paintCard (g, browserCard, "Preset browser", browserSubtitle(), juce::Colour (kBrowserAccent));
    paintCard (g, actionsCard, "Preset actions",
               "inspire, evolve and curated variations from authored Dazured bass instruments",
               juce::Colour (kActionsAccent));
    paintCurrentPresetCard (g);
    paintEngineSnapshotCard (g);

    const auto captionColour = whiteF (0.42f);
    // Each caption fills the 24 px strip directly above its filter control, the space resized left
    // free.
    auto caption = [&] (const juce::Component& c, const char* text)
    {
        const auto b = c.getBounds();
        drawLine (g, text, juce::Rectangle<int> (b.getX(), b.getY() - 24, b.getWidth(), 24).toFloat(), 10.5f,
                  captionColour, juce::Justification::centredLeft);
    };
    caption (sourceBox, "SOURCE");
    caption (categoryBox, "CATEGORY");
    caption (searchField, "SEARCH");

    // A frame one pixel larger than the list on every side, filled and outlined behind it.
    const auto frame = presetList.getBounds().expanded (1).toFloat();
    g.setColour (blackF (0.28f));
    g.fillRoundedRectangle (frame, 10.0f);
    g.setColour (whiteF (0.11f));
    g.drawRoundedRectangle (frame, 10.0f, 1.0f);

    // The count shows the factory total next to the number of entries the current filters leave
    // visible.
    const auto count = juce::String (processor.getPresetBrowser().getNumFactoryPresets()) + " factory presets  |  "
                       + juce::String ((int) entries.size()) + " visible";
    const auto list = presetList.getBounds();
    drawLine (g, count, juce::Rectangle<int> (list.getX(), browserCard.getBottom() - 34, list.getWidth(), 22).toFloat(),
              11.0f, whiteF (0.45f), juce::Justification::centredLeft);
}

void Page::paintCard (juce::Graphics& g, juce::Rectangle<int> card, const juce::String& title,
                      const juce::String& subtitle, juce::Colour accent) const
{
    const float x = (float) card.getX(), y = (float) card.getY();
    const float w = (float) card.getWidth(), h = (float) card.getHeight();

    g.setColour (black8 (76));
    fillRounded (g, x, y + 4.0f, w, h, 15.0f);

    juce::ColourGradient body (withAlpha8 (accent, 28), x, y, juce::Colour (0xfa090c12u), x + w, y + h, false);
    body.addColour (0.38, juce::Colour (0xf00d1118u));
    body.addColour (0.78, juce::Colour (0xfa0a0d13u));
    g.setGradientFill (body);
    fillRounded (g, x, y, w, h, 15.0f);

    g.setColour (withAlpha8 (accent, 87));
    outlineRounded (g, x + 0.7f, y + 0.7f, w - 1.4f, h - 1.4f, 15.0f, 1.2f);
    g.setColour (white8 (26));
    outlineRounded (g, x + 3.0f, y + 3.0f, w - 6.0f, h - 6.0f, 12.0f, 1.0f);

    // The header band is up to 34 px, less on cards under 50 px tall. The title takes up to 18 px
    // and the subtitle the rest.
    const float T = std::max (0.0f, std::min (h - 16.0f, 34.0f));
    const float t1 = std::min (T, 18.0f);
    const float textW = std::max (0.0f, w - 32.0f);
    drawLine (g, title, { x + 16.0f, y + 8.0f, textW, t1 }, 14.2f, white8 (219), juce::Justification::centredLeft);
    drawLine (g, subtitle, { x + 16.0f, y + 8.0f + t1, textW, T - t1 }, 10.5f, withAlpha8 (accent, 163),
              juce::Justification::centredLeft);
}

//==============================================================================
juce::String Page::percentText (float value)
{
    // Non-finite values read as 0%. Others are clamped to 0..1 and rounded half away from zero, so
    // 0.125 gives 13%.
    const double v = std::isfinite (value) ? juce::jlimit (0.0, 1.0, (double) value) : 0.0;
    return juce::String ((int) std::lround (v * 100.0)) + "%";
}

juce::String Page::generalNumberText (double value)
{
    char text[64];
    // %g drops trailing zeros and switches to exponent form for large or small values: 1200.0
    // prints "1200" and 1e7 prints "1e+07".
    std::snprintf (text, sizeof (text), "%g", value);
    return juce::String (text);
}

juce::String Page::currentPresetInfoLine() const
{
    // These three no-argument forms each capture a fresh snapshot per call.
    return currentPresetInfoLine (durovar::capturePreset (processor));
}

std::vector<Page::CardRow> Page::currentPresetRows() const
{
    return currentPresetRows (durovar::capturePreset (processor));
}

std::vector<Page::CardRow> Page::engineSnapshotTextRows() const
{
    return engineSnapshotTextRows (durovar::capturePreset (processor));
}

juce::String Page::currentPresetInfoLine (const durovar::PresetSnapshot& s) const
{
    // The core name index is clamped to 0..6, so an out-of-range value shows the first or last
    // name.
    return juce::String (processor.isCurrentPresetFactory() ? "Factory" : "User / Unsaved") + "  |  "
           + processor.getCurrentPresetCategory() + "  |  Core: " + kCoreNames[choiceIndex (s.get ("mainKyrCore"), 6)];
}

std::vector<Page::CardRow> Page::currentPresetRows (const durovar::PresetSnapshot& s)
{
    auto pct = [&s] (const char* id) { return percentText (s.get (id)); };

    // output maps linearly onto -24 .. +9 dB: 0 gives -24, 0.5 gives -7.5 and 1 gives +9; a
    // non-finite result shows -24.
    double gainDb = 33.0 * (double) s.get ("output") - 24.0;
    gainDb = std::isfinite (gainDb) ? juce::jlimit (-24.0, 9.0, gainDb) : -24.0;
    // Rounds to one decimal, so -7.46 becomes -7.5.
    gainDb = std::round (gainDb * 10.0) / 10.0 + 0.0; // no "-0.0"
    if (gainDb == 0.0)
        gainDb = 0.0;

    return {
        { "Performance", juce::String (kGestureNames[sevenStep (s.get ("mainGesture"))]) + "  |  "
                             + kFieldNames[sevenStep (s.get ("mainField"))] + "  |  Dynamics " + pct ("mainDynamics") },
        { "Section", "Size " + pct ("bassCoreSize") + "  |  Low " + pct ("bassLowCore") + "  Mid " + pct ("bassMidCore")
                         + "  High " + pct ("bassHighCore") },
        { "Sub", "Weight " + pct ("subWeight") + "  Speed " + pct ("subMotion") + "  Contact "
                     + pct ("gestureContactPosition") },
        { "Body", "Weight " + pct ("shapeBodyWeight") + "  Wood " + pct ("shapeWood") + "  Cavity " + pct ("shapeCavity") },
        { "System", juce::String (gainDb, 1) + " dB  |  Sources " + juce::String (enabledSources (s)) + "/9  |  Routes "
                        + juce::String (enabledRoutes (s)) + "/12" },
    };
}

std::vector<Page::CardRow> Page::engineSnapshotTextRows (const durovar::PresetSnapshot& s)
{
    auto pct = [&s] (const char* id) { return percentText (s.get (id)); };
    auto onOff = [&s] (const char* id) { return juce::String (s.isOn (id) ? "On" : "Off"); };

    // filterRouting rounds to 0 for Serial, 1 for Parallel, and any other integer, negatives
    // included, for Split.
    const int routing = (int) std::lround (s.get ("filterRouting"));
    const char* routingName = routing == 0 ? "Serial" : (routing == 1 ? "Parallel" : "Split");

    return {
        { "Register", "Low " + pct ("bassLowCore") + "  |  Mid " + pct ("bassMidCore") + "  |  High " + pct ("bassHighCore") },
        { "Character", "Bite " + pct ("mainBrightness") + "  |  Air " + pct ("mainAir") + "  |  Ziv " + pct ("mainTension") },
        { "Engine", "Grit " + pct ("gestureRosin") + "  |  Sub Drive " + pct ("gestureFriction") + "  |  Phase Life "
                        + pct ("gestureHumanize") },
        { "Modulation", juce::String (enabledSources (s)) + " active sources  |  " + juce::String (enabledRoutes (s))
                            + " enabled routes" },
        { "Filters", "F1 " + onOff ("filter1Enabled") + " / F2 " + onOff ("filter2Enabled") + "  |  " + routingName
                         + "  |  " + generalNumberText (s.get ("filter1Cutoff")) + " / "
                         + generalNumberText (s.get ("filter2Cutoff")) + " Hz" },
        { "Space", juce::String ("Reverb ") + kReverbNames[choiceIndex (s.get ("reverbType"), 5)] + "  |  Delay "
                       + (s.isOn ("delayEnabled") ? kDelayNames[choiceIndex (s.get ("delayType"), 5)] : "Off") },
    };
}

void Page::paintCurrentPresetCard (juce::Graphics& g) const
{
    const auto card = currentPresetCard;
    paintCard (g, card, "Current preset", "Dazured bass profile and performance state", juce::Colour (kBrowserAccent));

    // The snapshot is taken on every paint, so the card shows the processor as it was at the last
    // repaint.
    const auto s = durovar::capturePreset (processor);

    const int x0 = card.getX() + 18;
    const int wt = std::max (0, card.getWidth() - 36);
    auto area = juce::Rectangle<int> (x0, card.getY() + 52, wt, std::max (0, card.getHeight() - 104));

    // Head block: the name in up to 25 px and the info line in the remaining up to 21 px. After an
    // 8 px gap come 23 px rows with a 98 px label column.
    auto head = takeTop (area, std::min (area.getHeight(), 46));
    drawLine (g, processor.getCurrentPresetName(), takeTop (head, std::min (head.getHeight(), 25)).toFloat(), 22.0f,
              juce::Colour (0xffc2cae0u), juce::Justification::centredLeft);
    drawLine (g, currentPresetInfoLine (s), head.toFloat(), 12.0f, white8 (143), juce::Justification::centredLeft);

    takeTop (area, std::min (area.getHeight(), 8));
    for (auto& [label, value] : currentPresetRows (s))
    {
        auto row = takeTop (area, std::min (area.getHeight(), 23));
        drawLine (g, label, takeLeft (row, std::min (row.getWidth(), 98)).toFloat(), 11.0f, white8 (107),
                  juce::Justification::centredLeft);
        drawLine (g, value, row.toFloat(), 12.2f, white8 (209), juce::Justification::centredLeft);
    }
}

void Page::paintEngineSnapshotCard (juce::Graphics& g) const
{
    const auto card = engineSnapshotCard;
    paintCard (g, card, "Dazured engine snapshot", "live Engine, Filter, Motion and FX values", juce::Colour (kActionsAccent));

    const auto s = durovar::capturePreset (processor);
    auto area = juce::Rectangle<int> (card.getX() + 18, card.getY() + 52, std::max (0, card.getWidth() - 36),
                                      std::max (0, card.getHeight() - 104));

    for (auto& bar : kBarRows)
    {
        auto row = takeTop (area, std::min (area.getHeight(), 24));
        const float v = s.get (bar.id);
        const float clamped = std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f;
        const int rh = row.getHeight();
        // The label takes up to 90 px and the percentage up to 44 px at the right, with the track
        // between them. The fill is the track less 4 px, times the clamped value.
        const int lw = std::min (row.getWidth(), 90);
        const int pw = std::min (row.getWidth() - lw, 44);
        const float x = (float) row.getX(), y = (float) row.getY();
        const float trackW = (float) (row.getWidth() - lw - pw);

        drawLine (g, bar.label, row.withWidth (lw).toFloat(), 11.0f, white8 (117), juce::Justification::centredLeft);
        g.setColour (black8 (97));
        fillRounded (g, x + (float) lw, y + 7.0f, trackW, (float) rh - 14.0f, 4.0f);
        g.setColour (withAlpha8 (juce::Colour (bar.colour), 189));
        fillRounded (g, x + (float) lw + 2.0f, y + 9.0f, (trackW - 4.0f) * clamped, (float) rh - 18.0f, 3.0f);
        // percentText clamps on its own, so a value outside 0..1 shows as 0% or 100%, matching the
        // bar.
        drawLine (g, percentText (v), juce::Rectangle<int> (row.getRight() - pw, row.getY(), pw, rh).toFloat(), 11.0f,
                  white8 (168), juce::Justification::centredRight);
    }

    takeTop (area, std::min (area.getHeight(), 12));
    for (auto& [label, value] : engineSnapshotTextRows (s))
    {
        auto row = takeTop (area, std::min (area.getHeight(), 23));
        drawLine (g, label, takeLeft (row, std::min (row.getWidth(), 84)).toFloat(), 11.0f, white8 (107),
                  juce::Justification::centredLeft);
        drawLine (g, value, row.toFloat(), 12.2f, white8 (204), juce::Justification::centredLeft);
    }

    takeTop (area, std::min (area.getHeight(), 10));
    // The closing note is drawn only if space remains after the rows, in at most three lines.
    if (! area.isEmpty())
    {
        g.setFont (plainFont (11.0f));
        g.setColour (white8 (117));
        g.drawFittedText ("Factory presets are complete Dazured Ziv bass instruments: sub core, oscillator weight, "
                          "filter punch, motion, drive, space and purposeful modulation stored together.",
                          area, juce::Justification::topLeft, 3, 1.0f);
    }
}
