/*
 * Builds the effects page from two static tables: one gives each section's titles, accent, toggle
 * and a contiguous range of knobs, the other the 32 knob rows in that same order. The constructor
 * creates the toggles and knobs and attaches them to the processor's parameter tree. A timer then
 * drives refreshPage, which greys controls by performance mode and updates modulation rings.
 * resized cuts the page into a three-by-two grid of section cards, and layoutSection places each
 * card's toggle and two knob rows inside it.
 */
#include "editor/pages/FxPage.h"

#include "editor/EditorDrawing.h"
#include "editor/LookAndFeels.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

using namespace editordrawing;
using pageframe::nonNegative;
using Knob = ZuzaduzIruAudioProcessorEditor::PageKnob;

namespace
{
// Knobs in the top and bottom rows of each section's grid.
constexpr int kTopRowKnobs[6] { 2, 3, 3, 2, 3, 4 };

// Sliced left to right: every column but the last min(rest, share) wide, the
// share being (section width - 24 - 4 gaps) / columns; 4-pixel gaps; the last
// column takes what remains. Zero widths when there is no room.
void layoutColumns (pageframe::KnobSet& knobs, int first, int count, juce::Rectangle<int> row, int sectionWidth)
{
    // The row is sectionWidth - 24 wide, so with a 300-pixel section and 3 columns the share is
    // (300 - 24 - 8) / 3 = 89. The columns come out 89, 89 and 276 - 89 - 4 - 89 - 4 = 90.
    const int share = (sectionWidth - 24 - 4 * (count - 1)) / count;
    int x = row.getX();
    int rest = row.getWidth();
    for (int i = 0; i < count; ++i)
    {
        // The last column takes all that remains, so the division's rounding leftover lands there
        // rather than being lost.
        const int w = i < count - 1 ? nonNegative (std::min (rest, share)) : nonNegative (rest);
        knobs[first + i].setBounds (x, row.getY(), w, row.getHeight());
        x += w;
        rest -= w;
        if (i < count - 1)
        {
            // The gap is clamped to what is left, so rest never goes negative in a narrow row.
            const int gap = nonNegative (std::min (rest, 4));
            x += gap;
            rest -= gap;
        }
    }
}
} // namespace

const std::array<ZuzaduzIruAudioProcessorEditor::FxPage::SectionLayout, 6>&
    ZuzaduzIruAudioProcessorEditor::FxPage::sectionLayouts()
{
    // Each firstKnob/numKnobs pair indexes knobRows(), and the ranges 0-3, 4-8, 9-14, 15-18, 19-23
    // and 24-31 tile all 32 rows in order. Changing a count means shifting every later firstKnob.
    static const std::array<SectionLayout, numSections> table { {
        { "CHORUS", "UPPER MODULATION", 0xffacbcdc, "CHORUS", "chorus", 0, 4 },
        { "WIDTH", "UPPER HARMONIC WIDTH", 0xff883a52, "WIDTH", "upperWidthFx", 4, 5 },
        { "DIMENSION", "BASS-SAFE MICRO WIDTH", 0xffacbcdc, "DIMENSION", "dimension", 9, 6 },
        { "DELAY", "BASS-SAFE ECHO SPACE", 0xffb2beda, "DELAY", "delayEnabled", 15, 4 },
        { "REVERB", "BASS-SAFE SPACE", 0xff9a4860, "REVERB", "reverb", 19, 5 },
        { "GLASS & GLOW", "UPPER HARMONIC COLOUR", 0xffe0e4f0, "GLASS/GLOW", "sparkleGlowEnabled", 24, 8 },
    } };
    return table;
}

const std::array<pageframe::KnobRow, 32>& ZuzaduzIruAudioProcessorEditor::FxPage::knobRows()
{
    // Row order must follow the section ranges. Reverb's Type must stay first in its range,
    // because refreshAvailability treats the reverb firstKnob as the type knob.
    static const std::array<pageframe::KnobRow, 32> table { {
        { "Amount", "chorusAmount", 0xffacbcdc, Knob::percent },
        { "Rate", "chorusRate", 0xffea9f55, Knob::rate },
        { "Depth", "chorusDepth", 0xffa4b4d6, Knob::percent },
        { "Mix", "chorusMix", 0xffb2beda, Knob::percent },
        { "Amount", "upperWidthFxAmount", 0xff883a52, Knob::percent },
        { "Rate", "upperWidthFxRate", 0xff8a3e56, Knob::rate },
        { "Depth", "upperWidthFxDepth", 0xffacb6d0, Knob::percent },
        { "Spread", "upperWidthFxSpread", 0xffb2bcd6, Knob::percent },
        { "Mix", "upperWidthFxMix", 0xffaebad6, Knob::percent },
        { "Amount", "dimensionAmount", 0xffacbcdc, Knob::percent },
        { "Rate", "dimensionRate", 0xffacbcdc, Knob::rate },
        { "Depth", "dimensionDepth", 0xffacbcdc, Knob::percent },
        { "Spread", "dimensionSpread", 0xffb8c2da, Knob::percent },
        { "Tone", "dimensionTone", 0xffb2beda, Knob::percent },
        { "Mix", "dimensionMix", 0xffb8c2da, Knob::percent },
        { "Type", "delayType", 0xffb2beda, Knob::delayMode },
        { "Time", "delayTime", 0xffb2beda, Knob::time },
        { "Feedback", "delayFeedback", 0xffaebad6, Knob::percent },
        { "Mix", "delayMix", 0xffb2bcd6, Knob::percent },
        { "Type", "reverbType", 0xff9a4860, Knob::reverbType },
        { "Amount", "reverbAmount", 0xff984860, Knob::percent },
        { "Size", "reverbSize", 0xff92425a, Knob::percent },
        { "Damp", "reverbDamp", 0xff883a52, Knob::percent },
        { "Mix", "reverbMix", 0xffaeb8d2, Knob::percent },
        { "Glass", "sparkleAmount", 0xffe0e4f0, Knob::percent },
        { "Color", "sparkleColor", 0xffe0e6f2, Knob::percent },
        { "Motion", "sparkleMotion", 0xffaeb8d2, Knob::percent },
        { "S Mix", "sparkleMix", 0xffedc37d, Knob::percent },
        { "Glow", "glowAmount", 0xffc2cae0, Knob::percent },
        { "Warmth", "glowWarmth", 0xffccd4e8, Knob::percent },
        { "Bloom", "glowBloom", 0xffc2cae0, Knob::percent },
        { "G Mix", "glowMix", 0xffe4ab70, Knob::percent },
    } };
    return table;
}

//==============================================================================
ZuzaduzIruAudioProcessorEditor::FxPage::FxPage (ZuzaduzIruAudioProcessor& p)
    : Page (p)
{
    // Toggle i belongs to section i of sectionLayouts(), which supplies its label and parameter.
    for (size_t i = 0; i < toggles.size(); ++i)
    {
        auto& t = toggles[i];
        t.setButtonText (sectionLayouts()[i].toggleText);
        t.setComponentID ("effect-toggle");
        t.setClickingTogglesState (true);
        t.setColour (juce::TextButton::buttonColourId, black8 (51));
        t.setColour (juce::TextButton::textColourOffId, white8 (199));
        t.setLookAndFeel (&DazuredButtonLookAndFeel::getInstance());
    }

    knobs.addAll (*this, knobRows());
    for (auto& t : toggles)
        addAndMakeVisible (t);

    auto& tree = processor.getValueTreeState();
    knobs.attachAll (tree);
    // A toggle is attached only when its parameter exists in the tree. Otherwise it still flips
    // its own state but drives nothing.
    for (size_t i = 0; i < toggles.size(); ++i)
    {
        const char* id = sectionLayouts()[i].toggleParameterId;
        if (tree.getParameter (id) != nullptr)
            buttonAttachments.push_back (
                std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, id, toggles[i]));
    }

    startTimer (pageframe::kFxTimerMs);
}

ZuzaduzIruAudioProcessorEditor::FxPage::~FxPage()
{
    // The timer stops first so no refresh tick runs during teardown. Attachments go before the
    // controls they hold, and the shared look-and-feel is detached from each toggle.
    stopTimer();
    buttonAttachments.clear();
    knobs.detachAll();
    for (auto& t : toggles)
        t.setLookAndFeel (nullptr);
}

//==============================================================================
void ZuzaduzIruAudioProcessorEditor::FxPage::refreshAvailability()
{
    // Modes above 1 make every section but reverb unavailable. Reverb reacts only above 2.
    const int mode = readPerformanceMode (processor.getValueTreeState());

    for (int s = 0; s < numSections; ++s)
    {
        // Reverb is skipped here and handled below with its own rules.
        if (s == reverbSection)
            continue;
        const auto& layout = sectionLayouts()[(size_t) s];
        setControlUnavailable (toggles[(size_t) s], mode > 1);
        for (int k = layout.firstKnob; k < layout.firstKnob + layout.numKnobs; ++k)
            setControlUnavailable (knobs[k], mode > 1);
    }

    // Reverb: the type is the expensive choice; the levels only dim.
    const auto& reverb = sectionLayouts()[reverbSection];
    setControlDimmed (toggles[reverbSection], mode > 2, 0.68f);
    // Only the reverb Type knob becomes unavailable; its toggle and level knobs are just dimmed to
    // 0.68.
    setControlUnavailable (knobs[reverb.firstKnob], mode > 2);
    for (int k = reverb.firstKnob + 1; k < reverb.firstKnob + reverb.numKnobs; ++k)
        setControlDimmed (knobs[k], mode > 2, 0.68f);
}

void ZuzaduzIruAudioProcessorEditor::FxPage::refreshPage()
{
    refreshAvailability();
    knobs.refreshModulationRings (processor);
}

//==============================================================================
void ZuzaduzIruAudioProcessorEditor::FxPage::paint (juce::Graphics& g)
{
    // The background is filled first so the section cards are drawn over it.
    g.fillAll (black8 (20));
    for (int s = 0; s < numSections; ++s)
    {
        const auto& layout = sectionLayouts()[(size_t) s];
        pageframe::drawSectionCard (g, pageframe::CardVariant::fx, sections[(size_t) s], layout.title, layout.subtitle,
                                    juce::Colour (layout.accent));
    }
}

void ZuzaduzIruAudioProcessorEditor::FxPage::resized()
{
    // An 18-pixel margin surrounds the grid on every side.
    const int W = nonNegative (getWidth() - 36);
    const int H = nonNegative (getHeight() - 36);

    int rest = W;
    // Columns take a third of W minus two 10-pixel gaps, and the third column absorbs the
    // remainder. For W = 964: c1 = 314, c2 = 314, c3 = 964 - 314 - 10 - 314 - 10 = 316.
    const int c1 = nonNegative (std::min (W, (W - 20) / 3));
    rest -= c1;
    const int gapA = nonNegative (std::min (10, rest));
    rest -= gapA;
    const int c2 = nonNegative (std::min (rest, (W - 20) / 3));
    rest -= c2;
    const int gapB = nonNegative (std::min (10, rest));
    const int c3 = rest - gapB;

    // Rows split likewise: for H = 600, r1 = 295, gap 10, r2 = 295. Each min clamp keeps the sum
    // at H when the page is tiny.
    const int r1 = nonNegative (std::min (H, (H - 10) / 2));
    const int gapR = nonNegative (std::min (10, H - r1));
    const int r2 = H - r1 - gapR;

    const int xs[3] { 18, 18 + c1 + gapA, 18 + c1 + gapA + c2 + gapB };
    const int ws[3] { c1, c2, c3 };
    for (int s = 0; s < numSections; ++s)
    {
        // Sections 0-2 fill the top row and 3-5 the bottom row, sharing the same column x
        // positions and widths.
        const int col = s % 3;
        const bool top = s < 3;
        sections[(size_t) s] = { xs[col], top ? 18 : 18 + r1 + gapR, ws[col], top ? r1 : r2 };
        layoutSection (s);
    }
}

void ZuzaduzIruAudioProcessorEditor::FxPage::layoutSection (int s)
{
    const auto S = sections[(size_t) s];
    const auto& layout = sectionLayouts()[(size_t) s];

    // Contents sit 12 pixels in from each side. The toggle starts 34 pixels down, and 68 pixels of
    // height are reserved outside the body.
    const int u = nonNegative (S.getWidth() - 24);
    const int body = nonNegative (S.getHeight() - 68);
    const int th = std::min (body, 26);
    // The glass/glow toggle gets 132 rather than 112 pixels for its longer label, and it is
    // right-aligned in the card.
    const int tw = std::min (u, s == glassGlowSection ? 132 : 112);
    toggles[(size_t) s].setBounds (S.getX() + 12 + u - tw, S.getY() + 34, tw, th);

    // th never exceeds body, so body - th and this gap are never negative. The knob grid gets what
    // is left below the toggle.
    const int gap = std::min (body - th, 4);
    const int k = body - th - gap;
    const juce::Rectangle<int> grid (S.getX() + 12, S.getY() + 34 + th + gap, u, k);

    // The grid splits into two knob rows around a 4-pixel gap. The second row takes the rounding
    // remainder.
    const int h1 = nonNegative (std::min (k, (k - 4) / 2));
    const int rowGap = std::min (k - h1, 4);
    const int h2 = k - h1 - rowGap;

    // kTopRowKnobs gives the top-row count and the rest of the section's knobs go below. For
    // example, glass and glow's 8 knobs split 4 and 4, and width's 5 split 3 and 2.
    const int topCount = kTopRowKnobs[s];
    const int bottomCount = layout.numKnobs - topCount;
    layoutColumns (knobs, layout.firstKnob, topCount, grid.withHeight (h1), S.getWidth());
    layoutColumns (knobs, layout.firstKnob + topCount, bottomCount,
                   { grid.getX(), grid.getY() + h1 + rowGap, grid.getWidth(), h2 }, S.getWidth());
}
