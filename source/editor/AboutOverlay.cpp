/*
 * Draws a dimmed overlay with an about card on top of the editor, and closes it through the Close
 * button or a click outside the card. The scale comes from the editor's size measured against a
 * 1180 by 720 design. The card comes from the overlay's own size and that scale. resized, paint
 * and mouseUp each work out the card bounds again on every call, so layout, drawing and hit
 * testing always use the same rectangle.
 */
#include "editor/AboutOverlay.h"

#include "editor/EditorDrawing.h"
#include "editor/LookAndFeels.h"

#include <cmath>

using namespace editordrawing;

ZuzaduzIruAudioProcessorEditor::AboutOverlay::AboutOverlay (ZuzaduzIruAudioProcessorEditor& owner) : editor (owner)
{
    closeButton.setButtonText ("Close");
    closeButton.setColour (juce::TextButton::buttonColourId, blackF (0.2f));
    closeButton.setColour (juce::TextButton::textColourOffId, whiteF (0.78f));
    closeButton.setLookAndFeel (&DazuredButtonLookAndFeel::getInstance());
    closeButton.onClick = [this] { editor.closeAboutOverlay(); };
    addAndMakeVisible (closeButton);
    // The overlay takes clicks itself, so mouseUp sees presses anywhere outside the card, and the
    // button still gets its own.
    setInterceptsMouseClicks (true, true);
}

ZuzaduzIruAudioProcessorEditor::AboutOverlay::~AboutOverlay()
{
    // Detaches the shared look-and-feel before the button is destroyed along with the overlay.
    closeButton.setLookAndFeel (nullptr);
}

float ZuzaduzIruAudioProcessorEditor::AboutOverlay::scaleFor (int editorWidth, int editorHeight) noexcept
{
    // The card and its text scale with the window, as the rest of the view does.
    const float s = std::min ((float) editorHeight / 720.0f, (float) editorWidth / 1180.0f);
    // The smaller ratio wins: a 590 by 720 editor gives min(1, 0.5) = 0.5. A negative result is
    // raised to 0 and a non-finite one reads as 1.
    return std::isfinite (s) ? std::max (0.0f, s) : 1.0f;
}

float ZuzaduzIruAudioProcessorEditor::AboutOverlay::getScale() const noexcept
{
    return scaleFor (editor.getWidth(), editor.getHeight());
}

juce::Rectangle<int> ZuzaduzIruAudioProcessorEditor::AboutOverlay::cardFor (int W, int H, float s) noexcept
{
    // Width is the 430 design pixels scaled, but at most the overlay width less 48. At s = 1 in a
    // 300-wide overlay that gives min(430, 252) = 252 at x = 150 - 126 = 24.
    const int w = std::min ((int) std::round (430.0f * s), std::max (0, W - 48));
    const int h = std::min ((int) std::round (250.0f * s), std::max (0, H - 48));
    return { W / 2 - w / 2, H / 2 - h / 2, w, h };
}

juce::Rectangle<int> ZuzaduzIruAudioProcessorEditor::AboutOverlay::getCardBounds() const noexcept
{
    return cardFor (getWidth(), getHeight(), getScale());
}

void ZuzaduzIruAudioProcessorEditor::AboutOverlay::resized()
{
    const float s = getScale();
    const auto card = getCardBounds();
    // m is the height of the strip at the card's foot that holds the button, never taller than the
    // card.
    const int m = std::min (card.getHeight(), (int) std::round (42.0f * s));
    // The button keeps its design size and is scaled as a whole, text included.
    const int bw = (int) std::round (86.0f * s);
    const int bh = (int) std::round (25.0f * s);
    // The transform is cleared first so the bounds are set in unscaled coordinates. The transform
    // then scales the button and centres it in that strip. At zero scale no transform is applied.
    closeButton.setTransform ({});
    closeButton.setBounds (0, 0, 86, 25);
    if (s > 0.0f)
        closeButton.setTransform (juce::AffineTransform::scale (s).translated (
            (float) (card.getX() + (card.getWidth() - bw) / 2), (float) (card.getY() + card.getHeight() - m + (m - bh) / 2)));
}

void ZuzaduzIruAudioProcessorEditor::AboutOverlay::mouseUp (const juce::MouseEvent& e)
{
    const auto card = getCardBounds();
    const auto p = e.getPosition();
    // A release on the card itself does nothing; only one outside it closes the overlay.
    if (card.contains (p))
        return;
    editor.closeAboutOverlay();
}

void ZuzaduzIruAudioProcessorEditor::AboutOverlay::paint (juce::Graphics& g)
{
    const auto card = getCardBounds();
    const float x = (float) card.getX(), y = (float) card.getY();
    const float w = (float) card.getWidth(), h = (float) card.getHeight();

    g.fillAll (black8 (173));

    const float s = getScale();
    g.setColour (black8 (107));
    // A darker copy of the card, 8 design pixels lower, serves as its shadow.
    g.fillRoundedRectangle (x, y + 8.0f * s, w, h, 18.0f * s);

    juce::ColourGradient body (juce::Colour (0xf50e121au), x, y, juce::Colour (0xfa0a0d13u), x + w, y + h, false);
    body.addColour (0.48, juce::Colour (0xfa0c1017u));
    g.setGradientFill (body);
    g.fillRoundedRectangle (x, y, w, h, 18.0f * s);

    g.setColour (juce::Colour (0x4c9cb0d2u));
    g.drawRoundedRectangle (x, y, w, h, 18.0f * s, 1.5f * s);
    g.setColour (white8 (41));
    // Inner highlight inset by 3 scaled pixels, its size held at 0 or more at tiny scales.
    g.drawRoundedRectangle (x + 3.0f * s, y + 3.0f * s, std::max (0.0f, w - 6.0f * s), std::max (0.0f, h - 6.0f * s),
                            15.0f * s, 1.0f * s);

    struct Line
    {
        juce::String text;
        float fontHeight;
        juce::uint32 colour;
        int boxHeight;
        int gapAbove;
    };
    const Line lines[] = {
        { "Durovar Odi Dovi", 24.0f, 0xffc2cae0, 32, 0 },
        { "by Vadir Idozo", 14.0f, legibleOn (juce::Colour (0xff843a52u), juce::Colour (0xff0e121au), 4.6f).getARGB(), 22, 0 },
        { "Version 1.0.0", 13.0f, 0xffb2bcd6, 19, 10 },
        { "Free Deep Bass Synthesizer", 13.0f, 0xffb2bcd6, 19, 10 },
        { noticeLine, 13.0f, 0xffb2bcd6, 19, 10 },
        { webAddress, 13.0f, 0xffc2cae0, 19, 0 },
    };

    auto scaled = [s] (float v) { return (int) std::round (v * s); };
    const int left = card.getX() + scaled (24.0f);
    const int width = std::max (0, card.getWidth() - scaled (48.0f));
    int top = card.getY() + scaled (22.0f);
    int remaining = std::max (0, card.getHeight() - scaled (44.0f));
    // Each gap and box is cut to the height left inside 22 scaled pixels of padding at top and
    // bottom. At small scales the later lines get empty boxes instead of drawing past the card.
    for (const auto& line : lines)
    {
        const int gap = std::min (remaining, scaled ((float) line.gapAbove));
        top += gap;
        remaining -= gap;
        const int boxHeight = std::min (remaining, scaled ((float) line.boxHeight));
        g.setFont (plainFont (line.fontHeight * s));
        g.setColour (juce::Colour (line.colour));
        g.drawText (line.text, left, top, width, boxHeight, juce::Justification::centred, true);
        top += boxHeight;
        remaining -= boxHeight;
    }
}
