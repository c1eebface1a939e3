#include "PageFrameTestSupport.h"

#include "editor/pages/EnvelopePage.h"
#include "editor/pages/FilterPage.h"
#include "editor/pages/GesturePage.h"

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

TEST (ModulationRings, ParametersThatAreNoTargetReadZero)
{
    durovar::test::Player player;
    ASSERT_EQ (durovar::findModulationTargetRow ("filter1Model"), 0);
    EXPECT_EQ (pageframe::modulationOffsetFor (player.processor(), "filter1Model"), 0.0f);
    EXPECT_EQ (pageframe::modulationOffsetFor (player.processor(), "unknownId"), 0.0f);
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
    bool modulated = false;
    for (int block = 0; block < 40 && ! modulated; ++block)
    {
        player.render (0.02);
        modulated = std::abs (pageframe::modulationOffsetFor (proc, "filter1Cutoff")) > 0.01f;
    }
    ASSERT_TRUE (modulated);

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
                 juce::jlimit (-1.0f, 1.0f, pageframe::modulationOffsetFor (proc, "filter1Cutoff")), 1e-3);
    EXPECT_NE (page.getKnobs()[knob].getModulationDisplay(), 0.0f);
    EXPECT_EQ (page.getKnobs()[page.getKnobs().indexOf ("filterBalance")].getModulationDisplay(),
               pageframe::modulationOffsetFor (proc, "filterBalance"));
}

//==============================================================================
// The editor builds the three pages in their slots, lays them out under its
// transform and keeps them hidden whatever tab is clicked.
using PagesInEditor = editortest::EditorFixture;

TEST_F (PagesInEditor, EngineEnvAndFilterPagesAreBuiltLaidOutAndKeptHidden)
{
    juce::Component* pages[] = { editor->getPage (0), editor->getPage (3), editor->getPage (4) };
    ASSERT_NE (dynamic_cast<Editor::GesturePage*> (pages[0]), nullptr);
    ASSERT_NE (dynamic_cast<Editor::EnvelopePage*> (pages[1]), nullptr);
    ASSERT_NE (dynamic_cast<Editor::FilterPage*> (pages[2]), nullptr);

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
