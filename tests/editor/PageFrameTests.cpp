#include "PageFrameTestSupport.h"

#include "editor/pages/EnvelopePage.h"
#include "editor/pages/FilterPage.h"
#include "editor/pages/GesturePage.h"
#include "editor/pages/MotionEnvelopePage.h"

using namespace pagetest;
using pageframe::CardVariant;

namespace
{
juce::Image cardImage (CardVariant v, juce::Rectangle<int> section, const juce::String& title = "FILTER ONE")
{
    juce::Image image (juce::Image::ARGB, 400, 200, true);
    juce::Graphics g (image);
    pageframe::drawSectionCard (g, v, section, title, "a subtitle for the card", juce::Colour (0xffdae0ee));
    return image;
}

constexpr CardVariant kAllVariants[] = { CardVariant::engine, CardVariant::env,    CardVariant::motionEnv,
                                         CardVariant::filter, CardVariant::motion, CardVariant::fx,
                                         CardVariant::matrix, CardVariant::morph,  CardVariant::legacy };
} // namespace

TEST (SectionCard, EveryVariantDrawsBodyAndHeaderInsideItsRectangle)
{
    for (auto v : kAllVariants)
    {
        SCOPED_TRACE ((int) v);
        const juce::Rectangle<int> section (20, 20, 300, 150);
        const auto image = cardImage (v, section);
        EXPECT_GT (drawnPixels (image, section), 300 * 140);
        // nothing above or left of the card (the shadow only falls below it)
        EXPECT_EQ (drawnPixels (image, { 0, 0, 400, 19 }), 0);
        EXPECT_EQ (drawnPixels (image, { 0, 0, 19, 200 }), 0);
        // the title's text is brighter than the body around it
        float brightest = 0.0f;
        for (int y = 20; y < 50; ++y)
            for (int x = 32; x < 100; ++x)
                brightest = std::max (brightest, image.getPixelAt (x, y).getBrightness());
        EXPECT_GT (brightest, 0.4f);
    }
}

TEST (SectionCard, InsetCardsOnAnEmptyRectangleDrawNothingAtAll)
{
    for (auto v : kAllVariants)
    {
        if (! pageframe::cardStyle (v).inset)
            continue;
        EXPECT_EQ (drawnPixels (cardImage (v, { 20, 20, 0, 150 }), { 0, 0, 400, 200 }), 0) << (int) v;
        EXPECT_EQ (drawnPixels (cardImage (v, { 20, 20, 300, 0 }), { 0, 0, 400, 200 }), 0) << (int) v;
    }
    EXPECT_FALSE (pageframe::cardStyle (CardVariant::env).inset);
    EXPECT_FALSE (pageframe::cardStyle (CardVariant::motionEnv).inset);
}

TEST (SectionCard, FilterDividerOnlyOnCardsWiderThan24)
{
    // The divider row (y + 27) inside the card is brighter than the row above it.
    auto dividerLift = [] (int width) {
        const auto image = cardImage (CardVariant::filter, { 20, 20, width, 150 }, "X");
        const int x = 20 + width / 2;
        return image.getPixelAt (x, 47).getBrightness() - image.getPixelAt (x, 46).getBrightness();
    };
    EXPECT_GT (dividerLift (60), 0.02f);
    EXPECT_LT (dividerLift (24), 0.02f);
}

TEST (SectionCard, LongTitlesStayOnOneLine)
{
    const juce::Rectangle<int> section (20, 20, 120, 150);
    const auto image = cardImage (CardVariant::engine, section, "A VERY LONG SECTION TITLE THAT CANNOT FIT");
    // no second line of text below the header box
    float brightest = 0.0f;
    for (int y = 46; y < 70; ++y)
        for (int x = 32; x < 130; ++x)
            brightest = std::max (brightest, image.getPixelAt (x, y).getBrightness());
    EXPECT_LT (brightest, 0.3f);
}

//==============================================================================
TEST (KnobRows, LayoutRowPlacesKnobsSideBySide)
{
    juce::Component parent;
    pageframe::KnobSet knobs;
    const pageframe::KnobRow rows[] = { { "A", "mainAttack", 0xffffffff, 0 }, { "B", "envAmpDecay", 0xffffffff, 0 },
                                          { "C", "envAmpSustain", 0xffffffff, 0 } };
    knobs.addAll (parent, rows);
    ASSERT_EQ (knobs.size(), 3);
    EXPECT_EQ (parent.getNumChildComponents(), 3);
    knobs.layoutRow ({ 2, 0 }, { 10, 20, 300, 90 }, 50, 4);
    EXPECT_EQ (knobs[2].getBounds(), juce::Rectangle<int> (10, 20, 50, 90));
    EXPECT_EQ (knobs[0].getBounds(), juce::Rectangle<int> (64, 20, 50, 90));
    knobs.layoutRow (0, 3, { 0, 0, 10, 10 }, -3, 3);
    EXPECT_EQ (knobs[1].getBounds(), juce::Rectangle<int> (3, 0, 0, 10));
    EXPECT_EQ (knobs.indexOf ("envAmpDecay"), 1);
    EXPECT_EQ (knobs.indexOf ("nothing"), -1);
}

// Knobs whose parameter is no matrix target keep their rings at rest while
// the matrix moves something else, and a row past the target table (where the
// snapshot keeps the LFO phases) never reaches a ring.
TEST (ModulationRings, KnobsOfParametersThatAreNoTargetRestAtZero)
{
    durovar::test::Player player;
    auto& proc = player.processor();
    juce::Component parent;
    pageframe::KnobSet knobs;
    const pageframe::KnobRow rows[] = { { "Model", "filter1Model", 0xffffffff, 0 }, { "?", "unknownId", 0xffffffff, 0 },
                                        { "Cutoff", "filter1Cutoff", 0xffffffff, 0 } };
    knobs.addAll (parent, rows);
    EXPECT_EQ (knobs.modulationRow (0), 0);
    EXPECT_EQ (knobs.modulationRow (1), 0);
    EXPECT_EQ (knobs.modulationRow (2), durovar::findModulationTargetRow ("filter1Cutoff"));

    ASSERT_TRUE (routeLfoTo (proc, "filter1Cutoff"));
    player.noteOn (0.0, 36);
    ASSERT_TRUE (renderUntilModulated (player, "filter1Cutoff"));
    knobs.refreshModulationRings (proc);
    EXPECT_EQ (knobs[0].getModulationDisplay(), 0.0f);
    EXPECT_EQ (knobs[1].getModulationDisplay(), 0.0f);
    EXPECT_NE (knobs[2].getModulationDisplay(), 0.0f);

    const auto& snapshot = proc.getModulationMatrix().snapshot();
    ASSERT_NE (snapshot.get (durovar::ModulationSnapshot::kLfoPhases), 0.0f);
    for (int row : { 0, -1, durovar::kNumModulationTargets, durovar::ModulationSnapshot::kSize })
        EXPECT_EQ (modulationrings::publishedOffset (proc, row), 0.0f) << row;
}

// A knob's ring shows the offset of its own parameter's row: when the route
// moves to another target, the old knob's ring returns to rest and the new
// one's follows.
TEST (ModulationRings, PageKnobRingsFollowTheRouteWhenItMoves)
{
    durovar::test::Player player;
    auto& proc = player.processor();
    ZuzaduzIruAudioProcessorEditor::FilterPage page (proc);
    page.setBounds (0, 0, 1180, 720);
    const int cutoff = page.getKnobs().indexOf ("filter1Cutoff");
    const int resonance = page.getKnobs().indexOf ("filter1Resonance");
    ASSERT_GE (cutoff, 0);
    ASSERT_GE (resonance, 0);
    auto ring = [&] (int knob) { return page.getKnobs()[knob].getModulationDisplay(); };

    player.noteOn (0.0, 36);
    for (auto [moved, resting] : { std::pair<int, int> { cutoff, resonance }, std::pair<int, int> { resonance, cutoff } })
    {
        const auto id = page.getKnobs().parameterId (moved).toRawUTF8();
        SCOPED_TRACE (id);
        ASSERT_TRUE (routeLfoTo (proc, id));
        ASSERT_TRUE (renderUntilModulated (player, id));
        page.refreshNow();
        EXPECT_NEAR (ring (moved), juce::jlimit (-1.0f, 1.0f, publishedOffsetOf (proc, id)), 1e-6);
        EXPECT_GT (std::abs (ring (moved)), 0.01f);
        EXPECT_EQ (ring (resting), 0.0f);
    }
}

// A page ticks only while showing; a showing page copies the matrix offsets to its knobs.
TEST (PageTimer, TicksDoNothingWhileHiddenAndRefreshRingsWhenShowing)
{
    durovar::test::Player player;
    auto& proc = player.processor();
    ZuzaduzIruAudioProcessorEditor::FilterPage page (proc);
    page.setBounds (0, 0, 1180, 720);
    EXPECT_EQ (page.getTimerInterval(), pageframe::kFilterTimerMs);

    const int knob = page.getKnobs().indexOf ("filter1Cutoff");
    ASSERT_GE (knob, 0);
    ASSERT_TRUE (routeLfoTo (proc, "filter1Cutoff"));
    player.noteOn (0.0, 36);
    ASSERT_TRUE (renderUntilModulated (player, "filter1Cutoff"));

    // hidden: nothing happens
    page.setVisible (false);
    page.timerCallback();
    EXPECT_EQ (page.getKnobs()[knob].getModulationDisplay(), 0.0f);

    // visible but on no desktop window: still not showing
    page.setVisible (true);
    page.timerCallback();
    EXPECT_EQ (page.getKnobs()[knob].getModulationDisplay(), 0.0f);

    // a showing tick: the ring follows the offset, the others follow theirs
    page.refreshNow();
    EXPECT_NEAR (page.getKnobs()[knob].getModulationDisplay(),
                 juce::jlimit (-1.0f, 1.0f, publishedOffsetOf (proc, "filter1Cutoff")), 1e-3);
    EXPECT_NE (page.getKnobs()[knob].getModulationDisplay(), 0.0f);
    EXPECT_EQ (page.getKnobs()[page.getKnobs().indexOf ("filterBalance")].getModulationDisplay(),
               publishedOffsetOf (proc, "filterBalance"));
}

//==============================================================================
// The editor builds the three pages in their slots, lays them out under its
// transform and keeps them hidden whatever tab is clicked.
using PagesInEditor = editortest::EditorFixture;

TEST_F (PagesInEditor, EngineEnvAndFilterPagesAreBuiltLaidOutAndKeptHidden)
{
    juce::Component* pages[] = { &editor->getPage<Editor::GesturePage>(), &editor->getPage<Editor::EnvelopePage>(),
                                 &editor->getPage<Editor::FilterPage>() };
    EXPECT_EQ (editor->getPage (0), pages[0]);
    EXPECT_EQ (editor->getPage (3), pages[1]);
    EXPECT_EQ (editor->getPage (4), pages[2]);

    editor->setSize (1475, 900);
    for (auto* page : pages)
    {
        EXPECT_EQ (page->getBounds(), juce::Rectangle<int> (0, 0, 1180, 720));
        EXPECT_EQ (page->getTransform().mat00, Editor::designTransform (1475, 900).mat00);
        EXPECT_EQ (page->getTransform().mat02, Editor::designTransform (1475, 900).mat02);
        EXPECT_FALSE (page->isVisible());
        EXPECT_TRUE (dynamic_cast<juce::Timer*> (page)->isTimerRunning());
    }
    for (int i = 0; i < 11; ++i)
    {
        editor->getTabButton (i).triggerClick();
        pumpMessages (5);
        EXPECT_EQ (editor->getCurrentPage(), 0);
        EXPECT_TRUE (editor->getVisionCore().isVisible());
        for (auto* page : pages)
            EXPECT_FALSE (page->isVisible()) << "after tab " << i;
    }
}

//==============================================================================
// The 2 x 2 grid of the Filter and Motion Env pages, as they built it by hand
// before they shared quadrantSections (the Motion Env page's copy left out the
// clamps on the right and lower sizes, which never bite: w1 >= 0 and g <= W - w1).
namespace
{
using Quadrants = std::array<juce::Rectangle<int>, 4>;

Quadrants handBuiltFilterGrid (int width, int height)
{
    using pageframe::nonNegative;
    const int W = nonNegative (width - 36), H = nonNegative (height - 36);
    const int w1 = nonNegative (std::min (W, (W - 12) / 2));
    const int g = std::min (12, W - w1);
    const int h1 = nonNegative (std::min (H, (H - 12) / 2));
    const int k = std::min (12, H - h1);
    return { { { 18, 18, w1, h1 },
               { 18 + w1 + g, 18, nonNegative (W - w1 - g), h1 },
               { 18, 18 + h1 + k, w1, nonNegative (H - h1 - k) },
               { 18 + w1 + g, 18 + h1 + k, nonNegative (W - w1 - g), nonNegative (H - h1 - k) } } };
}

} // namespace

TEST (QuadrantSections, EqualTheFilterAndMotionEnvPagesHandBuiltGrids)
{
    // The design canvas: four 566 x 336 cards 12 apart inside an 18 margin.
    const Quadrants design { { { 18, 18, 566, 336 }, { 596, 18, 566, 336 }, { 18, 366, 566, 336 }, { 596, 366, 566, 336 } } };
    EXPECT_EQ (pageframe::quadrantSections (1180, 720), design);

    // Every size up to 80 (where the gaps and the clamping meet) and some large ones.
    std::vector<int> sizes;
    for (int s = -2; s <= 80; ++s)
        sizes.push_back (s);
    for (int s : { 301, 719, 720, 1179, 1180, 2361 })
        sizes.push_back (s);
    for (int w : sizes)
        for (int h : sizes)
            ASSERT_EQ (pageframe::quadrantSections (w, h), handBuiltFilterGrid (w, h)) << w << " x " << h;

    // The two pages lay their sections out on it.
    durovar::test::Player player;
    ZuzaduzIruAudioProcessorEditor::FilterPage filter (player.processor());
    ZuzaduzIruAudioProcessorEditor::MotionEnvelopePage motionEnv (player.processor());
    for (auto size : { juce::Point<int> (1180, 720), juce::Point<int> (57, 43) })
    {
        filter.setSize (size.x, size.y);
        motionEnv.setSize (size.x, size.y);
        const auto expected = handBuiltFilterGrid (size.x, size.y);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ (filter.getSection (i), expected[(size_t) i]) << size.toString() << " " << i;
            EXPECT_EQ (motionEnv.getSection (i), expected[(size_t) i]) << size.toString() << " " << i;
        }
    }
}
