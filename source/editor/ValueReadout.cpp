/*
 * Implements the fine-drag slider and the hover caption. FineDragSlider keeps its own pointer
 * position. It adds each drag step, scaled by fineFactor while a fine key is held, and hands the
 * slider that shifted position. ValueReadout registers as a mouse listener on each watched area
 * (children included) and as a listener on its slider. Mouse events find the watched entry under
 * the pointer, showFor records it in current, and refresh rebuilds the caption and the bounds.
 * Slider changes refresh only the entry being shown, and hideReadout resets current to -1.
 */
#include "editor/ValueReadout.h"

#include "editor/EditorDrawing.h"

using namespace editordrawing;

//==============================================================================
FineDragSlider::FineDragSlider()
{
    // Ctrl/Cmd is the fine-drag key here, not the framework's velocity mode.
    setVelocityModeParameters (1.0, 1, 0.0, false);
}

void FineDragSlider::mouseDown (const juce::MouseEvent& e)
{
    // Both positions restart at the press, so a new drag begins with no accumulated offset.
    lastPosition = effectivePosition = e.position;
    juce::Slider::mouseDown (e);
}

void FineDragSlider::mouseDrag (const juce::MouseEvent& e)
{
    // The slider measures a drag from where it began, so the pointer it is
    // shown moves by the real movement, scaled while the fine key is held.
    const auto movement = e.position - lastPosition;
    lastPosition = e.position;
    // Example: a 10 px move with Shift held adds 1 px to effectivePosition. Releasing Shift then
    // adds full moves from that shifted point, so the value carries on instead of jumping back.
    effectivePosition += movement * (isFineDrag (e.mods) ? fineFactor : 1.0f);
    juce::Slider::mouseDrag (e.withNewPosition (effectivePosition));
}

void FineDragSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    // Does nothing when the slider is disabled or has no double-click return value.
    if (isEnabled() && isDoubleClickReturnEnabled())
        setValue (getDoubleClickReturnValue(), juce::sendNotificationSync);
}

//==============================================================================
ValueReadout::ValueReadout()
{
    // Never takes clicks itself, so it doesn't block the controls it sits above.
    setInterceptsMouseClicks (false, false);
    setVisible (false);
}

ValueReadout::~ValueReadout()
{
    // Unregisters from every area and slider that watch registered with, so none calls back into a
    // destroyed readout.
    for (auto& w : watched)
    {
        w.area->removeMouseListener (this);
        w.slider->removeListener (this);
    }
}

void ValueReadout::watch (juce::Component& area, juce::Slider& slider, juce::RangedAudioParameter& parameter,
                          juce::Point<int> anchor)
{
    // The position in watched identifies the control from now on. Entries are never removed, so
    // the indices stay valid.
    watched.push_back ({ &area, &slider, &parameter, anchor });
    area.addMouseListener (this, true);
    slider.addListener (this);
}

juce::String ValueReadout::captionFor (const juce::RangedAudioParameter& parameter, float normalised)
{
    auto caption = parameter.getName (64) + ": " + parameter.getText (normalised, 1024);
    const auto unit = parameter.getLabel();
    return unit.isNotEmpty() ? caption + " " + unit : caption;
}

int ValueReadout::indexOf (const juce::MouseEvent& e) const
{
    for (size_t i = 0; i < watched.size(); ++i)
    {
        auto* area = watched[i].area;
        // Areas are listened to with children included, so the event may come from a child. The
        // first entry whose area is or contains it wins, and -1 means none.
        if (e.eventComponent == area || area->isParentOf (e.eventComponent))
            return (int) i;
    }
    return -1;
}

void ValueReadout::showFor (int index)
{
    // Ignores the -1 from indexOf, so events from unknown components leave the readout as it is.
    if (index < 0 || index >= (int) watched.size())
        return;
    current = index;
    refresh();
    setVisible (true);
    toFront (false);
}

void ValueReadout::hideReadout()
{
    current = -1;
    setVisible (false);
}

void ValueReadout::refresh()
{
    if (current < 0)
        return;
    const auto& w = watched[(size_t) current];
    // The slider's own value: during a drag it moves before the parameter does.
    text = captionFor (*w.parameter, w.parameter->convertTo0to1 ((float) w.slider->getValue()));

    // The width is the text width plus 20 px of padding and the height is the font height plus 9,
    // so 13 + 9 gives 22 px.
    const int width = juce::roundToInt (juce::Font (fontHeight).getStringWidthFloat (text)) + 20;
    const int height = juce::roundToInt (fontHeight) + 9;
    setBounds (juce::Rectangle<int> (width, height).withCentre (w.anchor));
    repaint();
}

void ValueReadout::paint (juce::Graphics& g)
{
    const auto box = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (juce::Colour (0xf00a0d13u));
    g.fillRoundedRectangle (box, 6.0f);
    g.setColour (white8 (56));
    g.drawRoundedRectangle (box, 6.0f, 1.0f);
    g.setFont (plainFont (fontHeight));
    g.setColour (juce::Colour (0xffe6eaf4u));
    g.drawText (text, getLocalBounds(), juce::Justification::centred, false);
}

void ValueReadout::mouseEnter (const juce::MouseEvent& e) { showFor (indexOf (e)); }
void ValueReadout::mouseDown (const juce::MouseEvent& e) { showFor (indexOf (e)); }
// Re-shows only when the drag has moved into another watched area, so not every drag event starts
// a showFor.
void ValueReadout::mouseDrag (const juce::MouseEvent& e) { if (current != indexOf (e)) showFor (indexOf (e)); }
void ValueReadout::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails&) { showFor (indexOf (e)); }

void ValueReadout::mouseExit (const juce::MouseEvent& e)
{
    // Keeps the caption while a button is held, so a drag that leaves the control still shows its
    // value. mouseUp decides on hiding after the release.
    if (! e.mods.isAnyMouseButtonDown() && indexOf (e) == current)
        hideReadout();
}

void ValueReadout::mouseUp (const juce::MouseEvent& e)
{
    const int index = indexOf (e);
    // A release over a control other than the shown one is ignored.
    if (index < 0 || index != current)
        return;
    auto* area = watched[(size_t) index].area;
    // Converts the event to the area's coordinates, so the caption hides only if the button came
    // up outside the area.
    if (! area->contains (e.getEventRelativeTo (area).position))
        hideReadout();
}

void ValueReadout::sliderValueChanged (juce::Slider* slider)
{
    // Only changes from the slider currently shown trigger a refresh.
    if (current >= 0 && watched[(size_t) current].slider == slider)
        refresh();
}
