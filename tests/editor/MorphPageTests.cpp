/*
 * Tests for the Morph page, built by a fixture over a test player's processor at the 1180 x 720
 * design size. They check that the 24 knobs are bound to the shaping parameters with fixed
 * accents, and that the four sections and their knob rows fill a 2 x 2 grid. The static picture
 * helpers (panel and inner rectangles, harmonic bars, tilt, grain and sparkle dots) are called
 * directly and checked against worked geometry and counts. The page's tick is driven through
 * refreshNow to watch the drift phase grow and wrap, and the whole page is rendered before and
 * after parameter writes to see each picture panel react.
 */
#include "PageFrameTestSupport.h"

#include "editor/pages/MorphPage.h"
#include "processor/PluginProcessor.h"
#include "MorphPageSupport.h"

namespace
{
using MorphPage = ZuzaduzIruAudioProcessorEditor::MorphPage;
using Knob = ZuzaduzIruAudioProcessorEditor::PageKnob;

// The page is built from the player's processor, so the player is declared first and outlives it;
// TearDown drops the page before the members go.
class MorphPageFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        page = std::make_unique<MorphPage> (player.processor());
        // Every expected rectangle in these tests assumes exactly this size.
        page->setBounds (0, 0, 1180, 720);
    }
    void TearDown() override { page.reset(); }

    ZuzaduzIruAudioProcessor& processor() { return player.processor(); }

    durovar::test::Player player;
    std::unique_ptr<MorphPage> page;
};

// Knob order is four sections of six, so knob s * 6 + k belongs to section s; only Spectral Tilt
// reads out as bipolar.
const std::vector<pagetest::KnobCase> kKnobs {
    { "Fundamental", "shapeFundamental", Knob::percent },     { "Even Harm", "shapeEvenHarmonics", Knob::percent },
    { "Odd Harm", "shapeOddHarmonics", Knob::percent },       { "Spectral Tilt", "shapeSpectralTilt", Knob::bipolarPercent },
    { "Inharmonic", "shapeInharmonicity", Knob::percent },    { "Harm Focus", "shapeHarmonicFocus", Knob::percent },
    { "Low Body", "shapeLowBody", Knob::percent },            { "Mid Body", "shapeMidBody", Knob::percent },
    { "High Body", "shapeHighBody", Knob::percent },          { "Body Weight", "shapeBodyWeight", Knob::percent },
    { "Cavity", "shapeCavity", Knob::percent },               { "Density", "shapeBodyDensity", Knob::percent },
    { "Wood", "shapeWood", Knob::percent },                   { "Glass", "shapeGlass", Knob::percent },
    { "Metal", "shapeMetal", Knob::percent },                 { "Crystal", "shapeCrystal", Knob::percent },
    { "Grain", "shapeGrain", Knob::percent },                 { "Edge", "shapeEdge", Knob::percent },
    { "Air Layer", "shapeAirLayer", Knob::percent },          { "Shimmer", "shapeShimmer", Knob::percent },
    { "Breath", "shapeBreath", Knob::percent },               { "Frost", "shapeFrost", Knob::percent },
    { "Damping", "shapeDamping", Knob::percent },             { "Drive", "shapeDrive", Knob::percent },
};

// Expected ARGB accent of each knob, in the same order as kKnobs.
const juce::uint32 kAccents[24] = {
    0xffe0e4f0, 0xffbcc6de, 0xffb2beda, 0xff9cb0d2, 0xffa45268, 0xff843a52, 0xffe0e4f0, 0xffbcc6de,
    0xffb2beda, 0xff9cb0d2, 0xffa45268, 0xff843a52, 0xffc69a7e, 0xffc4e0e8, 0xffd2d6e2, 0xffe0e4f0,
    0xffa4b4d6, 0xff90445c, 0xffe0e4f0, 0xffc4d6ec, 0xffb2beda, 0xff9cb0d2, 0xffa45268, 0xff843a52,
};
} // namespace

TEST_F (MorphPageFixture, KnobsAreBoundToTheShapingParameters)
{
    pagetest::expectKnobsBound (page->getKnobs(), processor(), kKnobs);
    // Colours are matched by index, so kKnobs and kAccents must stay in step; the id streamed on
    // failure names the knob.
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ (page->getKnobs()[i].getColour().getARGB(), kAccents[i]) << kKnobs[(size_t) i].id;
    EXPECT_EQ (page->getTimerInterval(), 33);
}

TEST_F (MorphPageFixture, SectionsAndKnobRowsFillTheGrid)
{
    // Cards of 566 x 336 with an 18 margin and a 12 gap: 18 + 566 + 12 = 596 and 18 + 336 + 12 =
    // 366.
    const juce::Rectangle<int> sections[4] = { { 18, 18, 566, 336 }, { 596, 18, 566, 336 },
                                               { 18, 366, 566, 336 }, { 596, 366, 566, 336 } };
    for (int s = 0; s < 4; ++s)
    {
        EXPECT_EQ (page->getSection (s), sections[s]);
        // Knobs are 86 x 180 on a 91 pitch, 12 in and 146 down; e.g. section 1, knob 5 sits at x =
        // 596 + 12 + 455 = 1063, y = 164.
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ (page->getKnobs()[s * 6 + k].getBounds(),
                       juce::Rectangle<int> (sections[s].getX() + 12 + 91 * k, sections[s].getY() + 146, 86, 180))
                << s << " " << k;
    }
    // The picture panel sits between the header and the knobs.
    EXPECT_EQ (MorphPage::panelFor (sections[0]), juce::Rectangle<float> (34.0f, 68.0f, 534.0f, 84.0f));
    // innerOf insets the panel by 8 on the sides and 7 top and bottom: 34 + 8 = 42, 534 - 16 =
    // 518, 84 - 14 = 70.
    EXPECT_EQ (MorphPage::innerOf ({ 34.0f, 68.0f, 534.0f, 84.0f }), juce::Rectangle<float> (42.0f, 75.0f, 518.0f, 70.0f));
    // A tiny section gives empty panels, never negative ones.
    const auto tiny = MorphPage::panelFor ({ 0, 0, 20, 30 });
    EXPECT_EQ (tiny.getWidth(), 0.0f);
    EXPECT_EQ (tiny.getHeight(), 0.0f);
}

// With inner 480 wide and 12 harmonics each column is c = 40. The six values follow the section's
// knob order (Fundamental, Even, Odd, Tilt, Inharmonic, Focus).
TEST (MorphPictures, HarmonicBarsFollowLevelsTiltAndFocus)
{
    const juce::Rectangle<float> inner (0.0f, 0.0f, 480.0f, 70.0f);

    // No fundamental, even or odd harmonics: every bar sits at the floor.
    for (auto& bar : MorphPage::harmonicBars ({ 0.0f, 0.0f, 0.0f, 0.5f, 0.7f, 0.3f }, inner, 1.3f))
    {
        // With all levels at zero, the level is held at a floor of 0.02 whatever the tilt,
        // inharmonicity, focus and last argument; the height is 0.86 of level times the inner
        // height.
        EXPECT_FLOAT_EQ (bar.level, 0.02f);
        EXPECT_NEAR (bar.bar.getHeight(), 0.86f * 0.02f * 70.0f, 1e-4f);
        EXPECT_NEAR (bar.bar.getBottom(), 70.0f, 1e-4f);
        EXPECT_NEAR (bar.bar.getWidth(), 0.32f * 40.0f, 1e-4f);
    }

    // Tilt at its centre leaves every harmonic alone; the ends are limited.
    for (int n = 1; n <= 12; ++n)
        EXPECT_FLOAT_EQ (MorphPage::tiltFactor (0.5f, n), 1.0f);
    // At full tilt harmonic 12 is lifted to 1.65; at zero it drops to 0.2.
    EXPECT_FLOAT_EQ (MorphPage::tiltFactor (1.0f, 12), 1.65f);
    EXPECT_FLOAT_EQ (MorphPage::tiltFactor (0.0f, 12), 0.2f);

    // Full fundamental with focus on it: the first bar is the tallest,
    // its level (0.52 + 0.48) / 1 = 1.
    const auto bars = MorphPage::harmonicBars ({ 1.0f, 1.0f, 1.0f, 0.5f, 0.0f, 0.0f }, inner, 0.0f);
    EXPECT_FLOAT_EQ (bars[0].level, 1.0f);
    for (int n = 2; n <= 12; ++n)
        EXPECT_LT (bars[(size_t) n - 1].level, bars[(size_t) n - 2].level) << n;
    // Without inharmonicity the bars stand on their column: x = (n - 0.66) c.
    EXPECT_NEAR (bars[3].bar.getX(), (4.0f - 0.5f - 0.16f) * 40.0f, 1e-3f);
}

TEST (MorphPictures, GrainAndSparkleCounts)
{
    const juce::Rectangle<float> inner (10.0f, 20.0f, 500.0f, 70.0f);
    // Grain at 0 gives no dots, even with every other value at 0.5.
    EXPECT_TRUE (MorphPage::grainDots ({ 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.5f }, inner, 3.0f).empty());
    const auto grain = MorphPage::grainDots ({ 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f }, inner, 3.0f);
    EXPECT_EQ (grain.size(), 34u);
    for (auto p : grain)
        EXPECT_TRUE (inner.contains (p)) << p.toString();

    // Shimmer, frost and breath at 0 still give 8 sparkles; all at 1 give 44.
    EXPECT_EQ (MorphPage::sparkleDots ({}, inner, 0.0f).size(), 8u);
    // 44 sparkles with all three at 1; with shimmer at 0.5 alone the count is 14, 6 above the base
    // 8.
    EXPECT_EQ (MorphPage::sparkleDots ({ 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f }, inner, 50.0f).size(), 44u);
    EXPECT_EQ (MorphPage::sparkleDots ({ 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f }, inner, 0.0f).size(), 14u);
}

TEST_F (MorphPageFixture, DriftAdvancesWithShimmerAndFrostAndWraps)
{
    processor().writeParameter ("shapeShimmer", 1.0f);
    processor().writeParameter ("shapeFrost", 0.5f);

    page->timerCallback();
    // The page is on no desktop window, so it is not showing and the tick leaves the phase
    // untouched.
    EXPECT_EQ (page->getDriftPhase(), 0.0f); // hidden: the tick does nothing

    // A showing tick, run without a desktop window.
    page->refreshNow();
    // One step with shimmer at 1 and frost at 0.5; the next call, with both at 0, adds only the
    // 0.018 remainder.
    EXPECT_NEAR (page->getDriftPhase(), 0.035f + 0.018f + 0.011f, 1e-6f);

    processor().writeParameter ("shapeShimmer", 0.0f);
    processor().writeParameter ("shapeFrost", 0.0f);
    page->refreshNow();
    EXPECT_NEAR (page->getDriftPhase(), 0.064f + 0.018f, 1e-6f);

    // Past 64 pi the phase restarts from 0.
    processor().writeParameter ("shapeShimmer", 1.0f);
    processor().writeParameter ("shapeFrost", 1.0f);
    float previous = page->getDriftPhase();
    bool wrapped = false;
    // 3000 ticks bound the loop so a phase that never wraps fails rather than hangs.
    for (int i = 0; i < 3000 && ! wrapped; ++i)
    {
        page->refreshNow();
        wrapped = page->getDriftPhase() < previous;
        // The phase never passes driftWrap, and on wrapping it restarts at exactly 0 instead of
        // keeping the overshoot.
        EXPECT_LE (page->getDriftPhase(), MorphPage::driftWrap);
        previous = page->getDriftPhase();
    }
    EXPECT_TRUE (wrapped);
    EXPECT_EQ (page->getDriftPhase(), 0.0f);

    // The shaping controls are no matrix targets: their rings stay at rest.
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ (page->getKnobs()[i].getModulationDisplay(), 0.0f);
}

TEST_F (MorphPageFixture, RendersCardsAndPicturesThatFollowTheirValues)
{
    // One parameter per section, in section order, so ids[s] names the panel that must change.
    const char* ids[4] = { "shapeFundamental", "shapeLowBody", "shapeGrain", "shapeShimmer" };
    for (auto* id : ids)
        processor().writeParameter (id, 0.0f);
    const auto before = pagetest::renderToImage (*page);

    for (auto* id : ids)
        processor().writeParameter (id, 1.0f);
    const auto image = pagetest::renderToImage (*page);
    picturetest::savePng (image, "morph-page.png");

    for (int s = 0; s < 4; ++s)
    {
        const auto panel = MorphPage::panelFor (page->getSection (s)).toNearestInt();
        // Over 100 changed pixels per panel shows each picture follows its own parameter.
        EXPECT_GT (picturetest::differingPixels (before, image, panel), 100) << ids[s];
    }

    // The fundamental's bar rises from the panel floor: bright near its bottom.
    const auto inner = MorphPage::innerOf (MorphPage::panelFor (page->getSection (0)));
    // The bar is recomputed from the page's own section values with the last argument at 0, then
    // sampled 3 px above its bottom at its centre.
    const auto bar = MorphPage::harmonicBars (page->sectionValues (0), inner, 0.0f)[0].bar;
    const auto px = image.getPixelAt ((int) bar.getCentreX(), (int) bar.getBottom() - 3);
    EXPECT_GT (px.getRed() + px.getGreen() + px.getBlue(), 250);

    // A page squeezed to nothing still paints.
    page->setBounds (0, 0, 10, 10);
    EXPECT_NO_THROW (pagetest::renderToImage (*page));
}
