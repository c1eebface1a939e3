/*
 * Builds the two knob components, each of which hides a JUCE rotary slider behind transparent
 * colours and paints its own face, track, value arc, modulation ring, cap and pointer from the
 * slider's proportion of its range. The anonymous-namespace helpers set up the slider and
 * captions, turn plain values into readout text, and size the knob square from the slider's
 * bounds. PageKnob refreshes its readout and repaints on every slider change through
 * onValueChange. setModulationDisplay stores a clamped offset that paint draws as a ring from the
 * value towards value plus offset. SmallMacroKnob has no readout and maps proportion to angle
 * through angleFor.
 */
#include "editor/Knobs.h"

#include "editor/EditorDrawing.h"

#include <cmath>
#include <cstdio>

using namespace editordrawing;

namespace
{
// Leaves the slider as a value holder only: drag-to-turn, no text box, and transparent fill,
// outline and thumb, so only the owning component's paint shows. The 0..1 range in 0.001 steps is
// a default that a parameter attachment can replace.
void setUpKnobSlider (juce::Slider& slider)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange (0.0, 1.0, 0.001);
    slider.setValue (0.5, juce::dontSendNotification);
    slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::transparentBlack);
    slider.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colours::transparentBlack);
    slider.setColour (juce::Slider::thumbColourId, juce::Colours::transparentBlack);
}

// The caption takes no mouse clicks, so a press on the title or the readout goes to the component
// behind it rather than being swallowed by the label.
void setUpCaption (juce::Label& label, const juce::String& text, int alpha, float height)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, white8 (alpha));
    label.setFont (plainFont (height));
    label.setInterceptsMouseClicks (false, false);
}

// Nearest integer, halves to even.
long long nearest (double v) noexcept
{
    // For example, 100 × 0.125 = 12.5 becomes 12 and 13.5 becomes 14, so a percentage readout can
    // round down at an exact half.
    return (long long) std::nearbyint (v);
}

// Uses printf's "%.*f" for an exact digit count after the point. For example, fixed (-0.04, 1)
// prints "-0.0"; stripping every '0' and '.' from "0.0" leaves nothing, so the sign is dropped.
// -0.06 prints "-0.1" and keeps its sign.
juce::String fixed (double v, int decimals)
{
    char buffer[64];
    std::snprintf (buffer, sizeof (buffer), "%.*f", decimals, v);
    juce::String s (buffer);
    // no "-0.0"
    if (s.startsWithChar ('-') && s.substring (1).removeCharacters ("0.").isEmpty())
        s = s.substring (1);
    return s;
}

juce::String signedInteger (long long n)
{
    // Only positive values gain a '+'; zero reads "0" and negatives keep the minus sign that
    // String supplies.
    return (n > 0 ? "+" : "") + juce::String (n);
}

juce::String pick (std::initializer_list<const char*> names, long long index)
{
    // The index is clamped to the list ends, so with six names -1 shows the first name and 9 shows
    // the sixth. The list must hold at least one name.
    const auto last = (long long) names.size() - 1;
    return juce::String (names.begin()[juce::jlimit (0LL, last, index)]);
}

// Proportion of the slider's value along its (skewed) range, clamped to 0..1.
float proportionOf (juce::Slider& slider)
{
    const auto p = slider.valueToProportionOfLength (slider.getValue());
    // Non-finite proportions draw as the range's bottom instead of reaching the arc and angle
    // maths.
    return std::isfinite (p) ? juce::jlimit (0.0f, 1.0f, (float) p) : 0.0f;
}

// s is the side of the knob's square and o its centre, both in the owning knob's coordinates,
// because they come from the slider's bounds within its parent.
struct KnobGeometry
{
    float s;
    juce::Point<float> o;
};

// The knob is sized by the slider's shorter side, so its face is always whole.
KnobGeometry geometryOf (juce::Slider& slider)
{
    const auto b = slider.getBounds().toFloat();
    // This leaves a 4 px margin on each side. A 60 × 50 slider gives s = 42, and a slider under 8
    // px gives s = 0, which draws everything at zero size.
    const float s = std::max (0.0f, std::min (b.getWidth(), b.getHeight()) - 8.0f);
    return { s, b.getCentre() };
}

float clampOffset (float v) noexcept
{
    // Non-finite offsets read as no modulation.
    return std::isfinite (v) ? juce::jlimit (-1.0f, 1.0f, v) : 0.0f;
}

void fillCapGradient (juce::Graphics& g, juce::Rectangle<float> cap, int topAlpha, juce::uint32 mid, juce::uint32 bottom)
{
    // Both gradient points share x = 0, so the shading runs top to bottom only: translucent white
    // at the cap's top, `mid` at 52 % and `bottom` at its foot.
    juce::ColourGradient grad (white8 (topAlpha), 0.0f, cap.getY(), juce::Colour (bottom), 0.0f, cap.getBottom(), false);
    grad.addColour (0.52, juce::Colour (mid));
    g.setGradientFill (grad);
    g.fillEllipse (cap);
}
} // namespace

//==============================================================================
ZuzaduzIruAudioProcessorEditor::PageKnob::PageKnob (const juce::String& titleText, juce::Colour accent, int formatKind)
    : title (titleText), colour (accent), format (formatKind)
{
    // setUpKnobSlider sets 0.5 without notification before onValueChange exists, so the
    // refreshReadout call at the end shows that starting value until an attachment sets the real
    // one.
    setUpKnobSlider (slider);
    // In radians these are 132 and 408 degrees, the same 276-degree sweep that paint draws. The
    // final true stops dragging at the ends instead of letting it wrap round.
    slider.setRotaryParameters (2.3038347f, 7.1209435f, true);
    slider.onValueChange = [this] { refreshReadout(); repaint(); };

    setUpCaption (titleLabel, title, 245, 11.8f);
    setUpCaption (valueLabel, {}, 184, 10.6f);

    addAndMakeVisible (slider);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (valueLabel);
    refreshReadout();
}

ZuzaduzIruAudioProcessorEditor::PageKnob::~PageKnob() = default;

juce::String ZuzaduzIruAudioProcessorEditor::PageKnob::formatValue (int kind, double x)
{
    if (! std::isfinite (x))
        x = 0.0;

    switch (kind)
    {
        // For example, 0.125 gives "12%" because 12.5 rounds to the even neighbour.
        case percent:        return juce::String (nearest (100.0 * x)) + "%";
        case semitones:      return signedInteger (nearest (x)) + " st";
        case cents:
        {
            // The '+' is added only when x is positive and did not print as "0.0": 0.04 gives "0.0
            // ct", while 0.06 gives "+0.1 ct".
            auto s = fixed (x, 1);
            return (x > 0.0 && ! s.startsWithChar ('-') && s != "0.0" ? "+" : "") + s + " ct";
        }
        case frequency:
            // The kHz test uses the unrounded value: 999.6 gives "1000 Hz", 1234 gives "1.23 kHz"
            // and 12345 gives "12.3 kHz".
            if (x >= 1000.0)
                return fixed (x / 1000.0, x < 10000.0 ? 2 : 1) + " kHz";
            return juce::String (nearest (x)) + " Hz";
        case time:
            // 0.25 gives "250 ms", 0.9996 gives "1000 ms" and 1.5 gives "1.50 s".
            if (x < 1.0)
                return juce::String (nearest (1000.0 * x)) + " ms";
            return fixed (x, 2) + " s";
        case integer:        return juce::String (nearest (x));
        case rate:           return fixed (x, 3) + " Hz";
        case reverbType:     return pick ({ "ROOM", "CHAMBER", "HALL", "PLATE", "CATHEDRAL", "CLOUD" }, nearest (x));
        case delayMode:      return pick ({ "STEREO", "TAPE", "PING PONG", "DIFFUSE", "DUB", "CLOUD" }, nearest (x));
        case syncDivision:
            return pick ({ "FREE", "4 BAR", "2 BAR", "1 BAR", "1/2", "1/2T", "1/4", "1/4T", "1/8", "1/8T", "1/16", "1/16T" },
                         nearest (x));
        case sevenStepNamesA:
            // Here x is a 0..1 proportion spread over seven names: 0.5 × 6 = 3 picks the fourth
            // name, and 0.58 × 6 = 3.48 also rounds to 3.
            return pick ({ "SUB", "DEEP", "PULSE", "GROWL", "SWELL", "PUNCH", "HYBRID" }, nearest (6.0 * x));
        // 0.5 gives "VAR 4"; the clamp keeps values outside 0..1 at "VAR 1" or "VAR 7".
        case variation:      return "VAR " + juce::String (juce::jlimit (0LL, 6LL, nearest (6.0 * x)) + 1);
        case shape:          return "SHAPE " + juce::String (juce::jlimit (0LL, 6LL, nearest (6.0 * x)) + 1);
        case sevenStepNamesB:
            return pick ({ "MONO", "DEEP", "PULSE", "WIDE", "GROWL", "DARK", "KYR" }, nearest (6.0 * x));
        case signedPercent:  return signedInteger (nearest (100.0 * x)) + "%";
        // The 0..1 value is re-centred to ±100: 0.75 gives "+50%", 0.5 gives "0%" and 0 gives
        // "-100%".
        case bipolarPercent: return signedInteger (nearest (200.0 * (x - 0.5))) + "%";
        default:             return fixed (x, 2);
    }
}

float ZuzaduzIruAudioProcessorEditor::PageKnob::bipolarOrigin()
{
    if (format == bipolarPercent)
        return 0.5f;
    const double lo = slider.getMinimum(), hi = slider.getMaximum();
    // The arc starts from zero only when the range straddles it. The position follows the skew: a
    // linear -12..12 range gives 0.5 and -24..12 gives about 0.667. A range such as 0..1 or -5..-1
    // starts at the bottom.
    if (lo < 0.0 && hi > 0.0)
    {
        const auto c = slider.valueToProportionOfLength (0.0);
        return std::isfinite (c) ? juce::jlimit (0.0f, 1.0f, (float) c) : 0.0f;
    }
    return 0.0f;
}

void ZuzaduzIruAudioProcessorEditor::PageKnob::refreshReadout()
{
    valueLabel.setText (formatValue (format, slider.getValue()), juce::dontSendNotification);
}

void ZuzaduzIruAudioProcessorEditor::PageKnob::setModulationDisplay (float offset)
{
    const auto v = clampOffset (offset);
    // Changes under 0.0005 are stored nowhere and cause no repaint, so a stream of near-equal
    // offsets does not keep repainting the knob.
    if (std::abs (v - modulationDisplay) < 0.0005f)
        return;
    modulationDisplay = v;
    repaint();
}

// Compact layout: title on top, the knob as the largest square that fits
// under it, the readout right below the knob; the group is centred
// vertically in a cell taller than it needs.
void ZuzaduzIruAudioProcessorEditor::PageKnob::resized()
{
    const int W = getWidth(), H = getHeight();
    const int t = std::min (H, 16);
    // Only knobs titled exactly "Coarse" or "Fine" get up to 5 px of extra gap under the title.
    const int e = (title == "Coarse" || title == "Fine") ? std::min (H - t, 5) : 0;
    const int v = std::min (std::max (0, H - t - e), 15);
    // The 4 px held back covers the two 2 px gaps in `group`. With W = 70, H = 100 and a title
    // such as "Cutoff": t = 16, v = 15 and k = min (66, 65) = 65, so group = 100 and y0 = 0. With
    // W = 50 instead, k = 46, group = 81 and y0 = 9.
    const int k = std::max (0, std::min (W - 4, H - t - e - v - 4));
    const int group = t + e + 2 + k + 2 + v;
    const int y0 = std::max (0, (H - group) / 2);

    titleLabel.setBounds (0, y0, W, t);
    slider.setBounds ((W - k) / 2, y0 + t + e + 2, k, k);
    valueLabel.setBounds (0, y0 + t + e + 2 + k + 2, W, v);
}

void ZuzaduzIruAudioProcessorEditor::PageKnob::paint (juce::Graphics& g)
{
    const auto [s, o] = geometryOf (slider);
    const float p = proportionOf (slider);
    const bool enabled = isEnabled();

    // Face
    const float D = 0.92f * s;
    const float x0 = o.x - 0.46f * s, y0 = o.y - 0.46f * s;
    g.setColour (black8 (97));
    // This is a drop shadow 2 px below the face, drawn first so the face covers all but its lower
    // edge.
    g.fillEllipse (x0, y0 + 2.0f, D, D);
    juce::ColourGradient face (white8 (26), x0, y0, black8 (178), x0 + D, y0 + D, false);
    face.addColour (0.42, juce::Colour (0xe610141du));
    g.setGradientFill (face);
    g.fillEllipse (x0, y0, D, D);
    g.setColour (white8 (18));
    g.drawEllipse (x0 + 1.5f, y0 + 1.5f, std::max (0.0f, D - 3.0f), std::max (0.0f, D - 3.0f), 1.0f);

    // Track
    const float R = 0.37f * s;
    // The track spans the same 132..408 degrees as the rotary parameters set in the constructor.
    const auto track = arcPath (o, R, 132.0f, 408.0f, 80);
    strokeRounded (g, track, black8 (148), 6.8f);
    strokeRounded (g, track, white8 (15), 3.4f);

    // Step dots for the six-way choices
    if (format == reverbType || format == delayMode)
    {
        // The value is rounded and clamped to 0..5 to choose the lit dot. The six dots sit 7 px
        // outside the track, 276 / 5 = 55.2 degrees apart.
        const auto k = (int) juce::jlimit (0LL, 5LL, nearest (slider.getValue()));
        for (int j = 0; j < 6; ++j)
        {
            const auto c = polar (o, R + 7.0f, 132.0f + 276.0f * (float) j / 5.0f);
            if (j == k)
            {
                const auto dot = juce::Rectangle<float> (4.8f, 4.8f).withCentre (c);
                g.setColour (colour.withAlpha (enabled ? 0.96f : 0.34f));
                g.fillEllipse (dot);
                g.setColour (colour.withAlpha (enabled ? 0.22f : 0.08f));
                g.drawEllipse (dot.expanded (2.2f), 1.0f);
            }
            else
            {
                g.setColour (whiteF (enabled ? 0.18f : 0.08f));
                g.fillEllipse (juce::Rectangle<float> (3.2f, 3.2f).withCentre (c));
            }
        }
    }

    // Value arc, from the bottom of the range, or from the centre for a
    // bipolar control (a signed range, or a percentage around its middle)
    const float from = bipolarOrigin();
    if (std::abs (p - from) > 0.0f)
    {
        // For a value below a centred origin, the start angle is larger than the end angle.
        const auto arc = arcPath (o, R, 132.0f + 276.0f * from, 132.0f + 276.0f * p, 64);
        strokeRounded (g, arc, withAlpha8 (colour, 46), 7.8f);
        strokeRounded (g, arc, colour.withAlpha (enabled ? 0.9f : 0.3f), 3.6f);
    }

    // Modulation ring
    const float m = clampOffset (modulationDisplay);
    if (std::abs (m) > 0.0035f)
    {
        // The ring is clamped to the sweep. At p = 1, an offset of +0.3 gives q = 1, and because q
        // - p = 0 no ring is drawn.
        const float q = juce::jlimit (0.0f, 1.0f, p + m);
        if (std::abs (q - p) > 0.002f)
        {
            const auto ring = arcPath (o, R, 132.0f + 276.0f * p, 132.0f + 276.0f * q, 42);
            // Positive and negative offsets use different colours.
            const juce::Colour c (m >= 0.0f ? 0xff5c2a3eu : 0xffe6eaf4u);
            const float a = enabled ? 0.92f : 0.28f;
            strokeRounded (g, ring, c.withAlpha (0.18f * a), 8.8f);
            strokeRounded (g, ring, c.withAlpha (0.72f * a), 4.0f);
            strokeRounded (g, ring, whiteF (0.22f * a), 1.2f);
        }
    }

    // Cap
    const auto cap = juce::Rectangle<float> (0.5f * s, 0.5f * s).withCentre (o);
    fillCapGradient (g, cap, 56, 0xf510141du, 0xfa090c12u);
    g.setColour (black8 (122));
    g.drawEllipse (cap, 1.6f);

    // Pointer
    const float theta = 132.0f + 276.0f * p;
    const float pr = 0.25f * s;
    // The pointer runs from 18 % to 78 % of 0.25 s, so it stays inside the cap, whose radius is
    // also 0.25 s.
    const auto a = polar (o, 0.18f * pr, theta), b = polar (o, 0.78f * pr, theta);
    g.setColour (whiteF (enabled ? 0.88f : 0.28f));
    g.drawLine ({ a, b }, 1.8f);
}

//==============================================================================
ZuzaduzIruAudioProcessorEditor::SmallMacroKnob::SmallMacroKnob (const juce::String& titleText, juce::Colour accent)
    : title (titleText), colour (accent)
{
    // With RotaryHorizontalVerticalDrag the drag does not use the rotary angles, so no
    // setRotaryParameters call is needed; paint draws with sweepStart..sweepEnd instead.
    setUpKnobSlider (slider);
    slider.onValueChange = [this] { repaint(); };
    setUpCaption (titleLabel, title, 199, titleFont);
    addAndMakeVisible (slider);
    addAndMakeVisible (titleLabel);
}

ZuzaduzIruAudioProcessorEditor::SmallMacroKnob::~SmallMacroKnob() = default;

void ZuzaduzIruAudioProcessorEditor::SmallMacroKnob::setModulationDisplay (float offset)
{
    const auto v = clampOffset (offset);
    if (std::abs (v - modulationDisplay) < 0.0005f)
        return;
    modulationDisplay = v;
    repaint();
}

juce::Rectangle<float> ZuzaduzIruAudioProcessorEditor::SmallMacroKnob::titleBox() const
{
    const auto font = titleLabel.getFont();
    // The box is measured from the font, not taken from the label bounds, so a title wider than
    // the label reaches past them.
    return juce::Rectangle<float> (font.getStringWidthFloat (title), font.getHeight())
        .withCentre (titleLabel.getBounds().toFloat().getCentre());
}

void ZuzaduzIruAudioProcessorEditor::SmallMacroKnob::resized()
{
    const int W = getWidth(), H = getHeight();
    titleLabel.setBounds (0, 6, W, 16);
    // The title takes a fixed strip from y = 6 to 22. With W = 120 and H = 140, k = min (112, 112)
    // = 112, and the slider sits at (4, 24) because it is centred 10 px below the middle, which
    // keeps it under the title.
    const int k = std::max (0, std::min (H - 28, W - 8));
    slider.setBounds (W / 2 - k / 2, H / 2 - k / 2 + 10, k, k);
}

void ZuzaduzIruAudioProcessorEditor::SmallMacroKnob::paint (juce::Graphics& g)
{
    const auto [s, o] = geometryOf (slider);
    const float p = proportionOf (slider);
    const auto K = colour;

    // Face
    const float D = 1.12f * s;
    const float x0 = o.x - 0.56f * s, y0 = o.y - 0.56f * s;
    g.setColour (black8 (87));
    g.fillEllipse (x0, y0 + 3.0f, D, D);
    juce::ColourGradient face (white8 (31), x0, y0, black8 (168), x0 + D, y0 + D, false);
    face.addColour (0.42, juce::Colour (0xc711151eu));
    g.setGradientFill (face);
    g.fillEllipse (x0, y0, D, D);
    g.setColour (white8 (20));
    g.drawEllipse (x0 + 2.0f, y0 + 2.0f, std::max (0.0f, D - 4.0f), std::max (0.0f, D - 4.0f), 1.1f);

    // Track: clockwise from the minimum just right of straight down to the
    // maximum just left of it
    const float R = 0.45f * s;
    // The sweep covers 438 - 102 = 336 degrees, leaving a 24-degree gap at the bottom.
    const auto track = arcPath (o, R, sweepStart, sweepEnd, 112);
    strokeRounded (g, track, black8 (138), 8.0f);
    strokeRounded (g, track, white8 (17), 4.8f);

    // Value arc whose colour runs hi -> lo -> mid along its length
    const auto hi = K.interpolatedWith (juce::Colour (0xffc6cee4u), 0.34f);
    const auto lo = brightened (K, 0.22f);
    const auto mid = K.interpolatedWith (juce::Colour (0xffacbcdcu), 0.4f);
    // The arc is built from up to 96 short pieces, each coloured by its start fraction, and the
    // last piece is cut at p. For p = 0.3, pieces 0..28 are drawn (28 / 96 ≈ 0.292) and the 29th
    // ends at 0.3; p = 0 draws none.
    for (int i = 0; i < 96 && (float) i / 96.0f < p; ++i)
    {
        const float from = angleFor ((float) i / 96.0f);
        const float to = angleFor (std::min (p, (float) (i + 1) / 96.0f));
        const auto segment = arcPath (o, R, from, to, 4);
        const float t = (float) i / 96.0f;
        // In the first half of the sweep the colour blends from hi to lo, and in the second half
        // from lo to mid.
        const auto c = t < 0.5f ? hi.interpolatedWith (lo, 2.0f * t) : lo.interpolatedWith (mid, 2.0f * (t - 0.5f));
        strokeRounded (g, segment, withAlpha8 (c, 46), 9.2f);
        strokeRounded (g, segment, withAlpha8 (c, 237), 4.6f);
    }

    // Modulation ring
    const float m = clampOffset (modulationDisplay);
    if (std::abs (m) > 0.0035f)
    {
        const float q = juce::jlimit (0.0f, 1.0f, p + m);
        if (std::abs (q - p) > 0.002f)
        {
            const auto ring = arcPath (o, R, angleFor (p), angleFor (q), 42);
            const juce::Colour c (m >= 0.0f ? 0xff5c2a3eu : 0xffe6eaf4u);
            strokeRounded (g, ring, withAlpha8 (c, 51), 9.2f);
            strokeRounded (g, ring, withAlpha8 (c, 219), 4.6f);
            strokeRounded (g, ring, white8 (51), 1.1f);
        }
    }

    // Inner ring
    g.setColour (withAlpha8 (K, 66));
    // This ring sits 8 px inside the face's edge.
    g.drawEllipse (x0 + 8.0f, y0 + 8.0f, std::max (0.0f, D - 16.0f), std::max (0.0f, D - 16.0f), 1.1f);

    // Cap
    const auto cap = juce::Rectangle<float> (0.6f * s, 0.6f * s).withCentre (o);
    fillCapGradient (g, cap, 61, 0xf211141du, 0xfa090c12u);
    g.setColour (black8 (115));
    g.drawEllipse (cap, 2.0f);
    g.setColour (white8 (31));
    g.drawEllipse (cap.reduced (4.0f), 1.0f);

    // Pointer
    const float theta = angleFor (p);
    const float pr = 0.3f * s;
    const auto a = polar (o, 0.18f * pr, theta), b = polar (o, 0.78f * pr, theta);
    g.setColour (black8 (87));
    // A dark copy of the pointer 1 px lower is drawn first as its shadow.
    g.drawLine ({ a.translated (0.0f, 1.0f), b.translated (0.0f, 1.0f) }, 2.9f);
    g.setColour (white8 (230));
    g.drawLine ({ a, b }, 2.0f);
}
