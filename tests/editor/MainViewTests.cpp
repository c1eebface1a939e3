/*
 * Tests the main editor view in two ways: static helpers on Editor and the button look-and-feel
 * are called directly, while the interactive parts are driven through EditorFixture with
 * synthesised mouse and wheel events. After each event the test reads back both the control's
 * state and the processor parameter behind it. The pixel tests render the whole editor with
 * renderEditor and sample fixed design-space coordinates, so they depend on the 1180-wide canvas
 * and on writeParameter reaching the editor before the snapshot is taken. savePng leaves the
 * main-view render in the working directory for inspection.
 */
#include "EditorShellTestSupport.h"

using namespace editortest;

namespace
{
using Orb = Editor::MacroOrb;
using Core = Editor::VisionCore;
using Knob = Editor::PageKnob;

// The snapshot is taken at scale 1 and includes child components, so pixel positions equal the
// editor's own component coordinates.
juce::Image renderEditor (Editor& editor)
{
    return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
}

// Sums the three channels (0..765) and ignores alpha, which gives a coarse lightness for comparing
// one region with another.
int brightness (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); }

// The old file is deleted first because a JUCE FileOutputStream appends to an existing file. If
// the stream cannot be opened, nothing is written and the test carries on.
void savePng (const juce::Image& image, const juce::String& name)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream stream (file);
    if (stream.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, stream);
}
} // namespace

//==============================================================================
TEST (OutputReadout, GainTextSpansMinus24To9Decibels)
{
    // The text is linear in the normalised value, -24 + 33 v dB. So 0 gives -24, 24/33 gives 0,
    // 0.5 gives -24 + 16.5 = -7.5, 0.8181818 gives -24 + 27 = +3 and 1 gives +9. NaN falls back to
    // the bottom of the range.
    EXPECT_EQ (Editor::formatOutputGain (0.0), "-24.0 dB");
    // The default 0.8181818 is +3 dB, the same gain the processor applies.
    EXPECT_EQ (Editor::formatOutputGain (0.8181818181818182), "3.0 dB");
    EXPECT_EQ (Editor::formatOutputGain (24.0 / 33.0), "0.0 dB");
    EXPECT_EQ (Editor::formatOutputGain (1.0), "9.0 dB");
    EXPECT_EQ (Editor::formatOutputGain (0.5), "-7.5 dB");
    EXPECT_EQ (Editor::formatOutputGain (std::nan ("")), "-24.0 dB");
}

TEST_F (EditorFixture, MainViewArtworkAndOutputBarAreDrawn)
{
    // The parameter is written before rendering, so the snapshot must already show the thumb at +3
    // dB.
    processor().writeParameter ("output", 0.8181818f);
    auto image = renderEditor (*editor);
    savePng (image, "editor-main-view.png");
    // All coordinates sampled below are design units, and they match pixels only while the editor
    // keeps this 1180-wide size.
    ASSERT_EQ (image.getWidth(), 1180);

    // Hull: above the core, inside the outline, brighter than the window base.
    const auto hull = image.getPixelAt (500, 40);
    const auto outside = image.getPixelAt (20, 700);
    EXPECT_GT (brightness (hull), brightness (outside) + 30);
    // Below the hull's lower edge between the orbs it is background again.
    EXPECT_LT (std::abs (brightness (image.getPixelAt (590, 395)) - brightness (outside)), 12);

    // Output track: X = 846, Y = 653; the track runs 70 units from 855 at
    // y 664, filled up to a thumb at 855 + 70 v (tick at 0 dB).
    const int trackY = 653 + 11;
    // The thumb lies at 855 + 70 * 0.8181818 = 912.3, so column 912 is on it, 870 is inside the
    // fill and 924 lies past it. Three rows above the track, only the thumb still shows blue.
    EXPECT_GT (image.getPixelAt (912, trackY).getBlue(), 180);   // thumb at 855 + 57.3
    EXPECT_GT (image.getPixelAt (870, trackY).getBlue(), 120);   // filled below it
    EXPECT_LT (image.getPixelAt (924, trackY).getBlue(), 90);    // empty above it
    EXPECT_GT (image.getPixelAt (912, trackY - 3).getBlue(), image.getPixelAt (930, trackY - 3).getBlue() + 100); // thumb's height

    processor().writeParameter ("output", 1.0f);
    image = renderEditor (*editor);
    // At v = 1 the thumb reaches 855 + 70 = 925, so column 924 is on it.
    EXPECT_GT (image.getPixelAt (924, trackY).getBlue(), 180);   // thumb at the end

    processor().writeParameter ("output", 0.0f);
    image = renderEditor (*editor);
    // At v = 0 the thumb sits at 855, so column 856 is on it and column 880 has no fill.
    EXPECT_GT (image.getPixelAt (856, trackY).getBlue(), 180);   // thumb at the start
    EXPECT_LT (image.getPixelAt (880, trackY).getBlue(), 90);    // nothing filled
}

TEST_F (EditorFixture, ArtworkStaysRegisteredWhenTheWindowIsLetterboxed)
{
    // A 1000x720 window is narrower than the design, so the artwork is scaled and offset by
    // designTransform. The lambda maps design points through the same transform before sampling,
    // so the hull point and the output thumb must still land on drawn art.
    editor->setSize (1000, 720);
    const auto image = renderEditor (*editor);
    const auto t = Editor::designTransform (1000, 720);
    auto at = [&t, &image] (float x, float y)
    {
        t.transformPoint (x, y);
        return image.getPixelAt ((int) x, (int) y);
    };
    EXPECT_GT (brightness (at (500.0f, 40.0f)), brightness (image.getPixelAt (20, 5)) + 30);
    EXPECT_GT (at (856.0f, 664.0f).getBlue(), 150);
    // The letterbox margin carries only the background.
    EXPECT_LT (brightness (image.getPixelAt (500, 20)), 60);
}

TEST (MainViewHull, IsOneClosedOutlineAroundTheThreeDiscs)
{
    // The outline must reach 180 units beyond the outer centres at x 243 and 937 and start at y
    // 10. It must contain all three disc points and exclude (590, 420), which lies below the
    // middle disc.
    const auto hull = Editor::buildHullPath();
    const auto bounds = hull.getBounds();
    EXPECT_NEAR (bounds.getX(), 243.0f - 180.0f, 1.0f);
    EXPECT_NEAR (bounds.getRight(), 937.0f + 180.0f, 1.0f);
    EXPECT_NEAR (bounds.getY(), 10.0f, 1.0f);
    EXPECT_TRUE (hull.contains (243.0f, 250.0f));
    EXPECT_TRUE (hull.contains (590.0f, 190.0f));
    EXPECT_TRUE (hull.contains (937.0f, 250.0f));
    EXPECT_FALSE (hull.contains (590.0f, 420.0f));
}

//==============================================================================
struct SweepCase
{
    // Pointer angle in degrees, measured with y pointing down, so 90 is straight down.
    float angle;
    // Position selected before the move, 0..6.
    int current;
    // True for the orbs, which step with hysteresis; false for the core, which rounds straight to
    // the nearest position.
    bool steps;
    int expected;
};

TEST (OrbAngularMapping, GapHysteresisAndStepThresholds)
{
    // Position k sits at 124 + 292 k / 6 degrees, which is 48.67 degrees per step; the sweep ends
    // at 416 = 56 degrees. Angles from 56 to 124 form the gap: 60 snaps to 6 and 120 snaps to 0.
    // Around 90 the current end wins, so from 6 the angles 88 and 92 keep 6, while 95 already
    // gives 0. With steps, leaving 2 needs about 0.76 of a step: 2.75 stays, 2.77 moves to 3. A
    // jump to 3.4 lands on the nearest position. Without steps, 270 = 124 + 3 * 48.67 gives 3.
    const SweepCase cases[] = {
        { 60.0f, 3, true, 6 },     // lower right, inside the gap: the end of the sweep
        { 120.0f, 3, true, 0 },
        { 90.0f, 0, true, 0 },     // straight down keeps 0 ...
        { 90.0f, 3, true, 0 },     // ... selects 0 from the middle ...
        { 90.0f, 6, true, 6 },     // ... and stays at 6
        { 88.0f, 3, true, 6 },
        { 92.0f, 6, true, 6 },
        { 95.0f, 6, true, 0 },
        { 124.0f + 292.0f * 2.75f / 6.0f, 2, true, 2 },   // not yet 0.76 of a step past 2
        { 124.0f + 292.0f * 2.77f / 6.0f, 2, true, 3 },
        { 124.0f + 292.0f * 1.2f / 6.0f, 2, true, 1 },
        { 124.0f + 292.0f * 1.3f / 6.0f, 2, true, 2 },
        { 124.0f + 292.0f * 3.4f / 6.0f, 2, true, 3 },    // a long jump takes the nearest position
        { 124.0f + 292.0f * 5.9f / 6.0f, 0, true, 6 },
        { 124.0f + 292.0f * 2.6f / 6.0f, 2, false, 3 },   // the core rounds directly
        { 270.0f, 0, false, 3 },
        { 50.0f, 0, false, 6 },
        { 130.0f, 6, false, 0 },
    };
    // The message names the angle and start position, so a failure points to its table row.
    for (const auto& c : cases)
        EXPECT_EQ (Orb::sweepTarget (c.angle, c.current, c.steps), c.expected)
            << "angle " << c.angle << " from " << c.current;
}

TEST_F (EditorFixture, OrbClicksDragsAndWheelLandOnLegalPositions)
{
    auto& orb = editor->getDepthOrb();
    const auto centre = orb.getDiscCentre();
    EXPECT_EQ (centre, juce::Point<float> (225.0f, 195.0f));
    // The slider square is centred on the disc: 66 + 318 / 2 = 225 and 36 + 318 / 2 = 195.
    EXPECT_EQ (orb.getSlider().getBounds(), juce::Rectangle<int> (66, 36, 318, 318));

    // A click at radius 100 on each position's angle selects that position directly. The parameter
    // is normalised, with position k stored as k / 6.
    for (int k = 0; k <= 6; ++k)
    {
        orb.mouseDown (mouseEventAt (orb, atAngle (centre, 124.0f + 292.0f * (float) k / 6.0f, 100.0f)));
        EXPECT_EQ (orb.getPosition(), k);
        EXPECT_FLOAT_EQ (parameter ("mainGesture") * 6.0f, (float) k);
    }

    // Within 12 units of the centre nothing changes.
    orb.mouseDown (mouseEventAt (orb, centre + juce::Point<float> (5.0f, -6.0f)));
    // The position is still 6, left over from the last click in the loop above.
    EXPECT_EQ (orb.getPosition(), 6);

    // A slow drag back from 6 steps one position at a time.
    for (float q = 6.0f; q >= 0.0f; q -= 0.05f)
    {
        // The pointer moves back in twentieths of a step at radius 90. Every parameter value
        // written along the way must be a whole multiple of 1/6, never a value between positions.
        orb.mouseDrag (mouseEventAt (orb, atAngle (centre, 124.0f + 292.0f * q / 6.0f, 90.0f)));
        const float value = parameter ("mainGesture") * 6.0f;
        EXPECT_FLOAT_EQ (value, std::round (value));
    }
    EXPECT_EQ (orb.getPosition(), 0);

    // The wheel clamps at 0 (downward from 0 stays at 0), and an upward 0.2 moves one position. A
    // horizontal delta of 0.00001 is ignored, so the parameter ends at 1/6.
    orb.mouseWheelMove (mouseEventAt (orb, centre), wheel (0.0f, -0.2f));
    EXPECT_EQ (orb.getPosition(), 0);
    orb.mouseWheelMove (mouseEventAt (orb, centre), wheel (0.0f, 0.2f));
    EXPECT_EQ (orb.getPosition(), 1);
    orb.mouseWheelMove (mouseEventAt (orb, centre), wheel (0.00001f, 0.0f));
    EXPECT_EQ (orb.getPosition(), 1);
    EXPECT_FLOAT_EQ (parameter ("mainGesture"), 1.0f / 6.0f);

    // Host changes show on the orb through its attachment.
    processor().writeParameter ("mainField", 4.0f / 6.0f);
    // The force orb follows mainField, and 4/6 maps to position 4.
    EXPECT_EQ (editor->getForceOrb().getPosition(), 4);
}

TEST_F (EditorFixture, CoreClicksAndWheelSelectTheSevenModels)
{
    // Clicks at radius 80 on the same 124..416 degree sweep pick core models 0..6. Unlike
    // mainGesture, mainKyrCore holds the plain index rather than a value normalised to 0..1.
    auto& core = editor->getVisionCore();
    const juce::Point<float> centre (140.0f, 160.0f);
    for (int j = 0; j <= 6; ++j)
    {
        core.mouseDown (mouseEventAt (core, atAngle (centre, 124.0f + 292.0f * (float) j / 6.0f, 80.0f)));
        EXPECT_EQ (core.getCoreIndex(), j);
        EXPECT_EQ (parameter ("mainKyrCore"), (float) j);
        EXPECT_EQ (core.getCoreNameText(), Core::coreName (j));
    }
    // From 6, an upward wheel clamps at 6 and a downward one steps to 5. With -1 horizontal
    // against 0.3 vertical, the horizontal delta decides and the index steps down to 4.
    core.mouseWheelMove (mouseEventAt (core, centre), wheel (0.0f, 1.0f));
    EXPECT_EQ (core.getCoreIndex(), 6);
    core.mouseWheelMove (mouseEventAt (core, centre), wheel (0.0f, -1.0f));
    EXPECT_EQ (core.getCoreIndex(), 5);
    EXPECT_EQ (parameter ("mainKyrCore"), 5.0f);
    core.mouseWheelMove (mouseEventAt (core, centre), wheel (-1.0f, 0.3f)); // horizontal wins
    EXPECT_EQ (core.getCoreIndex(), 4);

    EXPECT_EQ (Core::coreName (0), "Sub Core");
    EXPECT_EQ (Core::coreName (6), "Ziv");
}

TEST_F (EditorFixture, ClicksOutsideADiscFallThroughToTheComponentBeneath)
{
    auto& core = editor->getVisionCore();
    auto& left = editor->getDepthOrb();
    // Core disc: radius (280 - 24) / 2 + 8 = 136 around (140, 160).
    EXPECT_TRUE (core.hitTest (140, 160 + 135));
    EXPECT_FALSE (core.hitTest (2, 2));
    // Left orb disc: radius (302 - 12) * 0.62 = 179.8 around (225, 195).
    EXPECT_TRUE (left.hitTest (225 + 179, 195));
    EXPECT_FALSE (left.hitTest (225 + 181, 195));

    // A point in both the core's and the left orb's boxes but on neither disc
    // reaches the editor underneath.
    const juce::Point<int> point (455, 330);
    ASSERT_TRUE (core.getBoundsInParent().contains (point));
    ASSERT_TRUE (left.getBoundsInParent().contains (point));
    // No child claims this point, so the editor itself is returned.
    EXPECT_EQ (editor->getComponentAt (point), editor.get());
    // A point that is inside the left disc is claimed by the orb.
    EXPECT_EQ (editor->getComponentAt (juce::Point<int> (243 + 170, 250)), &left);
    // And the core's disc wins over the orb boxes it overlaps.
    EXPECT_EQ (editor->getComponentAt (juce::Point<int> (590, 190)), &core);
}

TEST (VisionCoreAnimation, PhaseAdvancesAndWraps)
{
    // The VisionCore is built alone on a Player's processor, so the animation can be stepped by
    // hand.
    durovar::test::Player player;
    Core core (player.processor());
    core.setSize (280, 320);
    for (int i = 0; i < 10; ++i)
        core.advanceAnimation();
    // Each advance adds 0.045, so 10 steps give 0.45.
    EXPECT_NEAR (core.getPhase(), 0.45f, 1e-4f);
    // The wrap point is 32 pi = 100.53097, about 2234 steps of 0.045. The 2300 bound leaves room,
    // and the loop stops as soon as the phase returns to 0.
    float highest = 0.0f;
    for (int i = 0; i < 2300 && core.getPhase() > 0.0f; ++i)
    {
        highest = std::max (highest, core.getPhase());
        core.advanceAnimation();
    }
    EXPECT_EQ (core.getPhase(), 0.0f); // wrapped once past 32 pi
    EXPECT_GT (highest, 100.4f);
    EXPECT_LE (highest, 100.53097f);

    // Both palette colours p1 and p3 must be fully opaque.
    const auto palette = core.computePalette();
    EXPECT_EQ (palette.p1.getAlpha(), 255);
    EXPECT_EQ (palette.p3.getAlpha(), 255);
}

//==============================================================================
struct FormatCase
{
    // A PageKnob format constant, or any other int to exercise the fallback.
    int format;
    double value;
    const char* text;
};

TEST (PageKnobReadout, FormatsEveryKind)
{
    // Frequency switches to kHz at 1000 with two decimals, and to one decimal from 10 kHz. Time
    // switches from ms to s at 1.0. Semitones and cents carry a sign except at zero.
    // bipolarPercent maps 0..1 onto -100..+100, so 0.5 gives 0%, while signedPercent takes -1..1
    // as is. The named kinds pick a name from the value, and reverbType -1 still gives the first
    // name. The unknown format 99 falls back to two decimals.
    const FormatCase cases[] = {
        { Knob::percent, 0.505, "50%" },       { Knob::percent, 0.515, "52%" },
        { Knob::semitones, 12.0, "+12 st" },   { Knob::semitones, 0.0, "0 st" },     { Knob::semitones, -7.0, "-7 st" },
        { Knob::cents, 3.25, "+3.2 ct" },      { Knob::cents, -12.0, "-12.0 ct" },
        { Knob::frequency, 999.4, "999 Hz" },  { Knob::frequency, 1000.0, "1.00 kHz" },
        { Knob::frequency, 1500.0, "1.50 kHz" }, { Knob::frequency, 9990.0, "9.99 kHz" },
        { Knob::frequency, 10000.0, "10.0 kHz" }, { Knob::frequency, 12000.0, "12.0 kHz" },
        { Knob::time, 0.999, "999 ms" },       { Knob::time, 1.0, "1.00 s" },        { Knob::time, 1.5, "1.50 s" },
        { Knob::integer, 2.5, "2" },           { Knob::rate, 0.25, "0.250 Hz" },
        { Knob::reverbType, -1.0, "ROOM" },    { Knob::reverbType, 4.0, "CATHEDRAL" },
        { Knob::delayMode, 2.0, "PING PONG" }, { Knob::syncDivision, 14.0, "1/16T" }, { Knob::syncDivision, 0.0, "FREE" },
        { Knob::sevenStepNamesA, 1.0, "HYBRID" }, { Knob::variation, 0.0, "VAR 1" },  { Knob::shape, 1.0, "SHAPE 7" },
        { Knob::sevenStepNamesB, 0.5, "WIDE" }, { Knob::signedPercent, 0.25, "+25%" }, { Knob::signedPercent, -0.4, "-40%" },
        { Knob::bipolarPercent, 0.5, "0%" },   { Knob::bipolarPercent, 1.0, "+100%" }, { Knob::bipolarPercent, 0.0, "-100%" },
        { 99, 1.234, "1.23" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Knob::formatValue (c.format, c.value), c.text) << "format " << c.format << " value " << c.value;
}

TEST (PageKnobLayout, FineAndCoarseSitLowerAndReadoutFollowsTheSlider)
{
    juce::ScopedJuceInitialiser_GUI runtime;
    Knob fine ("Fine", juce::Colours::red, Knob::cents);
    Knob other ("Detune", juce::Colours::red, Knob::cents);
    fine.setBounds (0, 0, 70, 90);
    other.setBounds (0, 0, 70, 90);
    // With the same 70x90 bounds, a knob titled "Fine" places its slider 5 units lower than a knob
    // with another title.
    EXPECT_EQ (fine.getSlider().getY(), other.getSlider().getY() + 5);

    other.getSlider().setRange (-50.0, 50.0, 0.1);
    // A synchronous slider change must update the readout straight away, here as cents with one
    // decimal.
    other.getSlider().setValue (-3.0, juce::sendNotificationSync);
    EXPECT_EQ (other.getReadoutText(), "-3.0 ct");
}

TEST (KnobModulationDisplay, ClampsAndIgnoresTinyChanges)
{
    juce::ScopedJuceInitialiser_GUI runtime;
    Editor::SmallMacroKnob small ("PUNCH", juce::Colours::white);
    Knob page ("Drive", juce::Colours::white, Knob::percent);
    // Values are clamped to -1..1, and NaN resets the display to 0. A change of 0.0004 from 1.0 is
    // ignored, while a change of 0.001 is taken.
    small.setModulationDisplay (2.5f);
    page.setModulationDisplay (-3.0f);
    EXPECT_EQ (small.getModulationDisplay(), 1.0f);
    EXPECT_EQ (page.getModulationDisplay(), -1.0f);
    small.setModulationDisplay (0.9996f);
    EXPECT_EQ (small.getModulationDisplay(), 1.0f);
    small.setModulationDisplay (0.999f);
    EXPECT_EQ (small.getModulationDisplay(), 0.999f);
    small.setModulationDisplay (std::nanf (""));
    EXPECT_EQ (small.getModulationDisplay(), 0.0f);

    small.setBounds (0, 0, 80, 100);
    // In an 80x100 box the slider is inset 4 units at the sides and 24 at the top, which leaves a
    // 72-unit square.
    EXPECT_EQ (small.getSlider().getBounds(), juce::Rectangle<int> (4, 24, 72, 72));
}

//==============================================================================
TEST (ButtonLookAndFeel, TextBoxesFollowTheComponentId)
{
    using LF = DazuredButtonLookAndFeel;
    // The text box depends on the component ID and the size. An effect toggle 184 wide keeps 7
    // units on the left and 25 on the right.
    auto effect = LF::textStyleFor ("effect-toggle", 184.0f, 25.0f, true, false);
    EXPECT_FLOAT_EQ (effect.x, 7.0f);
    EXPECT_FLOAT_EQ (effect.width, 152.0f);

    auto narrowFilter = LF::textStyleFor ("filter-header-toggle", 60.0f, 20.0f, false, false);
    // At 60 wide, the filter header leaves 4 + 17 units around its text; at 72 wide it leaves 6 +
    // 20.
    EXPECT_FLOAT_EQ (narrowFilter.x, 4.0f);
    EXPECT_FLOAT_EQ (narrowFilter.width, 39.0f);
    auto wideFilter = LF::textStyleFor ("filter-header-toggle", 72.0f, 20.0f, false, false);
    EXPECT_FLOAT_EQ (wideFilter.x, 6.0f);
    EXPECT_FLOAT_EQ (wideFilter.width, 46.0f); // up to the lamp

    auto segment = LF::textStyleFor ("performance-segment", 78.0f, 23.0f, true, false);
    EXPECT_FLOAT_EQ (segment.fontHeight, 12.0f); // 9 pixels in the smallest window
    EXPECT_EQ (segment.colour, juce::Colour (0xf5b8c2dau));

    auto about = LF::textStyleFor ("compact-top-button", 76.0f, 23.0f, true, false);
    EXPECT_FLOAT_EQ (about.fontHeight, 12.0f);
    EXPECT_FALSE (about.tabGlow);

    // Without an ID the font height depends on width: 16 at 30 wide, 13 at 48 wide.
    EXPECT_FLOAT_EQ (LF::textStyleFor ({}, 30.0f, 30.0f, false, false).fontHeight, 16.0f);
    EXPECT_FLOAT_EQ (LF::textStyleFor ({}, 48.0f, 30.0f, false, false).fontHeight, 13.0f);
    EXPECT_TRUE (LF::textStyleFor ("tab-button", 98.0f, 30.0f, true, false).tabGlow);
    // At 1x1 the text width collapses to 0 rather than going negative.
    EXPECT_FLOAT_EQ (LF::textStyleFor ("tab-button", 1.0f, 1.0f, false, false).width, 0.0f);
}

TEST (ButtonLookAndFeel, DrawsEveryStyleAtAnySize)
{
    juce::ScopedJuceInitialiser_GUI runtime;
    // Counts the pixels in the area that have any alpha, meaning anything was drawn there.
    auto inkIn = [] (const juce::Image& image, juce::Rectangle<int> area)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        return count;
    };

    // Each ID, with the empty string as the default style, is drawn at widths 1, 30 and 184, both
    // off and on, onto a fresh transparent 200x40 image.
    for (auto id : { "tab-button", "performance-segment", "compact-top-button", "primary-action", "secondary-action",
                     "panic-action", "effect-toggle", "filter-header-toggle", "" })
        for (int width : { 1, 30, 184 })
            for (bool on : { false, true })
            {
                SCOPED_TRACE (juce::String (id) + " " + juce::String (width) + (on ? " on" : " off"));
                juce::Image image (juce::Image::ARGB, 200, 40, true);
                juce::TextButton b ("X");
                b.setComponentID (id);
                b.setToggleState (on, juce::dontSendNotification);
                b.setLookAndFeel (&DazuredButtonLookAndFeel::getInstance());
                b.setBounds (0, 0, width, 25);
                {
                    // The Graphics lives in its own block, so it is released before the image is
                    // read.
                    juce::Graphics g (image);
                    b.paintEntireComponent (g, true);
                }
                // The look-and-feel pointer set above is cleared before the button goes out of
                // scope.
                b.setLookAndFeel (nullptr);

                // A real-sized button shows its face (a 1-unit one only must not fail).
                if (width >= 30)
                    EXPECT_GT (inkIn (image, { 0, 0, width, 25 }), width * 25 / 4);
            }
}
