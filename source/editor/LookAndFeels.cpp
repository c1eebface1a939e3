/*
 * Provides two shared LookAndFeel singletons. The button one reads each button's component ID to
 * choose a style. It then draws either a selector background (tab, performance segment, compact
 * top) or an action background, which includes a lamp for the two toggle styles. textStyleFor
 * places each button's text in a box and sets its colour, and drawButtonText shrinks the font when
 * the text does not fit. The combo one keeps popup menus inside the top-level window and draws the
 * menu background and its items, with a distinct look for items whose text begins with the
 * character 0x2605.
 */
#include "editor/LookAndFeels.h"

#include "editor/EditorDrawing.h"

using namespace editordrawing;

namespace
{
enum class ButtonStyle
{
    tab,
    performanceSegment,
    compactTop,
    primary,
    secondary,
    panic,
    effectToggle,
    filterHeaderToggle,
    plain
};

ButtonStyle styleOf (const juce::String& id)
{
    // The match is exact and case-sensitive; any other ID, including an empty one, falls through
    // to the plain style.
    if (id == "tab-button")            return ButtonStyle::tab;
    if (id == "performance-segment")   return ButtonStyle::performanceSegment;
    if (id == "compact-top-button")    return ButtonStyle::compactTop;
    if (id == "primary-action")        return ButtonStyle::primary;
    if (id == "secondary-action")      return ButtonStyle::secondary;
    if (id == "panic-action")          return ButtonStyle::panic;
    if (id == "effect-toggle")         return ButtonStyle::effectToggle;
    if (id == "filter-header-toggle")  return ButtonStyle::filterHeaderToggle;
    return ButtonStyle::plain;
}

bool isSelector (ButtonStyle s) noexcept
{
    return s == ButtonStyle::tab || s == ButtonStyle::performanceSegment || s == ButtonStyle::compactTop;
}

bool isStrongAccent (ButtonStyle s) noexcept { return s == ButtonStyle::primary || s == ButtonStyle::panic; }
bool isAccented (ButtonStyle s) noexcept { return isStrongAccent (s) || s == ButtonStyle::secondary; }

juce::Colour accentOf (ButtonStyle s, bool on) noexcept
{
    // Only the tab accent changes with the on state. The white returned for the unaccented styles
    // is never drawn as an accent, because drawActionBackground uses accent only when isAccented
    // holds.
    switch (s)
    {
        case ButtonStyle::tab:        return juce::Colour (on ? 0xff5cbcffu : 0xff9cb0d2u);
        case ButtonStyle::performanceSegment:
        case ButtonStyle::compactTop: return juce::Colour (0xff9cb0d2u);
        case ButtonStyle::primary:    return juce::Colour (0xff984860u);
        case ButtonStyle::secondary:  return juce::Colour (0xffc6cee4u);
        case ButtonStyle::panic:      return juce::Colour (0xffd44248u);
        case ButtonStyle::effectToggle:
        case ButtonStyle::filterHeaderToggle:
        case ButtonStyle::plain:      break;
    }
    return juce::Colours::white;
}

bool isOn (const juce::Button& b, ButtonStyle s) noexcept
{
    // A compact top button always draws as off, whatever its toggle state.
    return s != ButtonStyle::compactTop && b.getToggleState();
}

void drawSelectorBackground (juce::Graphics& g, ButtonStyle style, bool on, bool highlighted, bool down,
                             float w, float h)
{
    const bool tab = style == ButtonStyle::tab;
    // The corner radius is 9 for tabs and 7 for the other selectors.
    const float k = tab ? 9.0f : 7.0f;
    const auto accent = accentOf (style, on);

    g.setColour (black8 (87));
    // The shadow copy is offset 2 px down. All shapes start at 0.8 because the caller shrank w and
    // h by 1.6, leaving 0.8 px on each side.
    fillRounded (g, 0.8f, 2.8f, w, h, k);

    if (on)
    {
        g.setColour (accent.withAlpha (down ? 0.2f : 0.3f));
        // The two glow outlines are drawn before the body, so the body's fill is layered over
        // them.
        outlineRounded (g, 1.2f, 1.2f, w - 0.8f, h - 0.8f, k, tab ? 2.4f : 1.8f);
        g.setColour (withAlpha8 (accent, 31));
        outlineRounded (g, 3.0f, 3.0f, w - 4.4f, h - 4.4f, std::max (2.0f, k - 1.5f), tab ? 1.4f : 1.0f);
    }

    juce::ColourGradient body (on ? accent.withAlpha (down ? 0.18f : 0.26f)
                                  : whiteF (highlighted ? 0.08f : 0.04f),
                               0.8f, 0.8f, black8 (158), 0.8f + w, 0.8f + h, false);
    body.addColour (0.42, juce::Colour (0xff0e121au).withAlpha (on ? 0.96f : 0.88f));
    body.addColour (0.78, juce::Colour (0xf50a0e14u));
    g.setGradientFill (body);
    fillRounded (g, 0.8f, 0.8f, w, h, k);

    g.setColour (on ? withAlpha8 (accent, 148) : whiteF (highlighted ? 0.24f : 0.12f));
    outlineRounded (g, 1.3f, 1.3f, w - 1.0f, h - 1.0f, k, tab ? 1.0f : 0.85f);

    if (on)
    {
        g.setColour (withAlpha8 (accent, 235));
        // The underline bar is inset 10 px per side for tabs (8 px otherwise) and sits just above
        // the bottom edge.
        if (tab)
            fillRounded (g, 10.8f, h + 0.8f - 3.0f, w - 20.0f, 2.0f, 1.0f);
        else
            fillRounded (g, 8.8f, h + 0.8f - 2.5f, w - 16.0f, 1.6f, 1.0f);
    }
}

void drawLamp (juce::Graphics& g, bool effect, bool on, float w, float h)
{
    const float d = effect ? 8.0f : 6.0f;
    const float m = effect ? 16.0f : 11.0f;
    // The lamp's centre lies m px in from the body's right edge: 16 px for effect toggles and 11
    // px for filter-header toggles. textStyleFor narrows those styles' text so it stops short of
    // it.
    const juce::Rectangle<float> box (0.8f + w - m - d / 2.0f, 0.8f + h / 2.0f - d / 2.0f, d, d);
    const juce::Colour lamp (on ? 0xff52e07eu : 0xff465c80u);

    g.setColour (blackF (effect ? 0.48f : 0.38f));
    g.fillEllipse (box.expanded (effect ? 3.0f : 2.0f));

    const float glowGrow = effect ? (on ? 5.0f : 2.0f) : (on ? 2.6f : 1.2f);
    const float glowAlpha = effect ? (on ? 0.42f : 0.16f) : (on ? 0.22f : 0.1f);
    g.setColour (lamp.withAlpha (glowAlpha));
    g.fillEllipse (box.expanded (glowGrow));

    g.setColour (lamp.withAlpha (effect ? (on ? 0.96f : 0.5f) : (on ? 0.84f : 0.42f)));
    g.fillEllipse (box);

    g.setColour (whiteF (effect ? (on ? 0.55f : 0.16f) : (on ? 0.34f : 0.1f)));
    g.drawEllipse (box.reduced (effect ? 0.7f : 0.5f), 1.0f);
}

void drawActionBackground (juce::Graphics& g, ButtonStyle style, bool on, bool highlighted, bool down,
                           float w, float h)
{
    // Primary and panic are strong: thicker rings and brighter tints. Secondary gets the lighter
    // accented look, and every other action style gets a plain white tint.
    const bool accented = isAccented (style);
    const bool strong = isStrongAccent (style);
    const auto accent = accentOf (style, on);

    g.setColour (black8 (87));
    fillRounded (g, 0.8f, 2.8f, w, h, 9.0f);

    if (accented)
    {
        const float a = strong ? (down ? 0.24f : 0.3f) : (down ? 0.16f : 0.2f);
        g.setColour (accent.withAlpha (a));
        outlineRounded (g, 1.8f, 1.8f, w - 2.0f, h - 2.0f, 9.0f, strong ? 3.0f : 2.2f);
        g.setColour (accent.withAlpha (0.55f * a));
        outlineRounded (g, 3.4f, 3.4f, w - 5.2f, h - 5.2f, 8.0f, strong ? 2.0f : 1.5f);
        const float d = strong ? 4.0f : 4.8f;
        g.setColour (accent.withAlpha (0.28f * a));
        fillRounded (g, 0.8f + d, 0.8f + d, w - 2.0f * d, h - 2.0f * d, 6.6f);
    }

    juce::Colour first;
    if (accented)
        first = accent.withAlpha (strong ? (down ? 0.24f : 0.34f) : (down ? 0.16f : 0.22f));
    else
        first = whiteF (down ? 0.055f : 0.085f);

    juce::ColourGradient body (first, 0.8f, 0.8f, black8 (148), 0.8f + w, 0.8f + h, false);
    if (accented)
        body.addColour (0.18, accent.withAlpha (strong ? 0.18f : 0.1f));
    body.addColour (0.42, juce::Colour (0xeb0d1018u));
    g.setGradientFill (body);
    fillRounded (g, 0.8f, 0.8f, w, h, 9.0f);

    if (accented)
        g.setColour (accent.withAlpha (strong ? (highlighted ? 0.78f : 0.54f) : (highlighted ? 0.48f : 0.34f)));
    else
        g.setColour (whiteF (highlighted ? 0.3f : 0.18f));
    outlineRounded (g, 1.3f, 1.3f, w - 1.0f, h - 1.0f, 9.0f, 1.1f);

    g.setColour (black8 (87));
    outlineRounded (g, 2.8f, 2.8f, w - 4.0f, h - 4.0f, 7.0f, 1.0f);

    // The lamp is drawn last so it sits above the body and borders.
    if (style == ButtonStyle::effectToggle)
        drawLamp (g, true, on, w, h);
    else if (style == ButtonStyle::filterHeaderToggle)
        drawLamp (g, false, on, w, h);
}
} // namespace

//==============================================================================
DazuredButtonLookAndFeel& DazuredButtonLookAndFeel::getInstance()
{
    // A function-local static, built on first use with initialisation that is thread-safe under
    // C++11. Every caller shares this one instance.
    static DazuredButtonLookAndFeel instance;
    return instance;
}

// The colour argument is ignored; every colour comes from the style. A button narrower or shorter
// than 1.6 px draws with w or h clamped to 0.
void DazuredButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                     bool highlighted, bool down)
{
    const auto style = styleOf (button.getComponentID());
    const float w = std::max (0.0f, (float) button.getWidth() - 1.6f);
    const float h = std::max (0.0f, (float) button.getHeight() - 1.6f);
    const bool on = isOn (button, style);

    if (isSelector (style))
        drawSelectorBackground (g, style, on, highlighted, down, w, h);
    else
        drawActionBackground (g, style, on, highlighted, down, w, h);
}

DazuredButtonLookAndFeel::TextStyle DazuredButtonLookAndFeel::textStyleFor (const juce::String& componentId,
                                                                            float W, float H, bool on, bool highlighted)
{
    // Height plays no part in the layout, and a compact top button is treated as off, matching
    // isOn.
    juce::ignoreUnused (H);
    const auto style = styleOf (componentId);
    if (style == ButtonStyle::compactTop)
        on = false;

    auto clampW = [] (float v) { return std::max (0.0f, v); };
    // Action-style buttons 36 px wide or narrower get the larger 16 px font.
    const float actionFont = W <= 36.0f ? 16.0f : 13.0f;
    const auto offColour = whiteF (highlighted ? 0.78f : 0.52f);

    TextStyle t;
    switch (style)
    {
        case ButtonStyle::tab:
            t.x = 10.0f; t.width = clampW (W - 20.0f);
            t.fontHeight = on ? 13.6f : 12.8f;
            t.colour = on ? juce::Colour (0xfac2eeffu) : offColour;
            t.tabGlow = on;
            break;
        case ButtonStyle::performanceSegment:
            t.x = 5.0f; t.width = clampW (W - 10.0f);
            t.fontHeight = 12.0f;
            t.colour = on ? juce::Colour (0xf5b8c2dau) : offColour;
            break;
        case ButtonStyle::compactTop:
            t.x = 5.0f; t.width = clampW (W - 10.0f);
            t.fontHeight = 12.0f;
            t.colour = offColour;
            break;
        case ButtonStyle::panic:
            t.x = 7.0f; t.width = clampW (W - 14.0f); t.fontHeight = actionFont;
            t.colour = juce::Colour (0xffffdadcu).withAlpha (highlighted ? 1.0f : 0.94f);
            break;
        case ButtonStyle::primary:
            t.x = 7.0f; t.width = clampW (W - 14.0f); t.fontHeight = actionFont;
            t.colour = juce::Colour (0xffc2cae0u).withAlpha (highlighted ? 0.98f : 0.9f);
            break;
        case ButtonStyle::secondary:
            t.x = 7.0f; t.width = clampW (W - 14.0f); t.fontHeight = actionFont;
            t.colour = juce::Colour (0xffe6eaf4u).withAlpha (highlighted ? 0.92f : 0.82f);
            break;
        case ButtonStyle::effectToggle:
            // After the 7 px margins, 18 px more is kept clear for the lamp: W = 100 leaves 68 px
            // of text.
            t.x = 7.0f; t.width = clampW (clampW (W - 14.0f) - 18.0f); t.fontHeight = actionFont;
            t.colour = whiteF (highlighted ? 0.92f : 0.76f);
            break;
        case ButtonStyle::filterHeaderToggle:
            // The text runs from the left edge to the lamp on the right.
            if (W <= 60.0f) { t.x = 4.0f; t.width = clampW (clampW (W - 8.0f) - 13.0f); }
            else            { t.x = 6.0f; t.width = clampW (W - 6.0f - 20.0f); }
            t.fontHeight = actionFont;
            t.colour = whiteF (highlighted ? 0.92f : 0.76f);
            break;
        case ButtonStyle::plain:
            t.x = 7.0f; t.width = clampW (W - 14.0f); t.fontHeight = actionFont;
            t.colour = whiteF (highlighted ? 0.92f : 0.76f);
            break;
    }
    return t;
}

void DazuredButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool)
{
    const auto id = button.getComponentID();
    const auto style = styleOf (id);
    const float W = (float) button.getWidth();
    const float H = (float) button.getHeight();
    const auto t = textStyleFor (id, W, H, isOn (button, style), highlighted);

    const juce::Rectangle<float> box (t.x, 0.0f, t.width, std::max (0.0f, H));
    const auto text = button.getButtonText();
    // The text is skipped only after the box has been worked out, and only when less than 1 px of
    // room is left.
    if (t.width < 1.0f)
        return;
    // A text wider than its room is set smaller (down to 10) rather than cut.
    auto font = plainFont (t.fontHeight);
    const float needed = font.getStringWidthFloat (text);
    // The font scales by room over need: a 13 px font needing 78 px in 60 px becomes 10. Needing
    // 100 px would give 7.8, which is floored at 10, and drawText then ends the text with an
    // ellipsis.
    if (needed > t.width && needed > 0.0f)
        font = plainFont (std::max (10.0f, t.fontHeight * t.width / needed));
    g.setFont (font);

    // Four copies offset 1 px in each direction plus two diagonal copies make the glow, then the
    // real text is drawn on top.
    if (t.tabGlow)
    {
        const juce::Colour outer (0x3d3a9affu), inner (0x5780dcffu);
        const float offsets[][2] = { { -1, 0 }, { 1, 0 }, { 0, -1 }, { 0, 1 } };
        g.setColour (outer);
        for (auto& o : offsets)
            g.drawText (text, box.translated (o[0], o[1]), juce::Justification::centred, true);
        g.setColour (inner);
        g.drawText (text, box.translated (-1.0f, -1.0f), juce::Justification::centred, true);
        g.drawText (text, box.translated (1.0f, 1.0f), juce::Justification::centred, true);
    }

    g.setColour (t.colour);
    g.drawText (text, box, juce::Justification::centred, true);
}

//==============================================================================
DazuredComboLookAndFeel& DazuredComboLookAndFeel::getInstance()
{
    static DazuredComboLookAndFeel instance;
    return instance;
}

juce::PopupMenu::Options DazuredComboLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // The list opens inside the plug-in's window, never past its edges.
    auto options = juce::LookAndFeel_V4::getOptionsForComboBoxPopupMenu (box, label);
    // A combo box with no parent is its own top-level component, and in that case the default
    // options are kept.
    if (auto* window = box.getTopLevelComponent(); window != nullptr && window != &box)
        options = options.withParentComponent (window);
    return options;
}

juce::Font DazuredComboLookAndFeel::getPopupMenuFont()
{
    return plainFont (13.0f);
}

void DazuredComboLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // The fill is a vertical gradient only, with a 1 px border round the whole menu.
    juce::ColourGradient grad (juce::Colour (0xfa0d1118u), 0.0f, 0.0f,
                               juce::Colour (0xfa0a0d13u), 0.0f, (float) height, false);
    grad.addColour (0.45, juce::Colour (0xfa0c0f16u));
    g.setGradientFill (grad);
    g.fillRect (0, 0, width, height);
    g.setColour (white8 (26));
    g.drawRect (0, 0, width, height, 1);
}

void DazuredComboLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                 bool isSeparator, bool isActive, bool isHighlighted, bool,
                                                 bool, const juce::String& text, const juce::String&,
                                                 const juce::Drawable*, const juce::Colour* textColour)
{
    const float x = (float) area.getX(), y = (float) area.getY();
    const float width = (float) area.getWidth(), height = (float) area.getHeight();

    if (isSeparator)
    {
        g.setColour (white8 (26));
        // A separator is a single 1 px line across the item's middle, inset 10 px at each end.
        g.drawLine (x + 10.0f, y + height / 2.0f, x + 10.0f + std::max (0.0f, width - 20.0f), y + height / 2.0f, 1.0f);
        return;
    }

    // Only the first character is checked, and an empty item text is never treated as favourite.
    const bool favourite = text.isNotEmpty() && text[0] == (juce::juce_wchar) 0x2605;
    const juce::Rectangle<float> box (x + 4.0f, y + 1.0f, std::max (0.0f, width - 8.0f), std::max (0.0f, height - 2.0f));

    if (isHighlighted)
    {
        juce::ColourGradient grad (whiteF (favourite ? 0.16f : 0.1f), box.getX(), box.getY(),
                                   black8 (20), box.getRight(), box.getBottom(), false);
        grad.addColour (0.45, withAlpha8 (juce::Colour (favourite ? 0xffc8d0e6u : 0xffa45268u), 36));
        g.setGradientFill (grad);
        g.fillRoundedRectangle (box, 7.0f);
    }
    else if (favourite)
    {
        g.setColour (juce::Colour (0x14c8d0e6u));
        g.fillRoundedRectangle (box, 7.0f);
    }

    // A colour passed in by the menu item overrides both defaults. An inactive item is dimmed to
    // alpha 89/255 whether or not it is highlighted.
    juce::Colour colour = textColour != nullptr ? *textColour
                                                : juce::Colour (favourite ? 0xffc8d0e6u : 0xffb2bcd6u);
    if (! isActive)
        colour = withAlpha8 (colour, 89);
    else if (isHighlighted)
        colour = brightened (colour, 0.18f);
    else
        colour = colour.withAlpha (favourite ? 0.96f : 0.82f);

    g.setColour (colour);
    g.setFont (getPopupMenuFont());
    // The text is inset 12 px on each side and ends with an ellipsis when too long.
    g.drawText (text, juce::Rectangle<float> (x + 12.0f, y, std::max (0.0f, width - 24.0f), std::max (0.0f, height)),
                juce::Justification::centredLeft, true);
}
