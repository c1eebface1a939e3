/*
 * Checks the envelope graph in two layers: static helpers are tested on plain Geometry values, and
 * a graph component built on a test Player's processor is driven through mouse events, destruction
 * and painting. Geometry is the shared state that every check reads. Hit tests, drag values and
 * live dots all take a Geometry from computeGeometry or currentGeometry. Handles are numbered 1 to
 * 4 for attack, decay, sustain and release, with 0 meaning none. The local warpD and unwarpD give
 * the time warp that the expected positions and drag results are computed with.
 */
#include "PageFrameTestSupport.h"

#include <cmath>

using namespace pagetest;
using G = EnvelopeGraph;

namespace
{
// 400 x 200 graph: plot 18.5..381.5 wide (363), 15.5..163.5 high (148).
G::Geometry sampleGeometry (float a = 0.25f, float d = 0.6f, float s = 0.7f, float r = 1.8f)
{
    // The defaults are a 400 × 200 area with attack 0.25 s, decay 0.6 s, sustain 0.7 and release
    // 1.8 s; the plot numbers in the comment above are what the first test asserts.
    return G::computeGeometry (400.0f, 200.0f, a, d, s, r);
}

// Reference time warp: log(1 + 1.8 v) plus a floor of 0.18, so even a zero time keeps some width
// on the axis. For 0.25 s it gives log(1.45) + 0.18 ≈ 0.552.
double warpD (double v) { return std::log (1.0 + 1.8 * std::max (0.0, v)) + 0.18; }
// Inverse of warpD: warped values at or below 0.18 give 0 seconds, and negative results are cut to
// 0.
double unwarpD (double t) { return std::max (0.0, (std::exp (std::max (t, 0.18) - 0.18) - 1.0) / 1.8); }
} // namespace

TEST (EnvelopeGraphGeometry, PlotTitleStripAndWarpedStagePositions)
{
    const auto g = sampleGeometry();
    ASSERT_TRUE (g.valid);
    EXPECT_FLOAT_EQ (g.plotX, 18.5f);
    EXPECT_FLOAT_EQ (g.plotY, 15.5f);
    EXPECT_FLOAT_EQ (g.plotW, 363.0f);
    EXPECT_FLOAT_EQ (g.plotH, 148.0f); // d = 169, e = 18, minus 3
    EXPECT_FLOAT_EQ (g.titleStrip.getY(), 15.5f + 151.0f + 5.0f);
    EXPECT_FLOAT_EQ (g.titleStrip.getHeight(), 18.0f);

    // The x axis is shared by warped attack, warped decay, a fixed sustain width of 1.15 and
    // warped release. With the defaults T ≈ 0.552 + 0.912 + 1.15 + 1.625 = 4.239, so xA ≈ 18.5 +
    // 363 × 0.552 / 4.239 ≈ 65.7.
    const double T = warpD (0.25) + warpD (0.6) + 1.15 + warpD (1.8);
    EXPECT_NEAR (g.xA, 18.5 + 363.0 * warpD (0.25) / T, 1e-3);
    EXPECT_NEAR (g.xD, 18.5 + 363.0 * (warpD (0.25) + warpD (0.6)) / T, 1e-3);
    EXPECT_NEAR (g.xS, 18.5 + 363.0 * (warpD (0.25) + warpD (0.6) + 1.15) / T, 1e-3);
    EXPECT_FLOAT_EQ (g.xR, 381.5f);
    // Sustain is a fraction of the plot height measured up from the bottom edge at 163.5, so 0.7
    // lands at about y 59.9.
    EXPECT_NEAR (g.yS, 163.5 - 148.0 * 0.7, 1e-3);
}

TEST (EnvelopeGraphGeometry, AttackZeroIsDrawnAsOneMillisecondAndEmptyFramesDrawNothing)
{
    const auto g = sampleGeometry (0.0f);
    EXPECT_FLOAT_EQ (g.A, 0.001f);
    // Zero attack is drawn as 0.001 s, whose warp is about 0.1818. Against a total of about 3.869
    // that puts xA roughly 17 px right of x0.
    EXPECT_NEAR (g.tA, warpD (0.001), 1e-6);
    EXPECT_GT (g.xA, g.x0 + 10.0f); // warp 0.18 plus a sliver: never a vertical jump at x0

    // Out-of-range inputs are clamped.
    const auto c = sampleGeometry (-1.0f, std::nanf (""), 3.0f, 0.0f);
    // Negative attack and NaN decay both become 0.001, a sustain of 3 clamps to 1, and a zero
    // release becomes 0.001.
    EXPECT_FLOAT_EQ (c.A, 0.001f);
    EXPECT_FLOAT_EQ (c.D, 0.001f);
    EXPECT_FLOAT_EQ (c.S, 1.0f);
    EXPECT_FLOAT_EQ (c.R, 0.001f);

    // A width or height too small to hold a plot gives an invalid geometry, and hit testing it
    // returns no handle.
    for (auto size : { juce::Point<float> (1.0f, 200.0f), juce::Point<float> (400.0f, 0.0f), juce::Point<float> (0.0f, 0.0f) })
    {
        const auto empty = G::computeGeometry (size.x, size.y, 0.25f, 0.6f, 0.7f, 1.8f);
        EXPECT_FALSE (empty.valid);
        EXPECT_EQ (G::hitAt (empty, { 0.0f, 0.0f }), 0);
    }
}

//==============================================================================
TEST (EnvelopeGraphHitTest, HandlesWinWithin15PixelsThenSegmentsWithin12)
{
    const auto g = sampleGeometry();
    // This point is halfway between the decay and sustain handles on the flat sustain line, so
    // only the segment rule can match it.
    const float midSustainX = 0.5f * (g.xD + g.xS);
    struct Case
    {
        const char* what;
        juce::Point<float> p;
        int expected;
    };
    // A point on a handle or within 15 px of it picks that handle. A point on a curve or the
    // sustain line within 12 px picks that segment's handle number, so 13 px below the line is
    // already a miss.
    const Case cases[] = {
        { "attack handle", g.handle (1), 1 },
        { "decay handle", g.handle (2), 2 },
        { "sustain handle", g.handle (3), 3 },
        { "release handle", g.handle (4), 4 },
        { "14 px right of the release handle", g.handle (4) + juce::Point<float> (0.0f, -14.0f), 4 },
        { "15 px above the sustain handle", g.handle (3) + juce::Point<float> (0.0f, -15.0f), 3 },
        { "on the sustain line between handles", { midSustainX, g.yS }, 3 },
        { "11 px below the sustain line", { midSustainX, g.yS + 11.0f }, 3 },
        { "13 px below the sustain line", { midSustainX, g.yS + 13.0f }, 0 },
        { "on the attack curve", g.attackAt (0.5f), 1 },
        { "on the decay curve", g.decayAt (0.5f), 2 },
        { "on the release curve", g.releaseAt (0.5f), 4 },
        { "empty top-right corner", { g.xR - 5.0f, g.yTop }, 0 },
        { "outside the component", { -100.0f, -100.0f }, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (G::hitAt (g, c.p), c.expected) << c.what;
}

TEST (EnvelopeGraphHitTest, CrowdedHandlesPickTheNearest)
{
    // A 60 px graph with short times: A, D and S sit a few pixels apart on the top line.
    const auto g = G::computeGeometry (60.0f, 200.0f, 0.001f, 0.001f, 1.0f, 0.001f);
    // Guards the premise: the attack and decay handles are under 5 px apart, well inside each
    // other's 15 px radius, so each press can return its own handle only if the nearest one wins.
    ASSERT_LT (g.xD - g.xA, 5.0f);
    EXPECT_EQ (G::hitAt (g, g.handle (1)), 1);
    EXPECT_EQ (G::hitAt (g, g.handle (2)), 2);
    EXPECT_EQ (G::hitAt (g, g.handle (3)), 3);
    EXPECT_EQ (G::hitAt (g, { g.xA - 1.0f, g.yTop }), 1);
}

//==============================================================================
TEST (EnvelopeGraphDrag, MarginIsSevenPixelsOrOnePointEightPercent)
{
    // The margin is 1.8% of the plot width with a 7 px floor. 388 × 0.018 ≈ 6.98 still gives 7,
    // while 400 gives 7.2 and 1000 gives 18.
    EXPECT_FLOAT_EQ (G::dragMargin (380.0f), 7.0f);
    EXPECT_FLOAT_EQ (G::dragMargin (388.0f), 7.0f);
    EXPECT_NEAR (G::dragMargin (400.0f), 7.2f, 1e-5);
    EXPECT_NEAR (G::dragMargin (1000.0f), 18.0f, 1e-4);
}

TEST (EnvelopeGraphDrag, SustainFollowsTheMouseAndClampsAboveAndBelowThePlot)
{
    const auto g = sampleGeometry();
    const juce::Point<float> press = g.handle (3);
    struct Case
    {
        float y, expected;
    };
    // Sustain depends only on y: (yBot − y) / plotH, clamped to 0..1. The 33 px x offset changes
    // nothing, and a point a quarter of the height down from the top gives 0.75.
    for (const auto& c : { Case { g.yTop, 1.0f }, Case { g.yTop - 50.0f, 1.0f }, Case { g.yBot, 0.0f }, Case { g.yBot + 80.0f, 0.0f },
                           Case { g.yTop + 0.25f * g.plotH, 0.75f } })
        EXPECT_NEAR (G::dragValue (g, 3, press, { press.x + 33.0f, c.y }, 0.0f, 1.0f), c.expected, 1e-5) << c.y;
    // The parameter's own range limits the result.
    EXPECT_NEAR (G::dragValue (g, 3, press, { press.x, g.yTop }, 0.0f, 0.6f), 0.6f, 1e-6);
}

TEST (EnvelopeGraphDrag, TimeHandlesFollowTheWarpedAxisWithinTheirMargins)
{
    const auto g = sampleGeometry();
    const double m = G::dragMargin (g.plotW);
    const double tA = g.tA, tD = g.tD, tR = g.tR;
    // Maps an x position to its fraction of the plot width, clamped to 0.001..0.999 as the
    // expected values below need.
    auto f = [&] (double x) { return std::clamp ((x - g.x0) / g.plotW, 0.001, 0.999); };

    struct Case
    {
        const char* what;
        int handle;
        float delta;
        double expected; // seconds
    };
    // A time handle moves on the warped axis while the other warped times stay at their mouse-down
    // values. For attack, fraction f solves tA / (tA + tD + 1.15 + tR) = f, so tA = rest × f / (1
    // − f). Decay solves for tA + tD and then subtracts tA. Release solves for the sum before it,
    // giving tR = (tA + tD + 1.15)(1 − f) / f. Each drag stops one drag margin short of the
    // neighbouring handle.
    const Case cases[] = {
        // A press with no movement gives back the value it started from.
        { "attack unmoved", 1, 0.0f, 0.25 },
        { "decay unmoved", 2, 0.0f, 0.6 },
        { "release unmoved", 4, 0.0f, 1.8 },
        // Far right stops one margin before the decay end as it was at mouse-down.
        { "attack far right", 1, 5000.0f, unwarpD ((tD + 1.15 + tR) * f (g.xD - m) / (1 - f (g.xD - m))) },
        { "attack far left", 1, -5000.0f, unwarpD ((tD + 1.15 + tR) * f (g.x0 + m) / (1 - f (g.x0 + m))) },
        { "decay far left", 2, -5000.0f, unwarpD ((tR + 1.15) * f (g.xA + m) / (1 - f (g.xA + m)) - tA) },
        { "decay far right", 2, 5000.0f, unwarpD ((tR + 1.15) * f (g.xS - m) / (1 - f (g.xS - m)) - tA) },
        // Moving the release start right shortens the release, left lengthens it.
        { "release far right", 4, 5000.0f, unwarpD ((tA + tD + 1.15) * (1 - f (g.xR - m)) / f (g.xR - m)) },
        { "release far left", 4, -5000.0f, unwarpD ((tA + tD + 1.15) * (1 - f (g.xD + m)) / f (g.xD + m)) },
    };
    for (const auto& c : cases)
    {
        const auto press = g.handle (c.handle);
        // The upper bound of 100 is wide enough that only the margins limit these results, and the
        // 17 px vertical move is ignored by time handles.
        const float v = G::dragValue (g, c.handle, press, press + juce::Point<float> (c.delta, 17.0f), 0.0f, 100.0f);
        EXPECT_NEAR (v, c.expected, 1e-4 * std::max (1.0, c.expected)) << c.what;
    }
    const auto rp = g.handle (4);
    // Small moves confirm the direction: 10 px right shortens the release below its 1.8 s start,
    // and 10 px left lengthens it.
    EXPECT_LT (G::dragValue (g, 4, rp, rp + juce::Point<float> (10.0f, 0.0f), 0.0f, 100.0f), 1.8f);
    EXPECT_GT (G::dragValue (g, 4, rp, rp + juce::Point<float> (-10.0f, 0.0f), 0.0f, 100.0f), 1.8f);
}

TEST (EnvelopeGraphDrag, ResultStaysInsideTheParameterRange)
{
    const auto g = sampleGeometry();
    const auto press = g.handle (1);
    // A far-right attack drag would go past 0.5 s, so the upper bound wins. Far left stops at the
    // lower bound of 0.1 rather than at the margin.
    EXPECT_NEAR (G::dragValue (g, 1, press, press + juce::Point<float> (5000.0f, 0.0f), 0.001f, 0.5f), 0.5f, 1e-5);
    EXPECT_NEAR (G::dragValue (g, 1, press, press + juce::Point<float> (-5000.0f, 0.0f), 0.1f, 0.5f), 0.1f, 1e-5);
    // Bounds given in decreasing order are sorted.
    EXPECT_NEAR (G::dragValue (g, 1, press, press + juce::Point<float> (5000.0f, 0.0f), 0.5f, 0.001f), 0.5f, 1e-5);
    // warp and unwarp round-trip, and unwarp of 0 lands at 0 seconds.
    EXPECT_NEAR (G::unwarp (G::warp (2.5f)), 2.5f, 1e-5);
    EXPECT_FLOAT_EQ (G::unwarp (0.0f), 0.0f);
}

//==============================================================================
class EnvelopeGraphFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Builds an amplitude-kind graph over the processor's attack, decay, sustain and release
        // IDs, then gives it a 500 × 170 area so currentGeometry has a plot to hit.
        graph = std::make_unique<G> (player.processor(), "AMP ENV", juce::Colour (0xffdce2f0), G::ampKind, "mainAttack", "envAmpDecay",
                                     "envAmpSustain", "mainRelease");
        graph->setBounds (0, 0, 500, 170);
    }

    juce::AudioProcessorParameter* parameter (const char* id) { return player.processor().getValueTreeState().getParameter (id); }

    durovar::test::Player player;
    std::unique_ptr<G> graph;
};

TEST_F (EnvelopeGraphFixture, DraggingAHandleWritesItsParameterInsideOneGesture)
{
    auto& proc = player.processor();
    // Each GestureCounter tallies gesture begins and ends on one parameter, so the test can see
    // that a drag opens exactly one gesture and closes it.
    GestureCounter sustain (parameter ("envAmpSustain"));
    GestureCounter decay (parameter ("envAmpDecay"));

    const auto g = graph->currentGeometry();
    // Mouse-down on a handle holds that handle's parameter and begins its gesture straight away,
    // before any movement. The sustain handle shows an up-down cursor.
    graph->mouseDown (mouseEventAt (*graph, g.handle (3)));
    EXPECT_EQ (graph->getDragHandle(), 3);
    EXPECT_EQ (graph->getHeldParameter(), parameter ("envAmpSustain"));
    EXPECT_EQ (sustain.begun, 1);
    EXPECT_EQ (sustain.ended, 0);
    EXPECT_EQ (graph->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));

    // Dragging 40 px above the plot clamps sustain to 1. The mouse-up point is applied as well, so
    // releasing below the plot leaves 0.
    graph->mouseDrag (mouseEventAt (*graph, { g.handle (3).x, g.yTop - 40.0f }));
    EXPECT_NEAR (proc.readParameter ("envAmpSustain", -1.0f), 1.0f, 1e-4);
    graph->mouseUp (mouseEventAt (*graph, { g.handle (3).x, g.yBot + 40.0f }));
    EXPECT_NEAR (proc.readParameter ("envAmpSustain", -1.0f), 0.0f, 1e-4);
    EXPECT_EQ (sustain.ended, 1);
    EXPECT_EQ (graph->getDragHandle(), 0);
    EXPECT_EQ (graph->getHeldParameter(), nullptr);

    // A decay drag uses the geometry taken at mouse-down throughout.
    const auto g2 = graph->currentGeometry();
    const float before = proc.readParameter ("envAmpDecay", -1.0f);
    graph->mouseDown (mouseEventAt (*graph, g2.handle (2)));
    graph->mouseDrag (mouseEventAt (*graph, g2.handle (2) + juce::Point<float> (30.0f, 0.0f)));
    const float afterFirst = proc.readParameter ("envAmpDecay", -1.0f);
    // Repeating the same drag point must write the same value. With the geometry kept from
    // mouse-down, the result depends only on the press point and the current point.
    graph->mouseDrag (mouseEventAt (*graph, g2.handle (2) + juce::Point<float> (30.0f, 0.0f)));
    EXPECT_FLOAT_EQ (proc.readParameter ("envAmpDecay", -1.0f), afterFirst);
    graph->mouseUp (mouseEventAt (*graph, g2.handle (2) + juce::Point<float> (30.0f, 0.0f)));
    EXPECT_GT (afterFirst, before);
    EXPECT_EQ (decay.begun, 1);
    EXPECT_EQ (decay.ended, 1);
}

TEST_F (EnvelopeGraphFixture, PressingEmptySpaceHoldsNothingAndHoverFollowsTheMouse)
{
    const auto g = graph->currentGeometry();
    GestureCounter attack (parameter ("mainAttack"));
    // A point 3 px left of the release end on the top line lies away from every handle and curve,
    // so the press holds nothing and begins no gesture.
    graph->mouseDown (mouseEventAt (*graph, { g.xR - 3.0f, g.yTop }));
    EXPECT_EQ (graph->getDragHandle(), 0);
    EXPECT_EQ (graph->getHeldParameter(), nullptr);
    graph->mouseUp (mouseEventAt (*graph, { g.xR - 3.0f, g.yTop }));
    EXPECT_EQ (attack.begun, 0);

    // Hovering a time handle gives a left-right cursor, and leaving the component clears the
    // hover.
    graph->mouseMove (mouseEventAt (*graph, g.handle (1)));
    EXPECT_EQ (graph->getHoverHandle(), 1);
    EXPECT_EQ (graph->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));
    graph->mouseExit (mouseEventAt (*graph, { -5.0f, -5.0f }));
    EXPECT_EQ (graph->getHoverHandle(), 0);
}

TEST_F (EnvelopeGraphFixture, DestroyingTheGraphMidDragEndsTheGesture)
{
    GestureCounter release (parameter ("mainRelease"));
    graph->mouseDown (mouseEventAt (*graph, graph->currentGeometry().handle (4)));
    EXPECT_EQ (release.begun, 1);
    // Destroying the graph while a handle is held must still end the open gesture.
    graph.reset();
    EXPECT_EQ (release.ended, 1);
}

TEST (EnvelopeGraphParameters, MissingParametersDrawWithFallbacksAndCannotBeDragged)
{
    durovar::test::Player player;
    // None of these IDs exists, so the geometry falls back to 0.25, 0.6, 0.7 and 1.8, and a press
    // on a handle holds nothing.
    G graph (player.processor(), "NONE", juce::Colours::white, G::ampKind, "noSuchA", "noSuchD", "noSuchS", "noSuchR");
    graph.setBounds (0, 0, 400, 200);
    const auto g = graph.currentGeometry();
    EXPECT_FLOAT_EQ (g.A, 0.25f);
    EXPECT_FLOAT_EQ (g.D, 0.6f);
    EXPECT_FLOAT_EQ (g.S, 0.7f);
    EXPECT_FLOAT_EQ (g.R, 1.8f);
    graph.mouseDown (mouseEventAt (graph, g.handle (1)));
    EXPECT_EQ (graph.getDragHandle(), 0);
    EXPECT_EQ (graph.getHeldParameter(), nullptr);
    graph.mouseUp (mouseEventAt (graph, g.handle (1)));
}

//==============================================================================
TEST_F (EnvelopeGraphFixture, ShowsADotForASoundingVoiceAndNoneWhenSilent)
{
    // The array has 24 slots, and computeLiveDots returns how many it filled: 0 before any note
    // plays.
    std::array<G::LiveDot, 24> dots;
    EXPECT_EQ (graph->computeLiveDots (graph->currentGeometry(), dots), 0);

    // A short 0.05 release lets the voice go silent within the 2 s rendered after note-off.
    player.processor().writeParameter ("mainRelease", 0.05f);
    player.noteOn (0.0, 40);
    player.render (0.3);
    const auto g = graph->currentGeometry();
    ASSERT_EQ (graph->computeLiveDots (g, dots), 1);
    EXPECT_GE (dots[0].position.x, g.x0);
    EXPECT_LE (dots[0].position.x, g.xS + 0.01f);
    EXPECT_GE (dots[0].weight, 0.34f);
    EXPECT_LE (dots[0].weight, 1.0f);

    const auto& record = player.processor().getVoiceDisplayRecords()[0];
    // Once past attack and decay, a held voice's dot sits on the sustain line at a fraction set by
    // its note. For note 40, (40 % 19) × 0.76 / 18 + 0.12 ≈ 0.204 of the way from xD to xS.
    if (record.timeSinceNoteOn >= g.A + g.D) // held voices spread on the plateau
    {
        const float expectedX = g.xD + (g.xS - g.xD) * ((float) ((40 + 0) % 19) * 0.76f / 18.0f + 0.12f);
        EXPECT_NEAR (dots[0].position.x, expectedX, 1e-3);
        EXPECT_NEAR (dots[0].position.y, g.yS, 1e-3);
    }
    // hue of voice 0 at note 40
    const float hue = std::fmod (0.08f + 0.007f * 40.0f, 1.0f);
    // The hue is 0.08 + 0.007 × 40 = 0.36, wrapped into 0..1 by fmod.
    EXPECT_EQ (dots[0].colour, juce::Colour::fromHSV (hue, 0.48f, 1.0f, 1.0f));

    player.clearEvents();
    player.noteOff (0.0, 40);
    player.render (2.0);
    EXPECT_EQ (graph->computeLiveDots (graph->currentGeometry(), dots), 0);
}

TEST (EnvelopeGraphMotion, IdleMotionEnvelopeShowsNoDot)
{
    durovar::test::Player player;
    // Kinds 6 to 9 are built over the modulation envelope IDs, and with no note playing none of
    // them produces a dot.
    for (int kind = 6; kind <= 9; ++kind)
    {
        G graph (player.processor(), "MOTION", juce::Colour (0xffa45268), kind, "modEnv1Attack", "modEnv1Decay", "modEnv1Sustain",
                 "modEnv1Release");
        graph.setBounds (0, 0, 400, 200);
        std::array<G::LiveDot, 24> dots;
        EXPECT_EQ (graph.computeLiveDots (graph.currentGeometry(), dots), 0) << kind;
    }
}

TEST_F (EnvelopeGraphFixture, PaintsCurveHandlesAndDotsIntoAnImage)
{
    player.noteOn (0.0, 36);
    player.render (0.1);
    graph->mouseMove (mouseEventAt (*graph, graph->currentGeometry().handle (2)));
    const auto image = renderToImage (*graph);
    const auto g = graph->currentGeometry();
    // At a real size the graph paints over half of its 500 × 170 area, and the stroke through the
    // attack handle on the top line is bright. A graph 1 px wide paints nothing.
    EXPECT_GT (drawnPixels (image, { 0, 0, 500, 170 }), 500 * 170 / 2);
    // the curve's bright stroke at the attack handle
    const auto px = image.getPixelAt (juce::roundToInt (g.xA), juce::roundToInt (g.yTop));
    EXPECT_GT (px.getBrightness(), 0.5f);

    G empty (player.processor(), "EMPTY", juce::Colours::white, G::ampKind, "mainAttack", "envAmpDecay", "envAmpSustain", "mainRelease");
    empty.setBounds (0, 0, 1, 40);
    EXPECT_EQ (drawnPixels (renderToImage (empty), { 0, 0, 1, 40 }), 0);
}
