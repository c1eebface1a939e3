/*
 * Lays out and paints the filter page. Two filter quadrants each hold model, mode and slope
 * combos, an on/off toggle, a response display and six knobs. A third quadrant holds the filter
 * envelope graph, and a spectral quadrant holds the routing combo, an animated display and six
 * knobs. All controls come from static tables and are attached to the value tree state, with
 * combos and toggles attached only when their parameter exists. The displays are drawn from
 * parameter values read at paint time, and a left drag inside either response plot moves that
 * filter's cutoff and resonance inside a begin/end change gesture pair.
 */
#include "editor/pages/FilterPage.h"

#include "common/MathConstants.h"
#include "editor/EditorDrawing.h"
#include "editor/LookAndFeels.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
using Knob = ZuzaduzIruAudioProcessorEditor::PageKnob;
using pageframe::mix;
using pageframe::withAlphaF;

using durovar::kTwoPi;
// Used by the band half-thickness curve in paintSpectral, sin(pi x), which rises from 0 at the
// edges to 1 at mid-width.
constexpr float pi = 3.14159265f;

// Rows 0-5 belong to filter one, 6-11 to filter two, 12-17 to the envelope and 18-23 to the
// spectral section. resized passes these start indices 0, 6, 12 and 18 to layoutKnobRow.
constexpr pageframe::KnobRow kKnobs[] = {
    { "Cutoff", "filter1Cutoff", 0xffe0e4f0, Knob::frequency },
    { "Resonance", "filter1Resonance", 0xffb8c4de, Knob::percent },
    { "Drive", "filter1Drive", 0xff9cb0d2, Knob::percent },
    { "Key Track", "filter1KeyTrack", 0xffacb8d4, Knob::percent },
    { "Env Depth", "filter1EnvAmount", 0xffd8deec, Knob::signedPercent },
    { "Velocity", "filter1Velocity", 0xff924e66, Knob::percent },
    { "Cutoff", "filter2Cutoff", 0xffc4cee6, Knob::frequency },
    { "Resonance", "filter2Resonance", 0xffa6b8da, Knob::percent },
    { "Drive", "filter2Drive", 0xff8ea6ce, Knob::percent },
    { "Key Track", "filter2KeyTrack", 0xff9eb0d2, Knob::percent },
    { "Env Depth", "filter2EnvAmount", 0xffccd6ea, Knob::signedPercent },
    { "Balance", "filterBalance", 0xff964862, Knob::percent },
    { "Attack", "filterEnvAttack", 0xff944660, Knob::time },
    { "Decay", "filterEnvDecay", 0xffc2cce4, Knob::time },
    { "Sustain", "filterEnvSustain", 0xffd8deec, Knob::percent },
    { "Release", "filterEnvRelease", 0xffbcc6de, Knob::time },
    { "Curve", "filterEnvCurve", 0xffaebcda, Knob::bipolarPercent },
    { "Velocity", "filterEnvVelocity", 0xff863e58, Knob::percent },
    { "Formant", "filterFormantShift", 0xffdae0ee, Knob::semitones },
    { "Air Damping", "filterAirDamping", 0xffb8c6e0, Knob::percent },
    { "Low Focus", "filterLowFocus", 0xff9cb2d8, Knob::signedPercent },
    { "Harmonic", "filterHarmonicTracking", 0xffaabcdc, Knob::signedPercent },
    { "Stereo", "filterStereo", 0xffc6d0e6, Knob::percent },
    { "Motion", "filterMotion", 0xff944660, Knob::percent },
};

// The items become combo entries with IDs 1, 2, 3 in list order, because a JUCE ComboBox reserves
// ID 0 for "nothing selected".
struct ComboRow
{
    const char* caption;
    const char* parameterId;
    std::initializer_list<const char*> items;
};

// Index order is fixed: 0-2 are filter one's combos, 3-5 filter two's, and 6 is routing. resized
// places them through 3 * i + c and combos[6], and paint captions each combo from the same index.
const ComboRow kCombos[] = {
    { "MODEL", "filter1Model", { "Silk", "Ladder", "Ripple" } },
    { "MODE", "filter1Mode", { "Low Pass", "Band Pass", "High Pass", "Notch" } },
    { "SLOPE", "filter1Slope", { "12 dB", "24 dB" } },
    { "MODEL", "filter2Model", { "Silk", "Ladder", "Ripple" } },
    { "MODE", "filter2Mode", { "Low Pass", "Band Pass", "High Pass", "Notch" } },
    { "SLOPE", "filter2Slope", { "12 dB", "24 dB" } },
    { "ROUTING", "filterRouting", { "Serial", "Parallel", "Split" } },
};

// Index i matches toggles[i] and the header of section i.
constexpr const char* kToggleIds[] = { "filter1Enabled", "filter2Enabled" };

using pageframe::SectionLayout;

// Entry i titles quadrant i from quadrantSections.
constexpr SectionLayout kSections[] = {
    { "FILTER ONE", "Primary contour and articulation", 0xffdae0ee },
    { "FILTER TWO", "Secondary colour and routing balance", 0xffa2b8dc },
    { "FILTER ENVELOPE", "Independent per-voice spectral ADSR", 0xff964862 },
    { "SPECTRAL CHARACTER", "Formant, damping, focus and stereo motion", 0xffb2bedc },
};

// Per-filter parameter IDs and display constants.
struct FilterIds
{
    const char* cutoff;
    const char* resonance;
    const char* mode;
    const char* slope;
    const char* model;
    const char* enabled;
    float cutoffFallback;
    float resonanceFallback;
    juce::uint32 accent;
};

// The fallbacks are handed to readParameter and are also used by value when the read gives a
// non-finite number.
constexpr FilterIds kFilters[] = {
    { "filter1Cutoff", "filter1Resonance", "filter1Mode", "filter1Slope", "filter1Model", "filter1Enabled", 10000.0f, 0.12f, 0xffdae0ee },
    { "filter2Cutoff", "filter2Resonance", "filter2Mode", "filter2Slope", "filter2Model", "filter2Enabled", 6500.0f, 0.08f, 0xffa2b8dc },
};

// These text tables are indexed by clampIndex results capped at 2, 3 and 1, matching their sizes.
constexpr const char* kModelTexts[] = { "SILK", "LADDER", "RIPPLE" };
constexpr const char* kModeTexts[] = { "LP", "BP", "HP", "NOTCH" };
constexpr const char* kSlopeTexts[] = { "12 dB", "24 dB" };

// The negated comparison sends NaN to lo, so clampSafe(NaN, 20, 20000) returns 20. +infinity
// becomes hi.
float clampSafe (float v, float lo, float hi) noexcept
{
    if (! (v >= lo))
        return lo;
    return v > hi ? hi : v;
}

int clampIndex (float v, int maxIndex) noexcept
{
    return juce::jlimit (0, maxIndex, std::isfinite (v) ? (int) std::lround (v) : 0);
}

void layoutKnobRow (pageframe::KnobSet& knobs, int first, int x, int y, int width, int height)
{
    // Six knobs from first. Negative sizes are clamped to 0, and slot width is (width-15)/6, so a
    // 276-wide row gives 43.
    knobs.layoutRow (first, 6, { x, y, std::max (0, width), std::max (0, height) }, (std::max (0, width) - 15) / 6, 3);
}
} // namespace

//==============================================================================
ZuzaduzIruAudioProcessorEditor::FilterPage::FilterPage (ZuzaduzIruAudioProcessor& p)
    : pageframe::Page (p),
      graph (p, "FILTER ADSR", juce::Colour (0xff964862), EnvelopeGraph::filterKind, "filterEnvAttack", "filterEnvDecay",
             "filterEnvSustain", "filterEnvRelease")
{
    for (size_t i = 0; i < combos.size(); ++i)
    {
        auto& combo = combos[i];
        // Clears silently before filling so a parameter change is never sent while items are
        // rebuilt.
        combo.clear (juce::dontSendNotification);
        int id = 1;
        for (auto* item : kCombos[i].items)
            combo.addItem (item, id++);
        combo.setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
        combo.setColour (juce::ComboBox::outlineColourId, editordrawing::white8 (26));
        combo.setColour (juce::ComboBox::textColourId, editordrawing::white8 (204));
        combo.setColour (juce::ComboBox::arrowColourId, editordrawing::white8 (168));
        combo.setJustificationType (juce::Justification::centred);
        // A shared look-and-feel instance; the destructor resets it to nullptr on every combo and
        // toggle.
        combo.setLookAndFeel (&DazuredComboLookAndFeel::getInstance());
    }

    for (size_t i = 0; i < toggles.size(); ++i)
    {
        auto& toggle = toggles[i];
        toggle.setButtonText ("ON / OFF");
        toggle.setComponentID ("filter-header-toggle");
        toggle.setClickingTogglesState (true);
        toggle.setColour (juce::TextButton::buttonColourId, editordrawing::black8 (51));
        toggle.setColour (juce::TextButton::textColourOffId, editordrawing::white8 (199));
        toggle.setLookAndFeel (&DazuredButtonLookAndFeel::getInstance());
        // Captures i by value so each toggle repaints only its own section card.
        toggle.onClick = [this, i] { repaint (sections[i]); };
    }

    knobs.addAll (*this, kKnobs);
    addAndMakeVisible (graph);
    for (auto& combo : combos)
    {
        // Repaints the whole page because the response labels and the curves depend on the combo
        // choices.
        combo.onChange = [this] { repaint(); };
        addAndMakeVisible (combo);
    }
    for (auto& toggle : toggles)
        addAndMakeVisible (toggle);

    auto& state = processor.getValueTreeState();
    knobs.attachAll (state);
    // Attachments are created only for parameters that exist, so comboAttachments and
    // buttonAttachments can be shorter than combos and toggles, and their positions don't match
    // the control indices.
    for (size_t i = 0; i < combos.size(); ++i)
        if (state.getParameter (kCombos[i].parameterId) != nullptr)
            comboAttachments.push_back (std::make_unique<ComboBoxAttachment> (state, kCombos[i].parameterId, combos[i]));
    for (size_t i = 0; i < toggles.size(); ++i)
        if (state.getParameter (kToggleIds[i]) != nullptr)
            buttonAttachments.push_back (std::make_unique<ButtonAttachment> (state, kToggleIds[i], toggles[i]));

    startTimer (pageframe::kFilterTimerMs);
}

ZuzaduzIruAudioProcessorEditor::FilterPage::~FilterPage()
{
    // Order: stop the timer, close any open drag gesture so begin/end stay paired, drop the
    // attachments, detach the knobs, then clear the look-and-feel pointers.
    stopTimer();
    endDrag();
    buttonAttachments.clear();
    comboAttachments.clear();
    knobs.detachAll();
    for (auto& combo : combos)
        combo.setLookAndFeel (nullptr);
    for (auto& toggle : toggles)
        toggle.setLookAndFeel (nullptr);
}

juce::String ZuzaduzIruAudioProcessorEditor::FilterPage::getComboParameterId (int index)
{
    // Returns an empty string for any index outside 0..numCombos-1.
    return index >= 0 && index < numCombos ? juce::String (kCombos[index].parameterId) : juce::String();
}

juce::String ZuzaduzIruAudioProcessorEditor::FilterPage::getToggleParameterId (int index)
{
    return index >= 0 && index < 2 ? juce::String (kToggleIds[index]) : juce::String();
}

float ZuzaduzIruAudioProcessorEditor::FilterPage::value (const char* id, float fallback) const
{
    // Guards against a non-finite value so every paint computation starts from a finite number.
    const float v = processor.readParameter (id, fallback);
    return std::isfinite (v) ? v : fallback;
}

// Shared by painting, hit testing and drag mapping, so a click lands on the same coordinates the
// curve uses. Example: a 300x91 display gives a 272x55 plot offset by 14, 18.
juce::Rectangle<float> ZuzaduzIruAudioProcessorEditor::FilterPage::plotOf (juce::Rectangle<int> D) noexcept
{
    return { (float) D.getX() + 14.0f, (float) D.getY() + 18.0f, (float) std::max (0, D.getWidth() - 28),
             (float) std::max (0, D.getHeight() - 36) };
}

//==============================================================================
void ZuzaduzIruAudioProcessorEditor::FilterPage::resized()
{
    using pageframe::nonNegative;
    sections = pageframe::quadrantSections (getWidth(), getHeight());

    for (int i = 0; i < 2; ++i)
    {
        const auto S = sections[(size_t) i];
        // Puts the toggle just right of the title text measured by titleTextWidth.
        toggles[(size_t) i].setBounds (S.getX() + 20 + pageframe::titleTextWidth (kSections[i].title), S.getY() + 4, 72, 18);

        // Example at height 300: a=276, e=34, band=48, rest=194, gap=2, dh=91, leaving 101-3=98,
        // so kh=96. The display spans S.y+96 to S.y+187, and the knobs start at S.y+192.
        const int a = nonNegative (S.getHeight() - 24);
        const int e = std::min (a, 34);
        const int cw = nonNegative ((S.getWidth() - 40) / 3);
        for (int c = 0; c < 3; ++c)
            combos[(size_t) (3 * i + c)].setBounds (S.getX() + 12 + c * (8 + cw), S.getY() + e + 27, cw, 27);

        const int band = std::min (a - e, 48);
        int rest = a - e - band;
        const int gap = std::min (2, rest);
        rest -= gap;
        const int dh = std::min (rest, 91);
        displays[(size_t) i] = { S.getX() + 12, S.getY() + 12 + e + band + gap, nonNegative (S.getWidth() - 24), nonNegative (dh) };
        rest -= dh;
        rest -= std::min (rest, 3);
        const int kh = std::min (rest, 96);
        // Bottom-aligns the knob row so it ends at S.y + a + 12 whatever space the display took.
        layoutKnobRow (knobs, 6 * i, S.getX() + 12, S.getY() + a - kh + 12, S.getWidth() - 24, kh);
    }

    {
        const auto S = sections[2];
        const int a = nonNegative (S.getHeight() - 24);
        const int e = std::min (a, 34);
        // The envelope graph band is capped at 119 and gives up 2 for its own bounds.
        const int b = std::min (a - e, 119);
        graph.setBounds (S.getX() + 14, S.getY() + e + 13, nonNegative (S.getWidth() - 28), nonNegative (b - 2));
        int rest = a - e - b;
        rest -= std::min (rest, 4);
        const int kh = std::min (rest, 96);
        layoutKnobRow (knobs, 12, S.getX() + 12, S.getY() + a - kh + 12, S.getWidth() - 24, kh);
    }

    {
        const auto S = sections[3];
        const int F = nonNegative (S.getWidth() - 24);
        const int a = nonNegative (S.getHeight() - 24);
        const int e = std::min (a, 34);
        // The single routing combo is 210 wide, with its left edge 93 left of half the inner
        // width.
        combos[6].setBounds (S.getX() + F / 2 - 93, S.getY() + e + 27, 210, 27);
        const int band = std::min (a - e, 45);
        int rest = a - e - band;
        const int gap = std::min (rest, 2);
        rest -= gap;
        const int ph = std::min (rest, 91);
        displays[2] = { S.getX() + 12, S.getY() + e + band + gap + 12, F, nonNegative (ph) };
        rest -= ph;
        rest -= std::min (rest, 3);
        const int kh = std::min (rest, 96);
        layoutKnobRow (knobs, 18, S.getX() + 12, S.getY() + a - kh + 12, F, kh);
    }
}

//==============================================================================
void ZuzaduzIruAudioProcessorEditor::FilterPage::refreshPage()
{
    // The 4-pixel margin also covers the display shadow, which is drawn 2 below the display.
    knobs.refreshModulationRings (processor);
    graph.repaint();
    for (const auto& d : displays)
        repaint (d.expanded (4));
}

void ZuzaduzIruAudioProcessorEditor::FilterPage::paint (juce::Graphics& g)
{
    g.fillAll (editordrawing::black8 (20));

    for (int i = 0; i < numSections; ++i)
        pageframe::drawSectionCard (g, pageframe::CardVariant::filter, sections[(size_t) i], kSections[i].title,
                                    kSections[i].subtitle, juce::Colour (kSections[i].accent));

    // Drawn after the cards so the displays sit on top, and before the captions.
    paintResponse (g, 0);
    paintResponse (g, 1);
    paintSpectral (g);

    g.setColour (editordrawing::white8 (133));
    g.setFont (editordrawing::plainFont (9.5f));
    for (size_t i = 0; i < combos.size(); ++i)
    {
        const auto b = combos[i].getBounds();
        // Captions sit 15 above each combo's current bounds, so they follow resized without
        // separate layout.
        g.drawText (kCombos[i].caption, b.getX(), b.getY() - 15, b.getWidth(), 13, juce::Justification::centred, false);
    }
}

void ZuzaduzIruAudioProcessorEditor::FilterPage::paintResponse (juce::Graphics& g, int filter) const
{
    const auto D = displays[(size_t) filter];
    // An empty display (a collapsed quadrant) skips painting, and plotOf would give zero size
    // anyway.
    if (D.isEmpty())
        return;
    const auto& ids = kFilters[filter];

    const float fc = clampSafe (value (ids.cutoff, ids.cutoffFallback), 20.0f, 20000.0f);
    const float res = clampSafe (value (ids.resonance, ids.resonanceFallback), 0.0f, 1.0f);
    const int mode = clampIndex (value (ids.mode, 0.0f), 3);
    const int slope = clampIndex (value (ids.slope, 0.0f), 1);
    const int model = clampIndex (value (ids.model, 0.0f), 2);
    // The fallback 1 makes a missing enabled parameter read as on. When off, the alphas below are
    // roughly halved or lower.
    const bool on = value (ids.enabled, 1.0f) >= 0.5f;
    const juce::Colour accent = filter == 0 ? juce::Colour (218, 224, 238) : juce::Colour (162, 184, 220);

    const auto plot = plotOf (D);
    const float px = plot.getX(), py = plot.getY(), pw = plot.getWidth(), ph = plot.getHeight(), pb = py + ph;
    const auto Df = D.toFloat();

    g.setColour (editordrawing::black8 (97));
    g.fillRoundedRectangle (Df.translated (0.0f, 2.0f), 9.0f);
    g.setColour (withAlphaF (accent, on ? 0.075f : 0.03f));
    g.fillRoundedRectangle (Df, 9.0f);
    g.setColour (withAlphaF (accent, on ? 0.24f : 0.12f));
    g.drawRoundedRectangle (Df.reduced (0.5f), 9.0f, 1.0f);

    g.setColour (editordrawing::white8 (9));
    // Four faint horizontal lines split the plot into fifths.
    for (int k = 1; k <= 4; ++k)
        g.fillRect (juce::Rectangle<float> (px, (float) juce::roundToInt (py + (float) k * ph / 5.0f), pw, 1.0f));

    // The exponent order: 2 for 12 dB and 4 for 24 dB, which steepens every mode's skirt.
    const float n = slope == 1 ? 4.0f : 2.0f;
    juce::Path curve;
    for (int i = 0; i < 120; ++i)
    {
        const float t = (float) i / 119.0f;
        // Samples 120 points logarithmically from 20 Hz (t=0) to 20 kHz (t=1); t=0.5 gives about
        // 632 Hz.
        const float f = 20.0f * std::pow (1000.0f, t);
        // The floor keeps log2 away from zero. oct is the distance from the cutoff in octaves.
        const float u = std::max (0.0001f, f / fc);
        const float oct = std::abs (std::log2 (u));
        float w = 0.0f;
        switch (mode)
        {
            // Mode 0 low-pass is 0.707 at the cutoff. Mode 1 band-pass decays exponentially per
            // octave. Mode 2 mirrors the low-pass. The default notch dips to 0.12 at the cutoff.
            case 0: w = 1.0f / std::sqrt (1.0f + std::pow (u, 2.0f * n)); break;
            case 1: w = std::exp (-oct * (0.25f * n + 1.8f)); break;
            case 2: w = 1.0f / std::sqrt (1.0f + std::pow (u, -2.0f * n)); break;
            default: w = 1.0f - 0.88f * std::exp (-oct * (0.25f * n + 2.8f)); break;
        }
        // A resonance bump peaks at the cutoff. Example: res 1, model 2 adds 0.5, so a low-pass
        // reaches 1.207 there and draws at 1.207/1.35, about 0.89 of the height.
        float v = w + res * (0.34f + 0.08f * (float) model) * std::exp (-6.0f * oct);
        v = clampSafe (v, 0.0f, 1.35f) / 1.35f;
        const juce::Point<float> pt (px + pw * t, pb - v * ph);
        if (i == 0)
            curve.startNewSubPath (pt);
        else
            curve.lineTo (pt);
    }
    // Copies the curve and closes it down to the baseline so the gradient fill sits under the
    // line.
    auto area = curve;
    area.lineTo (px + pw, pb);
    area.lineTo (px, pb);
    area.closeSubPath();
    g.setGradientFill (juce::ColourGradient (withAlphaF (accent, on ? 0.18f : 0.06f), 0.0f, py, withAlphaF (accent, 0.0f), 0.0f, pb,
                                             false));
    g.fillPath (area);
    editordrawing::strokeRounded (g, curve, withAlphaF (accent, on ? 0.92f : 0.34f), 1.8f);

    // The handle's x inverts f = 20*1000^t, so fc 632 lands near mid-width. Its y is the raw
    // resonance, matching what applyDrag writes. The 4.5 offset centres the 9-pixel dot.
    const float mx = px + pw * std::log (fc / 20.0f) / std::log (1000.0f) - 4.5f;
    const float my = pb - ph * res - 4.5f;
    g.setColour (withAlphaF (accent, on ? 0.98f : 0.42f));
    g.fillEllipse (mx, my, 9.0f, 9.0f);
    g.setColour (editordrawing::black8 (166));
    g.drawEllipse (mx + 1.0f, my + 1.0f, 7.0f, 7.0f, 1.0f);

    g.setColour (withAlphaF (accent, on ? 0.72f : 0.34f));
    g.setFont (editordrawing::plainFont (9.8f));
    g.drawFittedText (juce::String (kModelTexts[model]) + "  /  " + kModeTexts[mode] + "  /  " + kSlopeTexts[slope],
                      D.getX() + 10, D.getY() + 4, std::max (0, D.getWidth() - 20), std::max (0, D.getHeight() - 8),
                      juce::Justification::centredTop, 1);
}

void ZuzaduzIruAudioProcessorEditor::FilterPage::paintSpectral (juce::Graphics& g) const
{
    const auto D = displays[2];
    if (D.isEmpty())
        return;

    // Normalisations: a formant shift of 12 gives phi 0.5. Low focus -1..1 maps to lambda 0..1.
    // Every other control is clamped to its range.
    const float phi = clampSafe (value ("filterFormantShift", 0.0f) / 24.0f, -1.0f, 1.0f);
    const float alpha = clampSafe (value ("filterAirDamping", 0.0f), 0.0f, 1.0f);
    const float lambda = clampSafe (clampSafe (value ("filterLowFocus", 0.0f), -1.0f, 1.0f) * 0.5f + 0.5f, 0.0f, 1.0f);
    const float eta = clampSafe (value ("filterHarmonicTracking", 0.0f), -1.0f, 1.0f);
    const float sigma = clampSafe (value ("filterStereo", 0.0f), 0.0f, 1.0f);
    const float mu = clampSafe (value ("filterMotion", 0.0f), 0.0f, 1.0f);
    const float L = pageframe::outputLevel01 (processor);
    // Time drives the phases below, so each repaint from refreshPage advances the animation.
    const float t = pageframe::nowSeconds();
    const juce::Rectangle<float> M ((float) D.getX() + 12.0f, (float) D.getY() + 11.0f, (float) std::max (0, D.getWidth() - 24),
                                    (float) std::max (0, D.getHeight() - 22));
    const juce::Colour ember (0xffd63a2c), magenta (0xffaa3476), violet (0xff5c40b2), blue (0xff4c84de), cyan (0xff58c6dc);
    const auto Df = D.toFloat();

    // 1. panel
    g.setColour (editordrawing::black8 (107));
    g.fillRoundedRectangle (Df.translated (0.0f, 2.0f), 10.0f);
    juce::ColourGradient body (juce::Colour (0xfc03050a), Df.getX(), Df.getY(), juce::Colour (0xf7110712), Df.getRight(), Df.getBottom(),
                               false);
    body.addColour (0.32, juce::Colour (0xf70c0a19));
    body.addColour (0.68, juce::Colour (0xfc070811));
    g.setGradientFill (body);
    g.fillRoundedRectangle (Df, 10.0f);
    g.setColour (juce::Colour (0x335c40b2));
    g.drawRoundedRectangle (Df.reduced (0.5f), 10.0f, 1.0f);
    g.setColour (editordrawing::white8 (9));
    g.drawRoundedRectangle (Df.reduced (2.0f), 8.0f, 0.75f);

    // 2. derived values
    const float peakX = M.getX() + M.getWidth() * (0.5f + 0.28f * phi);
    const float q = 0.25f * std::abs (phi) + 0.88f * mu + 0.22f;
    const float z = clampSafe (0.55f * L + 0.3f + 0.22f * mu, 0.0f, 1.0f);

    // 3. band shape
    auto bandShape = [&] (float v, float k, float A, float p, float e, float o) {
        const float y0 = M.getY() + v * M.getHeight();
        const float spread = std::max (1.0f, (0.24f - 0.04f * std::abs (phi)) * M.getWidth());
        auto profile = [&] (float x) {
            // The centre line adds a low-focus droop that fades to 0 at the right edge, a bump
            // centred on peakX whose sign follows phi, and three summed sines.
            return y0 + o + 5.0f * lambda * std::pow (1.0f - x, 0.58f)
                   - phi * (5.0f * mu + 6.0f) * std::exp (-std::abs (M.getX() + M.getWidth() * x - peakX) / spread)
                   + A * (std::sin (kTwoPi * (0.18f * e + 0.7f) * x + p)
                          + (0.38f + 0.18f * std::abs (eta)) * std::sin (kTwoPi * (0.5f * e + 1.65f + 0.22f * eta) * x - 0.74f * p)
                          + (0.13f + 0.12f * mu) * std::sin (kTwoPi * (1.55f * q + 3.2f) * x + 1.28f * p));
        };
        // Thickness runs from 0.72 at the edges to 1.0 at mid-width, scaled by k, the area height
        // and output-driven z.
        auto half = [&] (float x) { return (0.28f * std::sin (pi * x) + 0.72f) * k * M.getHeight() * (0.34f * z + 0.88f) * 0.5f; };
        juce::Path path;
        for (int j = 0; j <= 86; ++j)
        {
            const float x = (float) j / 86.0f;
            const juce::Point<float> pt (M.getX() + M.getWidth() * x, profile (x) - half (x));
            if (j == 0)
                path.startNewSubPath (pt);
            else
                path.lineTo (pt);
        }
        for (int j = 86; j >= 0; --j)
        {
            const float x = (float) j / 86.0f;
            path.lineTo (M.getX() + M.getWidth() * x, profile (x) + half (x));
        }
        path.closeSubPath();
        return path;
    };

    // 4. band fill
    auto fillBand = [&] (const juce::Path& shape, juce::Colour c1, juce::Colour c2, float a, float cx, float cy) {
        // A radial gradient from (cx, cy) fades to transparent toward the area's bottom-right
        // corner, with two intermediate stops.
        juce::ColourGradient grad (withAlphaF (c1, a), cx, cy, withAlphaF (c2, 0.0f), M.getRight(), M.getBottom(), true);
        grad.addColour (0.45, withAlphaF (mix (c1, c2, 0.34f), 0.55f * a));
        grad.addColour (0.74, withAlphaF (c2, 0.22f * a));
        g.setGradientFill (grad);
        g.fillPath (shape);
    };

    // 5.1 low band
    {
        const float v = 0.7f - 0.1f * lambda;
        fillBand (bandShape (v, 0.09f * lambda + 0.2f, 7.2f * lambda + 5.5f + 2.0f * L, (0.3f * mu + 0.1f) * t, 0.45f, 0.0f),
                  mix (ember, magenta, 0.3f), violet, 0.2f * lambda + 0.2f + 0.07f * L, M.getX() + 0.34f * M.getWidth(), M.getBottom());
    }
    // 5.2 formant band
    {
        const float ap = std::abs (phi);
        fillBand (bandShape (0.48f - 0.05f * phi, 0.08f * ap + 0.24f, 6.0f * ap + 4.8f + 2.4f * mu, (0.52f * mu + 0.14f) * t + 2.1f * phi,
                             0.55f * ap + 0.88f, 5.0f * phi),
                  mix (magenta, blue, phi > 0.0f ? 0.46f : 0.18f), juce::Colour (0xff49338e), 0.16f * ap + 0.16f + 0.05f * L, peakX,
                  M.getY() + M.getHeight() / 2.0f);
    }
    // 5.3 harmonic strands
    {
        // beta is 1 minus air damping, so more damping thins, flattens and dims the strands.
        const float beta = clampSafe (1.0f - alpha, 0.0f, 1.0f);
        for (int k = 0; k <= 3; ++k)
        {
            const float r = (float) k / 3.0f;
            // Strands alternate sign, so stereo width pushes them up and down alternately by sigma
            // * (6r + 2) pixels.
            const float s = (k % 2 == 0) ? -1.0f : 1.0f;
            const float v = 0.22f + r * (0.22f - 0.05f * (0.3f * eta + 0.5f));
            const auto shape = bandShape (v, (0.03f * r + 0.115f) * (0.52f * beta + 0.74f), (2.0f * r + 2.7f + 2.2f * mu) * (0.42f * beta + 0.58f),
                                          (0.44f * mu + 0.06f) * t + 1.73f * r, 0.75f * r + 1.35f + 0.44f * eta, s * sigma * (6.0f * r + 2.0f));
            fillBand (shape, mix (mix (blue, cyan, 0.48f * r), magenta, 0.2f * std::abs (eta) + 0.18f),
                      mix (violet, juce::Colour (0xff141c3a), 0.28f * alpha + 0.35f), (0.02f * r + 0.095f + 0.035f * L) * (0.58f * beta + 0.42f),
                      M.getX() + (0.16f * phi + 0.46f) * M.getWidth(), M.getY() + v * M.getHeight());
        }
    }
    // 5.4 stereo clouds
    if (sigma > 0.01f)
    {
        for (int j : { -1, 1 })
        {
            const float jf = (float) j;
            fillBand (bandShape (0.35f + 0.025f * jf, 0.05f * sigma + 0.12f, 5.0f * sigma + 3.0f,
                                 (0.45f * mu + 0.1f) * t + (j < 0 ? 2.6f : 1.2f), sigma + 1.75f, jf * sigma * (2.0f * L + 5.0f)),
                      mix (cyan, blue, 0.45f), violet, 0.13f * sigma + 0.07f, M.getX() + M.getWidth() * (0.5f + 0.22f * jf),
                      M.getY() + 0.34f * M.getHeight());
        }
    }
    // 5.5 dust loops
    {
        const float beta = clampSafe (1.0f - alpha, 0.0f, 1.0f);
        // A closed 22-point blob whose radius wobbles between about 0.56 and 1.0 of R. It is
        // widened by stereo and flattened vertically to 0.64 to 0.82 by low focus.
        auto loop = [&] (float fx, float fy, float R, float a, float theta0, juce::Colour Q) {
            const float cx = M.getX() + fx * M.getWidth(), cy = M.getY() + fy * M.getHeight();
            juce::Path path;
            for (int k = 0; k < 22; ++k)
            {
                const float theta = kTwoPi * (float) k / 22.0f;
                const float rho = 0.78f + 0.12f * std::sin (2.0f * theta + theta0) + 0.1f * std::sin (3.0f * theta - 0.63f * theta0);
                const juce::Point<float> pt (cx + std::cos (theta) * R * rho * (1.0f + 0.12f * sigma),
                                             cy + std::sin (theta) * R * rho * (0.64f + 0.18f * lambda));
                if (k == 0)
                    path.startNewSubPath (pt);
                else
                    path.lineTo (pt);
            }
            path.closeSubPath();
            juce::ColourGradient grad (withAlphaF (Q, a), cx, cy, withAlphaF (mix (Q, cyan, 0.22f), 0.0f), cx + 1.4f * R, cy + 0.6f * R, false);
            grad.addColour (0.58, withAlphaF (Q, 0.28f * a));
            g.setGradientFill (grad);
            g.fillPath (path);
        };
        const float ap = std::abs (phi);
        loop (0.08f * phi + 0.3f, 0.66f - 0.06f * lambda, 18.0f * lambda + 22.0f + 4.0f * L, 0.15f * lambda + 0.11f + 0.05f * L, 0.32f * t,
              mix (ember, magenta, 0.3f));
        loop (0.14f * phi + 0.58f, 0.46f, 18.0f * ap + 24.0f + 5.0f * mu, 0.14f * ap + 0.09f + 0.04f * L, 0.25f * t + 1.7f,
              mix (magenta, violet, 0.3f));
        loop (0.08f * sigma + 0.7f, 0.26f, 14.0f * beta + 18.0f + 7.0f * sigma, (0.12f * beta + 0.06f + 0.05f * sigma) * (1.0f - 0.35f * alpha),
              0.19f * t + 2.9f, mix (blue, cyan, 0.4f));
    }
    // 5.6 air veil
    if (alpha > 0.01f)
    {
        const float y1 = M.getY() - 0.1f * M.getHeight();
        const float x1 = M.getX() + (0.42f - 0.15f * alpha) * M.getWidth();
        const float x2 = M.getX() + 1.08f * M.getWidth();
        const float y2 = M.getY() + (0.6f + 0.18f * alpha) * M.getHeight();
        juce::Path veil;
        veil.startNewSubPath (x1, y1 + 0.22f * M.getHeight());
        veil.cubicTo (x1 + 0.2f * M.getWidth(), y1, x2 - 0.16f * M.getWidth(), y1 + 0.08f * M.getHeight(), x2, y1 + 0.3f * M.getHeight());
        veil.lineTo (x2, y2);
        veil.cubicTo (x2 - 0.3f * M.getWidth(), y2 + 0.1f * M.getHeight(), x1 + 0.15f * M.getWidth(), y2 - 0.08f * M.getHeight(), x1,
                      y1 + 0.22f * M.getHeight());
        veil.closeSubPath();
        const juce::Colour shade (0xff010207);
        g.setGradientFill (juce::ColourGradient (editordrawing::withAlpha8 (shade, 5), x1, y1, withAlphaF (shade, 0.33f * alpha), x2, y2, true));
        g.fillPath (veil);
    }

    // 6. captions
    g.setColour (editordrawing::white8 (107));
    g.setFont (editordrawing::plainFont (9.4f));
    const juce::Rectangle<int> box (D.getX() + 10, D.getY() + 5, std::max (0, D.getWidth() - 20), std::max (0, D.getHeight() - 10));
    g.drawText ("LOW NEBULA", box, juce::Justification::bottomLeft, false);
    g.drawText ("FORMANT / AIR", box, juce::Justification::bottomRight, false);
}

//==============================================================================
int ZuzaduzIruAudioProcessorEditor::FilterPage::filterAt (juce::Point<float> p) const noexcept
{
    // Hit tests only the two response plots, using half-open bounds, and returns -1 elsewhere,
    // including over the spectral display.
    for (int i = 0; i < 2; ++i)
    {
        const auto plot = plotOf (displays[(size_t) i]);
        if (p.x >= plot.getX() && p.x < plot.getRight() && p.y >= plot.getY() && p.y < plot.getBottom())
            return i;
    }
    return -1;
}

void ZuzaduzIruAudioProcessorEditor::FilterPage::updateHover (juce::Point<float> p)
{
    const bool now = filterAt (p) >= 0;
    // Acts only when hover state changes, avoiding a repaint on every mouse move.
    if (now != hovering)
    {
        hovering = now;
        setMouseCursor (hovering ? juce::MouseCursor::CrosshairCursor : juce::MouseCursor::NormalCursor);
        repaint();
    }
}

void ZuzaduzIruAudioProcessorEditor::FilterPage::mouseMove (const juce::MouseEvent& e)
{
    // Hover is frozen during a drag so the crosshair stays while the pointer leaves the plot.
    if (! dragging)
        updateHover (e.position);
}

void ZuzaduzIruAudioProcessorEditor::FilterPage::mouseExit (const juce::MouseEvent&)
{
    if (dragging)
        return;
    hovering = false;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void ZuzaduzIruAudioProcessorEditor::FilterPage::mouseDown (const juce::MouseEvent& e)
{
    // Presses with another button but not the left are ignored; a left press, or one with no
    // button flags, goes on.
    if (! e.mods.isLeftButtonDown() && e.mods.isAnyMouseButtonDown())
        return;
    const int filter = filterAt (e.position);
    if (filter < 0)
        return;

    // Closes any previous gesture first so each beginChangeGesture has exactly one matching end.
    endDrag();
    auto& state = processor.getValueTreeState();
    // Either pointer can be null if the parameter is absent, and each later use checks it.
    heldCutoff = state.getParameter (kFilters[filter].cutoff);
    heldResonance = state.getParameter (kFilters[filter].resonance);
    if (heldCutoff != nullptr)
        heldCutoff->beginChangeGesture();
    if (heldResonance != nullptr)
        heldResonance->beginChangeGesture();
    draggedFilter = filter;
    hovering = dragging = true;
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    // Applies at once, so a click alone jumps cutoff and resonance to the pointer.
    applyDrag (e.position);
}

void ZuzaduzIruAudioProcessorEditor::FilterPage::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
        applyDrag (e.position);
}

void ZuzaduzIruAudioProcessorEditor::FilterPage::mouseUp (const juce::MouseEvent& e)
{
    if (! dragging)
    {
        updateHover (e.position);
        return;
    }
    // Writes the release position, closes the gesture, then recomputes hover from where the
    // pointer ended.
    applyDrag (e.position);
    endDrag();
    hovering = filterAt (e.position) >= 0;
    setMouseCursor (hovering ? juce::MouseCursor::CrosshairCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void ZuzaduzIruAudioProcessorEditor::FilterPage::endDrag()
{
    if (heldCutoff != nullptr)
        heldCutoff->endChangeGesture();
    if (heldResonance != nullptr)
        heldResonance->endChangeGesture();
    // Clearing the pointers makes a repeated endDrag (as in the destructor) end no gesture twice.
    heldCutoff = heldResonance = nullptr;
    dragging = false;
    draggedFilter = -1;
}

void ZuzaduzIruAudioProcessorEditor::FilterPage::applyDrag (juce::Point<float> p)
{
    // Returns when no drag is active, so a call outside a drag writes nothing.
    if (draggedFilter < 0)
        return;
    const auto plot = plotOf (displays[(size_t) draggedFilter]);
    // Negated checks also reject NaN and guard the divisions below.
    if (! (plot.getWidth() > 0.0f) || ! (plot.getHeight() > 0.0f))
        return;
    // x maps logarithmically, so fx 0.5 sets about 632 Hz. y maps linearly to resonance 0..1 with
    // the top at 1. convertTo0to1 turns these plain values into the normalised form the host call
    // expects.
    const float fx = clampSafe ((p.x - plot.getX()) / plot.getWidth(), 0.0f, 1.0f);
    const float fy = clampSafe (1.0f - (p.y - plot.getY()) / plot.getHeight(), 0.0f, 1.0f);
    if (heldCutoff != nullptr)
        heldCutoff->setValueNotifyingHost (heldCutoff->convertTo0to1 (20.0f * std::pow (1000.0f, fx)));
    if (heldResonance != nullptr)
        heldResonance->setValueNotifyingHost (heldResonance->convertTo0to1 (fy));
    // Repaints only the dragged display plus its shadow margin.
    repaint (displays[(size_t) draggedFilter].expanded (4));
}
