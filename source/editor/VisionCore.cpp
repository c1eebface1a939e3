/*
 * Draws and drives the rotary core selector, with a slider that takes no clicks holding the core
 * index 0..6. The component maps presses, drags, wheel steps and double-clicks onto that slider
 * itself. Each value change updates the name label's text and colour and repaints. A 33 ms timer
 * advances phase while the component is showing. paint rebuilds every layer from phase and a
 * three-colour palette blended from the processor's current parameter values. The geometry helpers
 * repeat the painting's placement, so the same positions can be read from outside.
 */
#include "editor/VisionCore.h"

#include "common/Clamp.h"
#include "editor/EditorDrawing.h"
#include "editor/MacroOrb.h"
#include "processor/PluginProcessor.h"

#include <cmath>

using namespace editordrawing;

namespace
{
// The name and packed ARGB colour of one core. kCores is indexed by the slider's 0..6 value.
struct CoreEntry
{
    const char* name;
    juce::uint32 colour;
};

constexpr CoreEntry kCores[7] = {
    { "Sub Core", 0xff74364e }, { "Dark Saw", 0xffcedcee }, { "Pulse", 0xff9caed0 }, { "Growl", 0xffb2beda },
    { "Ritual", 0xff602e42 },   { "Abyss", 0xff462634 },    { "Ziv", 0xffdce4f0 },
};

struct WeightedColour
{
    juce::Colour colour;
    float weight;
};

// Averages the RGB channels weighted by each pair's weight, and the result is opaque. NaN,
// infinite or negative weights count as zero. Example: weights 1 and 3 on red values 0 and 200
// give (0 + 600) / 4 = 150.
juce::Colour weightedAverage (std::initializer_list<WeightedColour> pairs)
{
    float r = 0.0f, g = 0.0f, b = 0.0f, total = 0.0f;
    for (auto& p : pairs)
    {
        const float w = std::isfinite (p.weight) ? std::max (0.0f, p.weight) : 0.0f;
        r += w * (float) p.colour.getRed();
        g += w * (float) p.colour.getGreen();
        b += w * (float) p.colour.getBlue();
        total += w;
    }
    // When the weights sum to about zero, returns a fixed colour instead of dividing by the total.
    if (total <= 0.0001f)
        return juce::Colour (0xff883a52u);
    // Rounds each channel and limits it to 0..255.
    auto ch = [total] (float v) { return (juce::uint8) juce::jlimit (0, 255, (int) std::lround (v / total)); };
    return juce::Colour (ch (r), ch (g), ch (b));
}

using durovar::clamp01Saturating;
} // namespace

//==============================================================================
ZuzaduzIruAudioProcessorEditor::VisionCore::VisionCore (ZuzaduzIruAudioProcessor& p) : processor (p)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange (0.0, 6.0, 1.0);
    slider.setValue (3.0, juce::dontSendNotification);
    slider.setRotaryParameters (2.1642084f, 7.26057f, true);
    // Every slider colour is made transparent, so the slider's own drawing is invisible and paint
    // draws the whole picture.
    for (auto id : { juce::Slider::backgroundColourId, juce::Slider::thumbColourId, juce::Slider::trackColourId,
                     juce::Slider::rotarySliderFillColourId, juce::Slider::rotarySliderOutlineColourId,
                     juce::Slider::textBoxTextColourId, juce::Slider::textBoxBackgroundColourId,
                     juce::Slider::textBoxHighlightColourId, juce::Slider::textBoxOutlineColourId })
        slider.setColour (id, juce::Colours::transparentBlack);
    // The slider takes no mouse input; this component's handlers set its value.
    slider.setInterceptsMouseClicks (false, false);
    // Each value change, including those from setCore, relabels and repaints.
    slider.onValueChange = [this] { refreshCoreName(); repaint(); };

    titleLabel.setText ("KYR CORE", juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setColour (juce::Label::textColourId, white8 (194));
    titleLabel.setFont (plainFont (15.0f));
    titleLabel.setInterceptsMouseClicks (false, false);

    coreNameLabel.setJustificationType (juce::Justification::centred);
    coreNameLabel.setFont (plainFont (19.0f));
    coreNameLabel.setInterceptsMouseClicks (false, false);

    addAndMakeVisible (slider);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (coreNameLabel);
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);

    // The initial value 3 was set without notification, so the label must be filled here once.
    refreshCoreName();
    startTimer (33);
}

ZuzaduzIruAudioProcessorEditor::VisionCore::~VisionCore()
{
    // Stops the timer before the members go, so no callback runs during destruction.
    stopTimer();
}

juce::String ZuzaduzIruAudioProcessorEditor::VisionCore::coreName (int index)
{
    // Out-of-range indices are clamped, so 9 gives the last entry and -1 the first.
    return kCores[juce::jlimit (0, 6, index)].name;
}

juce::Colour ZuzaduzIruAudioProcessorEditor::VisionCore::coreColour (int index)
{
    return juce::Colour (kCores[juce::jlimit (0, 6, index)].colour);
}

int ZuzaduzIruAudioProcessorEditor::VisionCore::getCoreIndex() const noexcept
{
    const auto v = slider.getValue();
    // Rounds to the nearest step and clamps. A non-finite value gives 0.
    return std::isfinite (v) ? juce::jlimit (0, 6, (int) std::nearbyint (v)) : 0;
}

void ZuzaduzIruAudioProcessorEditor::VisionCore::refreshCoreName()
{
    const int j = getCoreIndex();
    coreNameLabel.setText (coreName (j), juce::dontSendNotification);
    // The text colour is the core's colour passed through legibleOn against dialTextGround with
    // kDialTextContrast, the same as the selected marker name in paint.
    coreNameLabel.setColour (juce::Label::textColourId, legibleOn (coreColour (j), dialTextGround(), kDialTextContrast));
}

void ZuzaduzIruAudioProcessorEditor::VisionCore::setCore (int index)
{
    // sendNotificationSync runs onValueChange and the slider listeners before returning, so the
    // label and any readout update at once.
    slider.setValue ((double) juce::jlimit (0, 6, index), juce::sendNotificationSync);
}

void ZuzaduzIruAudioProcessorEditor::VisionCore::advanceAnimation()
{
    // Wraps phase back to 0 past the limit, so it stays bounded over long sessions.
    phase += 0.045f;
    if (phase > 100.53097f)
        phase = 0.0f;
    repaint();
}

void ZuzaduzIruAudioProcessorEditor::VisionCore::timerCallback()
{
    // Skips the step when the component is not showing, so a hidden core neither advances nor
    // repaints.
    if (isShowing())
        advanceAnimation();
}

void ZuzaduzIruAudioProcessorEditor::VisionCore::resized()
{
    const int W = getWidth(), H = getHeight();
    slider.setBounds (0, 0, W, H);
    // The title label starts 8 px above the component's top edge.
    titleLabel.setBounds (0, -8, W, 24);
    coreNameLabel.setBounds (0, H / 2 - 18, W, 36);
}

bool ZuzaduzIruAudioProcessorEditor::VisionCore::hitTest (int x, int y)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    // Clicks count within the disc radius plus 8 px. Example: a 200 x 180 component gives (180 -
    // 24) / 2 + 8 = 86 px around the centre.
    const float radius = (std::min (W, H) - 24.0f) / 2.0f + 8.0f;
    return juce::Point<float> (W / 2.0f, H / 2.0f).getDistanceFrom ({ (float) x, (float) y }) <= radius;
}

void ZuzaduzIruAudioProcessorEditor::VisionCore::applyPointer (juce::Point<float> position)
{
    const auto d = position - juce::Point<float> ((float) getWidth() / 2.0f, (float) getHeight() / 2.0f);
    // Within 12 px of the centre the angle swings wildly, so the point is ignored there.
    if (d.getDistanceFromOrigin() < 12.0f)
        return;
    // atan2 gives -180..180 degrees from the positive x axis with y pointing down. Negative angles
    // are shifted into 0..360.
    auto a = std::atan2 (d.y, d.x) / degToRad;
    if (a < 0.0f)
        a += 360.0f;
    // MacroOrb::sweepTarget picks an index from the angle and the current index. setCore then
    // clamps it and notifies.
    setCore (MacroOrb::sweepTarget (a, getCoreIndex(), false));
}

void ZuzaduzIruAudioProcessorEditor::VisionCore::mouseDown (const juce::MouseEvent& e)
{
    // The gesture opens before the first value change, so the press's own step falls inside it.
    gesture.begin (slider);
    applyPointer (e.position);
}

void ZuzaduzIruAudioProcessorEditor::VisionCore::mouseDrag (const juce::MouseEvent& e) { applyPointer (e.position); }
void ZuzaduzIruAudioProcessorEditor::VisionCore::mouseUp (const juce::MouseEvent&) { gesture.end(); }
void ZuzaduzIruAudioProcessorEditor::VisionCore::mouseDoubleClick (const juce::MouseEvent&) { gesture.returnToDefault (slider); }

void ZuzaduzIruAudioProcessorEditor::VisionCore::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Uses the axis with the larger movement, so horizontal wheels and trackpads also step.
    const float delta = std::abs (wheel.deltaY) >= std::abs (wheel.deltaX) ? wheel.deltaY : wheel.deltaX;
    // Ignores tiny or non-finite deltas. Any larger delta moves exactly one step, however big it
    // is.
    if (! std::isfinite (delta) || std::abs (delta) < 0.0001f)
        return;
    const int current = getCoreIndex();
    const int target = juce::jlimit (0, 6, current + (delta > 0.0f ? 1 : -1));
    // At either end nothing changes, so no gesture is opened.
    if (target != current)
    {
        // The single step gets its own gesture, which closes when step goes out of scope after
        // setCore.
        const juce::Slider::ScopedDragNotification step (slider);
        setCore (target);
    }
}

float ZuzaduzIruAudioProcessorEditor::VisionCore::discRadius() const noexcept
{
    // The disc radius leaves a 12 px margin on each side and is never negative. It matches R in
    // paint.
    return std::max (0.0f, std::min ((float) getWidth(), (float) getHeight()) - 24.0f) / 2.0f;
}

juce::Rectangle<float> ZuzaduzIruAudioProcessorEditor::VisionCore::markerLabelBox (int i) const
{
    const juce::Point<float> C ((float) getWidth() / 2.0f, (float) getHeight() / 2.0f);
    const auto font = plainFont (i == getCoreIndex() ? selectedMarkerFont : markerFont);
    // The markers share a 292 degree sweep from 124 degrees, each i/6 of the way along. Index 3
    // sits at 124 + 146 = 270 degrees, at 0.84 of the radius.
    const auto centre = polar (C, 0.84f * discRadius(), 124.0f + 292.0f * (float) i / 6.0f);
    // The box fits the name's width and font height and is centred on the rounded point. paint
    // places its fixed 68 x 18 box around the same spot.
    return juce::Rectangle<float> (font.getStringWidthFloat (coreName (i)), font.getHeight())
        .withCentre ({ std::round (centre.x), std::round (centre.y) });
}

juce::Rectangle<float> ZuzaduzIruAudioProcessorEditor::VisionCore::coreNameBox() const
{
    const auto font = coreNameLabel.getFont();
    // A tight box around the shown name, centred in the label's bounds. titleBox does the same for
    // the title.
    return juce::Rectangle<float> (font.getStringWidthFloat (coreNameLabel.getText()), font.getHeight())
        .withCentre (coreNameLabel.getBounds().toFloat().getCentre());
}

juce::Rectangle<float> ZuzaduzIruAudioProcessorEditor::VisionCore::titleBox() const
{
    const auto font = titleLabel.getFont();
    return juce::Rectangle<float> (font.getStringWidthFloat (titleLabel.getText()), font.getHeight())
        .withCentre (titleLabel.getBounds().toFloat().getCentre());
}

// Between the name in the middle and the marker dots: it never crosses a name.
juce::Line<float> ZuzaduzIruAudioProcessorEditor::VisionCore::pointerLine() const
{
    const juce::Point<float> C ((float) getWidth() / 2.0f, (float) getHeight() / 2.0f);
    // Uses the markers' angle formula and runs from 0.42 R to 0.58 R, inside the dots at 0.66 R.
    const float theta = 124.0f + 292.0f * (float) getCoreIndex() / 6.0f, R = discRadius();
    return { polar (C, 0.42f * R, theta), polar (C, 0.58f * R, theta) };
}

ZuzaduzIruAudioProcessorEditor::VisionCore::Palette ZuzaduzIruAudioProcessorEditor::VisionCore::computePalette() const
{
    using durovar::Param;
    // Reads each parameter with its default as the second argument.
    auto raw = [this] (Param p) { return processor.readParameter (durovar::parameterId (p), durovar::parameterDefault (p)); };
    // Switch parameters count as 1 at 0.5 or above and 0 otherwise, so an effect that is off
    // contributes no amount.
    auto on = [&raw] (Param p) { return raw (p) >= 0.5f ? 1.0f : 0.0f; };

    const float gesture = raw (Param::mainGesture);
    const float field = raw (Param::mainField);
    const float dynamics = raw (Param::mainDynamics);
    const float density = raw (Param::mainDensity);
    const float spread = raw (Param::mainSpread);
    const float tension = raw (Param::mainTension);
    const float brightness = raw (Param::mainBrightness);
    const float air = raw (Param::mainAir);
    const float release = raw (Param::mainRelease);
    const float glow = raw (Param::glowAmount);
    const float sparkle = raw (Param::sparkleAmount);
    const float chorus = on (Param::chorus) * raw (Param::chorusAmount);
    const float upperWidth = on (Param::upperWidthFx) * raw (Param::upperWidthFxAmount);
    const float dimension = on (Param::dimension) * raw (Param::dimensionAmount);
    const float reverb = on (Param::reverb) * raw (Param::reverbAmount);

    Palette p;
    // Each weight is a constant floor plus a parameter term, so no colour drops out when its
    // parameter is 0. Example: release 0.5 gives 1.8 * 0.5 + 0.9 = 1.8.
    p.p1 = weightedAverage ({ { juce::Colour (0xffd8deecu), 1.8f * release + 0.9f },
                              { juce::Colour (0xff8c4058u), 1.55f * brightness + 0.72f },
                              { juce::Colour (0xffe2e6f2u), 1.4f * sparkle + 0.45f },
                              { juce::Colour (0xff9cb0d2u), 0.9f * field + 0.3f },
                              { juce::Colour (0xffde9751u), 0.85f * reverb + 0.2f } });
    p.p2 = weightedAverage ({ { juce::Colour (0xff9cb0d2u), 1.75f * density + 0.85f },
                              { juce::Colour (0xffacbcdcu), 1.55f * spread + 0.8f },
                              { juce::Colour (0xff90445cu), 1.4f * tension + 0.72f },
                              { juce::Colour (0xffacbcdcu), 1.25f * air + 0.5f },
                              { juce::Colour (0xffc2cae0u), 1.55f * glow + 0.42f },
                              { juce::Colour (0xffa04e66u), 1.05f * gesture + 0.3f },
                              { juce::Colour (0xffacbcdcu), 0.9f * dimension + 0.16f } });
    // p3 also mixes in p1 and p2 at a fixed weight of 0.6, so it must be computed after them.
    p.p3 = weightedAverage ({ { juce::Colour (0xffa04e66u), 1.4f * dynamics + 0.9f },
                              { juce::Colour (0xffe99f55u), 1.05f * chorus + 0.35f },
                              { juce::Colour (0xffe8c07bu), 0.95f * upperWidth + 0.22f },
                              { juce::Colour (0xffc2cae0u), 1.15f * glow + 0.28f },
                              { p.p1, 0.6f },
                              { p.p2, 0.6f } });
    return p;
}

void ZuzaduzIruAudioProcessorEditor::VisionCore::paint (juce::Graphics& g)
{
    // The palette is rebuilt on every paint, so parameter changes show within one timer frame.
    const auto pal = computePalette();
    const float ph = phase;
    // blend moves from p1 toward p2 by the sine of a, then toward p3 by x plus a quarter of the
    // sine of b. Both amounts go through clamp01Saturating.
    auto blend = [&pal] (float a, float b, float x)
    {
        return pal.p1.interpolatedWith (pal.p2, clamp01Saturating (0.5f + 0.5f * std::sin (a)))
                     .interpolatedWith (pal.p3, clamp01Saturating (x + 0.25f * std::sin (b)));
    };

    const float W = (float) getWidth(), H = (float) getHeight();
    const juce::Point<float> C (W / 2.0f, H / 2.0f);
    const float D = std::max (0.0f, std::min (W, H) - 24.0f);
    const float R = D / 2.0f;
    // x0, y0 is the top-left corner of the disc's square of side D.
    const float x0 = W / 2.0f - R, y0 = H / 2.0f - R;

    // Gives points on an ellipse with radii rx * R and ry * R around the centre. The gradient
    // centres below use it to travel as phase grows.
    auto moving = [&C, R] (float rx, float ry, float angle)
    {
        return juce::Point<float> (C.x + rx * R * std::cos (angle), C.y + ry * R * std::sin (angle));
    };
    const auto G1 = moving (0.46f, 0.42f, 0.34f * ph + 1.15f);
    const auto G2 = moving (0.52f, 0.48f, 0.28f * ph + 4.05f);
    const auto M1 = moving (0.21f, 0.19f, 0.58f * ph + 2.1f);
    const auto M2 = moving (0.23f, 0.21f, 0.51f * ph + 5.0f);

    // 1. Halo
    g.setColour (blend (0.63f * ph, 0.47f * ph, 0.22f).withAlpha (0.18f));
    // The halo extends 16 px beyond the disc on every side.
    g.fillEllipse (x0 - 16.0f, y0 - 16.0f, D + 32.0f, D + 32.0f);

    // 2. Disc
    {
        // A radial gradient centred on G1 and reaching toward G2, both of which move with phase.
        juce::ColourGradient grad (darkened (blend (0.52f * ph + 0.6f, 0.41f * ph + 1.8f, 0.34f), 0.8f).withAlpha (0.94f),
                                   G1.x, G1.y, juce::Colour (0xff0b0e14u).withAlpha (0.985f), G2.x, G2.y, true);
        grad.addColour (0.27, blend (0.71f * ph + 2.2f, 0.57f * ph + 0.9f, 0.28f).withAlpha (0.34f));
        grad.addColour (0.58, darkened (blend (0.49f * ph + 4.1f, 0.66f * ph + 1.7f, 0.38f), 0.82f).withAlpha (0.86f));
        g.setGradientFill (grad);
        g.fillEllipse (x0, y0, D, D);
        g.setColour (blackF (0.36f));
        g.drawEllipse (x0, y0, D, D, 3.2f);
    }

    // 3. Filaments
    for (int i = 0; i <= 25; ++i)
    {
        // 26 filaments with t from 0 to 1. Outer ones have a larger radius and are drawn thinner
        // and fainter.
        const float t = (float) i / 25.0f;
        const float radius = (0.3f + 0.5f * t + 0.025f * std::sin (1.4f * ph + 11.0f * t)) * R;
        const float beta = 332.0f * t - 144.0f + 18.0f * std::sin (7.0f * t + ph);
        const float end = beta + 70.0f + 48.0f * std::sin (0.7f * ph + 8.7f * t);
        juce::Path arc;
        // Angles are worked out in degrees and converted to radians for addCentredArc.
        arc.addCentredArc (C.x, C.y, radius, radius, 0.0f, beta * degToRad, end * degToRad, true);
        const auto c = blend (0.82f * ph + 10.0f * t, 0.57f * ph + 6.6f * t, 0.22f + 0.14f * std::sin (0.31f * ph + 9.0f * t));
        strokeRounded (g, arc, c.withAlpha ((1.0f - t) * 0.24f + 0.11f), 2.6f - 1.1f * t);
    }

    // 4. Sweeping arcs
    {
        juce::Path a1;
        const float r1 = 0.43f * R;
        // Two arcs, at 0.43 R and 0.33 R, whose ends swing with phase.
        a1.addCentredArc (C.x, C.y, r1, r1, 0.0f, (16.0f * std::sin (0.8f * ph) - 142.0f) * degToRad,
                          (20.0f * std::cos (0.6f * ph) + 28.0f) * degToRad, true);
        strokeRounded (g, a1, blend (1.14f * ph + 0.2f, 0.63f * ph + 1.6f, 0.16f).withAlpha (0.54f), 5.8f);

        juce::Path a2;
        const float r2 = 0.33f * R;
        a2.addCentredArc (C.x, C.y, r2, r2, 0.0f, (20.0f * std::cos (0.9f * ph) + 22.0f) * degToRad,
                          (14.0f * std::sin (0.7f * ph) + 196.0f) * degToRad, true);
        strokeRounded (g, a2, withAlpha8 (blend (0.93f * ph + 2.7f, 0.74f * ph + 0.5f, 0.18f), 143), 5.2f);
    }

    // 5. Nucleus
    const float N = std::max (0.0f, D - 0.72f * R);
    {
        // The nucleus diameter is N = D - 0.72 R, inset 0.36 R on each side, so it stays centred.
        // Example: D = 200 gives R = 100 and N = 128, with 36 + 128 + 36 = 200.
        juce::ColourGradient grad (withAlpha8 (brightened (blend (0.77f * ph + 1.0f, 0.48f * ph + 2.2f, 0.24f), 0.12f), 122),
                                   M1.x, M1.y,
                                   withAlpha8 (brightened (blend (0.68f * ph + 3.9f, 0.58f * ph + 4.8f, 0.2f), 0.06f), 117),
                                   M2.x, M2.y, true);
        grad.addColour (0.35, withAlpha8 (blend (0.59f * ph + 5.4f, 0.43f * ph + 1.4f, 0.3f), 66));
        grad.addColour (0.52, withAlpha8 (darkened (blend (0.86f * ph + 2.9f, 0.69f * ph + 3.5f, 0.42f), 1.04f), 214));
        g.setGradientFill (grad);
        g.fillEllipse (x0 + 0.36f * R, y0 + 0.36f * R, N, N);
    }

    // 6. Inner glow
    g.setColour (withAlpha8 (blend (1.02f * ph + 0.9f, 0.88f * ph + 2.6f, 0.26f), 51));
    // The glow is 0.32 N wide and inset 0.34 N inside the nucleus, which centres it (0.34 + 0.32 +
    // 0.34 = 1).
    g.fillEllipse (x0 + 0.36f * R + 0.34f * N, y0 + 0.36f * R + 0.34f * N, 0.32f * N, 0.32f * N);

    // 7. Rings
    g.setColour (white8 (18));
    // The sizes are clamped at 0, so a very small component never gets a negative ellipse.
    g.drawEllipse (x0 + 16.0f, y0 + 16.0f, std::max (0.0f, D - 32.0f), std::max (0.0f, D - 32.0f), 1.0f);
    g.setColour (withAlpha8 (blend (0.94f * ph + 4.4f, 0.67f * ph + 0.8f, 0.24f), 112));
    g.drawEllipse (x0 + 2.0f, y0 + 2.0f, std::max (0.0f, D - 4.0f), std::max (0.0f, D - 4.0f), 2.0f);

    // 8. Core markers
    const int j = getCoreIndex();
    for (int i = 0; i <= 6; ++i)
    {
        const bool selected = i == j;
        // The same angle formula as markerLabelBox and pointerLine, so the drawing and the helpers
        // agree.
        const float theta = 124.0f + 292.0f * (float) i / 6.0f;
        const auto c = coreColour (i);
        const float size = selected ? 10.0f : 6.0f;
        const auto dot = juce::Rectangle<float> (size, size).withCentre (polar (C, 0.66f * R, theta));

        g.setColour (black8 (133));
        // A dark ring sits behind each dot. The selected dot gets a wider ring and an extra
        // coloured halo.
        g.fillEllipse (dot.expanded (selected ? 4.0f : 2.0f));
        if (selected)
        {
            g.setColour (withAlpha8 (c, 61));
            g.fillEllipse (dot.expanded (7.0f));
        }
        g.setColour (c.withAlpha (selected ? 0.96f : 0.32f));
        g.fillEllipse (dot);

        // The label box is a fixed 68 x 18 centred at 0.84 R, with its corner rounded to whole
        // pixels.
        const auto corner = polar (C, 0.84f * R, theta) - juce::Point<float> (34.0f, 9.0f);
        const auto labelBox = juce::Rectangle<float> (std::round (corner.x), std::round (corner.y), 68.0f, 18.0f);
        const auto font = plainFont (selected ? selectedMarkerFont : markerFont);
        // The core's lighter layers can pass under a name: a plate keeps it readable.
        drawTextBacking (g, coreName (i), font, labelBox, selected ? 0.7f : 0.5f);
        g.setFont (font);
        // The selected name uses the core colour adjusted by legibleOn. The other names use a
        // fixed pale white.
        g.setColour (selected ? legibleOn (c, dialTextGround(), kDialTextContrast) : white8 (189));
        g.drawText (coreName (i), labelBox, juce::Justification::centred, false);
    }

    // 9. Pointer
    {
        const auto pointer = pointerLine();
        const auto p0 = pointer.getStart(), p1 = pointer.getEnd();
        g.setColour (black8 (107));
        // The shadow line is offset 1.5 px down and drawn wider first, so the coloured line sits
        // on top of it.
        g.drawLine ({ p0.translated (0.0f, 1.5f), p1.translated (0.0f, 1.5f) }, 4.2f);
        g.setColour (withAlpha8 (coreColour (j), 240));
        g.drawLine ({ p0, p1 }, 2.6f);
    }

    // 10. A plate under the core's name (the label is drawn over it), which
    // otherwise sits on the pale centre.
    drawTextBacking (g, coreNameLabel.getText(), coreNameLabel.getFont(), coreNameLabel.getBounds().toFloat(), 0.84f);
}
