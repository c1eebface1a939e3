/*
 * Draws a seven-position dial around a hidden slider and turns pointer angles into slider values.
 * Mouse and wheel events reach the orb, not the slider. They go through applyPointer, which uses
 * angleOf, sweepTarget and sweepProportion, and end in slider.setValue. The value-change callback
 * repaints, and paint reads everything back through getPosition. All geometry comes from the
 * slider's bounds inset by 8 px on each side, so painting, hit testing and the text boxes agree.
 * Only the titles "DEPTH" and "FORCE" are stepped; any other title gives a continuous dial with no
 * wheel stepping.
 */
#include "editor/MacroOrb.h"

#include "editor/EditorDrawing.h"

#include <cmath>

using namespace editordrawing;

namespace
{
// A position's display name and its packed ARGB colour.
struct PositionEntry
{
    const char* name;
    juce::uint32 colour;
};

// Indexed by position 0..6; every title other than "FORCE" reads this table.
constexpr PositionEntry kDepthPositions[7] = {
    { "Sub", 0xff748ab8 },   { "Deep", 0xff5c74a8 }, { "Weight", 0xff76405c }, { "Abyss", 0xff542a46 },
    { "Void", 0xff342038 },  { "Ziv", 0xff8c3e58 },  { "Doom", 0xffb24a62 },
};

constexpr PositionEntry kForcePositions[7] = {
    { "Soft", 0xff8498c2 },  { "Tight", 0xffa6b8dc },  { "Punch", 0xffd6a46a }, { "Grit", 0xffae5868 },
    { "Growl", 0xff843a56 }, { "Impact", 0xffe27052 }, { "Crush", 0xffec5248 },
};

// The clamp keeps any out-of-range position, such as -1 or 9, on a valid end entry.
const PositionEntry& entryFor (const juce::String& title, int position)
{
    const int k = juce::jlimit (0, 6, position);
    return title == "FORCE" ? kForcePositions[k] : kDepthPositions[k];
}

// Under the default rounding mode, halves go to even: 1.5 gives 2 and 2.5 gives 2.
int nearestInt (double v) noexcept { return (int) std::nearbyint (v); }

// atan2 gives -180..180 degrees; negative angles are moved up by 360. With y pointing down, 90 is
// straight below the centre. The second check catches an angle that rounds up to exactly 360.
float angleOf (juce::Point<float> d) noexcept
{
    auto a = std::atan2 (d.y, d.x) / degToRad;
    if (a < 0.0f)
        a += 360.0f;
    if (a >= 360.0f)
        a -= 360.0f;
    return a;
}
} // namespace

//==============================================================================
ZuzaduzIruAudioProcessorEditor::MacroOrb::MacroOrb (const juce::String& titleText, juce::Colour accent)
    : title (titleText), colour (accent), stepped (titleText == "DEPTH" || titleText == "FORCE")
{
    // Only the rotary style matters here, because the slider never receives clicks (see below).
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // A 1/6 interval leaves exactly seven reachable values, 0, 1/6, ..., 1; the continuous dial
    // moves in 0.001 steps.
    slider.setRange (0.0, 1.0, stepped ? 0.16666666666666666 : 0.001);
    slider.setValue (0.0, juce::dontSendNotification);
    // Every slider colour is made transparent so the slider draws nothing; paint draws all of the
    // dial itself.
    for (auto id : { juce::Slider::backgroundColourId, juce::Slider::thumbColourId, juce::Slider::trackColourId,
                     juce::Slider::rotarySliderFillColourId, juce::Slider::rotarySliderOutlineColourId,
                     juce::Slider::textBoxTextColourId, juce::Slider::textBoxBackgroundColourId,
                     juce::Slider::textBoxHighlightColourId, juce::Slider::textBoxOutlineColourId })
        slider.setColour (id, juce::Colours::transparentBlack);
    // Clicks fall through to the orb's own hitTest and mouse handlers.
    slider.setInterceptsMouseClicks (false, false);
    // Repaints on any value change, including changes that arrive through an attachment rather
    // than from the mouse.
    slider.onValueChange = [this] { repaint(); };
    addAndMakeVisible (slider);
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

ZuzaduzIruAudioProcessorEditor::MacroOrb::~MacroOrb() = default;

// For example, v = 0.58 gives 6v = 3.48 and position 3. A NaN or infinite value gives 0.
int ZuzaduzIruAudioProcessorEditor::MacroOrb::getPosition() const noexcept
{
    const auto v = slider.getValue();
    return std::isfinite (v) ? juce::jlimit (0, 6, nearestInt (6.0 * v)) : 0;
}

juce::String ZuzaduzIruAudioProcessorEditor::MacroOrb::positionName (const juce::String& orbTitle, int position)
{
    return entryFor (orbTitle, position).name;
}

juce::Colour ZuzaduzIruAudioProcessorEditor::MacroOrb::positionColour (const juce::String& orbTitle, int position)
{
    return juce::Colour (entryFor (orbTitle, position).colour);
}

// The sweep starts at 124 degrees and runs 292 degrees clockwise on screen to 416, which is 56.
// Angles below 124 are wrapped past 360, so 30 becomes 390 and maps to (390 - 124) / 292 ≈ 0.91.
// Gap angles map to 416..484 and clamp to 1.
float ZuzaduzIruAudioProcessorEditor::MacroOrb::sweepProportion (float a) noexcept
{
    if (a < 124.0f)
        a += 360.0f;
    return juce::jlimit (0.0f, 1.0f, (a - 124.0f) / 292.0f);
}

int ZuzaduzIruAudioProcessorEditor::MacroOrb::sweepTarget (float a, int cur, bool hysteresisSteps)
{
    // The current position is clamped first, so the hysteresis below always compares against a
    // valid position.
    cur = juce::jlimit (0, 6, cur);

    // The gap is the 56..124 degree wedge at the bottom with no positions. Its right half belongs
    // to position 6 and its left half to position 0.
    if (isInGap (a))
    {
        // 4-degree hysteresis around the bottom centre keeps a resting pointer on its end.
        if (a < 86.0f) return 6;
        if (a > 94.0f) return 0;
        if (cur == 0) return 0;
        if (cur == 6) return 6;
        return a < 90.0f ? 6 : 0;
    }

    // The pointer's place in step units. For example, 270 degrees gives 6 × 0.5 = 3.
    const float q6 = 6.0f * sweepProportion (a);
    if (! hysteresisSteps)
        return juce::jlimit (0, 6, nearestInt (q6));

    // Hysteresis: the pointer must move 0.76 of a step past the current position to change by one.
    // With cur = 2, q6 = 2.7 stays at 2 and q6 = 2.8 gives 3. Jumps of 1.35 steps or more snap
    // straight to the nearest position, so q6 = 4.6 from 2 gives 5.
    const float f = q6 - (float) cur;
    int target = cur;
    if (std::abs (f) >= 1.35f)
        target = nearestInt (q6);
    else if (f >= 0.76f)
        target = cur + 1;
    else if (f <= -0.76f)
        target = cur - 1;
    return juce::jlimit (0, 6, target);
}

// Once the bounds are at least 16 px, the symmetric 8 px inset leaves this equal to the slider's
// centre. The clamps keep smaller bounds from giving a negative size.
juce::Point<float> ZuzaduzIruAudioProcessorEditor::MacroOrb::getDiscCentre() const noexcept
{
    const auto b = slider.getBounds().toFloat();
    const float f = std::max (0.0f, b.getWidth() - 16.0f);
    const float h = std::max (0.0f, b.getHeight() - 16.0f);
    return { b.getX() + 8.0f + f / 2.0f, b.getY() + 8.0f + h / 2.0f };
}

void ZuzaduzIruAudioProcessorEditor::MacroOrb::resized()
{
    // Example: 300×260 gives min 260 - 48 = 212. Below 188 the side stays 140, and the negative
    // offsets let the slider extend past the component.
    const int side = juce::jlimit (140, 318, std::min (getWidth(), getHeight()) - 48);
    slider.setBounds ((getWidth() - side) / 2, (getHeight() - side) / 2, side, side);
}

bool ZuzaduzIruAudioProcessorEditor::MacroOrb::hitTest (int x, int y)
{
    const auto b = slider.getBounds().toFloat();
    const float f = std::max (0.0f, b.getWidth() - 16.0f);
    const float h = std::max (0.0f, b.getHeight() - 16.0f);
    // A stepped orb accepts clicks out to 1.24 times the disc radius, so with f = h = 200 the
    // radius is 116.56. A continuous orb uses 0.37f + 56, which is 130.
    const float radius = stepped ? (std::min (f, h) - 12.0f) * 0.5f * 1.24f : 0.37f * f + 56.0f;
    return getDiscCentre().getDistanceFrom ({ (float) x, (float) y }) <= radius;
}

void ZuzaduzIruAudioProcessorEditor::MacroOrb::applyPointer (juce::Point<float> position)
{
    // Points within 12 px of the centre are ignored, because the angle swings wildly there.
    const auto d = position - getDiscCentre();
    if (d.getDistanceFromOrigin() < 12.0f)
        return;

    const float a = angleOf (d);
    if (! stepped)
    {
        // Outside the gap the continuous dial follows the angle directly. Inside it snaps to 0 or
        // 1, using sweepTarget without hysteresis so it still holds the end it already rests on.
        const float value = isInGap (a) ? (float) sweepTarget (a, getPosition(), false) / 6.0f : sweepProportion (a);
        slider.setValue (value, juce::sendNotificationSync);
        return;
    }

    // Stepped dials move relative to the current position, so small hand jitter cannot flip
    // between neighbours.
    const int target = sweepTarget (a, getPosition(), true);
    slider.setValue ((double) target / 6.0, juce::sendNotificationSync);
}

void ZuzaduzIruAudioProcessorEditor::MacroOrb::mouseDown (const juce::MouseEvent& e)
{
    // The gesture opens before the first value is applied, so the click's own change belongs to
    // it.
    gesture.begin (slider);
    applyPointer (e.position);
}

void ZuzaduzIruAudioProcessorEditor::MacroOrb::mouseDrag (const juce::MouseEvent& e) { applyPointer (e.position); }
void ZuzaduzIruAudioProcessorEditor::MacroOrb::mouseUp (const juce::MouseEvent&) { gesture.end(); }
void ZuzaduzIruAudioProcessorEditor::MacroOrb::mouseDoubleClick (const juce::MouseEvent&) { gesture.returnToDefault (slider); }

// Each wheel event moves one position whatever its size, along whichever axis has the larger
// delta. Deltas under 0.0001 or non-finite deltas do nothing, and a step past either end is
// dropped.
void ZuzaduzIruAudioProcessorEditor::MacroOrb::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (! stepped)
        return;
    const float delta = std::abs (wheel.deltaY) >= std::abs (wheel.deltaX) ? wheel.deltaY : wheel.deltaX;
    if (! std::isfinite (delta) || std::abs (delta) < 0.0001f)
        return;
    const int current = getPosition();
    const int target = juce::jlimit (0, 6, current + (delta > 0.0f ? 1 : -1));
    if (target != current)
    {
        // ScopedDragNotification wraps this single change in the slider's start-drag and end-drag
        // notifications.
        const juce::Slider::ScopedDragNotification step (slider);
        slider.setValue ((double) target / 6.0, juce::sendNotificationSync);
    }
}

float ZuzaduzIruAudioProcessorEditor::MacroOrb::discRadius() const noexcept
{
    const auto b = slider.getBounds().toFloat();
    const float m = std::min (std::max (0.0f, b.getWidth() - 16.0f), std::max (0.0f, b.getHeight() - 16.0f));
    // Matches paint's disc radius D / 2 for the same bounds.
    return std::max (0.0f, m - 12.0f) / 2.0f;
}

juce::Rectangle<float> ZuzaduzIruAudioProcessorEditor::MacroOrb::markerLabelBox (int i) const
{
    // The selected position uses the larger font, as paint does, so the box width follows the
    // selection.
    const auto font = plainFont (i == getPosition() ? selectedMarkerFont : markerFont);
    const auto name = positionName (title, i);
    // A box exactly the size of the text, centred where paint centres its fixed 72×18 label box.
    return juce::Rectangle<float> (font.getStringWidthFloat (name), font.getHeight())
        .withCentre (polar (getDiscCentre(), 0.84f * discRadius(), angleOfPosition (i)));
}

juce::Rectangle<float> ZuzaduzIruAudioProcessorEditor::MacroOrb::positionNameBox() const
{
    const auto font = plainFont (nameFont);
    const auto name = positionName (title, getPosition()).toUpperCase();
    // Paint's name box starts at y0 + 25 and is D tall. Its centre is y0 + 25 + D/2, and since y0
    // = Q.y - m/2 + 6 and D = m - 12, that works out to Q.y + 25.
    return juce::Rectangle<float> (font.getStringWidthFloat (name), font.getHeight())
        .withCentre (getDiscCentre().translated (0.0f, 25.0f));
}

juce::Rectangle<float> ZuzaduzIruAudioProcessorEditor::MacroOrb::titleBox() const
{
    const auto font = plainFont (titleFont);
    // The same arithmetic puts paint's title box centre at y0 - 13 + D/2 = Q.y - 13.
    return juce::Rectangle<float> (font.getStringWidthFloat (title), font.getHeight())
        .withCentre (getDiscCentre().translated (0.0f, -13.0f));
}

// The pointer lies between the texts in the middle and the position dots:
// at no position does it cross a name.
juce::Line<float> ZuzaduzIruAudioProcessorEditor::MacroOrb::pointerLine() const
{
    const float theta = angleOfPosition (getPosition()), r = discRadius();
    const auto Q = getDiscCentre();
    // Spans 0.44r to 0.6r: outside the centre texts and inside the dots at 0.66r and the names at
    // 0.84r.
    return { polar (Q, 0.44f * r, theta), polar (Q, 0.6f * r, theta) };
}

void ZuzaduzIruAudioProcessorEditor::MacroOrb::paint (juce::Graphics& g)
{
    const auto b = slider.getBounds().toFloat();
    const float f = std::max (0.0f, b.getWidth() - 16.0f);
    const float hh = std::max (0.0f, b.getHeight() - 16.0f);
    const auto Q = getDiscCentre();
    const float m = std::min (f, hh);
    const float D = std::max (0.0f, m - 12.0f);
    // x0 and y0 place the D×D disc centred on Q, with 6 px spare on each side of the m square.
    const float x0 = Q.x - m / 2.0f + 6.0f, y0 = Q.y - m / 2.0f + 6.0f;
    const float r = D / 2.0f;
    const juce::Rectangle<float> disc (x0, y0, D, D);

    const int k = getPosition();
    // The selected position's colour tints the halo, body, arcs, rims, pointer and name.
    const auto S = positionColour (title, k);
    const bool force = title == "FORCE";
    const juce::Colour B (force ? 0xff4a202eu : 0xff281c3au);

    // Halo
    g.setColour (S.withAlpha (0.15f));
    g.fillEllipse (disc.expanded (14.0f));

    // Body
    const auto midTone = juce::Colour (0xff1c222fu).interpolatedWith (S, 0.24f);
    {
        // A radial gradient (the final true) centred near the upper-left of the disc. This gives
        // the body the light corner that the selected-name plate below allows for.
        juce::ColourGradient body (B.interpolatedWith (S, 0.36f).withAlpha (0.94f), x0 + 0.18f * D, y0 + 0.12f * D,
                                   juce::Colour (0xff0b0e14u).interpolatedWith (darkened (S, 0.62f), 0.16f).withAlpha (0.99f),
                                   x0 + D, y0 + D, true);
        body.addColour (0.32, midTone.withAlpha (0.78f));
        body.addColour (0.68, juce::Colour (0xff0c1018u).withAlpha (0.96f));
        g.setGradientFill (body);
        g.fillEllipse (disc);
    }

    // Wave arcs
    const auto waveColour = S.interpolatedWith (juce::Colours::white, 0.08f);
    // Eighteen arcs grow from 0.24r to 0.82r. Their start angle moves from -150 to -108 degrees,
    // and alpha fades from 0.132 to 0.052. addCentredArc measures angles clockwise from 12
    // o'clock, not from the positive x axis used by angleOf.
    for (int i = 0; i <= 17; ++i)
    {
        const float t = (float) i / 17.0f;
        const float radius = (0.58f * t + 0.24f) * r;
        const float from = 42.0f * t - 150.0f;
        const float to = from + 58.0f + 14.0f * std::sin (8.0f * t + 1.2f);
        juce::Path arc;
        arc.addCentredArc (Q.x, Q.y, radius, radius, 0.0f, from * degToRad, to * degToRad, true);
        strokeRounded (g, arc, waveColour.withAlpha ((1.0f - t) * 0.08f + 0.052f), 1.4f);
    }

    // Ripple arcs
    const auto rippleColour = S.interpolatedWith (juce::Colours::white, force ? 0.13f : 0.06f);
    // Seven elliptical arcs, each with a vertical radius about 0.72 to 0.78 of its horizontal one.
    // FORCE draws them brighter and thicker.
    for (int i = 0; i <= 6; ++i)
    {
        const float t = (float) i / 6.0f;
        const float a = (0.62f * t + 0.18f) * r;
        const float ry = (0.72f + 0.06f * std::sin (5.0f * t)) * a;
        juce::Path arc;
        arc.addCentredArc (Q.x, Q.y, a, ry, 0.0f, (198.0f + 8.0f * t) * degToRad, (338.0f - 6.0f * t) * degToRad, true);
        const float alpha = (1.0f - t) * 0.032f + (force ? 0.07f : 0.05f);
        strokeRounded (g, arc, rippleColour.withAlpha (alpha), force ? 1.9f : 1.5f);
    }

    // Core glow
    {
        // The glow ellipse is inset by 0.34r on every side.
        const auto glow = disc.reduced (0.34f * r);
        juce::ColourGradient grad (withAlpha8 (S, 92), glow.getX(), glow.getY(),
                                   juce::Colour (0xf50b0e14u), glow.getRight(), glow.getBottom(), true);
        grad.addColour (0.48, withAlpha8 (midTone.interpolatedWith (S, 0.18f), 87));
        g.setGradientFill (grad);
        g.fillEllipse (glow);
    }

    // Rims
    g.setColour (black8 (107));
    // Three concentric outlines: a dark outer rim, a position-coloured rim 2 px in, and a faint
    // white ring 15 px in.
    g.drawEllipse (disc, 3.0f);
    g.setColour (withAlpha8 (S, 97));
    g.drawEllipse (disc.reduced (2.0f), 1.7f);
    g.setColour (white8 (18));
    g.drawEllipse (disc.reduced (15.0f), 1.0f);

    // Position markers and names
    for (int i = 0; i <= 6; ++i)
    {
        const bool selected = i == k;
        // Same formula as angleOfPosition, so the dots line up with pointerLine and
        // markerLabelBox.
        const float theta = 124.0f + 292.0f * (float) i / 6.0f;
        const auto c = positionColour (title, i);
        const float size = selected ? 9.0f : 5.6f;
        const auto dot = juce::Rectangle<float> (size, size).withCentre (polar (Q, 0.66f * r, theta));

        g.setColour (blackF (selected ? 0.56f : 0.46f));
        g.fillEllipse (dot.expanded (selected ? 4.0f : 2.0f));
        if (selected)
        {
            g.setColour (withAlpha8 (c, 51));
            g.fillEllipse (dot.expanded (7.0f));
        }
        g.setColour (c.withAlpha (selected ? 0.96f : 0.3f));
        g.fillEllipse (dot);

        const auto labelBox = juce::Rectangle<float> (72.0f, 18.0f).withCentre (polar (Q, 0.84f * r, theta));
        const auto font = plainFont (selected ? selectedMarkerFont : markerFont);
        // The selected name is tinted like the body's light corner: a plate keeps it readable there.
        if (selected)
            drawTextBacking (g, positionName (title, i), font, labelBox, 0.62f);
        g.setFont (font);
        // Only the selected name is given a colour checked for contrast against the dial ground;
        // the others are a fixed translucent white.
        g.setColour (selected ? legibleOn (c, dialTextGround(), kDialTextContrast) : white8 (214));
        g.drawText (positionName (title, i), labelBox, juce::Justification::centred, false);
    }

    // Pointer
    {
        const auto pointer = pointerLine();
        const auto p0 = pointer.getStart(), p1 = pointer.getEnd();
        g.setColour (black8 (107));
        // A wider dark copy 1.5 px lower acts as the pointer's shadow.
        g.drawLine ({ p0.translated (0.0f, 1.5f), p1.translated (0.0f, 1.5f) }, 4.0f);
        g.setColour (withAlpha8 (S, 240));
        g.drawLine ({ p0, p1 }, 2.5f);
    }

    // Title and current position name
    g.setFont (plainFont (titleFont));
    g.setColour (juce::Colour (0xf0bcc6e0u));
    // The box is centred horizontally on Q, because x0 + 16 + (D - 32)/2 = Q.x.
    g.drawText (title, juce::Rectangle<float> (x0 + 16.0f, y0 - 13.0f, std::max (0.0f, D - 32.0f), D),
                juce::Justification::centred, false);
    const auto nameBox = juce::Rectangle<float> (x0 + 16.0f, y0 + 25.0f, std::max (0.0f, D - 32.0f), D);
    const auto name = positionName (title, k).toUpperCase();
    // The backing plate has to be drawn before the text that sits on it.
    drawTextBacking (g, name, plainFont (nameFont), nameBox, 0.72f);
    g.setFont (plainFont (nameFont));
    g.setColour (legibleOn (brightened (S, 0.12f), dialTextGround(), kDialTextContrast));
    g.drawText (name, nameBox, juce::Justification::centred, false);
}
