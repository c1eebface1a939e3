/*
 * Draws an editor page of 24 parameter knobs grouped into five section cards, each card topped by
 * an animated picture. The constructor creates the knobs from kKnobs, attaches them to the
 * processor's value tree and starts a timer. refreshPage updates the modulation rings and
 * repaints. resized places two cards on top and three below, then puts one row of knobs in each
 * card under a band kept for the picture. paint reads every parameter through value(), with
 * kFallbacks as defaults, and passes the values, elapsed time and output level to per-section
 * lambdas. Those lambdas build their pictures from strandBundle, pressureWave and extra strokes
 * inside a frame drawn by pictureFrame.
 */
#include "editor/pages/GesturePage.h"

#include "common/Clamp.h"
#include "common/MathConstants.h"
#include "editor/EditorDrawing.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
using Knob = ZuzaduzIruAudioProcessorEditor::PageKnob;
using pageframe::mix;
using pageframe::withAlphaF;

using durovar::kTwoPi;

// Creation (and attachment) order.
enum KnobIndex
{
    // Each enumerator indexes both kKnobs and kFallbacks, so both arrays must keep this order;
    // numKnobs sizes them.
    subLevel, subMotion, phaseFocus, lowGrit, subDrive, edgeNoise, punchHit, glide, lowSwell, pulseRate, pulseDepth,
    pulseShape, zivGrowl, zivHarm, zivEdge, texture, lowBody, damping, retrigger, phaseLife, bassMass, upperWidth,
    bassMove, velPunch, numKnobs
};

// Row i describes knob i, and paint reads each row's parameterId, so rows must stay in KnobIndex
// order. The shown labels differ from the parameter ids they attach to, so search by id when
// tracing a knob to its parameter.
constexpr pageframe::KnobRow kKnobs[numKnobs] = {
    { "Sub Level", "subWeight", 0xffe0e4f0, Knob::percent },
    { "Sub Motion", "subMotion", 0xffb2beda, Knob::percent },
    { "Phase Focus", "gestureContactPosition", 0xffbcc6de, Knob::percent },
    { "Low Grit", "gestureRosin", 0xffd8deec, Knob::percent },
    { "Sub Drive", "gestureFriction", 0xffa4b4d6, Knob::percent },
    { "Edge Noise", "edgeNoise", 0xff90445c, Knob::percent },
    { "Punch Hit", "gestureAttackTransient", 0xffa45268, Knob::percent },
    { "Glide", "gestureBloomTime", 0xffbcc6de, Knob::percent },
    { "Low Swell", "gestureSwellDepth", 0xffb2beda, Knob::percent },
    { "Pulse Rate", "gestureTremoloRate", 0xffd8deec, Knob::percent },
    { "Pulse Depth", "gestureTremoloDepth", 0xff9cb0d2, Knob::percent },
    { "Pulse Shape", "gesturePulseShape", 0xff843a52, Knob::percent },
    { "Ziv Growl", "gestureScrape", 0xffe0e4f0, Knob::percent },
    { "Ziv Harm", "gestureHarmonicExcitation", 0xffb2beda, Knob::percent },
    { "Ziv Edge", "gestureEdge", 0xffbcc6de, Knob::percent },
    { "Texture", "gestureGrain", 0xffa4b4d6, Knob::percent },
    { "Low Body", "gestureBodySend", 0xffd8deec, Knob::percent },
    { "Damping", "gestureDamping", 0xff90445c, Knob::percent },
    { "Retrigger", "gestureRetrigger", 0xffe0e4f0, Knob::percent },
    { "Phase Life", "gestureHumanize", 0xffb2beda, Knob::percent },
    { "Bass Mass", "gestureWeight", 0xffbcc6de, Knob::percent },
    { "Upper Width", "gestureWidth", 0xffa4b4d6, Knob::percent },
    { "Bass Move", "gestureMotion", 0xffd8deec, Knob::percent },
    { "Vel Punch", "gestureVelocity", 0xff843a52, Knob::percent },
};

// Fallbacks used by the pictures when a parameter cannot be read.
constexpr float kFallbacks[numKnobs] = {
    0.34f, 0.0f, 0.5f, 0.35f, 0.2f, 0.0f, 0.35f, 0.45f, 0.0f, 0.5f, 0.0f, 0.5f,
    0.0f, 0.5f, 0.5f, 0.0f, 0.5f, 0.5f, 0.5f, 0.0f, 0.5f, 0.5f, 0.0f, 0.5f,
};

using pageframe::SectionLayout;

// Indexed by the Section enum (subCore to mixDrive); paint takes each card's title, subtitle and
// picture accent from here, so the five entries must follow that enum order.
constexpr SectionLayout kSections[] = {
    { "SUB CORE", "mono fundamental, phase focus, sub drive and low body", 0xffdae0ee },
    { "KYR OSC", "core wave, harmonics, growl, edge and damping", 0xffb2beda },
    { "FORCE OSC", "punch oscillator, grit, edge noise, pulse shape and velocity", 0xffa45268 },
    { "PUNCH & MONO", "glide, low swell, pulse movement and retrigger behaviour", 0xffccd4e8 },
    { "MIX & DRIVE", "bass mass, upper width, phase life and controlled motion", 0xff843a52 },
};

using durovar::clamp01Saturating;

// Every picture draws each shape twice with this helper: first a wide, faint pass as a glow, then
// a narrow, brighter pass on top.
void stroke (juce::Graphics& g, const juce::Path& p, juce::Colour c, float alpha, float width)
{
    editordrawing::strokeRounded (g, p, withAlphaF (c, alpha), width);
}

// A polyline through count + 1 points at u = i / count.
template <typename PointAt>
juce::Path polyline (int count, PointAt pointAt)
{
    juce::Path p;
    for (int i = 0; i <= count; ++i)
    {
        // u runs from 0 to 1 inclusive, so count 4 gives u = 0, 0.25, 0.5, 0.75 and 1; all callers
        // pass a positive count.
        const auto pt = pointAt ((float) i / (float) count);
        if (i == 0)
            p.startNewSubPath (pt);
        else
            p.lineTo (pt);
    }
    return p;
}

// Reduced by a fraction of its own width and height on every side.
juce::Rectangle<float> reducedBy (juce::Rectangle<float> r, float fx, float fy) noexcept
{
    // Width 200 with fx 0.1 loses 20 on each side and ends up 160 wide, so the total shrink is
    // twice the fraction.
    return r.reduced (fx * r.getWidth(), fy * r.getHeight());
}

// Bundles the state every drawing helper needs for one paint call, so all pictures in a frame
// share one time and one level.
struct PictureContext
{
    juce::Graphics& g;
    float t;  // seconds
    float L;  // output level 0..1
};

// Draws n wavy strands across R, centred at fraction z of its height. e scales amplitude, alpha
// and stroke width. s scales the wave frequencies and drift speed. phi offsets the phase, and
// spikes adds sharp upward peaks.
void strandBundle (const PictureContext& c, juce::Rectangle<float> R, float e, float s, float z, int n, juce::Colour c1,
                   juce::Colour c2, float phi, bool spikes)
{
    // Returns early for a non-positive count, which also keeps the n - 1 divisor below from being
    // used with nothing to draw.
    if (n <= 0)
        return;
    e = clamp01Saturating (e);
    s = clamp01Saturating (s);
    const float L = c.L;
    // The amplitude M grows with both e and output level: with e = 0 and L = 0 it is 0.035 of the
    // height, and with e = 1 and L = 1 it is 0.105 + 0.155 + 0.035 = 0.295 of the height.
    const float M = R.getHeight() * ((0.075f * e + 0.03f) * L + 0.155f * e + 0.035f);
    // The drift phase F grows linearly with time, from 0.011 cycles per second at s = 0 to 0.095
    // at s = 1.
    const float F = (0.084f * s + 0.011f) * c.t;
    for (int j = 0; j < n; ++j)
    {
        // Spreads the strands evenly over v in 0..1; a single strand gets v = 0 to avoid dividing
        // by zero.
        const float v = n > 1 ? (float) j / (float) (n - 1) : 0.0f;
        const float w = phi + 0.102f * v;
        const auto path = polyline (144, [&] (float u) {
            float K = 0.0f;
            // Clamping the sine at zero and raising it to the 7th power leaves narrow peaks, 4 to
            // 9 of them across the width depending on s; subtracting 1.8 M K lifts them, since y
            // grows downward.
            if (spikes)
                K = (e + 0.35f) * std::pow (std::max (0.0f, std::sin (kTwoPi * ((5.0f * s + 4.0f) * u + 1.7f * w))), 7.0f);
            // Sums three sines with weights 1, 0.48 and 0.19, so the strands look irregular; the
            // strand factor 0.7 to 1.14 makes later strands swing wider.
            const float y = R.getY() + z * R.getHeight()
                            + M * (0.44f * v + 0.7f)
                                  * (std::sin (kTwoPi * ((2.5f * s + 1.0f) * u + F + w))
                                     + 0.48f * std::sin (kTwoPi * ((1.7f * v + 2.4f + 1.6f * s) * u - 0.72f * F + 0.33f * phi))
                                     + 0.19f * std::sin (kTwoPi * ((3.2f * v + 5.0f) * u + 1.22f * F)))
                            - 1.8f * M * K;
            return juce::Point<float> (R.getX() + u * R.getWidth(), y);
        });
        // The blend runs from 0.2 for the first strand to 0.85 for the last, so the bundle fades
        // from c1 towards c2.
        const auto colour = mix (c1, c2, 0.65f * v + 0.2f);
        // The glow pass gets fainter by up to 20% for later strands, and its width grows from 7 to
        // 11 pixels with e.
        stroke (c.g, path, colour, (0.038f + 0.024f * e + 0.026f * L) * (1.0f - 0.2f * v), 4.0f * e + 7.0f);
        stroke (c.g, path, colour, 0.19f * L + 0.2f * e + 0.12f, 1.2f * e + 0.85f);
    }
}

// Draws four stacked copies of a wave around R's vertical centre. d adds tanh saturation and fine
// ripple, m raises amplitude and base frequency, s sets drift speed, and o shifts the second
// sine's phase.
void pressureWave (const PictureContext& c, juce::Rectangle<float> R, float d, float m, float s, float o, juce::Colour c1,
                   juce::Colour c2)
{
    d = clamp01Saturating (d);
    m = clamp01Saturating (m);
    s = clamp01Saturating (s);
    o = clamp01Saturating (o);
    const float L = c.L;
    // Amplitude as a fraction of height: 0.03 when every input is zero, and 0.06 + 0.03 + 0.105 +
    // 0.04 = 0.235 when all are 1.
    const float M = R.getHeight() * (0.06f * m + 0.03f + 0.105f * d + 0.04f * L);
    const float h = (0.055f * s + 0.01f) * c.t;
    for (int k = 0; k <= 3; ++k)
    {
        // r steps through 0, 1/3, 2/3 and 1; later copies swing wider, shift phase slightly and
        // fade more.
        const float r = (float) k / 3.0f;
        const auto path = polyline (168, [&] (float u) {
            const float B = std::sin (kTwoPi * ((0.22f * m + 1.05f) * u - h + 0.07f * r));
            const float Q = 0.42f * std::sin (kTwoPi * ((0.75f * d + 2.2f) * u + 1.65f * h + 0.24f * o)) + B;
            // The tanh gain grows from 1.8 to 5.8 with d, so Q is squashed towards ±1 harder as d
            // rises.
            const float T = std::tanh ((4.0f * d + 1.8f) * Q);
            // The fine-ripple terms are weighted by d squared, so they vanish at d = 0 and are
            // 0.25 of full strength at d = 0.5; the tanh term then lifts the wave by up to 5.5% of
            // the height.
            const float y = R.getY() + R.getHeight() / 2.0f
                            + (Q + d * d * (0.3f * std::sin (kTwoPi * ((8.0f * d + 7.0f) * u - 4.3f * h))
                                            + 0.18f * std::sin (kTwoPi * ((12.0f * d + 15.0f) * u + 6.1f * h))))
                                  * M * (0.34f * r + 0.66f)
                            - R.getHeight() * 0.055f * d * T;
            return juce::Point<float> (R.getX() + u * R.getWidth(), y);
        });
        const auto colour = mix (c1, c2, 0.7f * d + 0.18f + 0.14f * r);
        // The glow width runs from 10 pixels (d and m at 0) to 24.5 pixels (both at 1), and the
        // glow fades by up to 18% for later copies.
        stroke (c.g, path, colour, (0.06f * d + 0.045f + 0.028f * L) * (1.0f - 0.18f * r), 10.5f * d + 10.0f + 4.0f * m);
        stroke (c.g, path, mix (colour, juce::Colours::white, 0.08f * d + 0.1f), 0.16f * L + 0.3f * d + 0.16f, 2.4f * d + 1.05f);
    }
}

// Draws a thin animated line near the panel's bottom edge, inset 14 pixels from each side; its
// amplitude, frequency and speed all rise with output level.
void glowLine (const PictureContext& c, juce::Rectangle<float> P, juce::Colour A)
{
    const float L = c.L;
    // b is the height left after a 14-pixel margin and e is capped at 7. For any panel at least 21
    // high, the line sits 10.5 pixels above the bottom; for an 84-high panel that is P.y + 7 + 70
    // - 3.5.
    const float b = std::max (0.0f, P.getHeight() - 14.0f);
    const float e = std::min (b, 7.0f);
    const auto path = polyline (112, [&] (float p) {
        return juce::Point<float> (P.getX() + 14.0f + p * std::max (0.0f, P.getWidth() - 28.0f),
                                   P.getY() + 7.0f + b - e / 2.0f
                                       + (1.2f * L + 0.35f) * std::sin (kTwoPi * ((1.3f * L + 1.8f) * p - (0.12f * L + 0.05f) * c.t)));
    });
    stroke (c.g, path, A, 0.08f * L + 0.035f, 2.2f * L + 5.2f);
    stroke (c.g, path, mix (A, juce::Colours::white, 0.18f), 0.25f * L + 0.11f, 0.8f * L + 0.85f);
}

void caption (const PictureContext& c, juce::Rectangle<float> P, const char* text)
{
    // The text box is at most 14 high and its bottom sits 7 pixels above the panel's bottom;
    // drawFittedText fits the text to one right-aligned line.
    const float h = std::min (std::max (0.0f, P.getHeight() - 14.0f), 14.0f);
    const juce::Rectangle<float> box (P.getX() + 10.0f, P.getBottom() - 7.0f - h, std::max (0.0f, P.getWidth() - 20.0f), h);
    c.g.setColour (editordrawing::white8 (112));
    c.g.setFont (editordrawing::plainFont (8.8f));
    c.g.drawFittedText (text, box.toNearestInt(), juce::Justification::centredRight, 1);
}

// Draws the panel and returns it with its inner rectangle; empty when too small.
juce::Rectangle<float> pictureFrame (const PictureContext& c, juce::Rectangle<int> S, juce::Colour A, float a,
                                     juce::Rectangle<float>& inner)
{
    // Activity is clamped so the alpha and width terms below stay within the ranges they were
    // tuned for.
    a = clamp01Saturating (a);
    const float L = c.L;
    // When the panel is empty, this returns before assigning inner, so callers must check the
    // returned rectangle before they use inner.
    const auto P = ZuzaduzIruAudioProcessorEditor::GesturePage::picturePanel (S);
    if (P.isEmpty())
        return {};

    auto& g = c.g;
    // A diagonal gradient from near-black at the top-left to a darkened accent at the
    // bottom-right, with two middle stops whose alpha rises with level and activity.
    juce::ColourGradient body (juce::Colour (0xff020209), P.getX(), P.getY(), editordrawing::withAlpha8 (editordrawing::darkened (A, 1.15f), 158),
                               P.getRight(), P.getBottom(), false);
    body.addColour (0.2, juce::Colour (0xff050611));
    body.addColour (0.55, withAlphaF (editordrawing::darkened (A, 0.95f), 0.16f + 0.09f * L + 0.05f * a));
    body.addColour (0.88, withAlphaF (juce::Colour (0xff120524), 0.30f + 0.08f * L));
    g.setGradientFill (body);
    g.fillRoundedRectangle (P, 11.0f);

    // A radial fill from transparent at the centre to dark at the top-left corner darkens the
    // panel's edges over the body gradient.
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, P.getCentreX(), P.getCentreY(),
                                             editordrawing::black8 (158), P.getX(), P.getY(), true));
    g.fillRoundedRectangle (P, 11.0f);

    g.setColour (withAlphaF (A, 0.14f + 0.07f * L + 0.03f * a));
    g.drawRoundedRectangle (P, 11.0f, 1.1f);

    // D is the height left for the background waves after the top and bottom margins; it never
    // drops below zero.
    const float D = std::max (0.0f, std::max (0.0f, P.getHeight() - 20.0f) - 9.0f);
    // Three faint background waves sit at 30%, 41.5% and 53% of D, and drift very slowly with
    // time.
    for (int k = 0; k <= 2; ++k)
    {
        const float gk = 0.5f * (float) k;
        const float drift = (0.004f * gk + 0.006f) * c.t;
        const auto path = polyline (96, [&] (float p) {
            return juce::Point<float> (
                P.getX() + 13.0f + p * std::max (0.0f, P.getWidth() - 26.0f),
                P.getY() + 10.0f + (0.23f * gk + 0.30f) * D
                    + (0.01f * L + 0.018f * a + 0.015f) * D
                          * (std::sin (kTwoPi * (p * (0.42f * gk + 0.55f) + drift + 0.13f * a))
                             + 0.35f * std::sin (kTwoPi * (p * (0.9f * gk + 1.8f) - 1.7f * drift))));
        });
        stroke (g, path, A, 0.012f * L + 0.018f * a + 0.018f, 3.0f * a + 4.0f);
    }

    // The inner area is inset 13 pixels left and right and 10 from the top, and stops 20 above the
    // bottom, leaving room for the glow line and the caption.
    inner = { P.getX() + 13.0f, P.getY() + 10.0f, std::max (0.0f, P.getWidth() - 26.0f), std::max (0.0f, P.getHeight() - 30.0f) };
    return P;
}
} // namespace

//==============================================================================
ZuzaduzIruAudioProcessorEditor::GesturePage::GesturePage (ZuzaduzIruAudioProcessor& p) : pageframe::Page (p)
{
    // addAll follows kKnobs order, so knob i matches KnobIndex i, which resized and paint depend
    // on.
    knobs.addAll (*this, kKnobs);
    knobs.attachAll (processor.getValueTreeState());
    startTimer (pageframe::kEngineTimerMs);
}

ZuzaduzIruAudioProcessorEditor::GesturePage::~GesturePage()
{
    // The timer is stopped first so that no tick runs while the attachments are being removed.
    stopTimer();
    knobs.detachAll();
}

juce::Rectangle<float> ZuzaduzIruAudioProcessorEditor::GesturePage::picturePanel (juce::Rectangle<int> S) noexcept
{
    // Keeps a 16-pixel margin on each side. For a 300x200 section: w = 268, h1 = 178, top = 35, h
    // = min(143, 88) - 4 = 84, so the panel is (x + 16, y + 48, 268, 84).
    const int w = std::max (0, S.getWidth() - 32);
    const int h1 = std::max (0, S.getHeight() - 22);
    const int top = std::min (h1, 35);
    const int h = std::max (0, std::min (h1 - top, 88) - 4);
    if (w == 0 || h == 0)
        return {};
    return { (float) (S.getX() + 16), (float) (S.getY() + 13 + top), (float) w, (float) h };
}

float ZuzaduzIruAudioProcessorEditor::GesturePage::value (const char* id, float fallback) const
{
    // A non-finite reading is replaced by the fallback, so the drawing maths never receives NaN or
    // infinity.
    const float v = processor.readParameter (id, fallback);
    return std::isfinite (v) ? v : fallback;
}

void ZuzaduzIruAudioProcessorEditor::GesturePage::resized()
{
    using pageframe::nonNegative;
    // Leaves an 18-pixel margin on every side of the page.
    const int W = nonNegative (getWidth() - 36), H = nonNegative (getHeight() - 36);

    // Splits the height into two equal rows with a 12-pixel gap: H = 400 gives topH = 194, rowGap
    // = 12, bottomH = 194 and bottomY = 224.
    const int topH = nonNegative (std::min (H, (H - 12) / 2));
    const int rowGap = std::min (12, H - topH);
    const int bottomH = nonNegative (H - topH - rowGap);
    const int bottomY = 18 + topH + rowGap;

    // The top row holds two cards of equal width; the second card takes any leftover pixel.
    const int subW = nonNegative (std::min (W, (W - 12) / 2));
    const int topGap = std::min (12, W - subW);
    sections[subCore] = { 18, 18, subW, topH };
    sections[kyrOsc] = { 18 + subW + topGap, 18, nonNegative (W - subW - topGap), topH };

    // forceOsc and punchMono each get (W - 24) / 3, and mixDrive takes whatever is left. With W =
    // 600: cards of 192 at x = 18 and 222, then mixDrive at 426 with width 192. The gaps shrink
    // once space runs out.
    int x = 18, remaining = W;
    for (int s : { forceOsc, punchMono })
    {
        const int w = nonNegative (std::min (remaining, (W - 24) / 3));
        sections[(size_t) s] = { x, bottomY, w, bottomH };
        remaining -= w;
        const int gap = std::min (12, remaining);
        remaining -= gap;
        x += w + gap;
    }
    sections[mixDrive] = { x, bottomY, nonNegative (remaining), bottomH };

    // Pads each card by 12 and 10 and drops up to 124 pixels at the top for the picture. The rest
    // is split into n knobs 5 pixels apart: width 168 with 5 knobs gives (168 - 20) / 5 = 29 each.
    auto layoutSection = [this] (int section, std::initializer_list<int> indices) {
        auto area = sections[(size_t) section].reduced (12, 10);
        area = { area.getX(), area.getY(), nonNegative (area.getWidth()), nonNegative (area.getHeight()) };
        area.removeFromTop (std::min (area.getHeight(), 124));
        const int n = (int) indices.size();
        knobs.layoutRow (indices, area, (area.getWidth() - 5 * (n - 1)) / n, 5);
    };
    // Together these five rows place each of the 24 knobs exactly once; the mixDrive row has four
    // knobs.
    layoutSection (subCore, { subLevel, subMotion, phaseFocus, subDrive, lowBody });
    layoutSection (kyrOsc, { zivGrowl, zivHarm, zivEdge, texture, damping });
    layoutSection (forceOsc, { punchHit, lowGrit, edgeNoise, pulseShape, velPunch });
    layoutSection (punchMono, { glide, lowSwell, pulseRate, pulseDepth, retrigger });
    layoutSection (mixDrive, { bassMass, upperWidth, bassMove, phaseLife });
}

void ZuzaduzIruAudioProcessorEditor::GesturePage::refreshPage()
{
    knobs.refreshModulationRings (processor);
    repaint();
}

void ZuzaduzIruAudioProcessorEditor::GesturePage::paint (juce::Graphics& g)
{
    // The cards are drawn first so that every picture frame paints over its own card.
    for (int s = 0; s < numSections; ++s)
        pageframe::drawSectionCard (g, pageframe::CardVariant::engine, sections[(size_t) s], kSections[s].title,
                                    kSections[s].subtitle, juce::Colour (kSections[s].accent));

    // Reads every parameter once per paint; the picture lambdas then index k by KnobIndex.
    std::array<float, numKnobs> k {};
    for (int i = 0; i < numKnobs; ++i)
        k[(size_t) i] = value (kKnobs[i].parameterId, kFallbacks[i]);

    // Time and output level are taken once, so all five pictures animate from the same frame.
    const PictureContext c { g, pageframe::nowSeconds(), pageframe::outputLevel01 (processor) };
    const float L = c.L;
    const juce::Colour cyan (0xff40e2ff);

    // Frame, then the section's own drawing clipped to the panel, then glow and caption.
    auto picture = [&] (int section, float activity, const char* text, auto&& draw) {
        // Activity is clamped inside pictureFrame, so averages such as the ones passed below stay
        // in range.
        const auto accent = juce::Colour (kSections[section].accent);
        juce::Rectangle<float> I;
        const auto P = pictureFrame (c, sections[(size_t) section], accent, activity, I);
        if (P.isEmpty())
            return;
        // Saving the graphics state lets the clip below undo itself after each picture, so one
        // panel's clip never limits the next.
        juce::Graphics::ScopedSaveState state (g);
        // Strokes may reach past the inner area because of amplitudes and thick glow widths;
        // clipping to the panel keeps them off the card text.
        g.reduceClipRegion (P.toNearestInt());
        draw (I);
        glowLine (c, P, accent);
        caption (c, P, text);
    };

    // The frame's brightness follows the mean of drive, level and low body.
    picture (subCore, (k[subDrive] + k[subLevel] + k[lowBody]) / 3.0f, "MONO SUB PRESSURE", [&] (juce::Rectangle<float> I) {
        strandBundle (c, I, 0.42f * k[subLevel] + 0.26f + 0.24f * k[lowBody], 0.22f * k[subMotion], 0.5f, 5,
                      juce::Colour (0xffdce2f0), cyan, 0.13f * k[phaseFocus], false);
        pressureWave (c, I.reduced (0.0f, 0.04f * I.getHeight()), k[subDrive], 0.45f * k[lowBody] + 0.55f * k[subLevel],
                      k[subMotion], k[phaseFocus], juce::Colour (0xffdae0ee), juce::Colour (0xffee5076));
        // focus dot
        const float f = k[phaseFocus];
        // The dot radius grows from 2 pixels at zero focus and no output to 6.1 at full focus and
        // full output.
        const float K = 3.2f * f + 2.0f + 0.9f * L;
        // The dot moves from 8% to 92% of the width as phase focus goes from 0 to 1, and bobs
        // slowly up and down over time.
        const float cx = I.getX() + (0.84f * f + 0.08f) * I.getWidth();
        const float cy = I.getY() + I.getHeight() / 2.0f + 0.045f * I.getHeight() * std::sin (0.12f * c.t + 2.1f * f);
        g.setColour (withAlphaF (cyan, 0.05f * f + 0.045f));
        // The outer halo is 2.4 times the dot radius and very faint; the solid core is drawn over
        // it.
        g.fillEllipse (cx - 2.4f * K, cy - 2.4f * K, 4.8f * K, 4.8f * K);
        g.setColour (withAlphaF (mix (cyan, juce::Colours::white, 0.2f), 0.17f * f + 0.22f + 0.12f * L));
        g.fillEllipse (cx - K, cy - K, 2.0f * K, 2.0f * K);
    });

    picture (kyrOsc, (k[zivHarm] + k[zivGrowl] + k[zivEdge] + k[texture]) / 4.0f, "GROWL HARMONIC FIELD",
             [&] (juce::Rectangle<float> I) {
                 // This bundle is the only one here with spikes, and more damping lowers z, so it
                 // sits higher in the panel.
                 strandBundle (c, I, 0.6f * k[zivHarm] + 0.22f + 0.22f * k[zivGrowl], 0.6f * k[zivGrowl] + 0.18f,
                               0.45f - 0.05f * k[damping], 7, juce::Colour (0xffb274ff), cyan, 0.2f * k[zivEdge], true);
                 pressureWave (c, reducedBy (I, 0.12f, 0.12f), 0.45f * k[zivGrowl] + 0.55f * k[zivEdge],
                               0.2f * (1.0f - k[damping]) + 0.72f * k[zivHarm], k[zivGrowl], k[zivEdge], juce::Colour (0xffb274ff),
                               juce::Colour (0xffe836ec));
                 // texture line
                 const auto path = polyline (128, [&] (float p) {
                     return juce::Point<float> (
                         I.getX() + p * I.getWidth(),
                         I.getY() + (0.54f * k[damping] + 0.23f) * I.getHeight()
                             + (0.045f * k[texture] + 0.02f + 0.018f * L) * I.getHeight()
                                   * std::sin (kTwoPi * ((0.035f * k[zivGrowl] + 0.018f) * c.t + (2.2f * k[zivHarm] + 1.3f) * p)));
                 });
                 stroke (g, path, cyan, 0.07f * (1.0f - k[damping]) + 0.055f + 0.035f * L, 4.5f * k[texture] + 5.0f);
                 stroke (g, path, mix (cyan, juce::Colours::white, 0.14f), 0.18f * k[texture] + 0.15f + 0.1f * L,
                         1.1f * k[texture] + 0.9f);
             });

    picture (forceOsc, (k[lowGrit] + k[punchHit] + k[pulseShape] + k[velPunch]) / 4.0f, "PUNCH EDGE OSCILLATOR",
             [&] (juce::Rectangle<float> I) {
                 // punch lines
                 const float a = clamp01Saturating (k[punchHit]);
                 // Grit mixes edge noise (28%) and low grit (72%); each is clamped before and
                 // after mixing so it stays within 0..1.
                 const float gr = clamp01Saturating (0.28f * clamp01Saturating (k[edgeNoise]) + 0.72f * clamp01Saturating (k[lowGrit]));
                 const float p = clamp01Saturating (k[pulseShape]);
                 const float v = clamp01Saturating (k[velPunch]);
                 for (int line = 0; line <= 2; ++line)
                 {
                     const float r = 0.5f * (float) line;
                     const auto path = polyline (144, [&] (float u) {
                         // The decaying exponential lifts the left end of each line by up to 0.78
                         // of the height (a = 1, v = 1); a larger a makes it fall faster, from
                         // exp(-7u) to exp(-17u). Grit ripple fades out towards the right.
                         const float y = I.getY() + I.getHeight() / 2.0f
                                         - (0.3f * a + 0.36f + 0.12f * v) * I.getHeight() * std::exp (-(10.0f * a + 7.0f) * u)
                                               * (1.0f - 0.18f * r)
                                         + (0.045f * p + 0.02f) * I.getHeight()
                                               * std::sin (kTwoPi * ((5.6f * p + 2.4f) * u - (0.055f * p + 0.018f) * c.t + 0.12f * r))
                                         + (0.04f * gr + 0.025f) * I.getHeight() * gr * std::exp (-4.2f * u)
                                               * std::sin (kTwoPi * ((12.0f * gr + 12.0f) * u + 0.2f * c.t));
                         return juce::Point<float> (I.getX() + u * I.getWidth(), y);
                     });
                     // The three lines blend from the first colour towards the second as line
                     // index and grit rise.
                     const auto colour = mix (juce::Colour (0xffee5076), juce::Colour (0xffb274ff), 0.55f * r + 0.2f * gr);
                     stroke (g, path, colour, 0.09f * a + 0.05f + 0.04f * L, 5.0f * a + 8.0f);
                     stroke (g, path, mix (colour, juce::Colours::white, 0.12f), 0.3f * a + 0.24f + 0.16f * L, 1.3f * a + 1.2f);
                 }
                 // The lower 88% of the panel gets a pressure wave driven mostly by grit, with
                 // pulse shape setting its motion.
                 pressureWave (c, I.withTrimmedTop (0.12f * I.getHeight()), 0.6f * k[lowGrit] + 0.4f * k[edgeNoise],
                               0.35f * k[pulseShape] + 0.35f, k[pulseShape], k[velPunch], juce::Colour (0xffee5076), cyan);
             });

    picture (punchMono, (k[lowSwell] + k[glide] + k[pulseDepth] + k[retrigger]) / 4.0f, "GLIDE / MONO RESPONSE",
             [&] (juce::Rectangle<float> I) {
                 // mono halo
                 const float r = clamp01Saturating (0.45f * k[retrigger] + 0.35f + 0.12f * (1.0f - k[glide]));
                 // At r = 1 the halo covers 52% of the width and 62% of the height; at r = 0 it
                 // covers 30% and 42%.
                 const float ew = (0.22f * r + 0.3f) * I.getWidth(), eh = (0.2f * r + 0.42f) * I.getHeight();
                 const auto halo = juce::Rectangle<float> (ew, eh).withCentre (I.getCentre());
                 g.setGradientFill (juce::ColourGradient (withAlphaF (cyan, 0.08f * k[retrigger] + 0.08f), halo.getCentreX(),
                                                          halo.getCentreY(), juce::Colours::transparentBlack, halo.getRight(),
                                                          halo.getBottom(), true));
                 g.fillEllipse (halo);
                 // glide curve
                 const auto path = polyline (132, [&] (float p) {
                     return juce::Point<float> (
                         I.getX() + p * I.getWidth(),
                         I.getY() + I.getHeight()
                             - (0.3f * k[lowSwell] + 0.44f) * I.getHeight() * std::pow (p, 1.5f * k[glide] + 0.85f)
                             - 0.11f * k[pulseDepth] * I.getHeight()
                                   * std::sin (kTwoPi * ((0.14f * k[pulseRate] + 0.02f) * c.t + (5.0f * k[pulseRate] + 1.0f) * p)));
                 });
                 stroke (g, path, juce::Colour (0xffccd4e8), 0.06f * L + 0.12f, 6.0f);
                 stroke (g, path, juce::Colour (0xffd4dbeb), 0.12f * L + 0.78f, 1.5f);
                 // A small bundle inset 18% on each side sits in the lower part of the panel, over
                 // the glide curve.
                 strandBundle (c, reducedBy (I, 0.18f, 0.18f), 0.48f * k[lowSwell] + 0.14f, 0.58f * k[pulseDepth] + 0.1f, 0.62f, 4,
                               cyan, juce::Colour (0xffccd4e8), 0.18f * k[retrigger] + 0.34f, false);
             });

    picture (mixDrive, (k[upperWidth] + k[bassMass] + k[bassMove] + k[phaseLife]) / 4.0f, "LOW CORE / UPPER WIDTH",
             [&] (juce::Rectangle<float> I) {
                 // Two bundles are drawn: a wide, smooth one near the middle, then an upper one
                 // with spikes whose phase is fixed at 0.46.
                 strandBundle (c, reducedBy (I, 0.04f, 0.04f), 0.48f * k[bassMass] + 0.26f,
                               0.32f * k[bassMove] + 0.08f + 0.18f * k[phaseLife], 0.51f, 7, juce::Colour (0xffdce2f0),
                               juce::Colour (0xff843a52), 0.22f * k[phaseLife] + 0.12f, false);
                 strandBundle (c, reducedBy (I, 0.03f, 0.17f), 0.42f * k[upperWidth] + 0.14f + 0.16f * k[bassMass],
                               0.48f * k[bassMove] + 0.12f, 0.34f, 5, juce::Colour (0xffee5076), cyan, 0.46f, true);
                 // width lines
                 const float w = k[upperWidth], m = k[bassMove], h = k[phaseLife];
                 // The two lines are mirror images. Their vertical offset grows along u with upper
                 // width and is measured in panel widths, so they spread apart as width rises. At
                 // zero width they differ only by a 0.25-cycle phase shift.
                 for (int side : { -1, 1 })
                 {
                     const float kk = (float) side;
                     const auto path = polyline (144, [&] (float u) {
                         return juce::Point<float> (
                             I.getX() + u * I.getWidth(),
                             I.getY() + I.getHeight() / 2.0f - (0.1f * w + 0.18f) * I.getHeight()
                                 + 0.12f * kk * w * I.getWidth() * (0.2f * u + 0.08f)
                                 + (0.055f * m + 0.025f + 0.035f * h) * I.getHeight()
                                       * std::sin (kTwoPi * ((0.08f * m + 0.018f) * c.t + (2.4f * m + 1.4f) * u + 0.25f * kk)));
                     });
                     // The left line leans towards the first colour and the right line towards
                     // cyan.
                     const auto colour = mix (juce::Colour (0xffee5076), cyan, side < 0 ? 0.32f : 0.72f);
                     stroke (g, path, colour, 0.085f * w + 0.06f + 0.035f * L, 5.0f * w + 7.5f);
                     stroke (g, path, mix (colour, juce::Colours::white, 0.1f), 0.22f * w + 0.17f + 0.12f * L, 1.1f * w + 1.1f);
                 }
                 // Draws a final pressure wave inset 9% on each side, with bass mass setting its
                 // distortion and amplitude.
                 pressureWave (c, reducedBy (I, 0.09f, 0.09f), 0.48f * k[bassMass] + 0.22f * k[bassMove], k[bassMass], k[bassMove],
                               k[phaseLife], juce::Colour (0xff843a52), juce::Colour (0xffee5076));
             });
}
