/*
 * Draws the tone-shaping page as four section cards, each with an animated picture above a row of
 * six knobs that edit the same six parameters the picture is drawn from. The constructor adds and
 * attaches the 24 knobs from kKnobs. resized puts each knob row under its card, and the
 * timer-driven refreshPage advances driftPhase, refreshes the modulation rings and repaints. paint
 * reads each section's values through sectionValues and passes them to one of four picture
 * painters. Those painters call the static geometry helpers harmonicBars, grainDots and
 * sparkleDots, so tests can check the same positions that get drawn.
 */
#include "editor/pages/MorphPage.h"

#include "common/Clamp.h"
#include "editor/EditorDrawing.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
using Knob = ZuzaduzIruAudioProcessorEditor::PageKnob;
using Page = ZuzaduzIruAudioProcessorEditor::MorphPage;
using pageframe::nonNegative;
using pageframe::withAlphaF;

constexpr float twoPi = juce::MathConstants<float>::twoPi;

using pageframe::SectionLayout;

// Card title, subtitle and accent for each section, indexed 0..3 in the order paint draws them.
constexpr SectionLayout kSections[Page::numSections] = {
    { "HARMONIC ARCHITECTURE", "fundamental, overtone balance and spectral alignment", 0xffd8deec },
    { "BODY SPECTRUM", "register weight, cavity and bass mass", 0xffbcc6de },
    { "MATERIAL CHARACTER", "wood, glass, metal and crystalline surfaces", 0xffa45268 },
    { "SURFACE & AIR", "shimmer, breath, frost, damping and saturation", 0xff9cb0d2 },
};

// The 24 knobs, grouped by section: entries 6s .. 6s + 5 belong to section s. sectionValues and
// layoutRow both rely on this grouping, so reordering rows moves parameters between pictures.
constexpr pageframe::KnobRow kKnobs[] = {
    { "Fundamental", "shapeFundamental", 0xffe0e4f0, Knob::percent },
    { "Even Harm", "shapeEvenHarmonics", 0xffbcc6de, Knob::percent },
    { "Odd Harm", "shapeOddHarmonics", 0xffb2beda, Knob::percent },
    { "Spectral Tilt", "shapeSpectralTilt", 0xff9cb0d2, Knob::bipolarPercent },
    { "Inharmonic", "shapeInharmonicity", 0xffa45268, Knob::percent },
    { "Harm Focus", "shapeHarmonicFocus", 0xff843a52, Knob::percent },
    { "Low Body", "shapeLowBody", 0xffe0e4f0, Knob::percent },
    { "Mid Body", "shapeMidBody", 0xffbcc6de, Knob::percent },
    { "High Body", "shapeHighBody", 0xffb2beda, Knob::percent },
    { "Body Weight", "shapeBodyWeight", 0xff9cb0d2, Knob::percent },
    { "Cavity", "shapeCavity", 0xffa45268, Knob::percent },
    { "Density", "shapeBodyDensity", 0xff843a52, Knob::percent },
    { "Wood", "shapeWood", 0xffc69a7e, Knob::percent },
    { "Glass", "shapeGlass", 0xffc4e0e8, Knob::percent },
    { "Metal", "shapeMetal", 0xffd2d6e2, Knob::percent },
    { "Crystal", "shapeCrystal", 0xffe0e4f0, Knob::percent },
    { "Grain", "shapeGrain", 0xffa4b4d6, Knob::percent },
    { "Edge", "shapeEdge", 0xff90445c, Knob::percent },
    { "Air Layer", "shapeAirLayer", 0xffe0e4f0, Knob::percent },
    { "Shimmer", "shapeShimmer", 0xffc4d6ec, Knob::percent },
    { "Breath", "shapeBreath", 0xffb2beda, Knob::percent },
    { "Frost", "shapeFrost", 0xff9cb0d2, Knob::percent },
    { "Damping", "shapeDamping", 0xffa45268, Knob::percent },
    { "Drive", "shapeDrive", 0xff843a52, Knob::percent },
};

using durovar::clamp01;
// Fractional part, in [0, 1) for finite v, negatives included: frac(-0.25) = -0.25 - (-1) = 0.75.
float frac (float v) noexcept { return v - std::floor (v); }
// Plain average of all six values; paintBody and paintMaterial pass it as the panel's pulse.
float mean (const Page::Values& v) noexcept { return (v[0] + v[1] + v[2] + v[3] + v[4] + v[5]) / 6.0f; }

// Shadow, tinted body and outline of a picture panel; returns the picture area.
juce::Rectangle<float> paintPanel (juce::Graphics& g, juce::Rectangle<float> panel, juce::Colour k, float pulse)
{
    const float x = panel.getX(), y = panel.getY(), w = panel.getWidth(), h = panel.getHeight();

    // Shadow: the same rounded box shifted 2 px down, drawn first so the body covers all of it
    // except its lower edge.
    g.setColour (editordrawing::black8 (89));
    editordrawing::fillRounded (g, x, y + 2.0f, w, h, 9.0f);

    // Diagonal gradient from a tint of k to a fixed colour, with one more stop at 55%. The tint's
    // alpha grows with pulse, from 0.045 at pulse 0 to 0.09 at pulse 1.
    juce::ColourGradient body (withAlphaF (k, 0.045f * pulse + 0.045f), x, y, juce::Colour (0xf0080b11u), x + w, y + h, false);
    body.addColour (0.55, juce::Colour (0xeb0d1119u));
    g.setGradientFill (body);
    editordrawing::fillRounded (g, x, y, w, h, 9.0f);

    // Outline inset by half a pixel so the 1 px stroke lands on whole pixels; its alpha runs from
    // 0.16 to 0.26 as pulse goes from 0 to 1.
    g.setColour (withAlphaF (k, 0.1f * pulse + 0.16f));
    editordrawing::outlineRounded (g, x + 0.5f, y + 0.5f, w - 1.0f, h - 1.0f, 9.0f, 1.0f);

    // The picture area is the panel less innerOf's margins.
    return Page::innerOf (panel);
}

// Draws one filled circle of the given diameter centred on each point, in whatever colour is
// already set on g.
void fillDots (juce::Graphics& g, const std::vector<juce::Point<float>>& centres, float diameter)
{
    for (auto c : centres)
        g.fillEllipse (c.x - diameter * 0.5f, c.y - diameter * 0.5f, diameter, diameter);
}
} // namespace

//==============================================================================
Page::MorphPage (ZuzaduzIruAudioProcessor& p) : pageframe::Page (p)
{
    // Knobs must exist before attachAll binds each one to its parameter ID in the value tree
    // state.
    knobs.addAll (*this, kKnobs);
    knobs.attachAll (processor.getValueTreeState());
    startTimer (pageframe::kMorphTimerMs);
}

Page::~MorphPage()
{
    // Stopping the timer first keeps refreshPage from running while the knobs are being detached.
    stopTimer();
    knobs.detachAll();
}

// Reads kKnobs[6 section .. 6 section + 5] from the processor and clamps each value to 0..1, with
// 0 passed as the read's fallback. section is not checked, so it must be 0..3.
Page::Values Page::sectionValues (int section) const
{
    Values v {};
    for (int i = 0; i < 6; ++i)
        v[(size_t) i] = clamp01 (processor.readParameter (kKnobs[section * 6 + i].parameterId, 0.0f));
    return v;
}

void Page::resized()
{
    // Splits the page into four quadrants; section i's card, picture panel and knob row all derive
    // from sections[i].
    sections = pageframe::quadrantSections (getWidth(), getHeight());

    for (int i = 0; i < numSections; ++i)
    {
        const auto S = sections[(size_t) i];
        const int rowWidth = nonNegative (S.getWidth() - 24);
        const int h = nonNegative (S.getHeight() - 20);
        // The picture band above the knobs is capped at 136 px. Example, a 300 x 260 section: h =
        // 240 and b = 136, so the row starts 146 px below the section top and is 276 wide and 104
        // tall, with knob width (276 - 25) / 6 = 41.
        const int b = std::min (h, 136);
        knobs.layoutRow (i * 6, 6, { S.getX() + 12, S.getY() + 10 + b, rowWidth, h - b }, (rowWidth - 25) / 6, 5);
    }
}

void Page::refreshPage()
{
    const float shimmer = processor.readParameter ("shapeShimmer", 0.0f);
    const float frost = processor.readParameter ("shapeFrost", 0.0f);
    // Phase speed grows with shimmer and frost: 0.018 per tick with both at 0, and 0.075 with both
    // at 1.
    driftPhase += 0.035f * shimmer + 0.018f + 0.022f * frost;
    // The negated comparison also catches NaN, which any non-finite shimmer or frost would
    // produce, as well as a phase past driftWrap. Either case restarts the phase at 0.
    if (! (driftPhase <= driftWrap))
        driftPhase = 0.0f;

    knobs.refreshModulationRings (processor);
    repaint();
}

//==============================================================================
juce::Rectangle<float> Page::panelFor (juce::Rectangle<int> S) noexcept
{
    // The header takes up to 35 px above the panel, and the panel height is capped at 84. Example:
    // a 260-tall section gives h = 236, m = 35 and height min(195, 84) = 84, with the top at the
    // section top + 50.
    const int h = nonNegative (S.getHeight() - 24);
    const int m = std::min (h, 35);
    return { (float) (S.getX() + 16), (float) (S.getY() + 15 + m), (float) nonNegative (S.getWidth() - 32),
             (float) nonNegative (std::min (h - m - 6, 84)) };
}

juce::Rectangle<float> Page::innerOf (juce::Rectangle<float> panel) noexcept
{
    // Shrinks the panel by 8 px on each side and 7 px at top and bottom; width and height are
    // clamped at zero, so a tiny panel yields an empty area, never a negative one.
    return { panel.getX() + 8.0f, panel.getY() + 7.0f, std::max (0.0f, panel.getWidth() - 16.0f),
             std::max (0.0f, panel.getHeight() - 14.0f) };
}

float Page::tiltFactor (float tilt, int n) noexcept
{
    // Tilt 0.5 is neutral; higher tilt boosts higher harmonics and lower tilt cuts them, limited
    // to 0.2..1.65. Example: tilt 1 and n = 12 give 1 + 0.5 * 2 = 2, clamped to 1.65; tilt 0 and n
    // = 6 give 0.5.
    return juce::jlimit (0.2f, 1.65f, 1.0f + (tilt - 0.5f) * (float) n / 6.0f);
}

std::array<Page::HarmonicBar, 12> Page::harmonicBars (const Values& v, juce::Rectangle<float> I, float phase)
{
    const float F = v[0], E = v[1], O = v[2], T = v[3], N = v[4], Fo = v[5];
    // Each harmonic owns a column of width I.width / 12, left to right from harmonic 1.
    const float c = I.getWidth() / 12.0f;
    std::array<HarmonicBar, 12> bars {};
    for (int n = 1; n <= 12; ++n)
    {
        // Harmonic 1 takes the fundamental and later harmonics take the even or odd control by
        // parity; every bar is then shaped by tilt, focus and 1/sqrt(n).
        const float a = n == 1 ? F : ((n % 2) == 0 ? E : O);
        // The focus peak sits at harmonic 9 Fo + 1 (1 at focus 0, 10 at focus 1) and falls off
        // exponentially with distance. It contributes at most 52% of the factor; the other 48% is
        // constant.
        const float f = std::exp (-0.24f * std::abs ((float) n - (9.0f * Fo + 1.0f)));
        // Example: n = 4, E = 1, tilt 0.5, focus 1. Then f = exp(-1.44) ≈ 0.237 and level = (0.123
        // + 0.48) / 2 ≈ 0.30. The lower limit keeps every bar at least 2% of full height.
        const float level = juce::jlimit (0.02f, 1.0f, a * tiltFactor (T, n) * (0.52f * f + 0.48f) / std::sqrt ((float) n));
        const float b = 0.86f * level * I.getHeight();
        const float y = I.getY() + I.getHeight() - b;
        // Starting 0.16 column left of the column centre with a width of 0.32 column centres the
        // bar. Inharmonicity N sways it sideways by up to 0.18 column, with a phase that differs
        // per harmonic.
        const float x = I.getX() + ((float) n - 0.5f) * c + 0.18f * N * c * std::sin (2.17f * (float) n + phase) - 0.16f * c;
        bars[(size_t) (n - 1)] = { level, { x, y, 0.32f * c, b } };
    }
    return bars;
}

std::vector<juce::Point<float>> Page::grainDots (const Values& v, juce::Rectangle<float> I, float phase)
{
    // Count is round(34 * v[4]): 17 dots at 0.5, and none at 0.
    const int n = (int) std::lround (34.0f * v[4]);
    std::vector<juce::Point<float>> dots;
    // Each coordinate is the fractional part of j times a fixed step plus a small phase term. The
    // scatter is therefore the same for the same phase and drifts as the phase grows, x at 0.003
    // and y at 0.002 per unit of phase.
    for (int j = 0; j < n; ++j)
        dots.push_back ({ I.getX() + I.getWidth() * frac (0.7548777f * (float) j + 0.003f * phase),
                          I.getY() + I.getHeight() * frac (0.002f * phase + 0.5698403f * (float) j) });
    return dots;
}

std::vector<juce::Point<float>> Page::sparkleDots (const Values& v, juce::Rectangle<float> I, float phase)
{
    const float Sh = v[1], Br = v[2], Fr = v[3];
    // Never fewer than 8: frost, shimmer and breath all at 0.5 give round(18) + 8 = 26 dots, and
    // all at 1 give 44.
    const int n = (int) std::lround (12.0f * (Fr + Sh + Br)) + 8;
    std::vector<juce::Point<float>> dots;
    // Same scattering scheme as grainDots with other steps; breath raises the horizontal drift
    // from 0.005 to 0.011 per unit of phase.
    for (int j = 0; j < n; ++j)
        dots.push_back ({ I.getX() + I.getWidth() * frac ((0.006f * Br + 0.005f) * phase + 0.6180339f * (float) j),
                          I.getY() + I.getHeight() * frac (0.003f * phase + 0.4142135f * (float) j) });
    return dots;
}

//==============================================================================
void Page::paint (juce::Graphics& g)
{
    // Background first, then the four cards, then the pictures on top. panelFor takes each picture
    // panel from the section rectangles resized computed.
    g.fillAll (editordrawing::black8 (20));
    for (int i = 0; i < numSections; ++i)
        pageframe::drawSectionCard (g, pageframe::CardVariant::morph, sections[(size_t) i], kSections[i].title,
                                    kSections[i].subtitle, juce::Colour (kSections[i].accent));

    // Values are read fresh on every paint, so a picture follows parameter changes on the next
    // repaint, and refreshPage requests one each tick.
    paintHarmonics (g, panelFor (sections[0]), sectionValues (0));
    paintBody (g, panelFor (sections[1]), sectionValues (1));
    paintMaterial (g, panelFor (sections[2]), sectionValues (2));
    paintAir (g, panelFor (sections[3]), sectionValues (3));
}

void Page::paintHarmonics (juce::Graphics& g, juce::Rectangle<float> panel, const Values& v) const
{
    // Pulse averages five values and leaves out tilt (v[3]).
    const float pulse = (v[0] + v[1] + v[2] + v[4] + v[5]) / 5.0f;
    const auto I = paintPanel (g, panel, juce::Colour (0xffd8deecu), pulse);
    const float c = I.getWidth() / 12.0f;

    const auto bars = harmonicBars (v, I, driftPhase);
    // Each bar is drawn twice: a faint glow box starting 2 px further left and 4 px wider, then
    // the bar itself. Both grow more opaque with the level.
    for (int n = 1; n <= 12; ++n)
    {
        const auto& hb = bars[(size_t) (n - 1)];
        const auto r = hb.bar;
        g.setColour (withAlphaF (juce::Colour (0xffd8deecu), 0.12f * hb.level + 0.08f));
        editordrawing::fillRounded (g, r.getX() - 2.0f, r.getY(), std::max (0.0f, 0.32f * c + 4.0f), r.getHeight(), 2.0f);

        // Odd and even harmonics get different base colours, each mixed 55% toward the panel
        // accent.
        const juce::Colour base ((n % 2) != 0 ? 0xffa45268u : 0xffbcc6deu);
        g.setColour (withAlphaF (pageframe::mix (base, juce::Colour (0xffd8deecu), 0.55f), 0.55f * hb.level + 0.24f));
        editordrawing::fillRounded (g, r.getX(), r.getY(), r.getWidth(), r.getHeight(), 2.0f);
    }
}

void Page::paintBody (juce::Graphics& g, juce::Rectangle<float> panel, const Values& v) const
{
    const auto I = paintPanel (g, panel, juce::Colour (0xffbcc6deu), mean (v));
    const float W = v[3], C = v[4], D = v[5];
    const auto centre = I.getCentre();
    // Body weight v[3] sets the base size B, from 0.18 to 0.32 of the picture's smaller side.
    const float B = (0.14f * W + 0.18f) * std::min (I.getWidth(), I.getHeight());

    const juce::uint32 colours[3] = { 0xff843a52u, 0xffbcc6deu, 0xffd8deecu };
    // Ellipses for the low, mid and high body values v[0..2], centred on the picture. Each later
    // one is drawn over the earlier, and density v[5] widens them and thickens their outlines.
    for (int k = 0; k < 3; ++k)
    {
        const float value = v[(size_t) k];
        const float gk = (float) k / 2.0f;
        // Example: value 1 and k = 2 (gk = 1) give d = 2 * 1.26 * 1.32 * B ≈ 3.33 B, with ellipse
        // height 0.88 d.
        const float d = 2.0f * (0.52f * value + 0.74f) * (0.6f * gk + 0.72f) * B;
        const float ew = (1.0f + 0.26f * D) * d, eh = (0.16f * gk + 0.72f) * d;
        const juce::Rectangle<float> ellipse (centre.x - ew * 0.5f, centre.y - eh * 0.5f, ew, eh);
        const juce::Colour K (colours[k]);

        g.setColour (withAlphaF (K, 0.22f * value + 0.1f));
        g.fillEllipse (ellipse);
        g.setColour (withAlphaF (editordrawing::brightened (K, 0.18f), 0.24f * value + 0.2f));
        g.drawEllipse (ellipse, 0.8f * D + 1.0f);
    }

    // The cavity v[4] is a black circle drawn over the ellipses, with a diameter from 0.36 B at 0
    // to 1.8 B at 1.
    const float cd = 2.0f * (0.72f * C + 0.18f) * B;
    const juce::Rectangle<float> cavity (centre.x - cd * 0.5f, centre.y - cd * 0.5f, cd, cd);
    g.setColour (withAlphaF (juce::Colours::black, 0.42f * C + 0.35f));
    g.fillEllipse (cavity);
    g.setColour (withAlphaF (juce::Colour (0xffa45268u), 0.28f * C + 0.1f));
    g.drawEllipse (cavity, 1.0f);
}

void Page::paintMaterial (juce::Graphics& g, juce::Rectangle<float> panel, const Values& v) const
{
    const auto I = paintPanel (g, panel, juce::Colour (0xffa45268u), mean (v));
    const float Gr = v[4], Ed = v[5];
    const juce::uint32 colours[4] = { 0xffc69a7eu, 0xffc4e0e8u, 0xffced2deu, 0xffe8ecf6u };

    // Four sine lines for the first four values v[0..3], based at 20%, 40%, 60% and 80% of the
    // picture height. Each value sets its own line's amplitude, opacity and stroke width.
    for (int i = 0; i < 4; ++i)
    {
        const float value = v[(size_t) i];
        const float fi = (float) i;
        juce::Path line;
        for (int l = 0; l < 76; ++l)
        {
            // 76 samples from u = 0 to u = 1 inclusive, so each line spans the full picture width.
            const float u = (float) l / 75.0f;
            const float x = I.getX() + u * I.getWidth();
            // Amplitude runs from 2.5% to 15.5% of the height. Line i makes 0.65 i + 0.8 cycles
            // across the width, plus 0.85 for edge at 1, and drifts at 0.08 i + 0.22 per unit of
            // phase.
            const float y = I.getY() + (0.2f * fi + 0.2f) * I.getHeight()
                            + (0.13f * value + 0.025f) * I.getHeight()
                                  * std::sin (twoPi * u * (0.65f * fi + 0.8f + 0.85f * Ed) + (0.08f * fi + 0.22f) * driftPhase);
            if (l == 0)
                line.startNewSubPath (x, y);
            else
                line.lineTo (x, y);
        }
        g.setColour (withAlphaF (juce::Colour (colours[i]), 0.42f * value + 0.08f));
        g.strokePath (line, juce::PathStrokeType (1.8f * value + 0.8f, juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::rounded));
    }

    // Grain dots go over the lines: grain v[4] sets their opacity and edge v[5] sets their size,
    // from 1 to 3.3 px.
    const auto dots = grainDots (v, I, driftPhase);
    if (! dots.empty())
    {
        g.setColour (withAlphaF (juce::Colour (0xffb77789u), 0.18f * Gr + 0.06f));
        fillDots (g, dots, 2.3f * Ed + 1.0f);
    }
}

void Page::paintAir (juce::Graphics& g, juce::Rectangle<float> panel, const Values& v) const
{
    const float A = v[0], Sh = v[1], Br = v[2], Fr = v[3], Da = v[4], Dr = v[5];
    // Damping counts inversely in the pulse, so more damping dims the panel tint.
    const auto I = paintPanel (g, panel, juce::Colour (0xff9cb0d2u), (Sh + A + Br + Fr + Dr + (1.0f - Da)) / 6.0f);

    // Four lines based at 22%, 40%, 58% and 76% of the height. Shimmer raises the wave frequency
    // from 0.8 to 4 cycles across the width, and breath lifts the middle of each line by a
    // half-sine bow of up to 8% of the height.
    for (int l = 0; l < 4; ++l)
    {
        const float fl = (float) l;
        juce::Path line;
        for (int m = 0; m < 72; ++m)
        {
            const float u = (float) m / 71.0f;
            const float x = I.getX() + u * I.getWidth();
            const float y = I.getY() + (0.18f * fl + 0.22f) * I.getHeight()
                            + (0.055f * A + 0.025f + 0.045f * Br) * I.getHeight()
                                  * std::sin ((0.1f * fl + 0.3f) * driftPhase + (3.2f * Sh + 0.8f) * twoPi * u)
                            - 0.08f * Br * I.getHeight() * std::sin (juce::MathConstants<float>::pi * u);
            if (m == 0)
                line.startNewSubPath (x, y);
            else
                line.lineTo (x, y);
        }
        const float q = 1.0f / (1.0f + 0.04f * fl);
        const juce::Colour colour ((juce::uint8) (255.0f - 99.0f * q), (juce::uint8) (255.0f - 79.0f * q),
                                   (juce::uint8) (255.0f - 45.0f * q));
        // Alpha ranges from 0.035 (air and shimmer 0, damping 1) to 0.29 (air and shimmer 1,
        // damping 0).
        g.setColour (withAlphaF (colour, 0.1f * A + 0.07f + 0.12f * Sh - 0.035f * Da));
        g.strokePath (line, juce::PathStrokeType (1.2f * Sh + 0.8f + 0.5f * Dr, juce::PathStrokeType::mitered,
                                                  juce::PathStrokeType::butt));
    }

    // Sparkles are painted last; frost and shimmer raise both their opacity and their size, from
    // 0.8 px to 5.6 px.
    g.setColour (withAlphaF (juce::Colours::white, 0.15f * Sh + 0.035f + 0.18f * Fr));
    fillDots (g, sparkleDots (v, I, driftPhase), 2.0f * Sh + 0.8f + 2.8f * Fr);
}
