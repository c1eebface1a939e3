/*
 * Drives the main editor through EditorFixture: opening and closing it while audio renders, its
 * layout and scaling across window sizes, the performance buttons and effect toggles against their
 * parameters, panic, reset, the preset strip, saving and loading, the about overlay and the macro
 * knobs' modulation rings. Most tests click a button, pump the message loop for a few milliseconds
 * so asynchronous updates run, then read parameters from the processor and state through the
 * editor's accessors.
 */
#include "EditorShellTestSupport.h"

#include "editor/EditorPresets.h"

#include <tuple>

using namespace editortest;

//==============================================================================
TEST (EditorLifecycle, OpensAndClosesRepeatedlyWhileTheProcessorRenders)
{
    durovar::test::Player player;
    // A held note keeps the processor producing sound while every editor opens and closes.
    player.noteOn (0.0, 36);
    for (int round = 0; round < 20; ++round)
    {
        // Half of the rounds go through the processor, as a host does.
        std::unique_ptr<Editor> editor;
        // Even rounds go through createEditorIfNeeded and later call editorBeingDeleted; odd
        // rounds build the editor directly and skip that call.
        if (round % 2 == 0)
            editor.reset (dynamic_cast<Editor*> (player.processor().createEditorIfNeeded()));
        else
            editor = std::make_unique<Editor> (player.processor());
        ASSERT_NE (editor, nullptr);
        // Alternating widths makes consecutive rounds lay the editor out at different scales.
        editor->setSize (round % 2 == 0 ? 1180 : 1000, 720);
        EXPECT_TRUE (durovar::test::allFinite (player.render (0.02)));
        // Every fifth round waits 70 ms, longer than the 50 ms timer tick used below, so timer
        // callbacks run while the editor is alive.
        pumpMessages (round % 5 == 0 ? 70 : 5); // lets timers and async updates run
        editor->refreshFromProcessor();
        if (round % 2 == 0)
            player.processor().editorBeingDeleted (editor.get()); // what a host's wrapper does
        editor.reset();
        player.clearEvents();
    }
    // With the last editor gone, the processor must still render finite samples.
    EXPECT_TRUE (durovar::test::allFinite (player.render (0.02)));
}

TEST_F (EditorFixture, BuildsTheMainViewWithSharedLookAndFeelsAndHiddenTabs)
{
    // A new editor opens at the 1180 x 720 design size on page 0.
    EXPECT_EQ (editor->getWidth(), 1180);
    EXPECT_EQ (editor->getHeight(), 720);
    EXPECT_EQ (editor->getCurrentPage(), 0);

    int styledButtons = 0;
    for (auto* child : editor->getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*> (child))
        {
            EXPECT_EQ (&b->getLookAndFeel(), &DazuredButtonLookAndFeel::getInstance()) << b->getButtonText();
            ++styledButtons;
        }
    // Only direct TextButton children are counted, and each of them must use the shared button
    // look-and-feel instance.
    EXPECT_EQ (styledButtons, 29);
    EXPECT_EQ (&editor->getCategoryCombo().getLookAndFeel(), &DazuredComboLookAndFeel::getInstance());
    EXPECT_EQ (&editor->getPresetCombo().getLookAndFeel(), &DazuredComboLookAndFeel::getInstance());

    // All eleven tab buttons exist but are hidden; only the first is toggled on, and no page is
    // visible.
    for (int i = 0; i < 11; ++i)
    {
        EXPECT_FALSE (editor->getTabButton (i).isVisible());
        EXPECT_EQ (editor->getTabButton (i).getToggleState(), i == 0);
    }
    for (auto* page : editor->getPages())
        EXPECT_FALSE (page->isVisible());

    EXPECT_FALSE (editor->getAboutOverlay().isVisible());
    // Being last in child order puts the overlay on top for painting and hit-testing.
    EXPECT_EQ (editor->getChildren().getLast(), &editor->getAboutOverlay()); // above the resize grip too
    EXPECT_TRUE (editor->isResizable());
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    // The limits are 0.75 and 2 times the design size, locked to its ratio 1180 / 720 =
    // 1.638888...
    EXPECT_EQ (constrainer->getMinimumWidth(), 885);
    EXPECT_EQ (constrainer->getMinimumHeight(), 540);
    EXPECT_EQ (constrainer->getMaximumWidth(), 2360);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1440);
    EXPECT_NEAR (constrainer->getFixedAspectRatio(), 1.6388888888888888, 1e-12);
}

TEST_F (EditorFixture, TabClicksAlwaysReturnToTheMainView)
{
    // Clicking any tab, even a hidden one, leaves page 0 selected and the vision core visible.
    for (int i = 0; i < 11; ++i)
    {
        editor->getTabButton (i).triggerClick();
        pumpMessages (5);
        EXPECT_EQ (editor->getCurrentPage(), 0);
        EXPECT_TRUE (editor->getTabButton (0).getToggleState());
        EXPECT_TRUE (editor->getVisionCore().isVisible());
    }
}

//==============================================================================
struct ScaleCase
{
    int width, height;
    float scale, tx, ty;
};

TEST_F (EditorFixture, ScalesAndCentresTheDesignCanvas)
{
    // 1000 x 720 is limited by width: scale 1000 / 1180, about 0.847, uses about 610 of the height
    // and leaves (720 - 610) / 2, about 55, above. 1400 x 720 is limited by height: scale 1, and
    // the 1180-wide canvas is centred with (1400 - 1180) / 2 = 110 on each side.
    const ScaleCase cases[] = {
        { 1180, 720, 1.0f, 0.0f, 0.0f },
        { 1000, 720, 1000.0f / 1180.0f, 0.0f, (720.0f - 720.0f * 1000.0f / 1180.0f) / 2.0f },
        { 885, 540, 0.75f, 0.0f, 0.0f },
        { 2360, 1440, 2.0f, 0.0f, 0.0f },
        { 1400, 720, 1.0f, 110.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        editor->setSize (c.width, c.height);
        // designScale is static, so the expected scale is checked apart from the editor's own
        // layout.
        EXPECT_FLOAT_EQ (Editor::designScale (c.width, c.height), c.scale);

        // The core's design box (450, 30, 280, 320) lands where the transform puts it.
        const auto core = editor->getLocalArea (&editor->getVisionCore(), editor->getVisionCore().getLocalBounds());
        // One pixel of tolerance allows for component bounds being whole numbers.
        EXPECT_NEAR (core.getX(), c.tx + 450.0f * c.scale, 1.0);
        EXPECT_NEAR (core.getY(), c.ty + 30.0f * c.scale, 1.0);
        EXPECT_NEAR (core.getWidth(), 280.0f * c.scale, 1.0);

        const auto output = editor->getLocalArea (&editor->getOutputSlider(), editor->getOutputSlider().getLocalBounds());
        EXPECT_NEAR (output.getRight(), c.tx + 836.0f * c.scale, 1.0);
        EXPECT_NEAR (output.getBottom(), c.ty + 694.0f * c.scale, 1.0);

        // The overlay covers the whole window untransformed, unlike the scaled design canvas
        // beneath it.
        EXPECT_EQ (editor->getAboutOverlay().getBounds(), editor->getLocalBounds());
        EXPECT_TRUE (editor->getAboutOverlay().getTransform().isIdentity());
    }
    // 1000 x 720 leaves margins of about 55 pixels above and below.
    editor->setSize (1000, 720);
    const auto t = Editor::designTransform (1000, 720);
    // mat12 is the transform's vertical translation, the top margin.
    EXPECT_NEAR (t.mat12, 54.9, 0.1);
}

//==============================================================================
struct ModeCase
{
    const char* button;
    int mode;
    bool cpuSaver, effectsAvailable, reverbDimmed;
};

TEST_F (EditorFixture, PerformanceButtonsSetTheModeAndEffectAvailability)
{
    // Each case gives the button, the expected performanceMode value, the cpuSaver flag, whether
    // the first three effect toggles stay enabled and whether reverb is dimmed. Both saver modes
    // disable those three effects; only ULTRA SAVER also dims reverb.
    const ModeCase cases[] = {
        { "CPU SAVER", 2, true, false, false },
        { "ULTRA SAVER", 3, true, false, true },
        { "OPTIMAL", 1, false, true, false },
        { "FULL", 0, false, true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.button);
        button (c.button).triggerClick();
        pumpMessages (5);

        EXPECT_EQ (parameter ("performanceMode"), (float) c.mode);
        // cpuSaver is read as a switch with 0.5 as the threshold.
        EXPECT_EQ (parameter ("cpuSaver") >= 0.5f, c.cpuSaver);
        for (int k = 0; k < 4; ++k)
        {
            // Exactly the active mode's button is toggled on and fully opaque; the other three sit
            // at 0.72 alpha.
            EXPECT_EQ (editor->getPerformanceButton (k).getToggleState(), k == c.mode);
            EXPECT_NEAR (editor->getPerformanceButton (k).getAlpha(), k == c.mode ? 1.0f : 0.72f, 0.01);
        }
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ (editor->getEffectToggle (k).isEnabled(), c.effectsAvailable);
            EXPECT_NEAR (editor->getEffectToggle (k).getAlpha(), c.effectsAvailable ? 1.0f : 0.3f, 0.01);
        }
        auto& reverbToggle = editor->getEffectToggle (3);
        auto& reverbKnob = editor->getMacroKnob (11);
        // The reverb toggle and macro knob 11 stay enabled in every mode and are only dimmed.
        EXPECT_TRUE (reverbToggle.isEnabled());
        EXPECT_TRUE (reverbKnob.isEnabled());
        EXPECT_NEAR (reverbToggle.getAlpha(), c.reverbDimmed ? 0.68f : 1.0f, 0.01);
        EXPECT_NEAR (reverbKnob.getAlpha(), c.reverbDimmed ? 0.68f : 1.0f, 0.01);
    }
}

TEST_F (EditorFixture, HostAutomationOfPerformanceModeShowsWithinOneTimerTick)
{
    // Written directly, as host automation would be, with no click, so the editor can only pick it
    // up on its timer.
    processor().writeParameter ("performanceMode", 3.0f);
    pumpMessages (120); // more than two 50 ms ticks
    EXPECT_TRUE (editor->getPerformanceButton (3).getToggleState());
    EXPECT_FALSE (editor->getEffectToggle (0).isEnabled());
    EXPECT_NEAR (editor->getMacroKnob (11).getAlpha(), 0.68f, 0.01);

    processor().writeParameter ("performanceMode", 0.0f);
    pumpMessages (120);
    EXPECT_TRUE (editor->getPerformanceButton (0).getToggleState());
    EXPECT_TRUE (editor->getEffectToggle (0).isEnabled());
    EXPECT_NEAR (editor->getMacroKnob (11).getAlpha(), 1.0f, 0.01);
}

TEST_F (EditorFixture, EffectTogglesFollowTheirParameters)
{
    // The order matches effect toggle indices 0 to 3, reverb being index 3.
    const char* ids[] = { "chorus", "upperWidthFx", "dimension", "reverb" };
    for (int k = 0; k < 4; ++k)
    {
        processor().writeParameter (ids[k], 1.0f);
        // Checked before any messages are pumped, so the toggle must reflect the write straight
        // away.
        EXPECT_TRUE (editor->getEffectToggle (k).getToggleState()) << ids[k];
        editor->getEffectToggle (k).triggerClick();
        pumpMessages (5);
        EXPECT_EQ (parameter (ids[k]), 0.0f) << ids[k];
    }
}

//==============================================================================
TEST_F (EditorFixture, PanicOnlyRaisesTheRequest)
{
    // Note 33 at velocity 120 must be audible after 0.3 s, so silence afterwards is due to panic.
    player.noteOn (0.0, 33, 120);
    const auto before = player.render (0.3);
    ASSERT_GT (durovar::test::peakOf (before), 0.01f);
    player.clearEvents();

    const auto values = allParameterValues (processor());
    const auto name = processor().getCurrentPresetName();
    // Panic must leave every parameter value and the preset name as they were.
    button ("PANIC").triggerClick();
    pumpMessages (5);

    EXPECT_EQ (allParameterValues (processor()), values);
    EXPECT_EQ (processor().getCurrentPresetName(), name);
    // The held note is gone at the next block.
    const auto after = player.render (0.2);
    EXPECT_LT (durovar::test::peakOf (after), 1.0e-4f);
}

TEST_F (EditorFixture, ResetReturnsToTheFirstFactoryPreset)
{
    // Reset is only meaningful when there is more than one preset to return from.
    ASSERT_GT (editorpresets::numPresets (processor()), 1);

    // Moving a parameter and renaming the preset gives reset something to undo.
    processor().writeParameter ("mainDensity", 0.03f);
    processor().setCurrentPreset ("Somewhere Else", "User", false);
    button ("RESET").triggerClick();
    pumpMessages (5);

    EXPECT_EQ (processor().getCurrentPresetName(), "Velvet Root");
    EXPECT_EQ (processor().getCurrentPresetCategory(), "Soft Foundations");
    EXPECT_EQ (editor->getCategoryCombo().getText(), "Soft Foundations");
    EXPECT_TRUE (editor->getPresetCombo().getText().endsWith ("Velvet Root"));
}

TEST_F (EditorFixture, PresetStripStepsThroughTheListAndWraps)
{
    const auto names = editorpresets::presetNames (processor(), "All Sounds");
    ASSERT_GE (names.size(), 2);

    // After the refresh, the preset combo's selected ID is the current preset's list index plus
    // one.
    editor->refreshPresetControls();
    EXPECT_EQ (editor->getCategoryCombo().getText(), "All Sounds");
    const int start = names.indexOf (processor().getCurrentPresetName());
    ASSERT_GE (start, 0);
    EXPECT_EQ (editor->getPresetCombo().getSelectedId(), start + 1);

    button (">").triggerClick();
    pumpMessages (5);
    // From start, ">" goes to start + 1 modulo the count and "<" twice to start - 1; adding size
    // before the modulo keeps the index non-negative. With 5 names and start 0, ">" gives 1 and
    // then two "<" give 4.
    EXPECT_EQ (processor().getCurrentPresetName(), names[(start + 1) % names.size()]);
    button ("<").triggerClick();
    pumpMessages (5);
    button ("<").triggerClick();
    pumpMessages (5);
    EXPECT_EQ (processor().getCurrentPresetName(), names[(start + names.size() - 1) % names.size()]);

    // Items carry the favourite mark; the star follows the current preset.
    button (juce::String::charToString (0x2606)).triggerClick();
    pumpMessages (5);
    EXPECT_EQ (editor->getFavouriteButton().getButtonText(), juce::String::charToString (0x2605));
    EXPECT_TRUE (editor->getPresetCombo().getText().startsWith (juce::String::charToString (0x2605)));
}

TEST_F (EditorFixture, InspireAndEvolveShowTheGeneratedNameWithoutSelectingAnItem)
{
    const auto names = editorpresets::presetNames (processor(), "All Sounds");
    ASSERT_GE (names.size(), 2);

    const bool factory = processor().isCurrentPresetFactory();
    button ("INSPIRE").triggerClick();
    pumpMessages (5);
    // The generated name shows as combo text with no item selected (ID 0); the factory flag and
    // the item count stay as they were.
    EXPECT_EQ (editor->getPresetCombo().getText(), "Inspired Bass");
    EXPECT_EQ (editor->getPresetCombo().getSelectedId(), 0);
    EXPECT_EQ (processor().getCurrentPresetName(), "Inspired Bass");
    EXPECT_EQ (processor().isCurrentPresetFactory(), factory);
    EXPECT_EQ (editor->getPresetCombo().getNumItems(), names.size()); // lists are not rebuilt

    button ("EVOLVE").triggerClick();
    pumpMessages (5);
    EXPECT_EQ (editor->getPresetCombo().getText(), "Evolved Dazured Bass");
    // EVOLVE is expected to set output to exactly 0.818.
    EXPECT_EQ (parameter ("output"), 0.818f);

    // The generated name is not in the list, so ">" goes to the second item.
    button (">").triggerClick();
    pumpMessages (5);
    EXPECT_EQ (processor().getCurrentPresetName(), names[1]);
}

//==============================================================================
TEST_F (EditorFixture, SavingWritesAUserPresetNamedAfterTheFile)
{
    // TemporaryFile only supplies a unique path; a directory is created there and removed
    // recursively at the end.
    juce::TemporaryFile folderHolder;
    const auto folder = folderHolder.getFile();
    ASSERT_TRUE (folder.createDirectory());

    // Saving to a bare name adds the .adpreset extension, names the preset after the file and
    // files it under User as a non-factory preset.
    editor->completeSave (folder.getChildFile ("bass"));
    const auto written = folder.getChildFile ("bass.adpreset");
    EXPECT_TRUE (written.existsAsFile());
    EXPECT_EQ (processor().getCurrentPresetName(), "bass");
    EXPECT_EQ (processor().getCurrentPresetCategory(), "User");
    EXPECT_FALSE (processor().isCurrentPresetFactory());
    // A file with an empty stem gets the default user preset name.
    EXPECT_EQ (editorpresets::presetNameForFile (folder.getChildFile (".adpreset")), "Dazured User Preset");

    // Loading it back after a change restores the saved value.
    const float saved = parameter ("mainDensity");
    // The new value is on the other side of 0.5 from the saved one, so the load has to move it
    // back.
    processor().writeParameter ("mainDensity", saved > 0.5f ? 0.1f : 0.9f);
    // A different name, category and factory flag let the load show it restores all three.
    processor().setCurrentPreset ("Other", "Deep Lines", true);
    editor->completeLoad (written);
    EXPECT_NEAR (parameter ("mainDensity"), saved, 1.0e-4);
    EXPECT_EQ (processor().getCurrentPresetName(), "bass");
    EXPECT_EQ (editor->getCategoryCombo().getText(), "User");

    folder.deleteRecursively();
}

TEST_F (EditorFixture, FailedSaveAndUnreadableLoadChangeNothing)
{
    const auto name = processor().getCurrentPresetName();
    const auto values = allParameterValues (processor());

    juce::TemporaryFile garbage (".adpreset");
    // Text that is not XML must be refused, leaving name and parameters unchanged.
    ASSERT_TRUE (garbage.getFile().replaceWithText ("this is not xml <<<"));
    editor->completeLoad (garbage.getFile());
    EXPECT_EQ (processor().getCurrentPresetName(), name);
    EXPECT_EQ (allParameterValues (processor()), values);

    // A directory under /proc that does not exist cannot be written, so the save fails and the
    // preset is not renamed or moved to User.
    editor->completeSave (juce::File ("/proc/no-such-dir/bass.adpreset"));
    EXPECT_EQ (processor().getCurrentPresetName(), name);
    EXPECT_NE (editor->getCategoryCombo().getText(), "User");
}

//==============================================================================
TEST_F (EditorFixture, AboutOverlayOpensOverTheWindowAndClosesOutsideTheCard)
{
    button ("ABOUT").triggerClick();
    pumpMessages (5);
    auto& overlay = editor->getAboutOverlay();
    ASSERT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.getBounds(), editor->getLocalBounds());
    // The 430 x 250 card is centred in 1180 x 720: (1180 - 430) / 2 = 375 and (720 - 250) / 2 =
    // 235; the 86-wide close button is centred on it at 375 + (430 - 86) / 2 = 547.
    EXPECT_EQ (overlay.getCardBounds(), juce::Rectangle<int> (375, 235, 430, 250));
    EXPECT_EQ (overlay.getCloseButton().getBoundsInParent(), juce::Rectangle<int> (547, 451, 86, 25));

    // The overlay takes the clicks over the main view.
    const auto overCore = editor->getLocalArea (&editor->getVisionCore(), editor->getVisionCore().getLocalBounds()).getCentre();
    // Hit-testing the vision core's centre returns the overlay, so the view underneath gets no
    // clicks.
    EXPECT_EQ (editor->getComponentAt (overCore), &overlay);

    // Points are in overlay coordinates: (400, 300) lies within the card's 375..805 by 235..485,
    // while (20, 20) lies outside it.
    overlay.mouseUp (mouseEventAt (overlay, { 400.0f, 300.0f })); // inside the card
    EXPECT_TRUE (overlay.isVisible());
    overlay.mouseUp (mouseEventAt (overlay, { 20.0f, 20.0f }));    // on the dimmed area
    EXPECT_FALSE (overlay.isVisible());

    button ("ABOUT").triggerClick();
    pumpMessages (5);
    overlay.getCloseButton().triggerClick();
    pumpMessages (5);
    EXPECT_FALSE (overlay.isVisible());
}

TEST_F (EditorFixture, AboutCardScalesWithTheWindow)
{
    auto& overlay = editor->getAboutOverlay();
    // At 885 x 540 the scale is 0.75, so the card is 430 x 0.75 = 322.5 rounded to 323 by 187.5
    // rounded to 188, at x = (885 - 323) / 2 = 281. At 2360 x 1440 the scale is 2, giving 860 x
    // 500 at (750, 470).
    editor->setSize (885, 540);
    editor->openAboutOverlay();
    EXPECT_FLOAT_EQ (overlay.getScale(), 0.75f);
    EXPECT_EQ (overlay.getCardBounds(), juce::Rectangle<int> (281, 176, 323, 188));
    EXPECT_EQ (overlay.getCloseButton().getBoundsInParent(), juce::Rectangle<int> (410, 338, 65, 19));

    editor->setSize (2360, 1440);
    EXPECT_FLOAT_EQ (overlay.getScale(), 2.0f);
    EXPECT_EQ (overlay.getCardBounds(), juce::Rectangle<int> (750, 470, 860, 500));
    EXPECT_EQ (overlay.getCloseButton().getBoundsInParent(), juce::Rectangle<int> (1094, 903, 172, 50));

    // The text grows with the card: the title's ink is twice as tall as at
    // the design size.
    auto titleInkRows = [&overlay] (int w, int h)
    {
        // Resizes the editor through the overlay's parent, snapshots the overlay and counts the
        // rows of the title band (22 to 54 design units below the card's top, scaled) that hold
        // any pixel brighter than 0.5.
        overlay.getParentComponent()->setSize (w, h);
        const auto image = overlay.createComponentSnapshot (overlay.getLocalBounds(), true, 1.0f);
        const auto card = overlay.getCardBounds();
        const float s = overlay.getScale();
        const auto titleBox = juce::Rectangle<int> (card.getX(), card.getY() + (int) (22 * s), card.getWidth(), (int) (32 * s));
        int rows = 0;
        for (int y = titleBox.getY(); y < titleBox.getBottom(); ++y)
            for (int x = titleBox.getX(); x < titleBox.getRight(); ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.5f)
                {
                    ++rows;
                    // Stopping at the first bright pixel makes each row count at most once.
                    break;
                }
        return rows;
    };
    const int design = titleInkRows (1180, 720);
    EXPECT_GT (design, 10);
    // Three rows of tolerance allow for antialiased edges.
    EXPECT_NEAR (titleInkRows (2360, 1440), 2 * design, 3);
}

TEST_F (EditorFixture, MacroKnobRingsFollowTheModulationOffsets)
{
    // No routes: every ring rests at zero after a tick.
    player.noteOn (0.0, 36);
    // A held note gives the modulation matrix something to run against.
    player.render (0.05);
    editor->refreshFromProcessor();
    for (int i = 0; i < Editor::numMacroKnobs; ++i)
        EXPECT_EQ (editor->getMacroKnob (i).getModulationDisplay(), 0.0f);

    // LFO 1 at full depth onto PUNCH (mainDynamics) moves its ring only; moved
    // on to WEIGHT (mainDensity), the route takes the ring with it.
    constexpr int kGlide = 0, kPunch = 1, kWeight = 2;
    // Each pass routes to one knob's parameter and checks that the other knob (resting) and GLIDE
    // stay at zero; the second pass rewrites matrix1Target, so the first pass's knob becomes the
    // resting one.
    for (auto [knob, id, resting] : { std::tuple<int, const char*, int> { kPunch, "mainDynamics", kWeight },
                                      std::tuple<int, const char*, int> { kWeight, "mainDensity", kPunch } })
    {
        SCOPED_TRACE (id);
        // The test needs a positive row, which matrix1Target then takes as its value.
        const int row = durovar::findModulationTargetRow (id);
        ASSERT_GT (row, 0);
        // LFO 1 on at full depth, and route 1 on from source 1 to the target row at full amount.
        processor().writeParameter ("lfo1Enabled", 1.0f);
        processor().writeParameter ("lfo1Depth", 1.0f);
        processor().writeParameter ("matrix1Enabled", 1.0f);
        processor().writeParameter ("matrix1Source", 1.0f);
        processor().writeParameter ("matrix1Target", (float) row);
        processor().writeParameter ("matrix1Amount", 1.0f);
        bool moved = false;
        // Up to 40 blocks of 20 ms, 0.8 s in all, are rendered until the ring leaves zero, since
        // the LFO may start near zero.
        for (int block = 0; block < 40 && ! moved; ++block)
        {
            player.render (0.02);
            editor->refreshFromProcessor();
            moved = std::abs (editor->getMacroKnob (knob).getModulationDisplay()) > 0.001f;
        }
        EXPECT_TRUE (moved);
        const auto& snapshot = processor().getModulationMatrix().snapshot();
        // The ring shows the snapshot's offset for that row, clamped to -1..1.
        EXPECT_NEAR (editor->getMacroKnob (knob).getModulationDisplay(),
                     juce::jlimit (-1.0f, 1.0f, snapshot.get (durovar::ModulationSnapshot::kOffsets + row)), 0.0005);
        EXPECT_EQ (editor->getMacroKnob (resting).getModulationDisplay(), 0.0f);
        EXPECT_EQ (editor->getMacroKnob (kGlide).getModulationDisplay(), 0.0f);
    }
}
