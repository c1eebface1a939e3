/*
 * Tests the modulation matrix page. MatrixPageFixture builds a MatrixPage directly on a test
 * Player's processor at the 1180x720 editor size. The tests check that each of the twelve route
 * rows and its matrixN parameters update each other in both directions, plus the row names,
 * colours and choice lists, the two-card layout down to zero size, and the fading of switched-off
 * rows. Parameter writes must reach the controls synchronously, while fade alphas are read after a
 * render. The last test uses EditorFixture to check that the later pages exist, hidden, on the
 * design canvas.
 */
#include "EditorShellTestSupport.h"

#include "editor/pages/FxPage.h"
#include "editor/pages/LfoPage.h"
#include "editor/pages/MatrixPage.h"
#include "editor/pages/MotionEnvelopePage.h"
#include "modulation/ModulationMatrix.h"
#include "modulation/ModulationTargets.h"
#include "processor/PluginProcessor.h"

using namespace editortest;

namespace
{
// Component alphas are kept as one byte.
constexpr float kAlphaTolerance = 0.5f / 255.0f;

using MatrixPage = Editor::MatrixPage;

// A page the size the editor gives it, on a processor of its own.
class MatrixPageFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The page is given the full design size, so the row geometry matches what the editor lays
        // out.
        page = std::make_unique<MatrixPage> (player.processor());
        page->setBounds (0, 0, 1180, 720);
    }
    // The page built on the player's processor is destroyed before the fixture's members are.
    void TearDown() override { page.reset(); }

    ZuzaduzIruAudioProcessor& processor() { return player.processor(); }
    juce::Image render() { return page->createComponentSnapshot (page->getLocalBounds(), true, 1.0f); }

    durovar::test::Player player;
    std::unique_ptr<MatrixPage> page;
};

// For example, routeId (3, "Amount") gives "matrix3Amount".
juce::String routeId (int n, const char* suffix) { return "matrix" + juce::String (n) + suffix; }
} // namespace

TEST_F (MatrixPageFixture, EveryRouteControlDrivesItsOwnParameters)
{
    for (int n = 1; n <= 12; ++n)
    {
        SCOPED_TRACE (n);
        auto& row = page->getRow (n - 1);

        // parameter -> control
        processor().writeParameter (routeId (n, "Enabled"), 1.0f);
        // Item IDs are one above the parameter value. For route 11, source (11 % 11) + 1 = 1 shows
        // as ID 2, and target 110 shows as ID 111. An amount of -0.25 reads back as the signed
        // percent "-25%".
        processor().writeParameter (routeId (n, "Source"), (float) ((n % 11) + 1));
        processor().writeParameter (routeId (n, "Target"), (float) (10 * n));
        processor().writeParameter (routeId (n, "Amount"), -0.25f);
        EXPECT_TRUE (row.routeSwitch.getToggleState());
        EXPECT_EQ (row.source.getSelectedId(), (n % 11) + 2);
        EXPECT_EQ (row.target.getSelectedId(), 10 * n + 1);
        EXPECT_NEAR (row.depth.getSlider().getValue(), -0.25, 1e-6);
        EXPECT_EQ (row.depth.getReadoutText(), "-25%");

        // control -> parameter
        row.routeSwitch.setToggleState (false, juce::sendNotificationSync);
        // In the other direction, ID 1 writes source 0 and ID 158 writes target 157. The default
        // of -1 passed to readParameter would expose a missing parameter.
        row.source.setSelectedId (1, juce::sendNotificationSync);
        row.target.setSelectedId (158, juce::sendNotificationSync);
        row.depth.getSlider().setValue (0.5, juce::sendNotificationSync);
        EXPECT_LT (processor().readParameter (routeId (n, "Enabled"), -1.0f), 0.5f);
        EXPECT_EQ (processor().readParameter (routeId (n, "Source"), -1.0f), 0.0f);
        EXPECT_EQ (processor().readParameter (routeId (n, "Target"), -1.0f), 157.0f);
        EXPECT_NEAR (processor().readParameter (routeId (n, "Amount"), -1.0f), 0.5f, 1e-6f);
    }
}

TEST_F (MatrixPageFixture, RowsCarryTheirNamesSwitchTextsAndColours)
{
    // One ARGB accent per route, shared by the row and its depth knob.
    const juce::uint32 colours[12] { 0xffa04e66, 0xff92425a, 0xffb2beda, 0xffd6dcea, 0xffbec6dc, 0xffd7924e,
                                     0xffa4b4d6, 0xffe0e4f0, 0xffd8deec, 0xffb2beda, 0xffb2bcd6, 0xffccd4e8 };
    for (int n = 1; n <= 12; ++n)
    {
        auto& row = page->getRow (n - 1);
        EXPECT_EQ (row.name, "ROUTE " + juce::String (n));
        EXPECT_EQ (row.routeSwitch.getButtonText(), "M" + juce::String (n));
        EXPECT_EQ (row.routeSwitch.getComponentID(), "primary-action");
        EXPECT_TRUE (row.routeSwitch.getClickingTogglesState());
        EXPECT_EQ (row.colour.getARGB(), colours[n - 1]);
        EXPECT_EQ (row.depth.getTitle(), "Amount");
        EXPECT_EQ (row.depth.getFormat(), Editor::PageKnob::signedPercent);
        EXPECT_EQ (row.depth.getColour().getARGB(), colours[n - 1]);
    }
}

TEST_F (MatrixPageFixture, ChoiceBoxesListTheTwelveSourcesAndAllTargets)
{
    for (int n = 0; n < 12; ++n)
    {
        auto& row = page->getRow (n);
        // Every row lists 12 sources and 158 targets. Item i gets ID i + 1 and its name from the
        // shared source and target tables, and target 0 is "Off".
        ASSERT_EQ (row.source.getNumItems(), 12);
        ASSERT_EQ (row.target.getNumItems(), 158);
        for (int i = 0; i < 12; ++i)
        {
            EXPECT_EQ (row.source.getItemId (i), i + 1);
            EXPECT_EQ (row.source.getItemText (i), juce::String (durovar::kModulationSources[(size_t) i]));
        }
        for (int i = 0; i < 158; ++i)
        {
            EXPECT_EQ (row.target.getItemId (i), i + 1);
            EXPECT_EQ (row.target.getItemText (i), juce::String (durovar::kModulationTargets[(size_t) i].name));
        }
    }
    EXPECT_EQ (page->getRow (4).target.getItemText (0), "Off");

    // The last target index selects the last item.
    processor().writeParameter ("matrix5Target", 157.0f);
    // Target value 157 selects item index 157, the last one.
    EXPECT_EQ (page->getRow (4).target.getSelectedItemIndex(), 157);
}

TEST (MatrixPageChoices, AnEmptyNameLeavesAGapInTheItemIds)
{
    juce::ComboBox box;
    // Each name gets ID index + 1, and empty names are skipped. So the empty entry at index 1
    // leaves ID 2 unused, and "LFO 2" keeps ID 3, matching its parameter index 2.
    MatrixPage::fillChoiceBox (box, juce::StringArray { "Off", "", "LFO 2" });
    ASSERT_EQ (box.getNumItems(), 2);
    EXPECT_EQ (box.getItemId (0), 1);
    EXPECT_EQ (box.getItemId (1), 3);
}

TEST_F (MatrixPageFixture, RoutesStandInTwoCardsOfSix)
{
    // Each card is 567 wide: 18 margin + 567 + 10 gap + 567 + 18 = 1180. The height is 720 - 2 *
    // 18 = 684.
    EXPECT_EQ (page->getSection (0), juce::Rectangle<int> (18, 18, 567, 684));
    EXPECT_EQ (page->getSection (1), juce::Rectangle<int> (595, 18, 567, 684));

    // Rows are 96 tall on a 102 pitch, starting 64 below the card top. Each row is inset 14 units
    // in its card and is 567 - 28 = 539 wide, and its controls sit at fixed offsets from the
    // card's x.
    const int rowTops[6] { 82, 184, 286, 388, 490, 592 };
    for (int n = 0; n < 12; ++n)
    {
        SCOPED_TRACE (n);
        const int cardX = n < 6 ? 18 : 595;
        const int y = rowTops[n % 6];
        auto& row = page->getRow (n);
        EXPECT_EQ (row.bounds, juce::Rectangle<int> (cardX + 14, y, 539, 96));
        EXPECT_EQ (row.routeSwitch.getBounds(), juce::Rectangle<int> (cardX + 27, y + 8, 46, 24));
        EXPECT_EQ (row.source.getBounds(), juce::Rectangle<int> (cardX + 84, y + 26, 178, 28));
        EXPECT_EQ (row.target.getBounds(), juce::Rectangle<int> (cardX + 274, y + 26, 179, 28));
        EXPECT_EQ (row.depth.getBounds(), juce::Rectangle<int> (cardX + 465, y + 19, 74, 58));
    }
}

TEST_F (MatrixPageFixture, NarrowAndEmptyPagesLayOutWithoutNegativeSizes)
{
    // The sizes go down to 0x0. Every control must keep non-negative sizes, and rendering must
    // still succeed.
    for (auto size : { juce::Point<int> (150, 300), juce::Point<int> (60, 40), juce::Point<int> (0, 0) })
    {
        page->setBounds (0, 0, size.x, size.y);
        for (int n = 0; n < 12; ++n)
        {
            auto& row = page->getRow (n);
            for (juce::Component* c : { (juce::Component*) &row.routeSwitch, (juce::Component*) &row.source,
                                        (juce::Component*) &row.target })
            {
                EXPECT_GE (c->getWidth(), 0);
                EXPECT_GE (c->getHeight(), 0);
            }
            EXPECT_GE (row.bounds.getWidth(), 0);
            EXPECT_GE (row.bounds.getHeight(), 0);
        }
        render(); // must not throw or crash
    }
    page->setBounds (0, 0, 150, 300); // cards 57 wide: 5 usable, all columns 0 wide
    EXPECT_EQ (page->getRow (0).source.getWidth(), 0);
    EXPECT_EQ (page->getRow (0).target.getWidth(), 0);
}

TEST_F (MatrixPageFixture, SwitchedOffRoutesAreFadedButStayEditable)
{
    // Route 3 is switched on and route 7 off. The Off source and target values leave both switches
    // as they were.
    processor().writeParameter ("matrix3Enabled", 1.0f);
    processor().writeParameter ("matrix7Enabled", 0.0f);
    processor().writeParameter ("matrix7Source", 0.0f); // "Off" choices do not touch the switch
    processor().writeParameter ("matrix3Target", 0.0f);
    render();

    auto& on = page->getRow (2);
    auto& off = page->getRow (6);
    // Rows that are switched on stay fully opaque. The tolerance of half a byte step absorbs the
    // one-byte storage of component alpha.
    EXPECT_NEAR (on.source.getAlpha(), 1.0f, kAlphaTolerance);
    EXPECT_NEAR (on.target.getAlpha(), 1.0f, kAlphaTolerance);
    EXPECT_NEAR (on.depth.getAlpha(), 1.0f, kAlphaTolerance);
    EXPECT_NEAR (on.routeSwitch.getAlpha(), 1.0f, kAlphaTolerance);
    EXPECT_TRUE (on.routeSwitch.getToggleState());

    // Switched-off controls fade to 0.68 and the switch to 0.72, but all of them stay enabled, so
    // the route can still be edited.
    EXPECT_NEAR (off.source.getAlpha(), 0.68f, kAlphaTolerance);
    EXPECT_NEAR (off.target.getAlpha(), 0.68f, kAlphaTolerance);
    EXPECT_NEAR (off.depth.getAlpha(), 0.68f, kAlphaTolerance);
    EXPECT_NEAR (off.routeSwitch.getAlpha(), 0.72f, kAlphaTolerance);
    for (juce::Component* c : { (juce::Component*) &off.source, (juce::Component*) &off.target,
                                (juce::Component*) &off.depth, (juce::Component*) &off.routeSwitch })
        EXPECT_TRUE (c->isEnabled());

    // A switch turned on by the host brightens the row at the next repaint.
    processor().writeParameter ("matrix7Enabled", 1.0f);
    render();
    EXPECT_NEAR (off.source.getAlpha(), 1.0f, kAlphaTolerance);
    EXPECT_NEAR (off.routeSwitch.getAlpha(), 1.0f, kAlphaTolerance);
}

TEST_F (MatrixPageFixture, SwitchedOffRowIsDrawnInWhiteRatherThanItsColour)
{
    // Route 1's stripe (x + 0.5 .. x + 3.5, from y + 8.5) in its red accent when on, faint white when off.
    const auto& row = page->getRow (0);
    // Two units in from the row's left edge, at its vertical centre, the sample falls inside the
    // accent stripe.
    const int sx = row.bounds.getX() + 2, sy = row.bounds.getCentreY();

    processor().writeParameter ("matrix1Enabled", 1.0f);
    const auto onPixel = render().getPixelAt (sx, sy);
    processor().writeParameter ("matrix1Enabled", 0.0f);
    const auto offPixel = render().getPixelAt (sx, sy);

    // When on, the stripe's red exceeds its blue by more than 20. When off, it is close to grey.
    EXPECT_GT (onPixel.getRed(), onPixel.getBlue() + 20); // 0xffa04e66 dominates
    EXPECT_LT (std::abs (offPixel.getRed() - offPixel.getBlue()), 20);
}

TEST_F (MatrixPageFixture, PageRendersWithCardsAndHeadings)
{
    const auto image = render();
    ASSERT_TRUE (image.isValid());
    // Inside the left card's body: not the bare background.
    EXPECT_GT (image.getPixelAt (25, 400).getAlpha(), 200);
    // Outside both cards only the faint page wash.
    EXPECT_LT (image.getPixelAt (5, 360).getAlpha(), 20);
}

TEST_F (EditorFixture, EditorBuildsTheMotionFxAndMatrixPagesHiddenOnTheDesignCanvas)
{
    // In creation order after the Filter page.
    EXPECT_EQ (editor->getPage (5), &editor->getPage<Editor::LfoPage>());
    EXPECT_EQ (editor->getPage (6), &editor->getPage<Editor::MotionEnvelopePage>());
    EXPECT_EQ (editor->getPage (7), &editor->getPage<Editor::FxPage>());
    EXPECT_EQ (editor->getPage (8), &editor->getPage<Editor::MatrixPage>());
    // All four pages start hidden with the full 1180x720 bounds.
    for (auto* page : { editor->getPage (5), editor->getPage (6), editor->getPage (7), editor->getPage (8) })
    {
        EXPECT_FALSE (page->isVisible());
        EXPECT_EQ (page->getBounds(), juce::Rectangle<int> (0, 0, 1180, 720));
    }
}
