/*
 * Drives the filter page on a test Player's processor. It checks that its knobs, combos and two
 * header toggles stay tied to their parameters, and that cards, combos, response displays, knob
 * rows and the envelope graph land where the layout puts them. It also checks that dragging inside
 * a display's plot writes cutoff and resonance, each inside one gesture. Displays are plain
 * rectangles, so the page itself receives the mouse events, and plotOf gives the area inside a
 * display that reacts. A render then checks the brightness of the cutoff marker and of a disabled
 * filter's display.
 */
#include "PageFrameTestSupport.h"

#include "editor/pages/FilterPage.h"

using namespace pagetest;
using Page = Editor::FilterPage;
using K = Editor::PageKnob;

namespace
{
class FilterPageFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        page = std::make_unique<Page> (player.processor());
        page->setBounds (0, 0, 1180, 720);
    }
    juce::AudioProcessorParameter* parameter (const char* id) { return player.processor().getValueTreeState().getParameter (id); }
    float value (const char* id) { return player.processor().readParameter (id, -1.0f); }

    durovar::test::Player player;
    std::unique_ptr<Page> page;
};
} // namespace

TEST_F (FilterPageFixture, KnobsAreBoundToTheirParametersWithTheirReadouts)
{
    expectKnobsBound (page->getKnobs(), player.processor(),
                      { { "Cutoff", "filter1Cutoff", K::frequency },
                        { "Resonance", "filter1Resonance", K::percent },
                        { "Drive", "filter1Drive", K::percent },
                        { "Key Track", "filter1KeyTrack", K::percent },
                        { "Env Depth", "filter1EnvAmount", K::signedPercent },
                        { "Velocity", "filter1Velocity", K::percent },
                        { "Cutoff", "filter2Cutoff", K::frequency },
                        { "Resonance", "filter2Resonance", K::percent },
                        { "Drive", "filter2Drive", K::percent },
                        { "Key Track", "filter2KeyTrack", K::percent },
                        { "Env Depth", "filter2EnvAmount", K::signedPercent },
                        { "Balance", "filterBalance", K::percent },
                        { "Attack", "filterEnvAttack", K::time },
                        { "Decay", "filterEnvDecay", K::time },
                        { "Sustain", "filterEnvSustain", K::percent },
                        { "Release", "filterEnvRelease", K::time },
                        { "Curve", "filterEnvCurve", K::bipolarPercent },
                        { "Velocity", "filterEnvVelocity", K::percent },
                        { "Formant", "filterFormantShift", K::semitones },
                        { "Air Damping", "filterAirDamping", K::percent },
                        { "Low Focus", "filterLowFocus", K::signedPercent },
                        { "Harmonic", "filterHarmonicTracking", K::signedPercent },
                        { "Stereo", "filterStereo", K::percent },
                        { "Motion", "filterMotion", K::percent } });
    // The page holds one envelope graph of filter kind, bound to the filter envelope's attack
    // through release IDs.
    EXPECT_EQ (page->getTimerInterval(), pageframe::kFilterTimerMs);

    auto& graph = page->getGraph();
    EXPECT_EQ (graph.getTitle(), juce::String ("FILTER ADSR"));
    EXPECT_EQ (graph.getKind(), EnvelopeGraph::filterKind);
    EXPECT_EQ (graph.parameterIdFor (1), juce::String ("filterEnvAttack"));
    EXPECT_EQ (graph.parameterIdFor (4), juce::String ("filterEnvRelease"));
}

TEST_F (FilterPageFixture, CombosAndHeaderTogglesFollowTheirParameters)
{
    // Expected item texts for each combo, matched by index to ids below.
    const std::vector<std::vector<const char*>> items = {
        { "Silk", "Ladder", "Ripple" }, { "Low Pass", "Band Pass", "High Pass", "Notch" }, { "12 dB", "24 dB" },
        { "Silk", "Ladder", "Ripple" }, { "Low Pass", "Band Pass", "High Pass", "Notch" }, { "12 dB", "24 dB" },
        { "Serial", "Parallel", "Split" },
    };
    const char* ids[] = { "filter1Model", "filter1Mode", "filter1Slope", "filter2Model", "filter2Mode", "filter2Slope", "filterRouting" };
    for (int c = 0; c < Page::numCombos; ++c)
    {
        auto& combo = page->getCombo (c);
        SCOPED_TRACE (ids[c]);
        EXPECT_EQ (Page::getComboParameterId (c), juce::String (ids[c]));
        ASSERT_EQ (combo.getNumItems(), (int) items[(size_t) c].size());
        for (int i = 0; i < combo.getNumItems(); ++i)
        {
            EXPECT_EQ (combo.getItemText (i), juce::String (items[(size_t) c][(size_t) i]));
            // Item IDs start at 1, so item index i has ID i + 1.
            EXPECT_EQ (combo.getItemId (i), i + 1);
        }
        EXPECT_EQ (&combo.getLookAndFeel(), &DazuredComboLookAndFeel::getInstance());
        // Writing 1 to the parameter selects the second item (ID 2), and choosing ID 1 in the
        // combo writes 0 back, so the link runs in both directions.
        player.processor().writeParameter (ids[c], 1.0f);
        EXPECT_EQ (combo.getSelectedId(), 2);
        combo.setSelectedId (1, juce::sendNotificationSync);
        EXPECT_EQ (value (ids[c]), 0.0f);
    }

    for (int t = 0; t < 2; ++t)
    {
        auto& toggle = page->getToggle (t);
        const char* id = t == 0 ? "filter1Enabled" : "filter2Enabled";
        EXPECT_EQ (Page::getToggleParameterId (t), juce::String (id));
        EXPECT_EQ (toggle.getButtonText(), juce::String ("ON / OFF"));
        EXPECT_EQ (toggle.getComponentID(), juce::String ("filter-header-toggle"));
        EXPECT_EQ (&toggle.getLookAndFeel(), &DazuredButtonLookAndFeel::getInstance());
        const bool before = value (id) >= 0.5f;
        // triggerClick posts its click as a message, so messages are pumped before the parameter
        // and toggle state are read.
        toggle.triggerClick();
        pumpMessages (5);
        EXPECT_EQ (value (id) >= 0.5f, ! before);
        EXPECT_EQ (toggle.getToggleState(), ! before);
        // beside the title: section x + 20 + the title's width
        EXPECT_EQ (toggle.getBounds(),
                   juce::Rectangle<int> (page->getSection (t).getX() + 20 + pageframe::titleTextWidth (t == 0 ? "FILTER ONE" : "FILTER TWO"),
                                         page->getSection (t).getY() + 4, 72, 18));
    }
}

TEST_F (FilterPageFixture, DisplaysAndRowsFollowTheLayout)
{
    // The cards form the same 566 × 336 grid as on the envelope page.
    EXPECT_EQ (page->getSection (0), juce::Rectangle<int> (18, 18, 566, 336));
    EXPECT_EQ (page->getSection (3), juce::Rectangle<int> (596, 366, 566, 336));
    // a = 312, e = 34: combos at y 79, display at y 18 + 12 + 34 + 48 + 2 = 114, 91 high.
    EXPECT_EQ (page->getCombo (0).getBounds(), juce::Rectangle<int> (30, 79, 175, 27));
    // Combos are 175 × 27, and the third combo starts 366 px right of the first.
    EXPECT_EQ (page->getCombo (2).getBounds(), juce::Rectangle<int> (30 + 16 + 350, 79, 175, 27));
    EXPECT_EQ (page->getDisplay (0), juce::Rectangle<int> (30, 114, 542, 91));
    // knob row: 312 - 34 - 48 - 2 - 91 - 3 = 134 left, capped at 96; y = 18 + 312 - 96 + 12
    EXPECT_EQ (page->getKnobs()[0].getBounds(), juce::Rectangle<int> (30, 246, 87, 96));
    // Knobs here step 90 px apart, each 87 wide and 96 high after the cap.
    EXPECT_EQ (page->getKnobs()[5].getBounds(), juce::Rectangle<int> (30 + 5 * 90, 246, 87, 96));
    // envelope graph and routing combo
    EXPECT_EQ (page->getGraph().getBounds(), juce::Rectangle<int> (32, 366 + 34 + 13, 538, 117));
    EXPECT_EQ (page->getCombo (6).getBounds(), juce::Rectangle<int> (596 + 271 - 93, 366 + 34 + 27, 210, 27));
    // Display 2 lies in the fourth card, inset 12 px from its left edge at 596.
    EXPECT_EQ (page->getDisplay (2), juce::Rectangle<int> (608, 366 + 34 + 45 + 2 + 12, 542, 91));
}

TEST_F (FilterPageFixture, DraggingAResponseDisplaySetsCutoffAndResonanceInsideGestures)
{
    // Pressing the plot's centre starts a drag that writes at once: cutoff 20 × 1000^0.5 ≈ 632 Hz
    // and resonance 0.5.
    const auto plot = Page::plotOf (page->getDisplay (0));
    GestureCounter cutoff (parameter ("filter1Cutoff"));
    GestureCounter resonance (parameter ("filter1Resonance"));
    GestureCounter otherCutoff (parameter ("filter2Cutoff"));

    page->mouseDown (mouseEventAt (*page, plot.getCentre()));
    EXPECT_TRUE (page->isDragging());
    EXPECT_EQ (page->getDraggedFilter(), 0);
    EXPECT_EQ (cutoff.begun, 1);
    EXPECT_EQ (resonance.begun, 1);
    EXPECT_NEAR (value ("filter1Cutoff"), 20.0f * std::pow (1000.0f, 0.5f), 2.0f);
    EXPECT_NEAR (value ("filter1Resonance"), 0.5f, 0.01f);

    struct Case
    {
        juce::Point<float> p;
        float cutoff, resonance;
    };
    // x maps to cutoff on a log scale, 20 × 1000^fraction, and y maps to resonance from 0 at the
    // bottom to 1 at the top, both clamped. A third across gives 20 × 10 = 200 Hz, and three
    // quarters down gives 0.25. Points 60 px outside pin the cutoff to 20 Hz or 20 kHz and the
    // resonance to 0 or 1.
    const Case cases[] = {
        { { plot.getRight() + 60.0f, plot.getY() - 60.0f }, 20000.0f, 1.0f },
        { { plot.getX() - 60.0f, plot.getBottom() + 60.0f }, 20.0f, 0.0f },
        { { plot.getX() + plot.getWidth() / 3.0f, plot.getY() + plot.getHeight() * 0.75f }, 200.0f, 0.25f },
    };
    for (const auto& c : cases)
    {
        page->mouseDrag (mouseEventAt (*page, c.p));
        EXPECT_NEAR (value ("filter1Cutoff"), c.cutoff, c.cutoff * 0.01f);
        EXPECT_NEAR (value ("filter1Resonance"), c.resonance, 0.01f);
    }
    // Mouse-up applies its point and ends both gestures, and filter two's cutoff has opened no
    // gesture.
    page->mouseUp (mouseEventAt (*page, { plot.getRight() + 60.0f, plot.getY() - 60.0f }));
    EXPECT_NEAR (value ("filter1Cutoff"), 20000.0f, 200.0f);
    EXPECT_FALSE (page->isDragging());
    EXPECT_EQ (page->getDraggedFilter(), -1);
    EXPECT_EQ (cutoff.ended, 1);
    EXPECT_EQ (resonance.ended, 1);
    EXPECT_EQ (otherCutoff.begun, 0);

    // filter two's plot drives filter two
    const auto plot2 = Page::plotOf (page->getDisplay (1));
    // The plot's top-left corner gives the lowest cutoff and full resonance, and a press and
    // release there still opens and closes one gesture.
    page->mouseDown (mouseEventAt (*page, plot2.getTopLeft()));
    EXPECT_EQ (page->getDraggedFilter(), 1);
    page->mouseUp (mouseEventAt (*page, plot2.getTopLeft()));
    EXPECT_NEAR (value ("filter2Cutoff"), 20.0f, 0.5f);
    EXPECT_NEAR (value ("filter2Resonance"), 1.0f, 0.01f);
    EXPECT_EQ (otherCutoff.begun, 1);
    EXPECT_EQ (otherCutoff.ended, 1);
}

TEST_F (FilterPageFixture, PressOutsideBothPlotsChangesNothing)
{
    const float cutoff = value ("filter1Cutoff"), cutoff2 = value ("filter2Cutoff");
    GestureCounter counter (parameter ("filter1Cutoff"));
    const auto display = page->getDisplay (0).toFloat();
    // The page corner, a point 2 px inside the display edge but outside its plot, and the plot's
    // bottom-right corner all miss. Presses there start no drag, and the drag events that follow
    // write nothing.
    for (auto p : { juce::Point<float> (5.0f, 5.0f), display.getTopLeft() + juce::Point<float> (2.0f, 2.0f),
                    Page::plotOf (page->getDisplay (0)).getBottomRight() })
    {
        page->mouseDown (mouseEventAt (*page, p));
        EXPECT_FALSE (page->isDragging());
        page->mouseDrag (mouseEventAt (*page, p + juce::Point<float> (100.0f, 0.0f)));
        page->mouseUp (mouseEventAt (*page, p));
    }
    EXPECT_EQ (value ("filter1Cutoff"), cutoff);
    EXPECT_EQ (value ("filter2Cutoff"), cutoff2);
    EXPECT_EQ (counter.begun, 0);

    // Hovering a plot sets the crosshair cursor, and leaving the page clears the hover.
    page->mouseMove (mouseEventAt (*page, Page::plotOf (page->getDisplay (1)).getCentre()));
    EXPECT_TRUE (page->isHovering());
    EXPECT_EQ (page->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::CrosshairCursor));
    page->mouseExit (mouseEventAt (*page, { -1.0f, -1.0f }));
    EXPECT_FALSE (page->isHovering());
}

TEST_F (FilterPageFixture, RendersDisplaysOnAndOffAndTheSpectralPicture)
{
    auto& proc = player.processor();
    proc.writeParameter ("filterStereo", 0.8f);
    proc.writeParameter ("filterAirDamping", 0.7f);
    // Filter two is switched off before painting so that its display can be compared with filter
    // one's below.
    proc.writeParameter ("filter2Enabled", 0.0f);
    proc.writeParameter ("filter1Cutoff", 1000.0f);
    const auto image = renderToImage (*page);
    for (int i = 0; i < 3; ++i)
    {
        const auto d = page->getDisplay (i);
        EXPECT_GT (drawnPixels (image, d), d.getWidth() * d.getHeight() * 9 / 10) << i;
    }
    // The cutoff marker of filter one sits at ln(1000/20)/ln(1000) across the plot.
    const auto plot = Page::plotOf (page->getDisplay (0));
    const float res = proc.readParameter ("filter1Resonance", 0.0f);
    // The marker must sit ln(50)/ln(1000) ≈ 0.566 across the plot and at the current resonance up
    // from the bottom.
    const int mx = juce::roundToInt (plot.getX() + plot.getWidth() * std::log (50.0f) / std::log (1000.0f));
    const int my = juce::roundToInt (plot.getBottom() - plot.getHeight() * res);
    EXPECT_GT (image.getPixelAt (mx, my).getBrightness(), 0.6f);

    // The display of a filter that is off is dimmer.
    auto meanBrightness = [&image] (juce::Rectangle<int> r) {
        double sum = 0;
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                sum += image.getPixelAt (x, y).getBrightness();
        return sum / (double) (r.getWidth() * r.getHeight());
    };
    // Filter two is off, so its display's mean brightness must be below filter one's.
    EXPECT_LT (meanBrightness (page->getDisplay (1)), meanBrightness (page->getDisplay (0)));

    // A 100 × 60 page must still paint; nothing is asserted about the result.
    page->setBounds (0, 0, 100, 60);
    renderToImage (*page);
}
