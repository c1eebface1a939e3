/*
 * Checks the effects page against the processor's parameters and against the main editor. The
 * fixture builds the page over a test player's processor at 1180x720. Every knob and toggle must
 * carry a fixed parameter id, title, accent and format, and must follow parameter writes; toggles
 * must also write back. Layout rectangles are pinned at that size. setMode writes the performance
 * mode and then calls refreshAvailability, and the mode tests read enabled state and alpha only
 * after that call. The last test drives the editor's performance buttons and compares the page's
 * toggles with the main view's effect toggles.
 */
#include "EditorShellTestSupport.h"

#include "editor/pages/FxPage.h"
#include "processor/PluginProcessor.h"

using namespace editortest;

namespace
{
// Component alphas are kept as one byte.
constexpr float kAlphaTolerance = 0.5f / 255.0f;

using FxPage = Editor::FxPage;
using Knob = Editor::PageKnob;

class FxPageFixture : public ::testing::Test
{
protected:
    // Every rectangle expected by the layout and render tests assumes the 1180x720 bounds set
    // here.
    void SetUp() override
    {
        page = std::make_unique<FxPage> (player.processor());
        page->setBounds (0, 0, 1180, 720);
    }
    void TearDown() override { page.reset(); }

    ZuzaduzIruAudioProcessor& processor() { return player.processor(); }
    // The snapshot includes children and uses scale 1, so its pixel coordinates equal page
    // coordinates.
    juce::Image render() { return page->createComponentSnapshot (page->getLocalBounds(), true, 1.0f); }
    // refreshAvailability is called straight after the write, so the checks that follow see the
    // new mode's enabled state and alpha.
    void setMode (int mode)
    {
        writePerformanceMode (processor().getValueTreeState(), mode);
        page->refreshAvailability();
    }

    durovar::test::Player player;
    std::unique_ptr<FxPage> page;
};

// One expected knob: its title, parameter id, ARGB accent and format constant.
struct KnobRow
{
    const char* label;
    const char* id;
    juce::uint32 accent;
    int format;
};

// Rows follow the page's knob indices. The tests rely on this: 15 is delayType, 19 is reverbType,
// 20 to 23 are the reverb Amount, Size, Damp and Mix knobs, and 24 to 27 are the first four
// glass/glow knobs.
const KnobRow kKnobs[32] {
    { "Amount", "chorusAmount", 0xffacbcdc, Knob::percent },         { "Rate", "chorusRate", 0xffea9f55, Knob::rate },
    { "Depth", "chorusDepth", 0xffa4b4d6, Knob::percent },           { "Mix", "chorusMix", 0xffb2beda, Knob::percent },
    { "Amount", "upperWidthFxAmount", 0xff883a52, Knob::percent },   { "Rate", "upperWidthFxRate", 0xff8a3e56, Knob::rate },
    { "Depth", "upperWidthFxDepth", 0xffacb6d0, Knob::percent },     { "Spread", "upperWidthFxSpread", 0xffb2bcd6, Knob::percent },
    { "Mix", "upperWidthFxMix", 0xffaebad6, Knob::percent },         { "Amount", "dimensionAmount", 0xffacbcdc, Knob::percent },
    { "Rate", "dimensionRate", 0xffacbcdc, Knob::rate },             { "Depth", "dimensionDepth", 0xffacbcdc, Knob::percent },
    { "Spread", "dimensionSpread", 0xffb8c2da, Knob::percent },      { "Tone", "dimensionTone", 0xffb2beda, Knob::percent },
    { "Mix", "dimensionMix", 0xffb8c2da, Knob::percent },            { "Type", "delayType", 0xffb2beda, Knob::delayMode },
    { "Time", "delayTime", 0xffb2beda, Knob::time },                 { "Feedback", "delayFeedback", 0xffaebad6, Knob::percent },
    { "Mix", "delayMix", 0xffb2bcd6, Knob::percent },                { "Type", "reverbType", 0xff9a4860, Knob::reverbType },
    { "Amount", "reverbAmount", 0xff984860, Knob::percent },         { "Size", "reverbSize", 0xff92425a, Knob::percent },
    { "Damp", "reverbDamp", 0xff883a52, Knob::percent },             { "Mix", "reverbMix", 0xffaeb8d2, Knob::percent },
    { "Glass", "sparkleAmount", 0xffe0e4f0, Knob::percent },         { "Color", "sparkleColor", 0xffe0e6f2, Knob::percent },
    { "Motion", "sparkleMotion", 0xffaeb8d2, Knob::percent },        { "S Mix", "sparkleMix", 0xffedc37d, Knob::percent },
    { "Glow", "glowAmount", 0xffc2cae0, Knob::percent },             { "Warmth", "glowWarmth", 0xffccd4e8, Knob::percent },
    { "Bloom", "glowBloom", 0xffc2cae0, Knob::percent },             { "G Mix", "glowMix", 0xffe4ab70, Knob::percent },
};

// Toggle text and parameter id per section, in the page's section order; index 5 is the glass/glow
// toggle.
const struct { const char* text; const char* id; } kToggles[6] {
    { "CHORUS", "chorus" }, { "WIDTH", "upperWidthFx" }, { "DIMENSION", "dimension" },
    { "DELAY", "delayEnabled" }, { "REVERB", "reverb" }, { "GLASS/GLOW", "sparkleGlowEnabled" },
};

// Moves the parameter to the opposite end of its range and checks the control follows.
void expectKnobFollows (ZuzaduzIruAudioProcessor& processor, Knob& knob, const char* id)
{
    auto* parameter = processor.getValueTreeState().getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    // The target is the end farther from the current normalized value, so the write is a real
    // change: a value of 0.3 sends 1.0, and 0.7 sends 0.0.
    const float target = parameter->getValue() < 0.5f ? 1.0f : 0.0f;
    parameter->setValueNotifyingHost (target);
    // The slider holds the denormalized value, so it is compared with convertFrom0to1 of the
    // target rather than with the 0..1 target.
    EXPECT_NEAR (knob.getSlider().getValue(), parameter->convertFrom0to1 (target), 1e-4) << id;
}
} // namespace

// Knobs are only checked in the parameter-to-knob direction; toggles are checked both ways.
TEST_F (FxPageFixture, KnobsAndTogglesAreBoundToTheirParameters)
{
    ASSERT_EQ (page->numKnobs(), 32);
    for (int i = 0; i < 32; ++i)
    {
        SCOPED_TRACE (kKnobs[i].id);
        auto& knob = page->getKnob (i);
        EXPECT_EQ (page->getKnobParameterId (i), kKnobs[i].id);
        EXPECT_EQ (knob.getTitle(), kKnobs[i].label);
        EXPECT_EQ (knob.getColour().getARGB(), kKnobs[i].accent);
        EXPECT_EQ (knob.getFormat(), kKnobs[i].format);
        expectKnobFollows (processor(), knob, kKnobs[i].id);
    }
    for (int s = 0; s < 6; ++s)
    {
        SCOPED_TRACE (kToggles[s].id);
        auto& t = page->getToggle (s);
        EXPECT_EQ (t.getButtonText(), kToggles[s].text);
        EXPECT_EQ (t.getComponentID(), "effect-toggle");
        // A plain write of 1 must reach the toggle with no refresh call in between.
        processor().writeParameter (kToggles[s].id, 1.0f);
        EXPECT_TRUE (t.getToggleState());
        // Synchronous notification makes the toggle's listener run before the parameter is read on
        // the next line.
        t.setToggleState (false, juce::sendNotificationSync);
        EXPECT_LT (processor().readParameter (kToggles[s].id, -1.0f), 0.5f);
    }
}

// The writes are choice indices: delay choice 2 and reverb choice 4 must read out as their names
// on knobs 15 and 19, not as numbers.
TEST_F (FxPageFixture, TypeKnobsShowTheirChoiceNames)
{
    processor().writeParameter ("delayType", 2.0f);
    processor().writeParameter ("reverbType", 4.0f);
    EXPECT_EQ (page->getKnob (15).getReadoutText(), "PING PONG");
    EXPECT_EQ (page->getKnob (19).getReadoutText(), "CATHEDRAL");
}

TEST_F (FxPageFixture, SectionsFormTwoRowsOfThree)
{
    // Sections are 18 in from the edges with 10-pixel gaps. Width left is 1180 − 36 − 20 = 1124,
    // and 1124 / 3 ≈ 374.7, so the first two columns get 374 and the third takes the remaining
    // 376. Height is (720 − 36 − 10) / 2 = 337.
    EXPECT_EQ (page->getSection (0), juce::Rectangle<int> (18, 18, 374, 337));
    EXPECT_EQ (page->getSection (1), juce::Rectangle<int> (402, 18, 374, 337));
    EXPECT_EQ (page->getSection (2), juce::Rectangle<int> (786, 18, 376, 337));
    EXPECT_EQ (page->getSection (3), juce::Rectangle<int> (18, 365, 374, 337));
    EXPECT_EQ (page->getSection (5), juce::Rectangle<int> (786, 365, 376, 337));

    // Toggles right-aligned in the header band; glass/glow's is wider.
    EXPECT_EQ (page->getToggle (0).getBounds(), juce::Rectangle<int> (18 + 12 + 350 - 112, 52, 112, 26));
    // The header content starts 12 inside the section and spans its width minus 24 (350 or 352).
    // The toggle ends at that content's right edge, 34 below the section top (18 + 34 = 52, 365 +
    // 34 = 399).
    EXPECT_EQ (page->getToggle (5).getBounds(), juce::Rectangle<int> (786 + 12 + 352 - 132, 399, 132, 26));

    // CHORUS grid: 350 x 239 from (30, 82); rows 117 and 118 high, 4 apart.
    EXPECT_EQ (page->getKnob (0).getBounds(), juce::Rectangle<int> (30, 82, 173, 117));   // Amount
    EXPECT_EQ (page->getKnob (1).getBounds(), juce::Rectangle<int> (207, 82, 173, 117));  // Rate
    // Columns are 173 wide and start 177 apart, a 4-pixel gap. The second row starts at 82 + 117 +
    // 4 = 203.
    EXPECT_EQ (page->getKnob (3).getBounds(), juce::Rectangle<int> (207, 203, 173, 118)); // Mix
    // GLASS & GLOW: four columns of 85 from x 798.
    EXPECT_EQ (page->getKnob (24).getBounds().getX(), 798);
    // Columns step by 89 (85 plus a gap of 4). The last knob takes whatever width is left, 352 −
    // 267 = 85, and sits 30 below the section top at 429.
    EXPECT_EQ (page->getKnob (27).getBounds(), juce::Rectangle<int> (798 + 3 * 89, 429, 352 - 3 * 89, 117));
}

TEST_F (FxPageFixture, PerformanceModesRestrictTheSameEffectsAsTheMainView)
{
    struct Expectation { bool enabled; float alpha; };
    for (int mode = 0; mode < 4; ++mode)
    {
        SCOPED_TRACE (mode);
        setMode (mode);
        // Modes 0 and 1 leave every effect enabled at full alpha; modes 2 and 3 disable them and
        // dim them to 0.3.
        const Expectation cheap { mode <= 1, mode <= 1 ? 1.0f : 0.3f };
        // The reverb toggle and its level knobs (20 to 23) stay enabled in every mode and only
        // fade to 0.68 in mode 3.
        const Expectation reverbLevel { true, mode <= 2 ? 1.0f : 0.68f };
        // Reverb type follows its own rule: in mode 2 it stays enabled at alpha 1, and in mode 3
        // it is disabled at 0.3.
        const Expectation reverbType { mode <= 2, mode <= 2 ? 1.0f : 0.3f };

        for (int s = 0; s < 6; ++s)
        {
            const auto e = s == FxPage::reverbSection ? reverbLevel : cheap;
            EXPECT_EQ (page->getToggle (s).isEnabled(), e.enabled) << s;
            EXPECT_NEAR (page->getToggle (s).getAlpha(), e.alpha, kAlphaTolerance) << s;
        }
        for (int k = 0; k < 32; ++k)
        {
            // Knob 19 is reverbType and 20 to 23 are the reverb levels; all other knobs, the
            // reverb section's included, take the common rule.
            const auto e = k == 19 ? reverbType : (k >= 20 && k <= 23 ? reverbLevel : cheap);
            EXPECT_EQ (page->getKnob (k).isEnabled(), e.enabled) << kKnobs[k].id;
            EXPECT_NEAR (page->getKnob (k).getAlpha(), e.alpha, kAlphaTolerance) << kKnobs[k].id;
        }
    }
}

// A disabled toggle must still mirror its parameter both ways, so mode 3's disabling affects input
// only.
TEST_F (FxPageFixture, DisabledToggleStillShowsItsParameter)
{
    setMode (3);
    processor().writeParameter ("chorus", 1.0f);
    EXPECT_FALSE (page->getToggle (0).isEnabled());
    EXPECT_TRUE (page->getToggle (0).getToggleState());
    processor().writeParameter ("chorus", 0.0f);
    EXPECT_FALSE (page->getToggle (0).getToggleState());
}

TEST_F (FxPageFixture, PageRendersInEveryModeWithCards)
{
    for (int mode = 0; mode < 4; ++mode)
    {
        setMode (mode);
        const auto image = render();
        ASSERT_TRUE (image.isValid());
        // (24, 300) lies inside section 0, which spans 18 to 392 across and 18 to 355 down. (5,
        // 360) lies in the left margin beside the gap between the rows, so only the background
        // shows there.
        EXPECT_GT (image.getPixelAt (24, 300).getAlpha(), 200); // inside the CHORUS card
        EXPECT_LT (image.getPixelAt (5, 360).getAlpha(), 40);   // page wash only
    }
}

TEST_F (EditorFixture, FxPageFollowsTheMainViewsPerformanceButtons)
{
    // The modes are visited as 3, 2, 0, 1, so every click changes the mode, including steps back
    // down.
    auto* page = &editor->getPage<Editor::FxPage>();
    for (int mode : { 3, 2, 0, 1 })
    {
        editor->getPerformanceButton (mode).triggerClick();
        // Lets the click's updates reach both the main view and the page before they are compared.
        pumpMessages (30);
        // The main view's CHORUS and REVERB toggles and the page's agree.
        for (int k = 0; k < 4; ++k)
        {
            // The main view's four effect toggles match sections 0, 1 and 2, and the reverb
            // section.
            const int section = k == 3 ? (int) Editor::FxPage::reverbSection : k;
            EXPECT_EQ (page->getToggle (section).isEnabled(), editor->getEffectToggle (k).isEnabled()) << mode;
            // Alpha is compared exactly: both sides are components holding byte-stored alphas, so
            // equal settings give equal values.
            EXPECT_EQ (page->getToggle (section).getAlpha(), editor->getEffectToggle (k).getAlpha()) << mode;
        }
    }
}
