/*
 * Implements a page of four quadrant cards, each with six knobs attached to the processor's
 * parameters and an animated picture above them. kKnobs lists six parameters per section in card
 * order, and sectionValues reads one section's six raw values by that order. paint draws the
 * cards, then each picture from the panel above its section, that section's values and a time in
 * seconds. refreshPage updates the knobs' modulation rings and repaints. The picture geometry
 * comes from static functions that return polylines, seats or bars, kept apart from the drawing.
 */
#include "editor/pages/EnvPage.h"

#include "editor/EditorDrawing.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
using Knob = ZuzaduzIruAudioProcessorEditor::PageKnob;
using Page = ZuzaduzIruAudioProcessorEditor::EnvPage;
using pageframe::nonNegative;
using pageframe::withAlphaF;

constexpr double pi = juce::MathConstants<double>::pi;
constexpr double twoPi = juce::MathConstants<double>::twoPi;

using pageframe::SectionLayout;

// One title, subtitle and accent per card, indexed by section.
constexpr SectionLayout kSections[Page::numSections] = {
    { "SECTION STRUCTURE", "Register balance, section scale and octave distribution", 0xffe0e4f0 },
    { "PLAYER VARIATION", "timing, attack, tone, phase, resonance and controlled detune", 0xffa45268 },
    { "STEREO SEATING", "Width, player placement, depth and near / far balance", 0xffb2beda },
    { "COHESION & LAYERS", "Foundation, resonance and air layers with collective motion", 0xffbcc6de },
};

// 24 rows in card order: entries 6s to 6s + 5 belong to section s, which sectionValues and resized
// both rely on.
constexpr pageframe::KnobRow kKnobs[] = {
    { "Section Size", "bassCoreSize", 0xffe0e4f0, Knob::percent },
    { "Low Section", "bassLowCore", 0xffb2beda, Knob::percent },
    { "Mid Section", "bassMidCore", 0xffbcc6de, Knob::percent },
    { "High Section", "bassHighCore", 0xffd8deec, Knob::percent },
    { "Register", "bassRegisterSpread", 0xffa4b4d6, Knob::percent },
    { "Octave", "bassOctaveDistribution", 0xff90445c, Knob::signedPercent },
    { "Timing", "bassTimingDivergence", 0xffa45268, Knob::percent },
    { "Atk Var", "bassAttackVariation", 0xffbcc6de, Knob::percent },
    { "Tone Var", "bassToneVariation", 0xffb2beda, Knob::percent },
    { "Phase", "bassPhaseLife", 0xffd8deec, Knob::percent },
    { "Res Var", "bassResonanceVariation", 0xff9cb0d2, Knob::percent },
    { "Detune", "bassControlledDetune", 0xff843a52, Knob::percent },
    { "Section Width", "upperSectionWidth", 0xffe0e4f0, Knob::percent },
    { "Player Spread", "upperPlayerSpread", 0xffb2beda, Knob::percent },
    { "Center Weight", "monoCenterWeight", 0xffbcc6de, Knob::percent },
    { "Near / Far", "bassNearFarBalance", 0xffa4b4d6, Knob::percent },
    { "Stereo Depth", "upperStereoDepth", 0xffd8deec, Knob::percent },
    { "Seat Random", "bassPositionRandomness", 0xff90445c, Knob::percent },
    { "Cohesion", "bassCohesion", 0xffe0e4f0, Knob::percent },
    { "Foundation", "bassFoundationMix", 0xffa4b4d6, Knob::percent },
    { "Resonance", "bassResonanceMix", 0xffbcc6de, Knob::percent },
    { "Air Layer", "bassAirMix", 0xffd8deec, Knob::percent },
    { "Motion", "bassSectionMotion", 0xffb2beda, Knob::percent },
    { "Weight", "bassSectionWeight", 0xff843a52, Knob::percent },
};

struct LayerRow
{
    const char* label;
    juce::uint32 colour;
};

// The labels and colours of the last picture's three layer lines, from top to bottom.
constexpr LayerRow kLayers[3] = { { "FOUNDATION", 0xffa4b4d6 }, { "RESONANCE", 0xffbcc6de }, { "AIR", 0xffe0e4f0 } };
// Row labels from the top. Row 0 is drawn highest and uses the High Section value.
const char* const kRowNames[3] = { "HIGH", "MID", "LOW" };

// Polylines of the pictures: mitred joints, flat ends.
void strokeLine (juce::Graphics& g, const Page::Polyline& points, juce::Colour colour, float width)
{
    // Fewer than two points draw nothing.
    if (points.size() < 2)
        return;
    juce::Path path;
    path.startNewSubPath (points.front());
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo (points[i]);
    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void drawLabel (juce::Graphics& g, const char* text, float x, float y, int width, float fontHeight, juce::Colour colour)
{
    g.setFont (editordrawing::plainFont (fontHeight));
    g.setColour (colour);
    // Text goes into a 14 px high box at rounded coordinates, and is cut with an ellipsis if it is
    // wider than width.
    g.drawText (text, juce::Rectangle<int> ((int) std::lround (x), (int) std::lround (y), width, 14),
                juce::Justification::centredLeft, true);
}

// Shadow, tinted body and outline of a picture panel; returns the picture
// area (the panel itself when it is empty).
juce::Rectangle<float> paintPanel (juce::Graphics& g, juce::Rectangle<float> panel, juce::Colour k, float pulse)
{
    const float x = panel.getX(), y = panel.getY(), w = panel.getWidth(), h = panel.getHeight();
    if (w <= 0.0f || h <= 0.0f)
        return panel;

    g.setColour (editordrawing::black8 (97));
    g.fillRoundedRectangle (x, y + 2.0f, w, h, 12.0f);

    // pulse, a value taken from the section, raises the accent tint at both ends of the body
    // gradient.
    juce::ColourGradient body (withAlphaF (k, 0.05f * pulse + 0.052f), x, y, juce::Colour (0xf7090c12u), x + w, y + h, false);
    body.addColour (0.46, juce::Colour (0xf00d1018u));
    body.addColour (0.82, withAlphaF (k, 0.035f * pulse + 0.025f));
    g.setGradientFill (body);
    g.fillRoundedRectangle (x, y, w, h, 12.0f);

    g.setColour (editordrawing::withAlpha8 (k, 56));
    editordrawing::outlineRounded (g, x + 0.5f, y + 0.5f, w - 1.0f, h - 1.0f, 12.0f, 1.0f);

    // The picture area from innerOf is 10 px in from the sides and 8 px from the top and bottom.
    return Page::innerOf (panel);
}
} // namespace

//==============================================================================
Page::EnvPage (ZuzaduzIruAudioProcessor& p) : pageframe::Page (p)
{
    // Adds one knob per row of kKnobs, then attaches each to the value tree state.
    knobs.addAll (*this, kKnobs);
    knobs.attachAll (processor.getValueTreeState());
    startTimer (pageframe::kLegacyTimerMs);
}

Page::~EnvPage()
{
    stopTimer();
    // Detaches the knobs before they are destroyed with the page.
    knobs.detachAll();
}

Page::Values Page::sectionValues (int section) const
{
    Values v {};
    for (int i = 0; i < 6; ++i)
    {
        // Reads entry section * 6 + i. Non-finite values become 0, so the pictures never receive
        // NaN.
        const float raw = processor.readParameter (kKnobs[section * 6 + i].parameterId, 0.0f);
        v[(size_t) i] = std::isfinite (raw) ? raw : 0.0f;
    }
    return v;
}

void Page::resized()
{
    sections = pageframe::quadrantSections (getWidth(), getHeight());

    for (int i = 0; i < numSections; ++i)
    {
        const auto S = sections[(size_t) i];
        const int rowWidth = nonNegative (S.getWidth() - 24);
        const int h = nonNegative (S.getHeight() - 20);
        // Up to 132 px of each card is kept above the knobs for the picture, and the knob row
        // takes the rest. Example: a 300 px card gives h = 280, b = 132 and a 148 px row.
        const int b = std::min (h, 132);
        // Each knob column is (rowWidth - 25) / 6 px wide.
        knobs.layoutRow (i * 6, 6, { S.getX() + 12, S.getY() + 10 + b, rowWidth, h - b }, (rowWidth - 25) / 6, 5);
    }
}

void Page::refreshPage()
{
    knobs.refreshModulationRings (processor);
    repaint();
}

//==============================================================================
juce::Rectangle<float> Page::panelFor (juce::Rectangle<int> S) noexcept
{
    // The panel is 16 px inside the card's sides, below up to 29 px of heading, and a fixed 92 px
    // tall.
    return { (float) (S.getX() + 16), (float) (S.getY() + 11 + std::min (nonNegative (S.getHeight() - 18), 29)),
             (float) nonNegative (S.getWidth() - 32), 92.0f };
}

juce::Rectangle<float> Page::innerOf (juce::Rectangle<float> panel) noexcept
{
    return { panel.getX() + 10.0f, panel.getY() + 8.0f, std::max (0.0f, panel.getWidth() - 20.0f),
             std::max (0.0f, panel.getHeight() - 16.0f) };
}

int Page::registerLineCount (float size, float q) noexcept
{
    // Example: size 0.5 and q 0.5 give round(0.675 * 5 * 0.5) + 1 = round(1.6875) + 1 = 3 lines.
    const double k = std::round ((0.65 * (double) q + 0.35) * 5.0 * (double) size) + 1.0;
    // The parameters keep this within 1..6; anything else is held there.
    return std::isfinite (k) ? juce::jlimit (1, 6, (int) k) : 1;
}

std::vector<Page::Polyline> Page::registerLines (const Values& v, int r, juce::Rectangle<float> I, double t)
{
    const double size = v[0], reg = v[4], oct = v[5];
    // Row 0 takes v[3] (High Section), row 1 v[2] (Mid) and row 2 v[1] (Low), matching kRowNames.
    const double q = r == 0 ? v[3] : (r == 1 ? v[2] : v[1]);
    // Row centres lie at 22 %, 50 % and 78 % of the picture height.
    const double P = I.getY() + (0.28 * r + 0.22) * I.getHeight();
    const int k = registerLineCount ((float) size, (float) q);

    std::vector<Polyline> lines ((size_t) k);
    for (int l = 0; l < k; ++l)
    {
        auto& line = lines[(size_t) l];
        line.reserve (54);
        for (int m = 0; m < 54; ++m)
        {
            const double u = m / 53.0;
            // x starts 42 px in, after the row label, and ends 6 px before the right edge.
            const double x = I.getX() + 42.0 + (I.getWidth() - 48.0) * u;
            // The lines fan out around P, 2.8 reg + 1.8 px apart. They wave with an amplitude set
            // by q and a cycle count set by reg, and tilt across the width with the octave value.
            const double y = P + (l - (k - 1) / 2.0) * (2.8 * reg + 1.8)
                             + (1.7 * q + 0.7) * std::sin (twoPi * u * (2.0 * reg + 1.0) + (0.04 * r + 0.18) * t + 0.7 * l)
                             + 10.0 * oct * (u - 0.5);
            line.push_back ({ (float) x, (float) y });
        }
    }
    return lines;
}

std::vector<Page::Polyline> Page::playerLines (const Values& v, juce::Rectangle<float> I, double t)
{
    const double tim = v[0], atk = v[1], tone = v[2], ph = v[3], res = v[4], det = v[5];
    // Eight player lines of 64 points each, across the full width.
    std::vector<Polyline> lines (8);
    for (int c = 0; c < 8; ++c)
    {
        const double s = c / 7.0;
        auto& line = lines[(size_t) c];
        line.reserve (64);
        for (int k = 0; k < 64; ++k)
        {
            const double w = k / 63.0;
            const double x = I.getX() + I.getWidth() * w;
            // Each line is offset from the centre by its slot (c - 3.5), spread apart by the phase
            // value. The timing and detune terms scale with s - 0.5, so they bend the outer lines
            // in opposite directions.
            const double y = I.getY() + I.getHeight() / 2.0 + (c - 3.5) * (2.0 * ph + 2.0)
                             + (2.6 * atk + 1.1) * std::sin (twoPi * w * (3.8 * tone + 1.2) + 7.0 * s + (0.34 * atk + 0.16) * t)
                             + 2.2 * res * std::sin (twoPi * w * (8.0 * res + 4.0) - 4.0 * s + 0.11 * t)
                             + 8.0 * tim * (s - 0.5) * std::sin (pi * (0.17 * s + w))
                             + 14.0 * det * (s - 0.5) * (w - 0.5);
            line.push_back ({ (float) x, (float) y });
        }
    }
    return lines;
}

std::array<Page::Seat, 12> Page::seats (const Values& v, juce::Rectangle<float> I)
{
    const double sp = v[1], ce = v[2], nf = v[3], dp = v[4], rn = v[5];
    const double cx = I.getX() + I.getWidth() / 2.0;
    // The seat baseline is 4 px below the picture, raised by up to 10 px as near/far grows.
    const double sy = I.getY() + I.getHeight() + 4.0 - 10.0 * nf;

    std::array<Seat, 12> result {};
    for (int j = 0; j < 12; ++j)
    {
        const double w = j / 11.0;
        const double theta = pi * (0.8 * w + 0.1);
        // Seats lie on an arc from 0.1 pi to 0.9 pi, with the depth factor cycling over every
        // three seats. rn adds a jitter fixed by each seat's index, so seats don't move between
        // frames.
        const double y = sy - std::sin (theta) * ((j % 3) * 0.14 + 0.72) * (0.18 * dp + 0.42) * I.getHeight()
                         + 4.0 * rn * std::sin (7.123 * j);
        // Centre weight pulls the middle seats toward cx. The factor is 1 - 0.52 ce at w = 0.5 and
        // 1 at either end.
        const double x = cx - std::cos (theta) * (0.18 * sp + 0.28) * I.getWidth() * (1.0 - 0.52 * ce * (1.0 - std::abs (2.0 * w - 1.0)))
                         + 8.0 * rn * std::sin (12.9898 * j);
        // depthScale grows with the seat's height in the picture and as near/far falls. The height
        // divisor is at least 1.
        const double X = 0.18 * (y - I.getY()) / std::max ((double) I.getHeight(), 1.0) + 0.72 + 0.24 * (1.0 - nf);
        result[(size_t) j] = { { (float) x, (float) y }, (float) X };
    }
    return result;
}

Page::Polyline Page::layerLine (const Values& v, int i, juce::Rectangle<float> I, double t)
{
    // value is v[1..3] for layer i, matching the order of kLayers.
    const double co = v[0], mo = v[4], we = v[5];
    const double value = v[(size_t) (1 + i)];
    const double R = I.getY() + (0.29 * i + 0.22) * I.getHeight();

    Polyline line;
    line.reserve (58);
    for (int m = 0; m < 58; ++m)
    {
        const double u = m / 57.0;
        // x starts 80 px in, after the 76 px label.
        const double x = I.getX() + 80.0 + (I.getWidth() - 86.0) * u;
        // Cohesion crossfades each line from its own wave to a slower one whose speed follows
        // motion. Weight and the layer value scale the amplitude.
        const double y = R + (0.45 * we + 0.7) * (4.0 * value + 1.2)
                                 * ((1.0 - co) * std::sin (twoPi * u * (1.8 * i + 4.0) - 0.13 * t + 1.7 * i)
                                    + co * std::sin (twoPi * u * (0.7 * i + 1.0) + (0.38 * mo + 0.1) * t));
        line.push_back ({ (float) x, (float) y });
    }
    return line;
}

std::vector<juce::Rectangle<float>> Page::cohesionBars (float co, juce::Rectangle<float> I)
{
    std::vector<juce::Rectangle<float>> bars;
    // Returns no bars at cohesion 0.05 or below, or when the picture is 22 px high or less. The
    // negated comparisons also reject NaN.
    if (! (co > 0.05f) || ! (I.getHeight() > 22.0f))
        return bars;
    const float top = I.getY() + 12.0f, bottom = I.getY() + I.getHeight() - 10.0f;
    for (int m = 0; m <= 5; ++m)
    {
        // Six 1 px bars at whole-pixel x positions, from 88 px in to 10 px before the right edge.
        const float x = (float) std::lround (I.getX() + 88.0f + ((float) m / 5.0f) * (I.getWidth() - 98.0f));
        bars.push_back ({ x, top, 1.0f, bottom - top });
    }
    return bars;
}

//==============================================================================
void Page::paint (juce::Graphics& g)
{
    g.fillAll (editordrawing::black8 (20));
    for (int i = 0; i < numSections; ++i)
        pageframe::drawSectionCard (g, pageframe::CardVariant::legacy, sections[(size_t) i], kSections[i].title,
                                    kSections[i].subtitle, juce::Colour (kSections[i].accent));

    // The time in seconds comes from the millisecond counter, so the pictures move only when the
    // page repaints.
    const double t = juce::Time::getMillisecondCounterHiRes() * 0.001;
    paintStructure (g, panelFor (sections[0]), sectionValues (0), t);
    paintVariation (g, panelFor (sections[1]), sectionValues (1), t);
    // The seating picture takes no time value, so it stays still between parameter changes.
    paintSeating (g, panelFor (sections[2]), sectionValues (2));
    paintLayers (g, panelFor (sections[3]), sectionValues (3), t);
}

void Page::paintStructure (juce::Graphics& g, juce::Rectangle<float> panel, const Values& v, double t) const
{
    const auto I = paintPanel (g, panel, juce::Colour (0xffe0e4f0u), v[0]);
    const juce::Colour lineColour (0xffe0e4f0u);
    for (int r = 0; r < 3; ++r)
    {
        const float q = r == 0 ? v[3] : (r == 1 ? v[2] : v[1]);
        const float P = I.getY() + (0.28f * (float) r + 0.22f) * I.getHeight();
        drawLabel (g, kRowNames[r], I.getX(), P - 7.0f, 34, 9.5f, editordrawing::whiteF (0.46f));
        for (auto& line : registerLines (v, r, I, t))
            strokeLine (g, line, withAlphaF (lineColour, 0.18f * q + 0.1f), 0.7f * q + 0.8f);
    }
}

void Page::paintVariation (juce::Graphics& g, juce::Rectangle<float> panel, const Values& v, double t) const
{
    const float atk = v[1], tone = v[2], res = v[4];
    // The panel's pulse is the mean of all six values.
    const auto I = paintPanel (g, panel, juce::Colour (0xffa45268u), (v[0] + v[1] + v[2] + v[3] + v[4] + v[5]) / 6.0f);
    const auto lines = playerLines (v, I, t);
    for (int c = 0; c < 8; ++c)
    {
        // q falls from 1 to about 0.89 across the lines, so later lines are drawn slightly
        // lighter.
        const float q = 1.0f / (1.0f + 0.12f * ((float) c / 7.0f));
        const juce::Colour colour ((juce::uint8) (255.0f - 91.0f * q), (juce::uint8) (255.0f - 173.0f * q),
                                   (juce::uint8) (255.0f - 151.0f * q));
        strokeLine (g, lines[(size_t) c], withAlphaF (colour, 0.1f * atk + 0.1f + 0.07f * tone), 0.8f * res + 0.8f);
    }
}

void Page::paintSeating (juce::Graphics& g, juce::Rectangle<float> panel, const Values& v) const
{
    const float wd = v[0], nf = v[3], dp = v[4];
    // The panel's pulse averages width and depth.
    const auto I = paintPanel (g, panel, juce::Colour (0xffb2bedau), (dp + wd) / 2.0f);
    const float cx = I.getX() + I.getWidth() / 2.0f;
    const float sy = I.getY() + I.getHeight() + 4.0f - 10.0f * nf;

    for (int k = 0; k < 3; ++k)
    {
        // Three guide ellipses around the seat baseline, wider with width and taller with depth.
        const float rx = (0.12f * (float) k + 0.25f) * I.getWidth() * (0.65f * wd + 0.45f);
        const float ry = (0.11f * (float) k + 0.2f) * I.getHeight() * (0.65f * dp + 0.55f);
        g.setColour (withAlphaF (juce::Colour (0xffb2bedau), 0.018f * (float) k + 0.055f));
        g.drawEllipse (cx - rx, sy - ry, 2.0f * rx, 2.0f * ry, 1.0f);
    }

    for (auto& seat : seats (v, I))
    {
        // The dot diameter is 3 + 3.2 depthScale px.
        const float d = 3.2f * seat.depthScale + 3.0f;
        const juce::Rectangle<float> circle (seat.centre.x - d * 0.5f, seat.centre.y - d * 0.5f, d, d);
        g.setColour (withAlphaF (juce::Colour (0xffbdc7dfu), 0.36f * seat.depthScale + 0.22f));
        g.fillEllipse (circle);
        g.setColour (editordrawing::white8 (26));
        g.drawEllipse (circle, 0.8f);
    }
}

void Page::paintLayers (juce::Graphics& g, juce::Rectangle<float> panel, const Values& v, double t) const
{
    const float co = v[0];
    const auto I = paintPanel (g, panel, juce::Colour (0xffbcc6deu), (v[0] + v[1] + v[2] + v[3] + v[4] + v[5]) / 6.0f);
    for (int i = 0; i < 3; ++i)
    {
        const juce::Colour colour (kLayers[i].colour);
        const float value = v[(size_t) (1 + i)];
        const float R = I.getY() + (0.29f * (float) i + 0.22f) * I.getHeight();
        drawLabel (g, kLayers[i].label, I.getX(), R - 7.0f, 76, 9.2f, editordrawing::withAlpha8 (colour, 158));
        strokeLine (g, layerLine (v, i, I, t), withAlphaF (colour, 0.25f * value + 0.1f), 1.1f * value + 0.9f);
    }

    // The bars are filled only when cohesionBars returned any, with an alpha that rises with
    // cohesion.
    const auto bars = cohesionBars (co, I);
    if (! bars.empty())
    {
        g.setColour (withAlphaF (juce::Colour (0xffbcc6deu), 0.13f * co + 0.05f));
        for (auto& bar : bars)
            g.fillRect (bar);
    }
}
