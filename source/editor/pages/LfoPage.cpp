/*
 * Builds an editor page for three LFOs and two random sources, each with knobs and an on/off
 * toggle; the LFOs also have a shape combo. The constructor creates the controls from knobRows and
 * attaches each control whose parameter exists. refreshPage pushes one new value into the history
 * of each enabled random source, updates the modulation rings, dims the controls of switched-off
 * sources and repaints. resized computes four section rectangles and hands them to layoutLfoTop,
 * layoutLfo3 and layoutRandom, which store the preview, trace and title areas that paint reads.
 * paintPreview draws a curve computed by previewCurve from the current slider values and puts a
 * marker at the live LFO phase.
 */
#include "editor/pages/LfoPage.h"

#include "common/Clamp.h"
#include "editor/EditorDrawing.h"
#include "editor/LookAndFeels.h"
#include "modulation/LfoWave.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

using namespace editordrawing;
using pageframe::nonNegative;
using Knob = ZuzaduzIruAudioProcessorEditor::PageKnob;
using Lfo = ZuzaduzIruAudioProcessorEditor::LfoPage;

namespace
{
// Title, subtitle and accent for a section card; entries 0 to 2 are the LFO cards and entry 3 is
// the card holding both random sources.
struct SectionText
{
    const char* title;
    const char* subtitle;
    juce::uint32 accent;
};

constexpr SectionText kSections[4] {
    { "LFO 1", "BASS PULSE MATRIX SOURCE", 0xffa45268 },
    { "LFO 2", "GROWL MOTION MATRIX SOURCE", 0xff90445c },
    { "LFO 3", "SLOW DRIFT MATRIX SOURCE", 0xffb2beda },
    { "RANDOM SOURCES", "TWO SMOOTH RANDOM MATRIX SOURCES", 0xffccd4e8 },
};

const char* const kRandomTitles[2] { "RND 1", "RND 2" };
// Indexed by shape 0..3, which is the combo's item id minus one as used in previewSettingsFor.
const char* const kShapeNames[4] { "SINE", "TRIANGLE", "SAW", "STEPPED" };
constexpr juce::uint32 kRandomColour = 0xffccd4e8;

using durovar::clamp01;

// Maps v into [0, 1). The f >= 1 check catches tiny negative inputs: for v = -1e-9, floor gives
// -1, and v + 1 rounds to exactly 1.0f in float.
float fractionalPart (float v) noexcept
{
    if (! std::isfinite (v))
        return 0.0f;
    const float f = v - std::floor (v);
    return f >= 1.0f ? 0.0f : f;
}

// n knobs side by side, each min(maxWidth, (w - 8n + 8) / n) wide and 8 apart,
// the group centred in the area; every knob as high as the area.
void layoutCentredRow (pageframe::KnobSet& knobs, std::initializer_list<int> indices, juce::Rectangle<int> area,
                       int maxWidth)
{
    // With area width 200, n = 3 and maxWidth 82: f = (200 - 24 + 8) / 3 = 61, and the group spans
    // 3 * 69 - 8 = 199 pixels, starting at area.x + 100 - 99.
    const int n = (int) indices.size();
    const int f = nonNegative (std::min (maxWidth, (area.getWidth() - 8 * n + 8) / n));
    int x = area.getX() + area.getWidth() / 2 - (n * (f + 8) - 8) / 2;
    for (int index : indices)
    {
        knobs[index].setBounds (x, area.getY(), f, nonNegative (area.getHeight()));
        x += f + 8;
    }
}

void styleToggle (juce::TextButton& t)
{
    // Clicking flips the state, which the ButtonAttachment made in the constructor carries to the
    // parameter; the look-and-feel is reset in the destructor.
    t.setButtonText ("ON / OFF");
    t.setComponentID ("filter-header-toggle");
    t.setClickingTogglesState (true);
    t.setColour (juce::TextButton::buttonColourId, black8 (51));
    t.setColour (juce::TextButton::textColourOffId, white8 (184));
    t.setLookAndFeel (&DazuredButtonLookAndFeel::getInstance());
}

void styleShapeCombo (juce::ComboBox& c)
{
    // Item ids 1 to 4 follow kShapeNames order; previewSettingsFor subtracts one to get the shape
    // index.
    c.addItem ("Sine", 1);
    c.addItem ("Triangle", 2);
    c.addItem ("Saw", 3);
    c.addItem ("Stepped", 4);
    c.setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    c.setColour (juce::ComboBox::outlineColourId, white8 (26));
    c.setColour (juce::ComboBox::textColourId, white8 (199));
    c.setColour (juce::ComboBox::arrowColourId, white8 (158));
    c.setJustificationType (juce::Justification::centred);
    c.setLookAndFeel (&DazuredComboLookAndFeel::getInstance());
}

// Shadow and gradient body shared by the preview and trace panels.
void paintPanel (juce::Graphics& g, juce::Rectangle<int> D, float stop1, juce::Colour stop2Colour)
{
    // Fills a shadow shifted 2 pixels down first, then the rounded gradient body over it; stop1
    // and stop2Colour let the preview and trace panels differ slightly.
    const auto body = D.toFloat().reduced (0.5f);
    g.setColour (black8 (87));
    g.fillRoundedRectangle (body.translated (0.0f, 2.0f), 9.0f);

    juce::ColourGradient gradient (juce::Colour (0xfa03070au), body.getX(), body.getY(),
                                   juce::Colour (0xf5081016u), body.getRight(), body.getBottom(), false);
    gradient.addColour (stop1, juce::Colour (0xfa040b10u));
    gradient.addColour (0.78, stop2Colour);
    g.setGradientFill (gradient);
    g.fillRoundedRectangle (body, 9.0f);
}

// X and Y are the plot's top-left corner, Pw and Ph its size, yc its vertical centre, and label
// the text strip below it.
struct Plot
{
    float X, Y, Pw, Ph, yc;
    juce::Rectangle<float> label;
};

// For a 300x88 panel with left inset 12 and width inset 20: Pw = 280 - 4 = 276, n = 74, s = 16, Ph
// = 74 - 16 - 4 = 54 and yc = Y + 27. The label strip is 16 high and ends 7 pixels above the
// panel's bottom.
Plot plotFor (juce::Rectangle<int> D, float leftInset, float widthInset, float labelInset)
{
    Plot p {};
    p.X = (float) D.getX() + leftInset;
    p.Y = (float) D.getY() + 9.0f;
    p.Pw = std::max (0.0f, std::max (0.0f, (float) D.getWidth() - widthInset) - 4.0f);
    const float n = std::max (0.0f, (float) D.getHeight() - 14.0f);
    const float s = std::min (n, 16.0f);
    p.Ph = std::max (0.0f, n - s - 4.0f);
    p.yc = p.Y + p.Ph / 2.0f;
    p.label = { (float) D.getX() + labelInset, (float) (D.getY() + D.getHeight()) - 7.0f - s,
                std::max (0.0f, (float) D.getWidth() - widthInset), s };
    return p;
}

// Plot background, grid, centre line and outline.
void paintPlotFrame (juce::Graphics& g, const Plot& p, juce::Colour accent)
{
    g.setColour (black8 (41));
    g.fillRoundedRectangle (p.X - 1.0f, p.Y - 1.0f, p.Pw + 2.0f, p.Ph + 2.0f, 5.0f);

    g.setColour (withAlpha8 (accent, 28));
    // Seven vertical lines split the plot into eighths and three horizontal lines split it into
    // quarters; rounding snaps each line to a whole pixel so it stays sharp.
    for (int k = 1; k <= 7; ++k)
        g.fillRect ((float) juce::roundToInt (p.X + (float) k * p.Pw / 8.0f), p.Y, 1.0f, p.Ph);
    for (int k = 1; k <= 3; ++k)
        g.fillRect (p.X, (float) juce::roundToInt (p.Y + (float) k * p.Ph / 4.0f), p.Pw, 1.0f);

    g.setColour (withAlpha8 (accent, 46));
    g.drawLine (p.X, p.yc, p.X + p.Pw, p.yc, 1.0f);

    g.setColour (withAlpha8 (accent, 56));
    g.drawRoundedRectangle (p.X - 1.0f, p.Y - 1.0f, p.Pw + 2.0f, p.Ph + 2.0f, 5.0f, 0.9f);
}

juce::String signedPercentText (float v)
{
    // Rounds to whole percent and adds a plus sign only when positive: 0.256 gives "+26%", -0.1
    // gives "-10%" and 0 gives "0%".
    const int n = juce::roundToInt (100.0f * v);
    return (n > 0 ? "+" : "") + juce::String (n) + "%";
}
} // namespace

// Namespace-scope definitions of the static constexpr arrays, which C++ before C++17 requires once
// they are odr-used.
constexpr Lfo::LfoKnobs Lfo::lfoKnobs[];
constexpr Lfo::RandomKnobs Lfo::randomKnobs[];

const char* const Lfo::shapeParameterIds[numLfos] { "lfo1Shape", "lfo2Shape", "lfo3Shape" };
// The first numLfos entries belong to the LFOs and the rest to the random sources, the same
// indexing the toggles array uses throughout the page.
const char* const Lfo::toggleParameterIds[numLfos + numRandoms] { "lfo1Enabled", "lfo2Enabled", "lfo3Enabled",
                                                                    "rnd1Enabled", "rnd2Enabled" };

const std::array<pageframe::KnobRow, 28>& Lfo::knobRows()
{
    // Rows run LFO 1 (7 knobs), LFO 2 (7), LFO 3 (6, with no Sync), random 1 (4) and random 2 (4),
    // 28 in all. The indices in lfoKnobs and randomKnobs point into this order.
    static const std::array<pageframe::KnobRow, 28> rows { {
        { "Rate", "lfo1Rate", 0xffa45268, Knob::rate },
        { "Sync", "lfo1Sync", 0xffe0b870, Knob::syncDivision },
        { "Depth", "lfo1Depth", 0xffacb6d0, Knob::percent },
        { "Phase", "lfo1Phase", 0xffb2beda, Knob::percent },
        { "Smooth", "lfo1Smooth", 0xffaeb8d2, Knob::percent },
        { "Bend", "lfo1Bend", 0xffb2beda, Knob::percent },
        { "Bias", "lfo1Bias", 0xffb2bcd6, Knob::percent },
        { "Rate", "lfo2Rate", 0xff90445c, Knob::rate },
        { "Sync", "lfo2Sync", 0xffe0b870, Knob::syncDivision },
        { "Depth", "lfo2Depth", 0xffe2e6f2, Knob::percent },
        { "Phase", "lfo2Phase", 0xffeac17c, Knob::percent },
        { "Smooth", "lfo2Smooth", 0xffe2e6f2, Knob::percent },
        { "Bend", "lfo2Bend", 0xffd8deec, Knob::percent },
        { "Bias", "lfo2Bias", 0xffe0e6f2, Knob::percent },
        { "Rate", "lfo3Rate", 0xffb2beda, Knob::rate },
        { "Depth", "lfo3Depth", 0xffb2beda, Knob::percent },
        { "Phase", "lfo3Phase", 0xffb2beda, Knob::percent },
        { "Smooth", "lfo3Smooth", 0xffb2beda, Knob::percent },
        { "Bend", "lfo3Bend", 0xffb8c4de, Knob::percent },
        { "Bias", "lfo3Bias", 0xffb2beda, Knob::percent },
        { "Rate", "rnd1Rate", 0xffccd4e8, Knob::rate },
        { "Depth", "rnd1Depth", 0xffe0e4f0, Knob::percent },
        { "Smooth", "rnd1Smooth", 0xffd8deec, Knob::percent },
        { "Bias", "rnd1Bias", 0xffe2e6f2, Knob::percent },
        { "Rate", "rnd2Rate", 0xffbcc6de, Knob::rate },
        { "Depth", "rnd2Depth", 0xffd8deec, Knob::percent },
        { "Smooth", "rnd2Smooth", 0xffaab4ce, Knob::percent },
        { "Bias", "rnd2Bias", 0xffe0e4f0, Knob::percent },
    } };
    // Function-local static, so the table is built once, on first use.
    return rows;
}

//==============================================================================
float Lfo::shapeAt (int shape, double x, float bend, float bias) noexcept
{
    return durovar::lfoShapedValue (shape, x, bend, bias);
}

std::array<float, Lfo::curvePoints> Lfo::previewCurve (const PreviewSettings& s) noexcept
{
    std::array<float, curvePoints> values {};
    // The smoothing factor is 1 at smooth = 0 (no smoothing) and 0.14 at smooth = 1; smooth = 0.5
    // gives 0.57. The lower bound of 0.08 takes effect only for smooth values above about 1.07.
    const float alpha = juce::jlimit (0.08f, 1.0f, 1.0f - 0.86f * s.smooth);
    // Starting the smoother at the first target stops the curve's left end from being pulled in
    // from zero.
    float smoothed = shapeAt (s.shape, (double) s.phase, s.bend, s.bias);
    for (int j = 0; j < curvePoints; ++j)
    {
        const float u = (float) j / (float) (curvePoints - 1);
        // x covers one full cycle from u = 0 to u = 1, shifted by the phase knob.
        const float target = shapeAt (s.shape, (double) u + (double) s.phase, s.bend, s.bias);
        smoothed += (target - smoothed) * alpha;
        // Depth is applied after smoothing, so depth scales the curve's height without changing
        // its shape.
        values[(size_t) j] = smoothed * s.depth;
    }
    return values;
}

float Lfo::markerValue (const PreviewSettings& s, float livePhase) noexcept
{
    // The marker uses the unsmoothed shape at the live phase, so with smooth above zero it can sit
    // slightly off the drawn curve.
    return s.depth * shapeAt (s.shape, (double) fractionalPart (livePhase) + (double) s.phase, s.bend, s.bias);
}

//==============================================================================
ZuzaduzIruAudioProcessorEditor::LfoPage::LfoPage (ZuzaduzIruAudioProcessor& p)
    : Page (p)
{
    for (auto& c : shapeCombos)
    {
        styleShapeCombo (c);
        // A shape change repaints at once, so the preview follows the combo without waiting for
        // the next refresh.
        c.onChange = [this] { repaint(); };
    }

    for (auto& t : toggles)
    {
        styleToggle (t);
        // Children are added in this order: toggles, then knobs, then combos, so the combos are
        // added last among the three groups.
        addAndMakeVisible (t);
    }

    knobs.addAll (*this, knobRows());

    for (auto& c : shapeCombos)
        addAndMakeVisible (c);

    auto& tree = processor.getValueTreeState();
    knobs.attachAll (tree);
    // An attachment is made only when the tree has that parameter; otherwise the combo or toggle
    // stays unattached and keeps its local state.
    for (int i = 0; i < numLfos; ++i)
        if (tree.getParameter (shapeParameterIds[i]) != nullptr)
            comboAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (
                tree, shapeParameterIds[i], shapeCombos[(size_t) i]));
    for (int i = 0; i < numLfos + numRandoms; ++i)
        if (tree.getParameter (toggleParameterIds[i]) != nullptr)
            buttonAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
                tree, toggleParameterIds[i], toggles[(size_t) i]));

    startTimer (pageframe::kMotionTimerMs);
}

ZuzaduzIruAudioProcessorEditor::LfoPage::~LfoPage()
{
    // The timer stops first, then the attachments are destroyed before the controls they point to,
    // and finally the shared look-and-feel singletons are detached from each control.
    stopTimer();
    comboAttachments.clear();
    buttonAttachments.clear();
    knobs.detachAll();
    for (auto& c : shapeCombos)
        c.setLookAndFeel (nullptr);
    for (auto& t : toggles)
        t.setLookAndFeel (nullptr);
}

Lfo::PreviewSettings ZuzaduzIruAudioProcessorEditor::LfoPage::previewSettingsFor (int lfo) const
{
    const auto& k = lfoKnobs[lfo];
    // Reads the sliders rather than the parameters and clamps each value to 0..1.
    auto value = [this] (int index) { return clamp01 ((float) knobs[index].getSlider().getValue()); };
    PreviewSettings s;
    // An unselected combo has id 0, which becomes -1 here and is clamped to shape 0.
    s.shape = juce::jlimit (0, 3, shapeCombos[(size_t) lfo].getSelectedId() - 1);
    s.phase = value (k.phase);
    s.smooth = value (k.smooth);
    s.bend = value (k.bend);
    s.bias = value (k.bias);
    s.depth = value (k.depth);
    return s;
}

//==============================================================================
void ZuzaduzIruAudioProcessorEditor::LfoPage::refreshPage()
{
    const auto& matrix = processor.getModulationMatrix();

    for (int r = 0; r < numRandoms; ++r)
    {
        if (! toggles[(size_t) (numLfos + r)].getToggleState())
            continue; // a switched-off source's trace freezes
        auto& h = histories[(size_t) r];
        // Shifts the history left by one slot so the oldest sample drops off and the newest is
        // written at the back.
        std::copy (h.begin() + 1, h.end(), h.begin());
        h.back() = matrix.randomValue (r);
    }

    for (int i = 0; i < knobs.size(); ++i)
    {
        // The sync knobs of LFO 1 and LFO 2 always show an empty modulation ring; every other knob
        // asks the processor for its ring.
        if (i == lfoKnobs[0].sync || i == lfoKnobs[1].sync)
            knobs[i].setModulationDisplay (0.0f);
        else
            knobs.refreshModulationRing (i, processor);
    }

    for (int l = 0; l < numLfos; ++l)
    {
        // A switched-off LFO's controls are dimmed to 48% alpha. The index >= 0 check skips slots
        // an LFO has no knob for.
        const float alpha = toggles[(size_t) l].getToggleState() ? 1.0f : 0.48f;
        const auto& k = lfoKnobs[l];
        for (int index : { k.rate, k.sync, k.depth, k.phase, k.smooth, k.bend, k.bias })
            if (index >= 0)
                knobs[index].setAlpha (alpha); // acts only on a change
        shapeCombos[(size_t) l].setAlpha (alpha);
    }
    for (int r = 0; r < numRandoms; ++r)
    {
        // Random sources are dimmed the same way, using the toggles that follow the LFO toggles.
        const float alpha = toggles[(size_t) (numLfos + r)].getToggleState() ? 1.0f : 0.48f;
        const auto& k = randomKnobs[r];
        for (int index : { k.rate, k.depth, k.smooth, k.bias })
            knobs[index].setAlpha (alpha);
    }

    repaint();
}

//==============================================================================
void ZuzaduzIruAudioProcessorEditor::LfoPage::resized()
{
    const int Wp = getWidth(), Hp = getHeight();
    // Keeps an 18-pixel page margin. The top row holds two equal LFO cards 10 pixels apart.
    const int W = nonNegative (Wp - 36), H = nonNegative (Hp - 36);

    const int w1 = nonNegative (std::min (W, (W - 10) / 2));
    const int h1 = nonNegative (std::min (H, (H - 10) / 2));
    const int gx = std::min (10, W - w1);
    const int gy = std::min (10, H - h1);
    sections[0] = { 18, 18, w1, h1 };
    sections[1] = { 18 + w1 + gx, 18, W - w1 - gx, h1 };

    const int yb = 18 + h1 + gy, hb = H - h1 - gy;
    // LFO 3's width is capped both at 420 and at the page width minus 306. With Wp = 1000: W = 964
    // and w3 = 420, which leaves 534 for the random card.
    const int w3 = nonNegative (std::min (W, std::min (Wp - 306, 420)));
    const int g3 = std::min (10, W - w3);
    sections[2] = { 18, yb, w3, hb };
    sections[3] = { 18 + w3 + g3, yb, W - w3 - g3, hb };

    layoutLfoTop (0);
    layoutLfoTop (1);
    layoutLfo3();

    // Inside the random card, a 30-pixel band under the title is skipped and the remaining area is
    // split into two equal halves 10 pixels apart.
    const auto R = sections[3];
    const int a = nonNegative (R.getHeight() - 24);
    const int i = std::min (a, 30);
    const int b = nonNegative (R.getWidth() - 24);
    const int e = nonNegative (std::min (b, (b - 10) / 2));
    const int k = std::min (b - e, 10);
    layoutRandom (0, { R.getX() + 12, R.getY() + i + 12, e, a - i });
    layoutRandom (1, { R.getX() + 12 + e + k, R.getY() + i + 12, b - e - k, a - i });
}

void ZuzaduzIruAudioProcessorEditor::LfoPage::layoutLfoTop (int lfo)
{
    const auto S = sections[(size_t) lfo];
    const auto& kn = lfoKnobs[lfo];

    // The toggle sits just right of the card's title text, measured at the font size the title is
    // drawn with.
    toggles[(size_t) lfo].setBounds (S.getX() + 22 + pageframe::titleTextWidth (kSections[lfo].title, 11.6f),
                                     S.getY() + 2, 72, 19);

    // Below a 30-pixel title band, the left column (up to 280 wide) holds the shape combo and the
    // rate, sync and depth row. The right column, after a 12-pixel gap, holds the preview and four
    // shape knobs. For a 480x300 section: r = 246, L = 280, Rw = 164.
    const int a = nonNegative (S.getHeight() - 24);
    const int e = std::min (a, 30);
    const int r = a - e;
    const int b = nonNegative (S.getWidth() - 24);
    const int L = std::min (b, 280);
    const int g = std::min (b - L, 12);
    const int Rw = b - L - g;
    const int y0 = S.getY() + e;
    const int m = std::min (r, 58);

    // The combo is centred in the left column; the 17-pixel "Shape" label drawn by paint sits
    // above it.
    shapeCombos[(size_t) lfo].setBounds (S.getX() + 12 + (L - 170) / 2, y0 + (m - 46) / 2 + 27, 170, 26);

    layoutCentredRow (knobs, { kn.rate, kn.sync, kn.depth },
                      { S.getX() + 20, y0 + m + 12, nonNegative (L - 16), std::min (r - m, 106) }, 82);

    previews[(size_t) lfo] = { S.getX() + L + g + 20, y0 + 16, nonNegative (Rw - 16), nonNegative (std::min (r, 88) - 8) };

    // The right knob area starts below the preview, which is up to 88 high. Its top 20 pixels hold
    // the "SOURCE SHAPE" label, and the rest is split into two rows of two knobs.
    const int p = std::min (r, 88);
    const int q = std::min (r - p, 3);
    const int o = r - p - q;
    rightKnobAreas[(size_t) lfo] = { S.getX() + L + g + 12, y0 + p + q + 12, Rw, o };

    const int t = std::min (o, 20);
    const int v = nonNegative (o - t - 4);
    const int h2 = nonNegative (std::min (v, (o - t - 9) / 2));
    const int gap = std::min (v - h2, 5);
    const juce::Rectangle<int> first (S.getX() + L + g + 16, y0 + p + q + t + 14, nonNegative (Rw - 8), h2);
    layoutCentredRow (knobs, { kn.phase, kn.smooth }, first, 74);
    layoutCentredRow (knobs, { kn.bend, kn.bias }, first.withY (first.getY() + h2 + gap).withHeight (v - h2 - gap), 74);
}

void ZuzaduzIruAudioProcessorEditor::LfoPage::layoutLfo3()
{
    const auto S = sections[2];
    const auto& kn = lfoKnobs[2];

    toggles[2].setBounds (S.getX() + 22 + pageframe::titleTextWidth (kSections[2].title, 11.6f), S.getY() + 2, 72, 19);

    // The left column, up to 236 wide, holds the combo and two rows of three knobs. The preview on
    // the right only gets height once the area below the title reaches 57, and then takes l - 56.
    const int b = nonNegative (S.getWidth() - 24);
    const int t = std::min (b, 236);
    const int gap = std::min (b - t, 10);
    const int a = nonNegative (S.getHeight() - 24);
    const int u = std::min (a, 30);
    const int l = a - u;

    previews[2] = { S.getX() + 18 + t + gap, S.getY() + u + 40, nonNegative (b - t - gap - 12), l >= 57 ? l - 56 : 0 };
    shapeCombos[2].setBounds (S.getX() + 12 + (t - 180) / 2, S.getY() + u + (std::min (l, 54) - 44) / 2 + 27, 180, 26);

    const int v = std::min (l, 54);
    const int l2 = nonNegative (l - v);
    // The knob area under the combo band is split into two nearly equal rows 5 pixels apart.
    const int w = nonNegative (std::min (l2, (l2 - 5) / 2));
    const int rowGap = std::min (l2 - w, 5);
    const juce::Rectangle<int> first (S.getX() + 18, S.getY() + u + v + 12, nonNegative (t - 12), w);
    layoutCentredRow (knobs, { kn.rate, kn.depth, kn.phase }, first, 66);
    layoutCentredRow (knobs, { kn.smooth, kn.bend, kn.bias },
                      first.withY (first.getY() + w + rowGap).withHeight (l2 - w - rowGap), 66);
}

void ZuzaduzIruAudioProcessorEditor::LfoPage::layoutRandom (int random, juce::Rectangle<int> Q)
{
    // Stored so paint can place the RND title within this area.
    randomAreas[(size_t) random] = Q;
    const auto& kn = randomKnobs[random];

    const int tw = pageframe::titleTextWidth (kRandomTitles[random], 11.2f);
    // Treats the title and the toggle as one group tw + 80 wide centred in the area, and starts
    // the toggle tw + 8 into it.
    toggles[(size_t) (numLfos + random)].setBounds (Q.getX() + Q.getWidth() / 2 - (tw + 80) / 2 + tw + 8,
                                                   Q.getY() + 1, 72, 19);

    const int g = std::min (Q.getHeight(), 22);
    // The trace sits under a title strip of up to 22 pixels, inset 8 pixels on each side, and is
    // at most 72 high.
    traces[(size_t) random] = { Q.getX() + 8, Q.getY() + g + 2, nonNegative (Q.getWidth() - 16),
                                nonNegative (std::min (Q.getHeight() - g, 76) - 4) };

    // Below the trace band (up to 76 high) and a gap of up to 4, the rest is split into two rows
    // of two knobs.
    const int a2 = nonNegative (Q.getHeight() - g);
    const int m = std::min (a2, 76);
    const int gap = std::min (a2 - m, 4);
    const int a3 = a2 - m - gap;
    const int h3 = nonNegative (std::min (a3, (a3 - 4) / 2));
    const int rowGap = std::min (a3 - h3, 4);
    const juce::Rectangle<int> first (Q.getX() + 5, Q.getY() + g + m + gap, nonNegative (Q.getWidth() - 10), h3);
    layoutCentredRow (knobs, { kn.rate, kn.depth }, first, 92);
    layoutCentredRow (knobs, { kn.smooth, kn.bias }, first.withY (first.getY() + h3 + rowGap).withHeight (a3 - h3 - rowGap), 92);
}

//==============================================================================
void ZuzaduzIruAudioProcessorEditor::LfoPage::paint (juce::Graphics& g)
{
    g.fillAll (black8 (20));

    for (int s = 0; s < 4; ++s)
        pageframe::drawSectionCard (g, pageframe::CardVariant::motion, sections[(size_t) s], kSections[s].title,
                                    kSections[s].subtitle, juce::Colour (kSections[s].accent));

    // Each "Shape" label is drawn 17 pixels above its combo, as wide as the combo.
    g.setColour (white8 (240));
    g.setFont (plainFont (11.2f));
    for (auto& c : shapeCombos)
        g.drawText ("Shape", c.getX(), c.getY() - 17, c.getWidth(), 15, juce::Justification::centred, false);

    for (int l = 0; l < numLfos; ++l)
        paintPreview (g, l);

    g.setColour (white8 (194));
    g.setFont (plainFont (10.8f));
    // Labels the top strip of each right knob area, up to 18 pixels of the 20 that layoutLfoTop
    // leaves there.
    for (const auto& area : rightKnobAreas)
        g.drawText ("SOURCE SHAPE", area.withHeight (std::min (18, area.getHeight())), juce::Justification::centred, false);

    g.setColour (withAlpha8 (brightened (juce::Colour (kRandomColour), 0.12f), 214));
    g.setFont (plainFont (11.2f));
    for (int r = 0; r < numRandoms; ++r)
    {
        const auto& Q = randomAreas[(size_t) r];
        // The title ends 6 pixels left of the toggle; clamping left to right keeps the width from
        // going negative when the toggle sits left of the area.
        const int right = toggles[(size_t) (numLfos + r)].getX() - 6;
        const int left = std::min (Q.getX(), right);
        g.drawText (kRandomTitles[r], left, Q.getY(), right - left, std::min (Q.getHeight(), 22),
                    juce::Justification::centredRight, false);
    }

    for (int r = 0; r < numRandoms; ++r)
        paintTrace (g, r);
}

void ZuzaduzIruAudioProcessorEditor::LfoPage::paintPreview (juce::Graphics& g, int lfo)
{
    const auto D = previews[(size_t) lfo];
    if (D.isEmpty())
        return;

    const auto accent = juce::Colour (kSections[lfo].accent);
    const bool on = toggles[(size_t) lfo].getToggleState();
    const auto s = previewSettingsFor (lfo);

    paintPanel (g, D, 0.45f, withAlpha8 (darkened (accent, 0.92f), 66));
    const auto p = plotFor (D, 12.0f, 20.0f, 10.0f);
    paintPlotFrame (g, p, accent);

    const auto values = previewCurve (s);
    juce::Path curve;
    for (int j = 0; j < curvePoints; ++j)
    {
        const float u = (float) j / (float) (curvePoints - 1);
        // Scaling by 0.43 of the plot height lets values of ±1 fill 86% of the plot, leaving a
        // margin above and below.
        const juce::Point<float> pt (p.X + p.Pw * u, p.yc - values[(size_t) j] * p.Ph * 0.43f);
        if (j == 0)
            curve.startNewSubPath (pt);
        else
            curve.lineTo (pt);
    }
    // Stepped shapes use mitered joins so their corners stay sharp; the other shapes use curved
    // joins.
    const auto joint = s.shape == durovar::lfoStepped ? juce::PathStrokeType::mitered : juce::PathStrokeType::curved;
    auto stroke = [&] (juce::Colour c, float width)
    {
        g.setColour (c);
        g.strokePath (curve, juce::PathStrokeType (width, joint, juce::PathStrokeType::rounded));
    };
    // Three passes go from a wide, faint glow to a thin line; only the thin line dims when the LFO
    // is off.
    stroke (withAlpha8 (accent, 31), 7.5f);
    stroke (withAlpha8 (accent, 76), 3.6f);
    stroke (brightened (accent, 0.22f).withAlpha (on ? 0.94f : 0.34f), 1.35f);

    // The live phase comes from the modulation matrix, so the marker moves even though the curve
    // itself depends only on the knobs.
    const float livePhase = fractionalPart (processor.getModulationMatrix().lfoPhase (lfo));
    const float mx = p.X + p.Pw * livePhase;
    const float my = p.yc - p.Ph * 0.43f * markerValue (s, livePhase);
    // The vertical phase line is drawn only while the LFO is on; the marker dot is always drawn,
    // just fainter when off.
    if (on)
    {
        g.setColour (withAlpha8 (accent, 41));
        g.drawLine (mx, p.Y, mx, p.Y + p.Ph, 1.0f);
    }
    g.setColour (accent.withAlpha (on ? 0.18f : 0.06f));
    g.fillEllipse (mx - 7.5f, my - 7.5f, 15.0f, 15.0f);
    g.setColour (brightened (accent, 0.32f).withAlpha (on ? 0.96f : 0.26f));
    g.fillEllipse (mx - 3.0f, my - 3.0f, 6.0f, 6.0f);

    g.setColour (white8 (168));
    g.setFont (plainFont (9.8f));
    // The label shows the LFO title, the shape name and the depth as a whole percentage.
    g.drawText (juce::String (kSections[lfo].title) + " / " + kShapeNames[s.shape] + " / AMP "
                    + juce::String (juce::roundToInt (100.0f * s.depth)) + "%",
                p.label, juce::Justification::centred, false);
}

void ZuzaduzIruAudioProcessorEditor::LfoPage::paintTrace (juce::Graphics& g, int random)
{
    const auto D = traces[(size_t) random];
    if (D.isEmpty())
        return;

    // The second source uses a slightly brighter version of the same colour so the two traces can
    // be told apart.
    const auto A = random == 0 ? juce::Colour (kRandomColour) : brightened (juce::Colour (kRandomColour), 0.08f);
    paintPanel (g, D, 0.46f, withAlpha8 (darkened (A, 0.94f), 61));
    const auto p = plotFor (D, 11.0f, 18.0f, 9.0f);
    paintPlotFrame (g, p, A);

    const auto& h = histories[(size_t) random];
    juce::Path trace;
    // The oldest sample is at the left and the newest at the right edge; each sample is clamped to
    // ±1 so spikes stay inside the plot.
    for (int i = 0; i < historyLength; ++i)
    {
        const juce::Point<float> pt (p.X + p.Pw * (float) i / (float) (historyLength - 1),
                                     p.yc - juce::jlimit (-1.0f, 1.0f, h[(size_t) i]) * p.Ph * 0.43f);
        if (i == 0)
            trace.startNewSubPath (pt);
        else
            trace.lineTo (pt);
    }
    strokeRounded (g, trace, withAlpha8 (A, 31), 7.0f);
    strokeRounded (g, trace, withAlpha8 (A, 76), 3.4f);
    strokeRounded (g, trace, withAlpha8 (brightened (A, 0.22f), 235), 1.35f);

    // The live value is read again here rather than taken from the history, so the marker at the
    // right edge moves even while a frozen trace does not. Non-finite values show as 0.
    float live = processor.getModulationMatrix().randomValue (random);
    live = std::isfinite (live) ? juce::jlimit (-1.0f, 1.0f, live) : 0.0f;
    const float nx = p.X + p.Pw - 1.0f;
    const float ny = p.yc - p.Ph * live * 0.43f;
    g.setColour (withAlpha8 (A, 36));
    g.drawLine (nx, p.Y, nx, p.Y + p.Ph, 1.0f);
    g.setColour (withAlpha8 (A, 46));
    g.fillEllipse (nx - 7.5f, ny - 7.5f, 15.0f, 15.0f);
    g.setColour (withAlpha8 (brightened (A, 0.32f), 245));
    g.fillEllipse (nx - 3.0f, ny - 3.0f, 6.0f, 6.0f);

    g.setColour (white8 (168));
    g.setFont (plainFont (9.8f));
    // The label shows which source this is and its live value as a signed percentage.
    g.drawText (juce::String (random == 0 ? "RANDOM 1" : "RANDOM 2") + " / LIVE " + signedPercentText (live),
                p.label, juce::Justification::centred, false);
}
