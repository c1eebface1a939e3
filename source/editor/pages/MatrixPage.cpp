/*
 * Builds the modulation-matrix page: two cards of six route rows, each with an on/off switch, a
 * source box, a target box and a depth knob. The constructor builds the rows, fills the boxes from
 * the modulation tables and attaches each control to its parameter if that parameter exists.
 * resized splits the page into two cards and layoutCard places six rows in each. paint draws the
 * cards, their column headings and each row, and paintRow also fades a row's controls from its
 * switch state. refreshPage repaints so that fading keeps up with parameter changes.
 */
#include "editor/pages/MatrixPage.h"

#include "editor/EditorDrawing.h"
#include "editor/LookAndFeels.h"
#include "modulation/ModulationMatrix.h"
#include "modulation/ModulationTargets.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

using namespace editordrawing;
using pageframe::nonNegative;

namespace
{
// Accent colours for the routes 1-6 card and the routes 7-12 card, used for both the card frame
// and its headings.
constexpr juce::uint32 kLeftAccent = 0xffb2beda;
constexpr juce::uint32 kRightAccent = 0xffe2e6f2;

void styleChoiceBox (juce::ComboBox& box)
{
    box.setColour (juce::ComboBox::backgroundColourId, white8 (9));
    box.setColour (juce::ComboBox::outlineColourId, white8 (56));
    box.setColour (juce::ComboBox::textColourId, white8 (240));
    box.setColour (juce::ComboBox::arrowColourId, white8 (209));
    box.setJustificationType (juce::Justification::centred);
    // A shared look-and-feel instance; the destructor sets it back to nullptr on every box before
    // the rows go away.
    box.setLookAndFeel (&DazuredComboLookAndFeel::getInstance());
}
} // namespace

constexpr juce::uint32 ZuzaduzIruAudioProcessorEditor::MatrixPage::routeColours[];

ZuzaduzIruAudioProcessorEditor::MatrixPage::MatrixRouteRow::MatrixRouteRow (int routeNumber)
    : name ("ROUTE " + juce::String (routeNumber)),
      colour (routeColours[juce::jlimit (1, numRoutes, routeNumber) - 1]),
      depth ("Amount", colour, PageKnob::signedPercent)
{
    // "M" + the part of the name after its first blank
    routeSwitch.setButtonText ("M" + name.fromFirstOccurrenceOf (" ", false, false));
    routeSwitch.setComponentID ("primary-action");
    routeSwitch.setLookAndFeel (&DazuredButtonLookAndFeel::getInstance());
    // The click flips the toggle state itself, which the ButtonAttachment then writes to the
    // route's enabled parameter.
    routeSwitch.setClickingTogglesState (true);
}

//==============================================================================
const juce::StringArray& ZuzaduzIruAudioProcessorEditor::MatrixPage::targetNames()
{
    // Built once on first call and cached, because the target table does not change; sourceNames
    // below builds a fresh list on each call.
    static const juce::StringArray names = []
    {
        juce::StringArray list;
        for (const auto& t : durovar::kModulationTargets)
            list.add (juce::String (juce::CharPointer_UTF8 (t.name != nullptr ? t.name : "")));
        return list;
    }();
    return names;
}

juce::StringArray ZuzaduzIruAudioProcessorEditor::MatrixPage::sourceNames()
{
    juce::StringArray list;
    for (const auto* s : durovar::kModulationSources)
        list.add (juce::String (juce::CharPointer_UTF8 (s != nullptr ? s : "")));
    return list;
}

// Item IDs are the list index plus one, so an empty name is skipped without shifting later IDs.
// For example, names {"A", "", "C"} give A=1 and C=3. A ComboBoxAttachment matches its parameter's
// index to these IDs.
void ZuzaduzIruAudioProcessorEditor::MatrixPage::fillChoiceBox (juce::ComboBox& box, const juce::StringArray& names)
{
    box.clear (juce::dontSendNotification);
    for (int i = 0; i < names.size(); ++i)
        if (names[i].isNotEmpty())
            box.addItem (names[i], i + 1);
}

//==============================================================================
ZuzaduzIruAudioProcessorEditor::MatrixPage::MatrixPage (ZuzaduzIruAudioProcessor& p)
    : Page (p)
{
    const auto sources = sourceNames();
    const auto& targets = targetNames();

    // Rows are numbered from 1 so the name reads "ROUTE 1" and the colour index is n - 1.
    for (int n = 1; n <= numRoutes; ++n)
    {
        auto row = std::make_unique<MatrixRouteRow> (n);
        // The boxes are filled before the attachments below are made, so each attachment can
        // select the item for the parameter's current value.
        fillChoiceBox (row->source, sources);
        fillChoiceBox (row->target, targets);
        styleChoiceBox (row->source);
        styleChoiceBox (row->target);

        addAndMakeVisible (row->routeSwitch);
        addAndMakeVisible (row->source);
        addAndMakeVisible (row->target);
        addAndMakeVisible (row->depth);
        rows.push_back (std::move (row));
    }

    auto& tree = processor.getValueTreeState();
    for (int i = 0; i < numRoutes; ++i)
    {
        const auto& ids = durovar::kMatrixRouteParameters[(size_t) i];
        auto& row = *rows[(size_t) i];
        // APVTS getParameter returns nullptr for an unknown ID; in that case the control is left
        // unattached instead of being bound to a missing parameter.
        if (tree.getParameter (durovar::parameterId (ids.enabled)) != nullptr)
            buttonAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
                tree, durovar::parameterId (ids.enabled), row.routeSwitch));
        if (tree.getParameter (durovar::parameterId (ids.source)) != nullptr)
            comboAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (
                tree, durovar::parameterId (ids.source), row.source));
        if (tree.getParameter (durovar::parameterId (ids.target)) != nullptr)
            comboAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (
                tree, durovar::parameterId (ids.target), row.target));
        if (tree.getParameter (durovar::parameterId (ids.amount)) != nullptr)
            sliderAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
                tree, durovar::parameterId (ids.amount), row.depth.getSlider()));
    }

    startTimer (pageframe::kMatrixTimerMs);
}

ZuzaduzIruAudioProcessorEditor::MatrixPage::~MatrixPage()
{
    // The timer stops first, so no refresh runs during teardown. The attachments are then cleared
    // while their controls still exist, and the look-and-feel pointers are reset before the rows
    // are destroyed.
    stopTimer();
    sliderAttachments.clear();
    comboAttachments.clear();
    buttonAttachments.clear();
    for (auto& row : rows)
    {
        row->routeSwitch.setLookAndFeel (nullptr);
        row->source.setLookAndFeel (nullptr);
        row->target.setLookAndFeel (nullptr);
    }
    rows.clear();
}

//==============================================================================
void ZuzaduzIruAudioProcessorEditor::MatrixPage::resized()
{
    const int W = nonNegative (getWidth() - 36);
    const int H = nonNegative (getHeight() - 36);
    // The left card gets half of the width left after a 10-px gap. With a 1036-px page, W = 1000,
    // a = min(1000, 495) = 495 and gap = 10, so the right card starts at x = 523 and is also 495
    // wide.
    const int a = nonNegative (std::min (W, (W - 10) / 2));
    const int gap = std::min (W - a, 10);
    sections[0] = { 18, 18, a, H };
    sections[1] = { 18 + a + gap, 18, W - a - gap, H };

    layoutCard (sections[0], 0);
    layoutCard (sections[1], 6);
}

void ZuzaduzIruAudioProcessorEditor::MatrixPage::layoutCard (juce::Rectangle<int> S, int firstRow)
{
    // Columns: switch, source, target, depth.
    const int g = nonNegative (S.getWidth() - 52);
    const int c = std::min (g, 48);
    const int gap1 = std::min (g - c, 10);
    const int d = std::min (g - c - gap1, 78);
    const int gap2 = std::min (g - c - gap1 - d, 10);
    const int r = g - c - gap1 - d - gap2;
    const int s = nonNegative (std::min (r, (r - 12) / 2));
    const int gap3 = std::min (r - s, 12);
    const int t = r - s - gap3;
    const int sourceX = S.getX() + 26 + c + gap1;
    const int targetX = sourceX + s + gap3;
    // Centres the 74-px knob in the depth column; with d = 78 it sits 2 px in.
    const int knobX = S.getX() + 26 + g - d + (d - 74) / 2;

    // Rows
    const int e = nonNegative (S.getHeight() - 24);
    const int header = std::min (e, 52);
    // The 30 px reserved here are the five 6-px gaps between the six rows. With e = 476, pitch =
    // (476 - 52 - 30) / 6 = 65.
    const int pitch = (e - header - 30) / 6;
    int remaining = e - header;
    int y = S.getY() + 12 + header;

    for (int i = 0; i < 6; ++i)
    {
        // firstRow is 0 for the left card and 6 for the right one, so this indexes rows 0..11.
        auto& row = *rows[(size_t) (firstRow + i)];
        // Each row takes at most what is left, so on a short page the last rows get zero height
        // and paintRow skips drawing them.
        const int h = nonNegative (std::min (remaining, pitch));
        remaining -= h;

        row.bounds = { S.getX() + 14, y, nonNegative (S.getWidth() - 28), h };
        const int inner = nonNegative (h - 16);
        row.routeSwitch.setBounds (S.getX() + 27, y + 8, nonNegative (c - 2), std::min (inner, 24));
        row.source.setBounds (sourceX, y + 26, s, 28);
        row.target.setBounds (targetX, y + 26, t, 28);
        row.depth.setBounds (knobX, y + 8 + (inner - 58) / 2, 74, 58);

        y += h;
        if (i < 5)
        {
            const int gapRow = nonNegative (std::min (remaining, 6));
            remaining -= gapRow;
            y += gapRow;
        }
    }
}

//==============================================================================
void ZuzaduzIruAudioProcessorEditor::MatrixPage::paint (juce::Graphics& g)
{
    g.fillAll (black8 (8));

    pageframe::drawSectionCard (g, pageframe::CardVariant::matrix, sections[0], "MATRIX ROUTES 1 - 6",
                                "SOURCE / TARGET / DEPTH", juce::Colour (kLeftAccent));
    pageframe::drawSectionCard (g, pageframe::CardVariant::matrix, sections[1], "MATRIX ROUTES 7 - 12",
                                "SOURCE / TARGET / DEPTH", juce::Colour (kRightAccent));

    paintColumnHeadings (g, sections[0], juce::Colour (kLeftAccent));
    paintColumnHeadings (g, sections[1], juce::Colour (kRightAccent));

    for (auto& row : rows)
        paintRow (g, *row);
}

void ZuzaduzIruAudioProcessorEditor::MatrixPage::paintColumnHeadings (juce::Graphics& g, juce::Rectangle<int> S,
                                                                      juce::Colour accent)
{
    const int b = nonNegative (S.getWidth() - 28);
    const int m1 = std::min (b, 58);
    const int m2 = std::min (b - m1, 78);
    // The remaining width after the slot column, the depth column and a gap of up to 10 px, split
    // the same way layoutCard splits source from target.
    const int bp = b - m1 - m2 - std::min (b - m1 - m2, 10);
    const int m3 = nonNegative (std::min (bp, (bp - 12) / 2));
    const int m4 = std::min (bp - m3, 12);
    const int rest = bp - m3 - m4;

    const int usable = nonNegative (S.getHeight() - 24);
    // Headings sit 32 px below the card's inner top and are up to 16 px tall, so they stay inside
    // the 52-px band that layoutCard keeps above the rows.
    const int top = S.getY() + 12 + std::min (usable, 32);
    const int height = usable - std::min (usable, 32);
    const int h = std::min (height, 16);
    const int x = S.getX() + 14;

    g.setColour (withAlpha8 (accent, 219));
    g.setFont (plainFont (8.8f));
    g.drawText ("SLOT", x, top, m1, h, juce::Justification::centredLeft, false);
    g.drawText ("SOURCE", x + m1, top, m3, h, juce::Justification::centredLeft, false);
    g.drawText ("TARGET", x + m1 + m3 + m4, top, rest, h, juce::Justification::centredLeft, false);
    g.drawText ("DEPTH", x + b - m2, top, m2, h, juce::Justification::centred, false);
}

void ZuzaduzIruAudioProcessorEditor::MatrixPage::paintRow (juce::Graphics& g, MatrixRouteRow& row)
{
    const bool on = row.routeSwitch.getToggleState();

    // Faded controls follow the switch (setAlpha only acts on a change).
    const float controlAlpha = on ? 1.0f : 0.68f;
    // The alpha is set before the empty-bounds check, so a row squeezed to zero height still has
    // its controls faded in step with its switch.
    row.source.setAlpha (controlAlpha);
    row.target.setAlpha (controlAlpha);
    row.depth.setAlpha (controlAlpha);
    row.routeSwitch.setAlpha (on ? 1.0f : 0.72f);

    if (row.bounds.isEmpty())
        return;

    const auto K = row.colour;
    const float x = (float) row.bounds.getX() + 0.5f;
    const float y = (float) row.bounds.getY() + 0.5f;
    const float w = (float) nonNegative (row.bounds.getWidth() - 1);
    const float h = (float) nonNegative (row.bounds.getHeight() - 1);
    constexpr float corner = 9.0f;

    g.setColour (black8 (on ? 56 : 66));
    // A dark copy drawn 1.5 px lower acts as a drop shadow under the row body.
    fillRounded (g, x, y + 1.5f, w, h, corner);

    // A diagonal gradient from the route colour (or faint white when the route is off) to dark,
    // with a fixed mid stop at 0.52.
    juce::ColourGradient body (on ? withAlpha8 (K, 51) : white8 (14), x, y,
                               juce::Colour (on ? 0xe6121620u : 0xf0161a24u), x + w, y + h, false);
    body.addColour (0.52, withAlpha8 (juce::Colour (0xff171c27u), on ? 235 : 214));
    g.setGradientFill (body);
    fillRounded (g, x, y, w, h, corner);

    g.setColour (on ? withAlpha8 (K, 107) : white8 (31));
    outlineRounded (g, x + 0.5f, y + 0.5f, std::max (0.0f, w - 1.0f), std::max (0.0f, h - 1.0f), corner, 1.0f);

    g.setColour (on ? withAlpha8 (K, 242) : white8 (41));
    // A 3-px accent bar down the left edge, inset 8 px at the top and bottom.
    fillRounded (g, x, y + 8.0f, 3.0f, std::max (0.0f, h - 16.0f), 1.5f);

    const int inner = nonNegative (row.bounds.getHeight() - 16);
    // The name is drawn below the switch, which is at most 24 px tall, in a strip no wider than 48
    // px.
    const int q = std::min (inner, 25);
    g.setColour (white8 (on ? 168 : 128));
    g.setFont (plainFont (8.8f));
    g.drawText (row.name, row.bounds.getX() + 12, row.bounds.getY() + 8 + q,
                std::min (nonNegative (row.bounds.getWidth() - 24), 48), inner - q,
                juce::Justification::centred, false);
}

void ZuzaduzIruAudioProcessorEditor::MatrixPage::refreshPage()
{
    // Repainting runs paintRow again, which re-reads each switch, so fading also follows switch
    // changes that do not come from a click on this page.
    repaint();
}
