/*
 * Builds the envelope page on a test Player's processor at 1180 × 720 and checks it from outside.
 * The checks cover which parameter each of its 24 knobs drives and how it reads out, and the four
 * envelope graphs and their place at the front of the child order. They also cover the card, graph
 * and knob rectangles the layout yields, and that painting fills each graph and card header.
 */
#include "PageFrameTestSupport.h"

#include "editor/pages/EnvelopePage.h"

using namespace pagetest;
using Page = Editor::EnvelopePage;
using K = Editor::PageKnob;

namespace
{
class EnvelopePageFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        page = std::make_unique<Page> (player.processor());
        page->setBounds (0, 0, 1180, 720);
    }
    durovar::test::Player player;
    std::unique_ptr<Page> page;
};
} // namespace

TEST_F (EnvelopePageFixture, KnobsAreBoundToTheirParametersWithTheirReadouts)
{
    // There are six knobs per card, in card order: amplitude, gesture, body and spectral. Each
    // card has attack, decay, sustain and release, then a curve or amount knob and a velocity
    // knob.
    expectKnobsBound (page->getKnobs(), player.processor(),
                      { { "Attack", "mainAttack", K::percent },
                        { "Decay", "envAmpDecay", K::percent },
                        { "Sustain", "envAmpSustain", K::percent },
                        { "Release", "mainRelease", K::percent },
                        { "Curve", "envAmpCurve", K::bipolarPercent },
                        { "Velocity", "envAmpVelocity", K::percent },
                        { "Attack", "envGestureAttack", K::percent },
                        { "Decay", "envGestureDecay", K::percent },
                        { "Sustain", "envGestureSustain", K::percent },
                        { "Release", "envGestureRelease", K::percent },
                        { "Amount", "envGestureAmount", K::signedPercent },
                        { "Vel Punch", "envGestureVelocity", K::percent },
                        { "Attack", "envBodyAttack", K::percent },
                        { "Decay", "envBodyDecay", K::percent },
                        { "Sustain", "envBodySustain", K::percent },
                        { "Release", "envBodyRelease", K::percent },
                        { "Amount", "envBodyAmount", K::signedPercent },
                        { "Velocity", "envBodyVelocity", K::percent },
                        { "Attack", "envSpectralAttack", K::percent },
                        { "Decay", "envSpectralDecay", K::percent },
                        { "Sustain", "envSpectralSustain", K::percent },
                        { "Release", "envSpectralRelease", K::percent },
                        { "Amount", "envSpectralAmount", K::signedPercent },
                        { "Velocity", "envSpectralVelocity", K::percent } });
    // The page refreshes on the shared envelope timer interval from pageframe.
    EXPECT_EQ (page->getTimerInterval(), pageframe::kEnvTimerMs);
}

TEST_F (EnvelopePageFixture, GraphsShowTheirEnvelopesAndComeFirstInTheChildOrder)
{
    struct GraphCase
    {
        const char* title;
        int kind;
        const char* ids[4];
        juce::uint32 accent;
    };
    const GraphCase cases[] = {
        { "AMP ENV", 0, { "mainAttack", "envAmpDecay", "envAmpSustain", "mainRelease" }, 0xffdce2f0 },
        { "PUNCH ENV", 1, { "envGestureAttack", "envGestureDecay", "envGestureSustain", "envGestureRelease" }, 0xffa45268 },
        { "BODY ENV", 2, { "envBodyAttack", "envBodyDecay", "envBodySustain", "envBodyRelease" }, 0xffaebedc },
        { "GROWL ENV", 3, { "envSpectralAttack", "envSpectralDecay", "envSpectralSustain", "envSpectralRelease" }, 0xffcad4ea },
    };
    // Graph i must be child i, ahead of the knobs, and carry kind i and the four IDs that
    // parameterIdFor returns for handles 1 to 4.
    for (int i = 0; i < 4; ++i)
    {
        auto& graph = page->getGraph (i);
        EXPECT_EQ (page->getChildComponent (i), &graph);
        EXPECT_EQ (graph.getTitle(), juce::String (cases[i].title));
        EXPECT_EQ (graph.getKind(), cases[i].kind);
        EXPECT_EQ (graph.getAccent(), juce::Colour (cases[i].accent));
        for (int h = 1; h <= 4; ++h)
            EXPECT_EQ (graph.parameterIdFor (h), juce::String (cases[i].ids[h - 1]));
        EXPECT_TRUE (graph.isVisible());
    }
}

TEST_F (EnvelopePageFixture, SectionsGraphsAndKnobRowsFollowTheLayout)
{
    // Cards are 566 × 336 in two columns, with an 18 px outer gap and a 12 px gap between cards:
    // 18 + 566 + 12 = 596.
    EXPECT_EQ (page->getSection (0), juce::Rectangle<int> (18, 18, 566, 336));
    EXPECT_EQ (page->getSection (1), juce::Rectangle<int> (596, 18, 566, 336));
    EXPECT_EQ (page->getSection (2), juce::Rectangle<int> (18, 366, 566, 336));
    EXPECT_EQ (page->getSection (3), juce::Rectangle<int> (596, 366, 566, 336));
    // a = 316, header 29, graph band 132 (graph keeps 128), gap 4, knob row takes the rest (151).
    EXPECT_EQ (page->getGraph (0).getBounds(), juce::Rectangle<int> (30, 59, 542, 128));
    const auto& k = page->getKnobs();
    // Knobs are 87 wide on a 91 px pitch starting at x 28. k[23], the last knob of the fourth
    // card, sits in the same column as k[5] but 578 px right and 348 px lower.
    EXPECT_EQ (k[0].getBounds(), juce::Rectangle<int> (28, 193, 87, 151));
    EXPECT_EQ (k[5].getBounds(), juce::Rectangle<int> (28 + 5 * 91, 193, 87, 151));
    EXPECT_EQ (k[23].getBounds(), juce::Rectangle<int> (606 + 5 * 91, 541, 87, 151));

    // Sections 20 pixels high or lower: zero-height graphs and knob rows.
    page->setBounds (0, 0, 1180, 80); // H = 44, rows of 16
    // An 80 px page leaves cards only 16 px high, too little for any graph or knob height.
    EXPECT_EQ (page->getSection (0).getHeight(), 16);
    EXPECT_EQ (page->getGraph (0).getHeight(), 0);
    EXPECT_EQ (k[0].getHeight(), 0);
}

TEST_F (EnvelopePageFixture, RendersCardsGraphsAndKnobs)
{
    player.noteOn (0.0, 33);
    player.render (0.1);
    const auto image = renderToImage (*page);
    for (int i = 0; i < 4; ++i)
    {
        const auto graph = page->getGraph (i).getBounds();
        // Each graph must have more than 90% of its area painted, and the top 25 px of each card,
        // its header strip, must paint something.
        EXPECT_GT (drawnPixels (image, graph), graph.getWidth() * graph.getHeight() * 9 / 10) << i;
        // the header strip of the card above the graph
        const auto s = page->getSection (i);
        EXPECT_GT (drawnPixels (image, { s.getX(), s.getY(), s.getWidth(), 25 }), 0);
    }
}
