#pragma once

#include "editor/PageFrame.h"
#include "editor/PluginEditor.h"
#include "presets/PresetSnapshot.h"

#include <array>
#include <vector>

// The full-window preset browser ("Presets" tab): source and category filters,
// a search field, the filtered list with favourite stars, load / favourite /
// file / generator actions, and two read-only cards describing the current
// preset and the engine. Built and kept current, but hidden like every page;
// while it is showing, each page tick repaints the two cards.
class ZuzaduzIruAudioProcessorEditor::PresetsPage : public pageframe::Page,
                                                    public juce::ListBoxModel
{
public:
    // One visible row of the list.
    struct BrowserEntry
    {
        int libraryIndex = -1; // combined index: factory first, then user presets
        juce::String name;
        juce::String category;
        bool factory = false;
        bool favourite = false;
    };

    enum class GeneratorKind
    {
        inspire,
        evolve,
        curatedVariation
    };

    // The seven action buttons, in the order they are added.
    enum ButtonIndex
    {
        loadSelectedButton = 0,
        favouriteButton,
        saveUserPresetButton,
        loadFromFileButton,
        inspireButton,
        evolveButton,
        curatedVariationButton,
        numButtons
    };

    PresetsPage (ZuzaduzIruAudioProcessorEditor& editor, ZuzaduzIruAudioProcessor& processor);
    ~PresetsPage() override;

    // Category box items from the browser, keeping the shown category when it
    // still exists ("All Sounds" otherwise).
    void refreshCategories();
    // Rebuilds the rows from the filters; with keepSelection the row of the
    // current preset is selected again (without loading it).
    void rebuildList (bool keepSelection);
    // refreshCategories, rebuildList (true), repaint. The editor calls this
    // after every preset change it makes.
    void refreshBrowser();

    // INSPIRE / EVOLVE / CURATED VARIATION.
    void runGenerator (GeneratorKind kind);

    //==============================================================================
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void selectedRowsChanged (int lastRowSelected) override;

    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
    // For the editor's tests and tools.
    const std::vector<BrowserEntry>& getEntries() const noexcept { return entries; }
    juce::ComboBox& getSourceBox() noexcept { return sourceBox; }
    juce::ComboBox& getCategoryBox() noexcept { return categoryBox; }
    juce::TextEditor& getSearchField() noexcept { return searchField; }
    juce::ListBox& getPresetList() noexcept { return presetList; }
    juce::TextButton& getButton (ButtonIndex index) noexcept { return buttons[(size_t) index]; }

    juce::Rectangle<int> getBrowserCard() const noexcept { return browserCard; }
    juce::Rectangle<int> getActionsCard() const noexcept { return actionsCard; }
    juce::Rectangle<int> getCurrentPresetCard() const noexcept { return currentPresetCard; }
    juce::Rectangle<int> getEngineSnapshotCard() const noexcept { return engineSnapshotCard; }

    // Texts of the two cards for the current parameters (label, value), in
    // the order they are drawn.
    using CardRow = std::pair<juce::String, juce::String>;
    juce::String currentPresetInfoLine() const;
    std::vector<CardRow> currentPresetRows() const;
    std::vector<CardRow> engineSnapshotTextRows() const;

    // clamp (v, 0, 1) * 100, halves away from zero, then "%".
    static juce::String percentText (float value);
    // The browser card's subtitle for the library as it stands.
    static juce::String browserSubtitle (int factoryPresets, int factoryBanks);
    juce::String browserSubtitle() const;
    // Six significant digits, no trailing zeros (1603.62, 4300).
    static juce::String generalNumberText (double value);

private:
    void refreshPage() override;

    juce::String currentPresetInfoLine (const durovar::PresetSnapshot&) const;
    static std::vector<CardRow> currentPresetRows (const durovar::PresetSnapshot&);
    static std::vector<CardRow> engineSnapshotTextRows (const durovar::PresetSnapshot&);

    void onSourceChanged();
    void loadSelectedRow();
    void toggleFavourite();

    void paintCard (juce::Graphics&, juce::Rectangle<int> card, const juce::String& title,
                    const juce::String& subtitle, juce::Colour accent) const;
    void paintCurrentPresetCard (juce::Graphics&) const;
    void paintEngineSnapshotCard (juce::Graphics&) const;

    //==============================================================================
    ZuzaduzIruAudioProcessorEditor& editor;

    juce::ComboBox sourceBox;
    juce::ComboBox categoryBox;
    juce::TextEditor searchField;
    juce::ListBox presetList;
    std::array<juce::TextButton, numButtons> buttons;

    std::vector<BrowserEntry> entries;
    bool restoringSelection = false;

    juce::Rectangle<int> browserCard, actionsCard, currentPresetCard, engineSnapshotCard;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsPage)
};
