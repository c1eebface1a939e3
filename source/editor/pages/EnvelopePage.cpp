/*
 * Builds the envelope page from two static tables. Each of the four kSections entries yields one
 * EnvelopeGraph bound to that entry's four parameter IDs. kKnobs supplies six knobs per section in
 * the same order, and all of them are attached to the processor's value tree state. resized splits
 * the page into quadrants and stacks a header strip, the graph and the knob row inside each one.
 * paint draws only the section cards beneath these children, and refreshPage updates the knob
 * modulation rings and repaints every graph and the page.
 */
#include "editor/pages/EnvelopePage.h"

#include "processor/PluginProcessor.h"

#include <algorithm>

namespace
{
using Knob = ZuzaduzIruAudioProcessorEditor::PageKnob;

struct SectionLayout
{
    const char* title;
    const char* subtitle;
    juce::uint32 accent;
    int kind;
    // Passed to the EnvelopeGraph constructor in this attack, decay, sustain, release order.
    const char* ids[4]; // attack, decay, sustain, release
};

// Entry i feeds graphs[i], quadrant i and the knob row starting at kKnobs[6 * i], so these entries
// and the knob rows must stay in the same order.
constexpr SectionLayout kSections[] = {
    { "AMP ENV", "final bass level, curve and velocity response", 0xffdce2f0, EnvelopeGraph::ampKind,
      { "mainAttack", "envAmpDecay", "envAmpSustain", "mainRelease" } },
    { "PUNCH ENV", "transient hit, low-end snap and bass articulation", 0xffa45268, EnvelopeGraph::punchKind,
      { "envGestureAttack", "envGestureDecay", "envGestureSustain", "envGestureRelease" } },
    { "BODY ENV", "bass body, weight bloom and low resonance movement", 0xffaebedc, EnvelopeGraph::bodyKind,
      { "envBodyAttack", "envBodyDecay", "envBodySustain", "envBodyRelease" } },
    { "GROWL ENV", "growl, bite, harmonic edge and dark upper movement", 0xffcad4ea, EnvelopeGraph::growlKind,
      { "envSpectralAttack", "envSpectralDecay", "envSpectralSustain", "envSpectralRelease" } },
};

// Six rows per section. The first four IDs of each group of six repeat that section's graph IDs,
// so the knobs and the graph edit the same parameters.
constexpr pageframe::KnobRow kKnobs[] = {
    { "Attack", "mainAttack", 0xffe0e4f0, Knob::percent },
    { "Decay", "envAmpDecay", 0xffbcc6de, Knob::percent },
    { "Sustain", "envAmpSustain", 0xffacbcdc, Knob::percent },
    { "Release", "mainRelease", 0xffd8deec, Knob::percent },
    { "Curve", "envAmpCurve", 0xff90445c, Knob::bipolarPercent },
    { "Velocity", "envAmpVelocity", 0xffa45268, Knob::percent },
    { "Attack", "envGestureAttack", 0xffe0e4f0, Knob::percent },
    { "Decay", "envGestureDecay", 0xffbcc6de, Knob::percent },
    { "Sustain", "envGestureSustain", 0xffacbcdc, Knob::percent },
    { "Release", "envGestureRelease", 0xffd8deec, Knob::percent },
    { "Amount", "envGestureAmount", 0xff90445c, Knob::signedPercent },
    { "Vel Punch", "envGestureVelocity", 0xffa45268, Knob::percent },
    { "Attack", "envBodyAttack", 0xffe0e4f0, Knob::percent },
    { "Decay", "envBodyDecay", 0xffbcc6de, Knob::percent },
    { "Sustain", "envBodySustain", 0xffacbcdc, Knob::percent },
    { "Release", "envBodyRelease", 0xffd8deec, Knob::percent },
    { "Amount", "envBodyAmount", 0xff52688c, Knob::signedPercent },
    { "Velocity", "envBodyVelocity", 0xff9cb0d2, Knob::percent },
    { "Attack", "envSpectralAttack", 0xffe0e4f0, Knob::percent },
    { "Decay", "envSpectralDecay", 0xffbcc6de, Knob::percent },
    { "Sustain", "envSpectralSustain", 0xffacbcdc, Knob::percent },
    { "Release", "envSpectralRelease", 0xffd8deec, Knob::percent },
    { "Amount", "envSpectralAmount", 0xff90445c, Knob::signedPercent },
    { "Velocity", "envSpectralVelocity", 0xffcad4ea, Knob::percent },
};
} // namespace

ZuzaduzIruAudioProcessorEditor::EnvelopePage::EnvelopePage (ZuzaduzIruAudioProcessor& p) : pageframe::Page (p)
{
    // graphs.size() equals numSections, which equals the four kSections entries, so kSections[i]
    // never runs past the table.
    for (size_t i = 0; i < graphs.size(); ++i)
    {
        const auto& s = kSections[i];
        graphs[i] = std::make_unique<EnvelopeGraph> (processor, s.title, juce::Colour (s.accent), s.kind, s.ids[0], s.ids[1],
                                                     s.ids[2], s.ids[3]);
        addAndMakeVisible (*graphs[i]);
    }
    // The knobs must exist as children before attachAll binds them to the parameters.
    knobs.addAll (*this, kKnobs);
    knobs.attachAll (processor.getValueTreeState());
    startTimer (pageframe::kEnvTimerMs);
}

ZuzaduzIruAudioProcessorEditor::EnvelopePage::~EnvelopePage()
{
    // Stops the timer before the knob attachments are removed.
    stopTimer();
    knobs.detachAll();
}

void ZuzaduzIruAudioProcessorEditor::EnvelopePage::resized()
{
    using pageframe::nonNegative;
    sections = pageframe::quadrantSections (getWidth(), getHeight());

    for (int i = 0; i < numSections; ++i)
    {
        const auto S = sections[(size_t) i];
        // Each quadrant stacks a header (at most 29), a graph band (at most 132), a gap (at most
        // 4) and the rest for knobs. Example: height 200 gives a=180, e=29, b=132, q=4, r=15.
        // Height 100 gives a=80, e=29, b=51, q=0, r=0.
        const int a = nonNegative (S.getHeight() - 20);
        const int e = std::min (a, 29);
        const int b = std::min (a - e, 132);
        const int q = std::min (a - e - b, 4);
        const int r = a - e - b - q;

        // The graph is inset 12 on each side and gives up 4 of its band, clamped so a tiny
        // quadrant yields empty bounds instead of negative ones.
        graphs[(size_t) i]->setBounds (S.getX() + 12, S.getY() + 12 + e, nonNegative (S.getWidth() - 24), nonNegative (b - 4));
        // Lays out knobs i*6 to i*6+5 below the gap. Each slot width is (W-40)/6, so a 300-wide
        // quadrant gives 43.
        knobs.layoutRow (i * 6, 6, { S.getX() + 10, S.getY() + 10 + e + b + q, nonNegative (S.getWidth() - 24), nonNegative (r) },
                         (S.getWidth() - 40) / 6, 4);
    }
}

void ZuzaduzIruAudioProcessorEditor::EnvelopePage::paint (juce::Graphics& g)
{
    for (int i = 0; i < numSections; ++i)
        pageframe::drawSectionCard (g, pageframe::CardVariant::env, sections[(size_t) i], kSections[i].title,
                                    kSections[i].subtitle, juce::Colour (kSections[i].accent));
}

void ZuzaduzIruAudioProcessorEditor::EnvelopePage::refreshPage()
{
    // Graphs are separate children, so each needs its own repaint in addition to the page's.
    knobs.refreshModulationRings (processor);
    for (auto& graph : graphs)
        graph->repaint();
    repaint();
}
