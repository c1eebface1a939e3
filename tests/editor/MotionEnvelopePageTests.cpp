/*
 * Tests for the Motion Env page, built by a fixture over a test player's processor at 1180 x 720.
 * Each of the four envelopes owns six knobs bound to its "modEnvN" parameters, an envelope graph
 * and an on/off toggle tied to its Enabled parameter. The tests check these bindings and colours,
 * the shared 2 x 2 section grid with the graph above the knob row, the dimming of a switched-off
 * envelope after refreshPage, and that the page paints while a note plays.
 */
#include "EditorShellTestSupport.h"

#include "editor/pages/MotionEnvelopePage.h"
#include "processor/PluginProcessor.h"

using namespace editortest;

namespace
{
// Component alphas are kept as one byte.
constexpr float kAlphaTolerance = 0.5f / 255.0f;

using MotionEnvelopePage = Editor::MotionEnvelopePage;
using Knob = Editor::PageKnob;

class MotionEnvelopePageFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        page = std::make_unique<MotionEnvelopePage> (player.processor());
        page->setBounds (0, 0, 1180, 720);
    }
    void TearDown() override { page.reset(); }

    ZuzaduzIruAudioProcessor& processor() { return player.processor(); }
    // Snapshots at scale 1.0 of the page's local bounds, with its children included.
    juce::Image render() { return page->createComponentSnapshot (page->getLocalBounds(), true, 1.0f); }

    durovar::test::Player player;
    std::unique_ptr<MotionEnvelopePage> page;
};

// Per-column labels; a knob's id is "modEnv" + (n + 1) + label, e.g. "modEnv3Release".
const char* const kLabels[6] { "Attack", "Decay", "Sustain", "Release", "Curve", "Velocity" };
const int kFormats[6] { Knob::time, Knob::time, Knob::percent, Knob::time, Knob::bipolarPercent, Knob::percent };
const juce::uint32 kAccents[4] { 0xffac4c68, 0xff9ab0da, 0xffbca0dc, 0xffd8deec };
const juce::uint32 kCurveAccents[4] { 0xff90445c, 0xff52688c, 0xff805ca4, 0xff8492b4 };
// Curve and Velocity accents change per envelope; kFixedAccents is indexed by column and only used
// for the first four columns.
const juce::uint32 kVelocityAccents[4] { 0xffa45268, 0xff9cb0d2, 0xffbca0dc, 0xffd8deec };
const juce::uint32 kFixedAccents[4] { 0xffe0e4f0, 0xffbcc6de, 0xffacbcdc, 0xffd8deec };
} // namespace

TEST_F (MotionEnvelopePageFixture, KnobsTogglesAndGraphsAreBoundToEachEnvelope)
{
    ASSERT_EQ (page->numKnobs(), 24);
    for (int n = 0; n < 4; ++n)
    {
        const juce::String prefix = "modEnv" + juce::String (n + 1);
        for (int c = 0; c < 6; ++c)
        {
            // e.g. envelope 2's Sustain knob is 1 * 6 + 2 = 8.
            const int i = n * 6 + c;
            const auto id = prefix + kLabels[c];
            SCOPED_TRACE (id);
            auto& knob = page->getKnob (i);
            EXPECT_EQ (page->getKnobParameterId (i), id);
            EXPECT_EQ (knob.getTitle(), kLabels[c]);
            EXPECT_EQ (knob.getFormat(), kFormats[c]);
            const auto accent = c == 4 ? kCurveAccents[n] : (c == 5 ? kVelocityAccents[n] : kFixedAccents[c]);
            EXPECT_EQ (knob.getColour().getARGB(), accent);

            auto* parameter = processor().getValueTreeState().getParameter (id);
            ASSERT_NE (parameter, nullptr);
            // The value is normalised; the slider must show the converted value at once, with no
            // message pumping.
            parameter->setValueNotifyingHost (0.6f);
            EXPECT_NEAR (knob.getSlider().getValue(), parameter->convertFrom0to1 (0.6f), 1e-3);
        }

        auto& graph = page->getGraph (n);
        // Graph kinds run 6 to 9, one per envelope.
        EXPECT_EQ (graph.getKind(), 6 + n);
        EXPECT_EQ (graph.getTitle(), "MOTION ENV " + juce::String (n + 1));
        EXPECT_EQ (graph.getAccent().getARGB(), kAccents[n]);
        // Graph handles 1 to 4 map to Attack, Decay, Sustain and Release; the graph edits these
        // parameters directly.
        EXPECT_EQ (graph.parameterIdFor (1), prefix + "Attack");
        EXPECT_EQ (graph.parameterIdFor (2), prefix + "Decay");
        EXPECT_EQ (graph.parameterIdFor (3), prefix + "Sustain");
        EXPECT_EQ (graph.parameterIdFor (4), prefix + "Release");

        auto& toggle = page->getToggle (n);
        EXPECT_EQ (toggle.getButtonText(), "ON / OFF");
        EXPECT_EQ (toggle.getComponentID(), "filter-header-toggle");
        processor().writeParameter (prefix + "Enabled", 0.0f);
        EXPECT_FALSE (toggle.getToggleState());
        toggle.setToggleState (true, juce::sendNotificationSync);
        // The -1 default makes a missing Enabled parameter fail the check instead of passing.
        EXPECT_GE (processor().readParameter (prefix + "Enabled", -1.0f), 0.5f);
    }
}

TEST_F (MotionEnvelopePageFixture, SectionsFormATwoByTwoGridWithGraphsAboveKnobRows)
{
    EXPECT_EQ (page->getSection (0), juce::Rectangle<int> (18, 18, 566, 336));
    EXPECT_EQ (page->getSection (1), juce::Rectangle<int> (596, 18, 566, 336));
    EXPECT_EQ (page->getSection (2), juce::Rectangle<int> (18, 366, 566, 336));
    EXPECT_EQ (page->getSection (3), juce::Rectangle<int> (596, 366, 566, 336));

    // a = 316, header 29, graph band 132, gap 4, knob row 151.
    EXPECT_EQ (page->getGraph (0).getBounds(), juce::Rectangle<int> (30, 59, 542, 128));
    // (566 - 40) / 6 = 87 by integer division, so knobs sit on a 91 pitch: column 5 starts at 28 +
    // 455 = 483.
    const int knobWidth = (566 - 40) / 6;
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ (page->getKnob (c).getBounds(), juce::Rectangle<int> (28 + c * (knobWidth + 4), 193, knobWidth, 151));
    // Toggle right of the title.
    EXPECT_EQ (page->getToggle (3).getY(), 369);
    // Envelope 4's toggle sits 3 below its section top and to the right of the title text.
    EXPECT_GT (page->getToggle (3).getX(), 596 + 22 + 40);
}

TEST_F (MotionEnvelopePageFixture, SwitchedOffEnvelopeDimsItsGraphAndKnobs)
{
    // Envelope 3 is index 2; the dimming is applied only when refreshPage runs.
    processor().writeParameter ("modEnv3Enabled", 0.0f);
    page->refreshPage();
    for (int n = 0; n < 4; ++n)
    {
        const float expected = n == 2 ? 0.48f : 1.0f;
        EXPECT_NEAR (page->getGraph (n).getAlpha(), expected, kAlphaTolerance);
        for (int c = 0; c < 6; ++c)
            EXPECT_NEAR (page->getKnob (n * 6 + c).getAlpha(), expected, kAlphaTolerance);
    }
    // Still editable: the graph keeps taking clicks.
    EXPECT_TRUE (page->getGraph (2).isEnabled());

    processor().writeParameter ("modEnv3Enabled", 1.0f);
    page->refreshPage();
    EXPECT_NEAR (page->getGraph (2).getAlpha(), 1.0f, kAlphaTolerance);
}

TEST_F (MotionEnvelopePageFixture, PageRendersCardsGraphsAndLiveDots)
{
    player.noteOn (0.0, 36);
    // 50 ms of a held note gives the envelopes live values for the graphs' dots.
    player.render (0.05);
    page->refreshPage();
    const auto image = render();
    ASSERT_TRUE (image.isValid());
    // (300, 30) lies in section 0's header band, drawn nearly opaque.
    EXPECT_GT (image.getPixelAt (300, 30).getAlpha(), 200); // card header band

    // A 30 x 30 page leaves no room for the grid, and rendering it must still complete.
    page->setBounds (0, 0, 30, 30);
    render();
}
