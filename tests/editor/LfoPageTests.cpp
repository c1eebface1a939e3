/*
 * Checks the modulation page. This covers its 28 knobs, three shape combos and five on/off toggles
 * against their parameters. It also checks the static preview functions (shapeAt, previewCurve,
 * markerValue) against a standalone ModulationSources and against worked numbers. Further tests
 * cover the layout at 1180x720, the dimming of switched-off sources and the scrolling history of
 * the random sources. Tests that look at alpha or history call refreshPage after writing
 * parameters. Traces read the processor's modulation matrix after the player has rendered audio.
 */
#include "EditorShellTestSupport.h"

#include "editor/pages/LfoPage.h"
#include "modulation/ModulationSources.h"
#include "processor/PluginProcessor.h"

using namespace editortest;

namespace
{
// Component alphas are kept as one byte.
constexpr float kAlphaTolerance = 0.5f / 255.0f;

using LfoPage = Editor::LfoPage;
using Knob = Editor::PageKnob;

class LfoPageFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        page = std::make_unique<LfoPage> (player.processor());
        page->setBounds (0, 0, 1180, 720);
    }
    void TearDown() override { page.reset(); }

    ZuzaduzIruAudioProcessor& processor() { return player.processor(); }
    juce::Image render() { return page->createComponentSnapshot (page->getLocalBounds(), true, 1.0f); }

    durovar::test::Player player;
    std::unique_ptr<LfoPage> page;
};

struct KnobRow
{
    const char* label;
    const char* id;
    juce::uint32 accent;
    int format;
};

// Rows follow page indices: LFO 1 is 0 to 6, LFO 2 is 7 to 13, LFO 3 is 14 to 19 with no Sync,
// random 1 is 20 to 23 and random 2 is 24 to 27.
const KnobRow kKnobs[28] {
    { "Rate", "lfo1Rate", 0xffa45268, Knob::rate },        { "Sync", "lfo1Sync", 0xffe0b870, Knob::syncDivision },
    { "Depth", "lfo1Depth", 0xffacb6d0, Knob::percent },   { "Phase", "lfo1Phase", 0xffb2beda, Knob::percent },
    { "Smooth", "lfo1Smooth", 0xffaeb8d2, Knob::percent }, { "Bend", "lfo1Bend", 0xffb2beda, Knob::percent },
    { "Bias", "lfo1Bias", 0xffb2bcd6, Knob::percent },     { "Rate", "lfo2Rate", 0xff90445c, Knob::rate },
    { "Sync", "lfo2Sync", 0xffe0b870, Knob::syncDivision }, { "Depth", "lfo2Depth", 0xffe2e6f2, Knob::percent },
    { "Phase", "lfo2Phase", 0xffeac17c, Knob::percent },   { "Smooth", "lfo2Smooth", 0xffe2e6f2, Knob::percent },
    { "Bend", "lfo2Bend", 0xffd8deec, Knob::percent },     { "Bias", "lfo2Bias", 0xffe0e6f2, Knob::percent },
    { "Rate", "lfo3Rate", 0xffb2beda, Knob::rate },        { "Depth", "lfo3Depth", 0xffb2beda, Knob::percent },
    { "Phase", "lfo3Phase", 0xffb2beda, Knob::percent },   { "Smooth", "lfo3Smooth", 0xffb2beda, Knob::percent },
    { "Bend", "lfo3Bend", 0xffb8c4de, Knob::percent },     { "Bias", "lfo3Bias", 0xffb2beda, Knob::percent },
    { "Rate", "rnd1Rate", 0xffccd4e8, Knob::rate },        { "Depth", "rnd1Depth", 0xffe0e4f0, Knob::percent },
    { "Smooth", "rnd1Smooth", 0xffd8deec, Knob::percent }, { "Bias", "rnd1Bias", 0xffe2e6f2, Knob::percent },
    { "Rate", "rnd2Rate", 0xffbcc6de, Knob::rate },        { "Depth", "rnd2Depth", 0xffd8deec, Knob::percent },
    { "Smooth", "rnd2Smooth", 0xffaab4ce, Knob::percent }, { "Bias", "rnd2Bias", 0xffe0e4f0, Knob::percent },
};

// In the page's toggle order: three LFOs, then two random sources.
const char* const kToggleIds[5] { "lfo1Enabled", "lfo2Enabled", "lfo3Enabled", "rnd1Enabled", "rnd2Enabled" };

// The source's own output for one LFO: rate 4 Hz at 1024 Hz steps the phase by
// exactly 1/256, so after n samples the phase is n/256 with no rounding.
float sourceValueAt (int shape, float phaseOffset, float bend, float bias, int samples)
{
    // 1024 Hz makes the phase step exact, as the comment above says.
    durovar::ModulationSources sources;
    sources.prepare (1024.0);
    durovar::SourceSettings s {};
    // Random sources and envelopes are switched off so only the LFOs are processed.
    for (auto& r : s.random)
        r.enabled = false;
    for (auto& e : s.env)
        e.enabled = false;
    // Every LFO gets the same settings, and lfo 0 is read back.
    for (auto& l : s.lfo)
        l = { true, 4.0f, 0, 1.0f, phaseOffset, 0.0f, bend, bias, shape };
    sources.process (samples, nullptr, 0, s);
    return sources.lfoValue (0);
}
} // namespace

TEST_F (LfoPageFixture, ControlsAreBoundToTheirParameters)
{
    ASSERT_EQ (page->numKnobs(), 28);
    for (int i = 0; i < 28; ++i)
    {
        SCOPED_TRACE (kKnobs[i].id);
        auto& knob = page->getKnob (i);
        EXPECT_EQ (page->getKnobParameterId (i), kKnobs[i].id);
        EXPECT_EQ (knob.getTitle(), kKnobs[i].label);
        EXPECT_EQ (knob.getColour().getARGB(), kKnobs[i].accent);
        EXPECT_EQ (knob.getFormat(), kKnobs[i].format);

        auto* parameter = processor().getValueTreeState().getParameter (kKnobs[i].id);
        ASSERT_NE (parameter, nullptr);
        // 0.75 is a normalized value, so the slider is expected at its denormalized equivalent.
        parameter->setValueNotifyingHost (0.75f);
        EXPECT_NEAR (knob.getSlider().getValue(), parameter->convertFrom0to1 (0.75f), 1e-3);
    }

    const char* shapeIds[3] { "lfo1Shape", "lfo2Shape", "lfo3Shape" };
    for (int l = 0; l < 3; ++l)
    {
        auto& combo = page->getShapeCombo (l);
        // Combo ids are shape index plus one: shape 2 selects id 3, and choosing id 4 writes shape
        // 3. Item text is zero-based, so index 3 is the fourth item.
        ASSERT_EQ (combo.getNumItems(), 4);
        EXPECT_EQ (combo.getItemText (3), "Stepped");
        processor().writeParameter (shapeIds[l], 2.0f);
        EXPECT_EQ (combo.getSelectedId(), 3);
        combo.setSelectedId (4, juce::sendNotificationSync);
        EXPECT_EQ (processor().readParameter (shapeIds[l], -1.0f), 3.0f);
    }

    for (int t = 0; t < 5; ++t)
    {
        auto& toggle = page->getToggle (t);
        EXPECT_EQ (toggle.getButtonText(), "ON / OFF");
        EXPECT_EQ (toggle.getComponentID(), "filter-header-toggle");
        processor().writeParameter (kToggleIds[t], 0.0f);
        EXPECT_FALSE (toggle.getToggleState());
        // Synchronous notification lets the toggle write its parameter before the read.
        toggle.setToggleState (true, juce::sendNotificationSync);
        EXPECT_GE (processor().readParameter (kToggleIds[t], -1.0f), 0.5f);
    }
}

TEST (LfoPreview, ShapeMatchesTheSourcesWaveForEveryShape)
{
    struct Shaping { float bend, bias; };
    for (int shape = 0; shape < 4; ++shape)
        for (auto sh : { Shaping { 0.5f, 0.5f }, Shaping { 0.85f, 0.5f }, Shaping { 0.2f, 0.7f }, Shaping { 0.5f, 1.0f } })
            for (int samples : { 1, 37, 64, 128, 200, 255 })
            {
                // 4 shapes × 4 shapings × 6 sample counts gives 96 cases.
                SCOPED_TRACE (testing::Message() << "shape " << shape << " bend " << sh.bend << " bias " << sh.bias
                                                 << " samples " << samples);
                const float offset = 0.25f;
                // The preview phase is the elapsed cycles plus the offset. For example, 64 samples
                // give 64/256 + 0.25 = 0.5.
                const double x = samples / 256.0 + offset;
                // Exact equality: the preview must produce the engine's value bit for bit, not
                // just a close one.
                EXPECT_EQ (LfoPage::shapeAt (shape, x, sh.bend, sh.bias),
                           sourceValueAt (shape, offset, sh.bend, sh.bias, samples));
            }
}

TEST (LfoPreview, CurveFollowsTheShapeSmoothsAndScalesByDepth)
{
    LfoPage::PreviewSettings s;
    s.shape = 1; // triangle: -1 at 0, +1 at 0.5
    s.phase = 0.0f;
    s.smooth = 0.0f;
    s.depth = 1.0f;
    auto curve = LfoPage::previewCurve (s);
    for (int j = 0; j < LfoPage::curvePoints; ++j)
        EXPECT_EQ (curve[(size_t) j], LfoPage::shapeAt (1, j / 191.0, 0.5f, 0.5f)) << j;
    EXPECT_FLOAT_EQ (curve[0], -1.0f);

    // Smooth 1: alpha 0.14 from the start value.
    s.smooth = 1.0f;
    curve = LfoPage::previewCurve (s);
    const float t1 = LfoPage::shapeAt (1, 1.0 / 191.0, 0.5f, 0.5f);
    // The smoothing starts from the first unsmoothed value, −1, and moves 0.14 of the way toward
    // the next target at each point.
    EXPECT_NEAR (curve[1], -1.0f + (t1 + 1.0f) * 0.14f, 1e-6f);

    // Bias 1 lifts by 0.6 and clamps at +1.
    EXPECT_FLOAT_EQ (LfoPage::shapeAt (2, 0.25, 0.5f, 1.0f), 2.0f * 0.25f - 1.0f + 0.6f);
    EXPECT_FLOAT_EQ (LfoPage::shapeAt (2, 0.9, 0.5f, 1.0f), 1.0f);

    // Depth 0: flat on the centre line, and so is the marker.
    s.depth = 0.0f;
    for (float v : LfoPage::previewCurve (s))
        EXPECT_EQ (v, 0.0f);
    EXPECT_EQ (LfoPage::markerValue (s, 0.3f), 0.0f);

    // The marker rides the unsmoothed shape at live phase + phase offset.
    s = {};
    s.shape = 0;
    s.phase = 0.25f;
    s.depth = 0.5f;
    s.smooth = 1.0f;
    // Live phase 1.0 plus offset 0.25 gives 1.25, which reads as 0.25, the sine peak; depth 0.5
    // scales it to 0.5. Smooth 1 has no effect on the marker.
    EXPECT_NEAR (LfoPage::markerValue (s, 1.0f), 0.5f * 1.0f, 1e-6f);  // sin at 0.25
    EXPECT_NEAR (LfoPage::markerValue (s, 0.5f), 0.5f * -1.0f, 1e-6f); // sin at 0.75
}

TEST (LfoPreview, SteppedShapeHasSixteenFlatSteps)
{
    int changes = 0;
    float last = LfoPage::shapeAt (3, 0.0, 0.5f, 0.5f);
    // 1024 samples over one cycle: 16 flat steps of 64 samples each give 15 changes in value.
    for (int i = 1; i < 1024; ++i)
    {
        const float v = LfoPage::shapeAt (3, i / 1024.0, 0.5f, 0.5f);
        changes += v != last ? 1 : 0;
        last = v;
    }
    EXPECT_EQ (changes, 15);
}

TEST_F (LfoPageFixture, PreviewReadsTheKnobsAndShapeCombo)
{
    processor().writeParameter ("lfo2Shape", 3.0f);
    processor().writeParameter ("lfo2Phase", 0.3f);
    processor().writeParameter ("lfo2Smooth", 0.4f);
    processor().writeParameter ("lfo2Bend", 0.7f);
    processor().writeParameter ("lfo2Bias", 0.2f);
    processor().writeParameter ("lfo2Depth", 0.9f);
    // Index 1 is the second LFO. The shape arrives as the raw choice index, and the other values
    // are read back as written.
    const auto s = page->previewSettingsFor (1);
    EXPECT_EQ (s.shape, 3);
    EXPECT_NEAR (s.phase, 0.3f, 1e-6f);
    EXPECT_NEAR (s.smooth, 0.4f, 1e-6f);
    EXPECT_NEAR (s.bend, 0.7f, 1e-6f);
    EXPECT_NEAR (s.bias, 0.2f, 1e-6f);
    EXPECT_NEAR (s.depth, 0.9f, 1e-6f);
}

TEST_F (LfoPageFixture, LayoutPlacesPreviewsTracesAndKnobs)
{
    // The top row is two 567-wide cards with a 10-pixel gap (18 + 567 + 10 = 595). The bottom row
    // splits into 420 and 714, ending at 448 + 714 = 1162.
    EXPECT_EQ (page->getSection (0), juce::Rectangle<int> (18, 18, 567, 337));
    EXPECT_EQ (page->getSection (1), juce::Rectangle<int> (595, 18, 567, 337));
    EXPECT_EQ (page->getSection (2), juce::Rectangle<int> (18, 365, 420, 337));
    EXPECT_EQ (page->getSection (3), juce::Rectangle<int> (448, 365, 714, 337));

    EXPECT_EQ (page->getPreviewArea (0), juce::Rectangle<int> (330, 64, 235, 80));
    EXPECT_EQ (page->getShapeCombo (0).getBounds(), juce::Rectangle<int> (85, 81, 170, 26));
    EXPECT_EQ (page->getPreviewArea (2), juce::Rectangle<int> (282, 435, 138, 227));
    EXPECT_EQ (page->getShapeCombo (2).getBounds(), juce::Rectangle<int> (58, 427, 180, 26));
    // The two random-source traces sit side by side in section 3, 20 in from its left edge at 448.
    EXPECT_EQ (page->getTraceArea (0), juce::Rectangle<int> (468, 431, 324, 72));
    EXPECT_EQ (page->getTraceArea (1), juce::Rectangle<int> (818, 431, 324, 72));

    // LFO 1's Rate, Sync, Depth: three 82-wide knobs centred in (38, 118, 264, 106).
    EXPECT_EQ (page->getKnob (0).getBounds(), juce::Rectangle<int> (38 + 132 - 131, 118, 82, 106));
    EXPECT_EQ (page->getKnob (2).getBounds().getX(), 38 + 132 - 131 + 180);
    // Phase / Smooth and Bend / Bias of LFO 1: 74 wide, centred in 243 from x 326.
    EXPECT_EQ (page->getKnob (3).getBounds(), juce::Rectangle<int> (326 + 121 - 78, 173, 74, 81));
    // Two 74-wide knobs with an 8-pixel gap span 156, so the pair starts 121 − 78 into the
    // 243-wide area. The second row starts 173 + 81 + 5 = 259 down, so Phase and Bend share one
    // column.
    EXPECT_EQ (page->getKnob (5).getBounds(), juce::Rectangle<int> (326 + 121 - 78, 259, 74, 82));
    // LFO 3 has no Sync knob: Rate, Depth, Phase in the first row.
    EXPECT_EQ (page->getKnob (14).getBounds().getY(), page->getKnob (16).getBounds().getY());
}

TEST_F (LfoPageFixture, SwitchedOffSourcesAreDimmed)
{
    for (const char* id : kToggleIds)
        processor().writeParameter (id, 1.0f);
    // Switching off LFO 2 and random 1 should dim knobs 7 to 13 and 20 to 23, and only those.
    processor().writeParameter ("lfo2Enabled", 0.0f);
    processor().writeParameter ("rnd1Enabled", 0.0f);
    // Alphas are checked only after refreshPage.
    page->refreshPage();

    for (int i = 0; i < 28; ++i)
    {
        const bool off = (i >= 7 && i <= 13) || (i >= 20 && i <= 23);
        EXPECT_NEAR (page->getKnob (i).getAlpha(), off ? 0.48f : 1.0f, kAlphaTolerance) << kKnobs[i].id;
    }
    EXPECT_NEAR (page->getShapeCombo (0).getAlpha(), 1.0f, kAlphaTolerance);
    EXPECT_NEAR (page->getShapeCombo (1).getAlpha(), 0.48f, kAlphaTolerance);

    processor().writeParameter ("lfo2Enabled", 1.0f);
    page->refreshPage();
    // Turning the source back on restores full alpha to its knobs and shape combo.
    EXPECT_NEAR (page->getKnob (9).getAlpha(), 1.0f, kAlphaTolerance);
    EXPECT_NEAR (page->getShapeCombo (1).getAlpha(), 1.0f, kAlphaTolerance);
}

TEST_F (LfoPageFixture, RandomTracesScrollOnlyWhileTheirSourceIsOn)
{
    // Modulation bypass is turned off so the random source actually produces values.
    player.set ("modulationBypass", 0.0f);
    player.set ("rnd1Enabled", 1.0f);
    player.set ("rnd1Rate", 6.0f);
    player.set ("rnd1Depth", 1.0f);
    player.set ("rnd1Smooth", 0.0f);
    player.set ("rnd2Enabled", 0.0f);

    std::vector<float> seen;
    for (int tick = 0; tick < 6; ++tick)
    {
        // Each tick renders 0.2 s of audio, and refreshPage then appends the current value of
        // random source 0.
        player.render (0.2);
        seen.push_back (processor().getModulationMatrix().randomValue (0));
        page->refreshPage();
        EXPECT_EQ (page->getHistory (0).back(), seen.back());
    }
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (page->getHistory (0)[(size_t) (90 + i)], seen[(size_t) i]);
    EXPECT_NE (seen.front(), seen.back());
    // Random 2 was never on, so its trace holds only zeros.
    for (float v : page->getHistory (1))
        EXPECT_EQ (v, 0.0f); // switched off from the start: nothing moved in

    // Switched off: the trace freezes with its last values.
    const auto frozen = page->getHistory (0);
    player.set ("rnd1Enabled", 0.0f);
    player.render (0.2);
    page->refreshPage();
    // Once the source is off, rendering and refreshing leave the trace exactly as it was.
    EXPECT_EQ (page->getHistory (0), frozen);
}

TEST_F (LfoPageFixture, PageRendersPreviewsAndTraces)
{
    player.set ("modulationBypass", 0.0f);
    player.set ("lfo1Enabled", 1.0f);
    player.set ("lfo1Depth", 1.0f);
    player.render (0.3);
    page->refreshPage();
    const auto image = render();
    ASSERT_TRUE (image.isValid());

    // The preview panel is drawn over the card.
    const auto d = page->getPreviewArea (0);
    // A pixel 4 in from the preview's left edge must be nearly opaque, so the panel is painted
    // over the card.
    EXPECT_GT (image.getPixelAt (d.getX() + 4, d.getCentreY()).getAlpha(), 200);

    // Somewhere on LFO 1's curve the accent shows up brighter than the dark plot.
    int bright = 0;
    // Margins of 14 and 10 pixels across and 10 and 24 down keep the count off the panel's edges.
    // More than 50 pixels with red above 120 must show.
    for (int x = d.getX() + 14; x < d.getRight() - 10; ++x)
        for (int y = d.getY() + 10; y < d.getBottom() - 24; ++y)
            if (image.getPixelAt (x, y).getRed() > 120)
                ++bright;
    EXPECT_GT (bright, 50);

    // A page with no room draws nothing and does not fail.
    page->setBounds (0, 0, 40, 30);
    // Rendering a 40x30 page and then a zero-size page only has to return.
    render();
    page->setBounds (0, 0, 0, 0);
    render();
}
