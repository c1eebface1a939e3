#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The two look-and-feels of the editor. Exactly one instance of each exists per
// loaded library; controls only point at them (setLookAndFeel) and must point
// back to nullptr before they are destroyed.
//
// Button styles are chosen by the button's component ID:
//   "tab-button", "performance-segment", "compact-top-button"     selector family
//   "primary-action", "secondary-action", "panic-action"           accented actions
//   "effect-toggle", "filter-header-toggle"                        plain, with a lamp
//   anything else                                                  plain action
class DazuredButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    DazuredButtonLookAndFeel() = default;

    // The library-wide shared instance.
    static DazuredButtonLookAndFeel& getInstance();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // Where and how a button's text is drawn (exposed for layout checks).
    struct TextStyle
    {
        float x = 0.0f, width = 0.0f; // text box; y = 0, height = max (0, H)
        float fontHeight = 13.0f;
        juce::Colour colour;
        bool tabGlow = false;         // an "on" tab draws its text with glow passes
    };
    static TextStyle textStyleFor (const juce::String& componentId, float width, float height,
                                   bool on, bool highlighted);
};

// Popup menus of the combo boxes; items whose text begins with "★" are favourites.
class DazuredComboLookAndFeel : public juce::LookAndFeel_V4
{
public:
    DazuredComboLookAndFeel() = default;

    // The library-wide shared instance.
    static DazuredComboLookAndFeel& getInstance();

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                            bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;
};
