/*
 * Builds the motion-envelope page: four quadrant sections, each with an envelope graph, an on/off
 * toggle in the header and six knobs. Parameter IDs are "modEnv" + envelope number + column label.
 * knobRows keeps those strings in function-static storage so that its KnobRow table can point into
 * them for the life of the process. The constructor creates the graphs, toggles and knobs,
 * attaches each toggle only when its parameter exists, and starts the timer. Each refreshPage tick
 * then dims the envelopes whose toggle is off and repaints all graphs.
 */
#include "editor/pages/MotionEnvelopePage.h"

#include "editor/EditorDrawing.h"
#include "editor/LookAndFeels.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <string>

using namespace editordrawing;
using pageframe::nonNegative;
using Knob = ZuzaduzIruAudioProcessorEditor::PageKnob;
using MotionEnv = ZuzaduzIruAudioProcessorEditor::MotionEnvelopePage;

namespace
{
constexpr const char* kSubtitle = "assignable modulation envelope";

struct KnobColumn
{
    const char* label;
    int format;
    juce::uint32 accent; // 0: per envelope (Curve, Velocity)
};

// Column order fixes the knob index c within an envelope. knobRows reads c == 4 as Curve and any
// other zero-accent column as Velocity, so these rows must keep this order.
constexpr KnobColumn kColumns[MotionEnv::knobsPerEnvelope] {
    { "Attack", Knob::time, 0xffe0e4f0 },
    { "Decay", Knob::time, 0xffbcc6de },
    { "Sustain", Knob::percent, 0xffacbcdc },
    { "Release", Knob::time, 0xffd8deec },
    { "Curve", Knob::bipolarPercent, 0 },
    { "Velocity", Knob::percent, 0 },
};

std::string envId (int envelope, const char* suffix)
{
    // envelope is zero-based: envId(0, "Attack") gives "modEnv1Attack".
    return "modEnv" + std::to_string (envelope + 1) + suffix;
}
} // namespace

const std::array<MotionEnv::EnvelopeLayout, MotionEnv::numEnvelopes>& MotionEnv::envelopeLayouts()
{
    static const std::array<EnvelopeLayout, numEnvelopes> table { {
        { "MOTION ENV 1", 0xffac4c68, 0xff90445c, 0xffa45268 },
        { "MOTION ENV 2", 0xff9ab0da, 0xff52688c, 0xff9cb0d2 },
        { "MOTION ENV 3", 0xffbca0dc, 0xff805ca4, 0xffbca0dc },
        { "MOTION ENV 4", 0xffd8deec, 0xff8492b4, 0xffd8deec },
    } };
    return table;
}

const std::array<pageframe::KnobRow, MotionEnv::numEnvelopes * MotionEnv::knobsPerEnvelope>& MotionEnv::knobRows()
{
    // "modEnv" + N + label, built once; the strings outlive every page.
    static const std::array<std::string, numEnvelopes * knobsPerEnvelope> ids = []
    {
        std::array<std::string, numEnvelopes * knobsPerEnvelope> list;
        for (int n = 0; n < numEnvelopes; ++n)
            for (int c = 0; c < knobsPerEnvelope; ++c)
                list[(size_t) (n * knobsPerEnvelope + c)] = envId (n, kColumns[c].label);
        return list;
    }();

    // Each KnobRow holds a c_str() pointer into ids, so ids must be the function static built
    // above and never modified.
    static const std::array<pageframe::KnobRow, numEnvelopes * knobsPerEnvelope> table = []
    {
        std::array<pageframe::KnobRow, numEnvelopes * knobsPerEnvelope> list {};
        for (int n = 0; n < numEnvelopes; ++n)
            for (int c = 0; c < knobsPerEnvelope; ++c)
            {
                const auto& col = kColumns[c];
                const auto& env = envelopeLayouts()[(size_t) n];
                // Curve and Velocity take the envelope's own accents; the other columns share one
                // colour across all four envelopes.
                const juce::uint32 accent = col.accent != 0 ? col.accent : (c == 4 ? env.curveAccent : env.velocityAccent);
                list[(size_t) (n * knobsPerEnvelope + c)] = { col.label, ids[(size_t) (n * knobsPerEnvelope + c)].c_str(),
                                                              accent, col.format };
            }
        return list;
    }();
    return table;
}

juce::String MotionEnv::toggleParameterId (int envelope)
{
    // toggleParameterId(2) gives "modEnv3Enabled".
    return envId (envelope, "Enabled");
}

//==============================================================================
ZuzaduzIruAudioProcessorEditor::MotionEnvelopePage::MotionEnvelopePage (ZuzaduzIruAudioProcessor& p)
    : Page (p)
{
    for (int n = 0; n < numEnvelopes; ++n)
    {
        const auto& layout = envelopeLayouts()[(size_t) n];
        // Each graph is given its own envelope's Attack, Decay, Sustain and Release IDs and a kind
        // offset by the envelope index.
        graphs[(size_t) n] = std::make_unique<EnvelopeGraph> (
            processor, layout.title, juce::Colour (layout.accent), EnvelopeGraph::motionEnv1Kind + n,
            envId (n, "Attack"), envId (n, "Decay"), envId (n, "Sustain"), envId (n, "Release"));
        graphs[(size_t) n]->setInterceptsMouseClicks (true, false);
    }

    for (auto& t : toggles)
    {
        t.setButtonText ("ON / OFF");
        t.setComponentID ("filter-header-toggle");
        t.setClickingTogglesState (true);
        t.setColour (juce::TextButton::buttonColourId, black8 (51));
        t.setColour (juce::TextButton::textColourOffId, white8 (184));
        // This shared look-and-feel is cleared again in the destructor before the toggles go.
        t.setLookAndFeel (&DazuredButtonLookAndFeel::getInstance());
        addAndMakeVisible (t);
    }

    for (auto& graph : graphs)
        addAndMakeVisible (*graph);

    knobs.addAll (*this, knobRows());

    auto& tree = processor.getValueTreeState();
    for (int n = 0; n < numEnvelopes; ++n)
    {
        const auto id = toggleParameterId (n);
        // A toggle is attached only when its parameter exists; otherwise it stays an unbound
        // toggle.
        if (tree.getParameter (id) != nullptr)
            buttonAttachments.push_back (
                std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, id, toggles[(size_t) n]));
    }
    knobs.attachAll (tree);

    startTimer (pageframe::kMotionEnvTimerMs);
}

ZuzaduzIruAudioProcessorEditor::MotionEnvelopePage::~MotionEnvelopePage()
{
    stopTimer();
    // Attachments are released before the components they bind, and each look-and-feel pointer is
    // cleared before its toggle is destroyed.
    buttonAttachments.clear();
    knobs.detachAll();
    for (auto& t : toggles)
        t.setLookAndFeel (nullptr);
}

//==============================================================================
void ZuzaduzIruAudioProcessorEditor::MotionEnvelopePage::resized()
{
    sections = pageframe::quadrantSections (getWidth(), getHeight());

    for (int n = 0; n < numEnvelopes; ++n)
    {
        const auto S = sections[(size_t) n];
        // The toggle sits right after the title text, measured at the header font size, 22 px in
        // from the section edge.
        toggles[(size_t) n].setBounds (S.getX() + 22 + pageframe::titleTextWidth (envelopeLayouts()[(size_t) n].title, 11.6f),
                                       S.getY() + 3, 72, 19);

        const int a = nonNegative (S.getHeight() - 20);
        const int e = std::min (a, 29);
        // Vertical split: a = height - 20, then up to 29 px of header, up to 132 for the graph and
        // up to 4 of gap, with the rest for knobs. Example: a 260-tall section gives a = 240, e =
        // 29, b = 132, q = 4 and a knob row 75 tall.
        const int b = std::min (a - e, 132);
        graphs[(size_t) n]->setBounds (S.getX() + 12, S.getY() + 12 + e, nonNegative (S.getWidth() - 24), nonNegative (b - 4));

        const int q = std::min (a - e - b, 4);
        knobs.layoutRow (n * knobsPerEnvelope, knobsPerEnvelope,
                         { S.getX() + 10, S.getY() + 10 + e + b + q, nonNegative (S.getWidth() - 20), a - e - b - q },
                         (S.getWidth() - 40) / 6, 4);
    }
}

void ZuzaduzIruAudioProcessorEditor::MotionEnvelopePage::paint (juce::Graphics& g)
{
    for (int n = 0; n < numEnvelopes; ++n)
    {
        const auto& layout = envelopeLayouts()[(size_t) n];
        pageframe::drawSectionCard (g, pageframe::CardVariant::motionEnv, sections[(size_t) n], layout.title, kSubtitle,
                                    juce::Colour (layout.accent));
    }
}

void ZuzaduzIruAudioProcessorEditor::MotionEnvelopePage::refreshPage()
{
    knobs.refreshModulationRings (processor);

    for (int n = 0; n < numEnvelopes; ++n)
    {
        // An envelope whose toggle is off gets 48% opacity on its graph and on all six of its
        // knobs.
        const float alpha = toggles[(size_t) n].getToggleState() ? 1.0f : 0.48f;
        graphs[(size_t) n]->setAlpha (alpha); // acts only on a change
        for (int c = 0; c < knobsPerEnvelope; ++c)
            knobs[n * knobsPerEnvelope + c].setAlpha (alpha);
    }

    // Graphs repaint on every tick, not only on change, so what they draw keeps up with the
    // processor.
    for (auto& graph : graphs)
        graph->repaint();
}
