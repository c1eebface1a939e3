/*
 * Checks the gesture page's knobs, section layout and animated pictures. The first test passes the
 * expected creation order to expectKnobsBound: title, parameter id and format per knob. It also
 * checks the first and last accent and that the page's timer uses pageframe::kEngineTimerMs. The
 * layout test pins five sections and chosen knob rows at 1180x720, then shrinks the page to 30x30
 * and requires no negative section size. picturePanel is a static map from a section to its
 * picture rectangle. The render test needs each panel at least nine-tenths drawn, and the sub-core
 * panel must change over 250 ms while the output stays silent.
 */
#include "PageFrameTestSupport.h"

#include "editor/pages/GesturePage.h"

using namespace pagetest;
using Page = Editor::GesturePage;
using K = Editor::PageKnob;

namespace
{
// page is declared after player, so it is destroyed first.
class GesturePageFixture : public ::testing::Test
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

TEST_F (GesturePageFixture, KnobsAreCreatedInOrderAndBoundToTheirParameters)
{
    // List order is creation order: entry i must match knob i.
    expectKnobsBound (page->getKnobs(), player.processor(),
                      { { "Sub Level", "subWeight", K::percent },
                        { "Sub Motion", "subMotion", K::percent },
                        { "Phase Focus", "gestureContactPosition", K::percent },
                        { "Low Grit", "gestureRosin", K::percent },
                        { "Sub Drive", "gestureFriction", K::percent },
                        { "Edge Noise", "edgeNoise", K::percent },
                        { "Punch Hit", "gestureAttackTransient", K::percent },
                        { "Glide", "gestureBloomTime", K::percent },
                        { "Low Swell", "gestureSwellDepth", K::percent },
                        { "Pulse Rate", "gestureTremoloRate", K::percent },
                        { "Pulse Depth", "gestureTremoloDepth", K::percent },
                        { "Pulse Shape", "gesturePulseShape", K::percent },
                        { "Ziv Growl", "gestureScrape", K::percent },
                        { "Ziv Harm", "gestureHarmonicExcitation", K::percent },
                        { "Ziv Edge", "gestureEdge", K::percent },
                        { "Texture", "gestureGrain", K::percent },
                        { "Low Body", "gestureBodySend", K::percent },
                        { "Damping", "gestureDamping", K::percent },
                        { "Retrigger", "gestureRetrigger", K::percent },
                        { "Phase Life", "gestureHumanize", K::percent },
                        { "Bass Mass", "gestureWeight", K::percent },
                        { "Upper Width", "gestureWidth", K::percent },
                        { "Bass Move", "gestureMotion", K::percent },
                        { "Vel Punch", "gestureVelocity", K::percent } });
    EXPECT_EQ (page->getKnobs()[0].getColour(), juce::Colour (0xffe0e4f0));
    EXPECT_EQ (page->getKnobs()[23].getColour(), juce::Colour (0xff843a52));
    // The page animates on the engine timer interval that the other pages share.
    EXPECT_EQ (page->getTimerInterval(), pageframe::kEngineTimerMs);
}

TEST_F (GesturePageFixture, SectionsAndKnobRowsFollowTheLayout)
{
    // The top row splits into two 566-wide halves with a 12-pixel gap: 18 + 566 + 12 = 596. The
    // bottom row splits (1180 − 36 − 24) / 3 ≈ 373.3 into 373, 373 and 374. Rows start at 18 and
    // 18 + 336 + 12 = 366.
    EXPECT_EQ (page->getSection (Page::subCore), juce::Rectangle<int> (18, 18, 566, 336));
    EXPECT_EQ (page->getSection (Page::kyrOsc), juce::Rectangle<int> (596, 18, 566, 336));
    EXPECT_EQ (page->getSection (Page::forceOsc), juce::Rectangle<int> (18, 366, 373, 336));
    EXPECT_EQ (page->getSection (Page::punchMono), juce::Rectangle<int> (403, 366, 373, 336));
    EXPECT_EQ (page->getSection (Page::mixDrive), juce::Rectangle<int> (788, 366, 374, 336));

    const auto& k = page->getKnobs();
    // SUB CORE row: (30, 152, 542, 192), five knobs (542 - 20) / 5 = 104 wide, 5 apart, in table order.
    EXPECT_EQ (k[k.indexOf ("subWeight")].getBounds(), juce::Rectangle<int> (30, 152, 104, 192));
    EXPECT_EQ (k[k.indexOf ("subMotion")].getBounds(), juce::Rectangle<int> (139, 152, 104, 192));
    EXPECT_EQ (k[k.indexOf ("gestureBodySend")].getBounds(), juce::Rectangle<int> (30 + 4 * 109, 152, 104, 192));
    // FORCE OSC starts with Punch Hit although Low Grit is created first.
    EXPECT_EQ (k[k.indexOf ("gestureAttackTransient")].getX(), 30);
    // MIX & DRIVE has four knobs: (350 - 15) / 4 = 83 wide.
    EXPECT_EQ (k[k.indexOf ("gestureHumanize")].getBounds(), juce::Rectangle<int> (800 + 3 * 88, 500, 83, 192));

    // Small page: nothing goes negative.
    page->setBounds (0, 0, 30, 30);
    for (int i = 0; i < Page::numSections; ++i)
    {
        EXPECT_GE (page->getSection (i).getWidth(), 0);
        EXPECT_GE (page->getSection (i).getHeight(), 0);
    }
}

TEST (GesturePagePicture, PanelIsEmptyForLowOrNarrowSections)
{
    // A panel needs a height of at least 62. A width of 32 leaves nothing after the 16-pixel
    // insets on each side.
    EXPECT_TRUE (Page::picturePanel ({ 0, 0, 300, 61 }).isEmpty());
    EXPECT_FALSE (Page::picturePanel ({ 0, 0, 300, 62 }).isEmpty());
    EXPECT_TRUE (Page::picturePanel ({ 0, 0, 32, 300 }).isEmpty());
    // The full-size case gives a panel 16 in on each side (34 = 18 + 16, 534 = 566 − 32), starting
    // 48 below the section top.
    EXPECT_EQ (Page::picturePanel ({ 18, 18, 566, 336 }), juce::Rectangle<float> (34.0f, 66.0f, 534.0f, 84.0f));
}

TEST_F (GesturePageFixture, RendersCardsPicturesAndKnobsAndKeepsMovingWhenSilent)
{
    const auto first = renderToImage (*page);
    for (int i = 0; i < Page::numSections; ++i)
    {
        const auto panel = Page::picturePanel (page->getSection (i)).toNearestInt();
        // drawnPixels counts painted pixels in the panel; fewer than nine-tenths of its area
        // fails.
        EXPECT_GT (drawnPixels (first, panel), panel.getWidth() * panel.getHeight() * 9 / 10) << i;
    }
    // Time alone moves the pictures (output level 0).
    EXPECT_EQ (player.processor().getOutputLevel(), 0.0f);
    juce::Thread::sleep (250);
    const auto second = renderToImage (*page);
    const auto panel = Page::picturePanel (page->getSection (Page::subCore)).toNearestInt();
    int differing = 0;
    // Only the sub-core panel is compared, pixel by pixel, between the two snapshots.
    for (int y = panel.getY(); y < panel.getBottom(); ++y)
        for (int x = panel.getX(); x < panel.getRight(); ++x)
            differing += first.getPixelAt (x, y) != second.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (differing, 0);

    // Tiny sections still paint without trouble.
    page->setBounds (0, 0, 120, 90);
    // Passes as long as painting 120x90 sections returns.
    renderToImage (*page);
}
