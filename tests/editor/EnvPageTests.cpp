/*
 * Tests the ensemble page. Its 24 knobs must be bound to their parameters with fixed accent
 * colours and a 50 ms timer, laid out as a four-section grid of knob rows under picture panels.
 * The static geometry functions turn six-value sets into the pictures. Rendering must change each
 * panel when its values move and leave the knob rows alone. The fixture builds the page on a
 * Player's processor at the 1180 x 720 design size.
 */
#include "PageFrameTestSupport.h"

#include "editor/pages/EnvPage.h"
#include "processor/PluginProcessor.h"
#include "MorphPageSupport.h"

namespace
{
using EnvPage = ZuzaduzIruAudioProcessorEditor::EnvPage;
using Knob = ZuzaduzIruAudioProcessorEditor::PageKnob;

class EnvPageFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        page = std::make_unique<EnvPage> (player.processor());
        page->setBounds (0, 0, 1180, 720);
    }
    void TearDown() override { page.reset(); }

    ZuzaduzIruAudioProcessor& processor() { return player.processor(); }

    durovar::test::Player player;
    std::unique_ptr<EnvPage> page;
};

// Label, parameter ID and display style for each knob in page order; each run of six belongs to
// the next section.
const std::vector<pagetest::KnobCase> kKnobs {
    { "Section Size", "bassCoreSize", Knob::percent },          { "Low Section", "bassLowCore", Knob::percent },
    { "Mid Section", "bassMidCore", Knob::percent },            { "High Section", "bassHighCore", Knob::percent },
    { "Register", "bassRegisterSpread", Knob::percent },        { "Octave", "bassOctaveDistribution", Knob::signedPercent },
    { "Timing", "bassTimingDivergence", Knob::percent },        { "Atk Var", "bassAttackVariation", Knob::percent },
    { "Tone Var", "bassToneVariation", Knob::percent },         { "Phase", "bassPhaseLife", Knob::percent },
    { "Res Var", "bassResonanceVariation", Knob::percent },     { "Detune", "bassControlledDetune", Knob::percent },
    { "Section Width", "upperSectionWidth", Knob::percent },    { "Player Spread", "upperPlayerSpread", Knob::percent },
    { "Center Weight", "monoCenterWeight", Knob::percent },     { "Near / Far", "bassNearFarBalance", Knob::percent },
    { "Stereo Depth", "upperStereoDepth", Knob::percent },      { "Seat Random", "bassPositionRandomness", Knob::percent },
    { "Cohesion", "bassCohesion", Knob::percent },              { "Foundation", "bassFoundationMix", Knob::percent },
    { "Resonance", "bassResonanceMix", Knob::percent },         { "Air Layer", "bassAirMix", Knob::percent },
    { "Motion", "bassSectionMotion", Knob::percent },           { "Weight", "bassSectionWeight", Knob::percent },
};

// Expected ARGB colour for each knob, in the same order as kKnobs.
const juce::uint32 kAccents[24] = {
    0xffe0e4f0, 0xffb2beda, 0xffbcc6de, 0xffd8deec, 0xffa4b4d6, 0xff90445c, 0xffa45268, 0xffbcc6de,
    0xffb2beda, 0xffd8deec, 0xff9cb0d2, 0xff843a52, 0xffe0e4f0, 0xffb2beda, 0xffbcc6de, 0xffa4b4d6,
    0xffd8deec, 0xff90445c, 0xffe0e4f0, 0xffa4b4d6, 0xffbcc6de, 0xffd8deec, 0xffb2beda, 0xff843a52,
};

// The picture area passed to the static picture functions below.
const juce::Rectangle<float> kInner (40.0f, 80.0f, 514.0f, 76.0f);

} // namespace

TEST_F (EnvPageFixture, KnobsAreBoundToTheEnsembleParameters)
{
    pagetest::expectKnobsBound (page->getKnobs(), processor(), kKnobs);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ (page->getKnobs()[i].getColour().getARGB(), kAccents[i]) << kKnobs[(size_t) i].id;
    EXPECT_EQ (page->getTimerInterval(), 50);
}

TEST_F (EnvPageFixture, SectionsKnobRowsAndPanels)
{
    // A two-by-two grid of 566 x 336 sections: the 18 margin plus 566 plus a 12 gap puts the
    // second column at 596, and 18 + 336 + 12 puts the second row at 366.
    const juce::Rectangle<int> sections[4] = { { 18, 18, 566, 336 }, { 596, 18, 566, 336 },
                                               { 18, 366, 566, 336 }, { 596, 366, 566, 336 } };
    for (int s = 0; s < 4; ++s)
    {
        EXPECT_EQ (page->getSection (s), sections[s]);
        // Knob k sits at the section's x + 12 + 91 k, 86 wide with 5-unit gaps, starting 142 below
        // the section's top and 184 high, so the row ends 10 above the section's bottom.
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ (page->getKnobs()[s * 6 + k].getBounds(),
                       juce::Rectangle<int> (sections[s].getX() + 12 + 91 * k, sections[s].getY() + 142, 86, 184))
                << s << " " << k;
    }

    // The panels keep their 92-unit height whatever the section height.
    EXPECT_EQ (EnvPage::panelFor (sections[0]), juce::Rectangle<float> (34.0f, 58.0f, 534.0f, 92.0f));
    // For section 0, (18, 18, 566, 336), the panel is inset 16 across and 40 down and shrinks by
    // 32 in width; heights from 0 to 2000 all give 92, and a 10-wide section gives width 0, never
    // negative.
    for (int h : { 0, 10, 40, 336, 2000 })
        EXPECT_EQ (EnvPage::panelFor ({ 0, 0, 300, h }).getHeight(), 92.0f) << h;
    EXPECT_EQ (EnvPage::panelFor ({ 0, 0, 10, 10 }).getWidth(), 0.0f);
}

TEST (LegacyPictures, RegisterRowsCountAndTilt)
{
    // The count depends on size and on the section's level: size 0 always gives one line, size 1
    // at level 1 gives 6 and at level 0 gives 3.
    EXPECT_EQ (EnvPage::registerLineCount (0.0f, 1.0f), 1);
    EXPECT_EQ (EnvPage::registerLineCount (0.0f, 0.0f), 1);
    EXPECT_EQ (EnvPage::registerLineCount (1.0f, 1.0f), 6);
    EXPECT_EQ (EnvPage::registerLineCount (1.0f, 0.0f), 3);   // round (1.75) + 1

    // size, low, mid, high, register, octave
    EnvPage::Values v { 1.0f, 0.0f, 0.5f, 1.0f, 0.0f, -1.0f };
    // Section 0 uses the high level (1.0) and section 2 the low level (0.0), matching counts of 6
    // and 3.
    EXPECT_EQ (EnvPage::registerLines (v, 0, kInner, 2.0).size(), 6u); // HIGH
    EXPECT_EQ (EnvPage::registerLines (v, 2, kInner, 2.0).size(), 3u); // LOW

    // With one wave per line (register 0) the ends differ only by the octave
    // tilt: -1 puts the left end 5 below and the right end 5 above.
    for (float octave : { -1.0f, 1.0f })
    {
        // Index 5 of Values is the octave.
        v[5] = octave;
        for (auto& line : EnvPage::registerLines (v, 1, kInner, 7.5))
        {
            // Each line has 54 points running from the inner x + 42 to the inner right - 6.
            ASSERT_EQ (line.size(), 54u);
            // With y down, octave -1 gives front minus back of +10, the left end lower than the
            // right.
            EXPECT_NEAR (line.front().y - line.back().y, -10.0f * octave, 1e-3f);
            EXPECT_NEAR (line.front().x, kInner.getX() + 42.0f, 1e-4f);
            EXPECT_NEAR (line.back().x, kInner.getRight() - 6.0f, 1e-3f);
        }
    }
}

TEST (LegacyPictures, PlayerLinesStackByPhase)
{
    const EnvPage::Values still { 0.3f, 0.4f, 0.2f, 0.0f, 0.6f, 0.5f };
    auto moved = still;
    // Index 3 of Values is the phase.
    moved[3] = 1.0f; // phase

    const auto a = EnvPage::playerLines (still, kInner, 3.0);
    const auto b = EnvPage::playerLines (moved, kInner, 3.0);
    ASSERT_EQ (a.size(), 8u);
    // Phase 0 stacks the lines 2 apart, phase 1 4 apart: each line moves by 2 (c - 3.5).
    for (size_t c = 0; c < 8; ++c)
    {
        ASSERT_EQ (a[c].size(), 64u);
        for (size_t k = 0; k < 64; k += 9)
            EXPECT_NEAR (b[c][k].y - a[c][k].y, 2.0f * ((float) c - 3.5f), 1e-3f);
    }
}

TEST (LegacyPictures, SeatsLayersAndCohesionBars)
{
    // width, spread, centre, near/far, depth, randomness
    const auto seats = EnvPage::seats ({ 0.5f, 0.5f, 0.0f, 0.5f, 0.5f, 0.0f }, kInner);
    // Without randomness the seating is mirror-symmetric about the stage centre.
    for (size_t j = 0; j < 6; ++j)
    {
        // Twelve seats; seat j mirrors seat 11 - j about the centre line.
        EXPECT_NEAR (seats[j].centre.x + seats[11 - j].centre.x, 2.0f * kInner.getCentreX(), 1e-3f);
        EXPECT_LT (seats[j].centre.y, kInner.getBottom() + 4.0f);
    }

    // Cohesion of 0.05 or less draws no bars and 0.06 draws six, spanning from the inner x + 88
    // over the width - 98, from 12 below the top to 10 above the bottom, so a 22-high area leaves
    // no room for bars even at full cohesion.
    EXPECT_TRUE (EnvPage::cohesionBars (0.05f, kInner).empty());
    EXPECT_TRUE (EnvPage::cohesionBars (0.0f, kInner).empty());
    const auto bars = EnvPage::cohesionBars (0.06f, kInner);
    ASSERT_EQ (bars.size(), 6u);
    EXPECT_EQ (bars.front().getX(), std::round (kInner.getX() + 88.0f));
    EXPECT_EQ (bars.back().getX(), std::round (kInner.getX() + 88.0f + kInner.getWidth() - 98.0f));
    EXPECT_EQ (bars.front().getY(), kInner.getY() + 12.0f);
    EXPECT_EQ (bars.front().getBottom(), kInner.getBottom() - 10.0f);
    EXPECT_TRUE (EnvPage::cohesionBars (1.0f, kInner.withHeight (22.0f)).empty());

    // Full cohesion with no motion: every layer follows one slow wave.
    const auto line = EnvPage::layerLine ({ 1.0f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f }, 0, kInner, 0.0);
    // A layer line has 58 points from the inner x + 80 to the right - 6, starting 22% of the
    // height down.
    ASSERT_EQ (line.size(), 58u);
    EXPECT_NEAR (line.front().x, kInner.getX() + 80.0f, 1e-4f);
    EXPECT_NEAR (line.back().x, kInner.getRight() - 6.0f, 1e-3f);
    EXPECT_NEAR (line.front().y, kInner.getY() + 0.22f * kInner.getHeight(), 1e-3f);
}

TEST_F (EnvPageFixture, RendersCardsAndPicturesThatFollowTheirValues)
{
    // One ID per section, in section order, so ids[s] drives the panel of section s.
    const char* ids[4] = { "bassCoreSize", "bassPhaseLife", "upperStereoDepth", "bassCohesion" };
    for (auto* id : ids)
        processor().writeParameter (id, 0.0f);
    const auto before = pagetest::renderToImage (*page);

    for (auto* id : ids)
        processor().writeParameter (id, 1.0f);
    const auto image = pagetest::renderToImage (*page);
    // Writes the image to a PNG file for inspection.
    picturetest::savePng (image, "legacy-page.png");

    for (int s = 0; s < 4; ++s)
    {
        const auto panel = EnvPage::panelFor (page->getSection (s)).toNearestInt();
        // Each panel must change in more than 100 pixels.
        EXPECT_GT (picturetest::differingPixels (before, image, panel), 100) << ids[s];
    }
    // The knob rows below the pictures are untouched by the pictures' values
    // (only the knobs' own arcs move).
    const auto section = page->getSection (2);
    // The rectangle is section 2's first knob, bound to upperSectionWidth, which is not among the
    // written IDs, so it must match pixel for pixel.
    EXPECT_EQ (picturetest::differingPixels (before, image, { section.getX() + 12, section.getY() + 142, 86, 184 }), 0);

    // Hidden ticks do nothing; a page squeezed to nothing still paints.
    page->timerCallback();
    page->setBounds (0, 0, 10, 10);
    // A page shrunk to 10 x 10 must still render without throwing.
    EXPECT_NO_THROW (pagetest::renderToImage (*page));
}
