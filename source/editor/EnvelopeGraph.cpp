/*
 * Draws and edits an attack-decay-sustain-release envelope. computeGeometry maps the four
 * parameter values onto a log-warped time axis: the three time stages share the plot width with a
 * fixed sustainShare, and the sustain level sets the plateau height. paint draws the curve,
 * handles and live position dots from that geometry, and the mouse handlers hit-test the same
 * geometry. A press freezes the geometry and opens a host change gesture through held. Each drag
 * converts the pointer back into a parameter value with dragValue, and releaseHeld closes the
 * gesture on mouse-up, on the next press and on destruction.
 */
#include "editor/EnvelopeGraph.h"

#include "editor/EditorDrawing.h"
#include "editor/PageFrame.h"
#include "engine/VoiceDisplayRecord.h"
#include "modulation/ModulationMatrix.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
// Clamp that also turns NaN into the lower bound.
float clampSafe (float v, float lo, float hi) noexcept
{
    if (! (v >= lo))
        return lo;
    return v > hi ? hi : v;
}

juce::Point<float> cubicAt (juce::Point<float> p0, juce::Point<float> p1, juce::Point<float> p2, juce::Point<float> p3,
                            float u) noexcept
{
    const float v = 1.0f - u;
    // These are the Bernstein weights and they sum to 1, so u = 0 gives p0 and u = 1 gives p3.
    const float a = v * v * v, b = 3.0f * v * v * u, c = 3.0f * v * u * u, d = u * u * u;
    return { a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y };
}

float distanceToChord (juce::Point<float> p, juce::Point<float> a, juce::Point<float> b) noexcept
{
    const auto ab = b - a;
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    // A chord shorter than 0.01 px would make the projection divide by almost zero, so the
    // distance to its start point is used instead.
    if (std::sqrt (len2) < 0.01f)
        return p.getDistanceFrom (a);
    // t is p's projection onto the chord, clamped so the nearest point stays on the segment.
    // Example: a = (0,0), b = (10,0), p = (15,3) gives t = 150/100 = 1.5, clamped to 1, so the
    // distance is to (10,0), about 5.83.
    const float t = juce::jlimit (0.0f, 1.0f, ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2);
    return p.getDistanceFrom (a + ab * t);
}

// The three control polygons of the curve's Bézier segments.
struct Cubic
{
    juce::Point<float> p0, p1, p2, p3;
};

Cubic attackCubic (const EnvelopeGraph::Geometry& g) noexcept
{
    // The inner control points share the end points' heights, so the curve leaves the floor and
    // reaches the peak with horizontal tangents.
    return { { g.x0, g.yBot }, { g.x0 + 0.34f * (g.xA - g.x0), g.yBot }, { g.x0 + 0.72f * (g.xA - g.x0), g.yTop }, { g.xA, g.yTop } };
}

Cubic decayCubic (const EnvelopeGraph::Geometry& g) noexcept
{
    return { { g.xA, g.yTop }, { g.xA + 0.28f * (g.xD - g.xA), g.yTop }, { g.xA + 0.72f * (g.xD - g.xA), g.yS }, { g.xD, g.yS } };
}

Cubic releaseCubic (const EnvelopeGraph::Geometry& g) noexcept
{
    return { { g.xS, g.yS }, { g.xS + 0.28f * (g.xR - g.xS), g.yS }, { g.xS + 0.76f * (g.xR - g.xS), g.yBot }, { g.xR, g.yBot } };
}

float distanceToCubic (juce::Point<float> p, const Cubic& c) noexcept
{
    float best = std::numeric_limits<float>::max();
    auto prev = c.p0;
    // Measures against a 36-chord polyline rather than the true curve, so the accuracy depends on
    // that step count.
    for (int k = 1; k <= 36; ++k)
    {
        const auto next = cubicAt (c.p0, c.p1, c.p2, c.p3, (float) k / 36.0f);
        best = std::min (best, distanceToChord (p, prev, next));
        prev = next;
    }
    return best;
}

// Indexed by handle number minus one, the same mapping parameterIdFor uses for ids.
constexpr const char* kHandleLetters[] = { "A", "D", "S", "R" };
} // namespace

//==============================================================================
juce::Point<float> EnvelopeGraph::Geometry::handle (int n) const noexcept
{
    // Each handle sits at the end of its own stage. Sustain is the plateau's right end, release
    // rests on the floor at the plot's right edge, and any other n gives the origin.
    switch (n)
    {
        case attack: return { xA, yTop };
        case decay: return { xD, yS };
        case sustain: return { xS, yS };
        case release: return { xR, yBot };
        default: return {};
    }
}

juce::Point<float> EnvelopeGraph::Geometry::attackAt (float u) const noexcept
{
    const auto c = attackCubic (*this);
    return cubicAt (c.p0, c.p1, c.p2, c.p3, u);
}

juce::Point<float> EnvelopeGraph::Geometry::decayAt (float u) const noexcept
{
    const auto c = decayCubic (*this);
    return cubicAt (c.p0, c.p1, c.p2, c.p3, u);
}

juce::Point<float> EnvelopeGraph::Geometry::releaseAt (float u) const noexcept
{
    const auto c = releaseCubic (*this);
    return cubicAt (c.p0, c.p1, c.p2, c.p3, u);
}

juce::Path EnvelopeGraph::Geometry::curvePath() const
{
    juce::Path p;
    const auto a = attackCubic (*this), d = decayCubic (*this), r = releaseCubic (*this);
    p.startNewSubPath (a.p0);
    p.cubicTo (a.p1, a.p2, a.p3);
    // cubicTo continues from the previous end point, so each segment only adds its last three
    // control points. The plateau is a straight line from xD to xS.
    p.cubicTo (d.p1, d.p2, d.p3);
    p.lineTo (xS, yS);
    p.cubicTo (r.p1, r.p2, r.p3);
    return p;
}

//==============================================================================
float EnvelopeGraph::warp (float seconds) noexcept
{
    // The logarithm compresses long times, and the 0.18 offset keeps even a 1 ms stage visibly
    // wide. Examples: warp(0.001) ≈ 0.18, warp(1) ≈ 1.21 and warp(10) ≈ 3.12, so 10 s is drawn
    // about 2.6 times wider than 1 s, not 10 times.
    return std::log (1.0f + 1.8f * std::max (0.0f, seconds)) + 0.18f;
}

float EnvelopeGraph::unwarp (float t) noexcept
{
    // This is the inverse of warp. Any t at or below 0.18 maps to 0 s.
    return std::max (0.0f, (std::exp (std::max (t, 0.18f) - 0.18f) - 1.0f) / 1.8f);
}

float EnvelopeGraph::dragMargin (float plotW) noexcept
{
    // The closest a dragged handle may come to its neighbours: 7 px, or 1.8% of the plot width
    // when that is larger (500 px gives 9 px).
    return std::max (7.0f, 0.018f * plotW);
}

EnvelopeGraph::Geometry EnvelopeGraph::computeGeometry (float width, float height, float attackSeconds, float decaySeconds,
                                                        float sustainLevel, float releaseSeconds) noexcept
{
    Geometry g;
    g.frame = { 0.5f, 0.5f, std::max (0.0f, width - 1.0f), std::max (0.0f, height - 1.0f) };
    // A zero, negative or NaN size leaves valid false with all other fields defaulted, and every
    // user checks valid first.
    if (! (g.frame.getWidth() > 0.0f) || ! (g.frame.getHeight() > 0.0f))
        return g;
    g.valid = true;

    g.plotX = 18.5f;
    g.plotY = 15.5f;
    g.plotW = std::max (0.0f, g.frame.getWidth() - 36.0f);
    // The frame loses 15 px above and 15 px below. From the remaining d, up to 18 px go to the
    // title strip, 3 px are a gap, and the rest is the plot. Example: height 201 gives frame
    // height 200, d = 170, e = 18, plotH = 149, with the title strip at y = 15.5 + 152 + 5 =
    // 172.5.
    const float d = std::max (0.0f, g.frame.getHeight() - 30.0f);
    const float e = std::min (d, 18.0f);
    g.plotH = (d - e) - std::min (d - e, 3.0f);
    g.titleStrip = { 18.5f, 15.5f + (d - e) + 5.0f, g.plotW, e };

    // Non-finite times become 0 and every time is floored at 1 ms, so the later divisions by A, D
    // and R in computeLiveDots never divide by zero.
    g.A = std::max (0.001f, std::isfinite (attackSeconds) ? attackSeconds : 0.0f);
    g.D = std::max (0.001f, std::isfinite (decaySeconds) ? decaySeconds : 0.0f);
    g.S = clampSafe (sustainLevel, 0.0f, 1.0f);
    g.R = std::max (0.001f, std::isfinite (releaseSeconds) ? releaseSeconds : 0.0f);

    g.tA = warp (g.A);
    g.tD = warp (g.D);
    g.tR = warp (g.R);
    g.T = g.tA + g.tD + sustainShare + g.tR;

    g.x0 = g.plotX;
    // Each stage's width is its warped time as a share of T, and the stages are laid end to end,
    // so xR always lands on the plot's right edge.
    g.xA = g.x0 + g.plotW * g.tA / g.T;
    g.xD = g.xA + g.plotW * g.tD / g.T;
    g.xS = g.xD + g.plotW * sustainShare / g.T;
    g.xR = g.x0 + g.plotW;
    g.yTop = g.plotY;
    g.yBot = g.plotY + g.plotH;
    // y grows downward, so S = 1 puts the plateau at yTop and S = 0 puts it on the floor.
    g.yS = g.yBot + (g.yTop - g.yBot) * g.S;
    return g;
}

int EnvelopeGraph::hitAt (const Geometry& g, juce::Point<float> p) noexcept
{
    if (! g.valid)
        return none;

    // Handles win first: the nearest one within 15 px is chosen even when a curve segment lies
    // closer.
    int bestHandle = none;
    float bestDistance = std::numeric_limits<float>::max();
    for (int n = attack; n <= release; ++n)
    {
        const float dist = p.getDistanceFrom (g.handle (n));
        if (dist < bestDistance)
        {
            bestDistance = dist;
            bestHandle = n;
        }
    }
    if (bestDistance <= 15.0f)
        return bestHandle;

    // Segments are ordered attack, decay, plateau, release, and i + 1 turns each into its handle
    // number. Hitting the plateau therefore grabs sustain, and hitting a curve grabs the handle at
    // its end.
    const float segments[] = { distanceToCubic (p, attackCubic (g)), distanceToCubic (p, decayCubic (g)),
                               distanceToChord (p, { g.xD, g.yS }, { g.xS, g.yS }), distanceToCubic (p, releaseCubic (g)) };
    int bestSegment = none;
    bestDistance = std::numeric_limits<float>::max();
    for (int i = 0; i < 4; ++i)
        if (segments[i] < bestDistance)
        {
            bestDistance = segments[i];
            bestSegment = i + 1;
        }
    return bestDistance <= 12.0f ? bestSegment : none;
}

float EnvelopeGraph::dragValue (const Geometry& g, int handle, juce::Point<float> press, juce::Point<float> p, float lo,
                                float hi) noexcept
{
    // Swapping lets callers pass the range ends in either order.
    if (lo > hi)
        std::swap (lo, hi);

    if (handle == sustain)
    {
        // Sustain is absolute: the pointer height maps straight to a level, and the press point is
        // ignored. A pointer a quarter of the way down the plot gives 0.75.
        const float v = clampSafe (1.0f - (p.y - g.plotY) / g.plotH, 0.0f, 1.0f);
        return clampSafe (v, lo, hi);
    }

    // Times are relative: the horizontal distance from the press moves the handle from where it
    // was at the press.
    const float delta = p.x - press.x;
    const float m = dragMargin (g.plotW);
    auto limit = [] (float x, float lower, float upper) { return std::max (lower, std::min (x, upper)); };
    // Keeping f within 0.001..0.999 keeps f/(1 − f) and (1 − f)/f finite.
    auto fraction = [&g] (float x) { return clampSafe ((x - g.x0) / g.plotW, 0.001f, 0.999f); };

    float t = 0.0f;
    switch (handle)
    {
        case attack:
        {
            // xA's share of the plot is f = tA / T. With the other stages held fixed, solving for
            // tA gives tA = rest · f / (1 − f).
            const float f = fraction (limit (g.xA + delta, g.x0 + m, g.xD - m));
            t = (g.tD + sustainShare + g.tR) * f / (1.0f - f);
            break;
        }
        case decay:
        {
            const float f = fraction (limit (g.xD + delta, g.xA + m, g.xS - m));
            // xD's share is (tA + tD) / T, so the solved sum minus the fixed tA gives the new tD.
            t = (g.tR + sustainShare) * f / (1.0f - f) - g.tA;
            break;
        }
        case release:
        {
            const float f = fraction (limit (g.xS + delta, g.xD + m, g.xR - m));
            // The release handle is pinned at xR, so the drag moves xS instead, and tR follows
            // from xS's share. Dragging right shortens the release.
            t = (g.tA + g.tD + sustainShare) * (1.0f - f) / f;
            break;
        }
        default: return lo;
    }

    // The result is clamped in the warped domain to the parameter's warped bounds. After unwarping
    // it is clamped again in seconds, to absorb rounding in exp and log.
    const float w1 = warp (lo), w2 = warp (hi);
    t = clampSafe (t, std::min (w1, w2), std::max (w1, w2));
    return clampSafe (unwarp (t), lo, hi);
}

//==============================================================================
EnvelopeGraph::EnvelopeGraph (ZuzaduzIruAudioProcessor& p, const juce::String& titleText, juce::Colour accentColour, int kindIndex,
                              const juce::String& attackId, const juce::String& decayId, const juce::String& sustainId,
                              const juce::String& releaseId)
    : processor (p), title (titleText), accent (accentColour), kind (kindIndex), ids { attackId, decayId, sustainId, releaseId }
{
    // The component takes clicks itself, and any children receive none.
    setInterceptsMouseClicks (true, false);
}

EnvelopeGraph::~EnvelopeGraph()
{
    // Closes any open gesture, so the host never sees a begin without its matching end.
    releaseHeld();
}

void EnvelopeGraph::releaseHeld()
{
    // Nulling held afterwards makes repeated calls harmless.
    if (held != nullptr)
        held->endChangeGesture();
    held = nullptr;
}

float EnvelopeGraph::readValue (const juce::String& id, float fallback) const
{
    const float v = processor.readParameter (id, fallback);
    return std::isfinite (v) ? v : fallback;
}

juce::String EnvelopeGraph::parameterIdFor (int handle) const
{
    return handle >= attack && handle <= release ? ids[(size_t) (handle - 1)] : juce::String();
}

EnvelopeGraph::Geometry EnvelopeGraph::currentGeometry() const
{
    // Reads the live parameters on every call, so painting and hover follow automation and preset
    // changes.
    return computeGeometry ((float) getWidth(), (float) getHeight(), readValue (ids[0], 0.25f), readValue (ids[1], 0.6f),
                            readValue (ids[2], 0.7f), readValue (ids[3], 1.8f));
}

//==============================================================================
void EnvelopeGraph::setCursorFor (int handle)
{
    if (handle == sustain)
        setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    else if (handle == attack || handle == decay || handle == release)
        setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    else
        setMouseCursor (juce::MouseCursor::NormalCursor);
}

void EnvelopeGraph::mouseMove (const juce::MouseEvent& e)
{
    // During a drag, hover and the cursor stay fixed on the dragged handle.
    if (drag != none)
        return;
    const int n = hitAt (e.position);
    if (n != hover)
    {
        hover = n;
        setCursorFor (hover);
        repaint();
    }
}

void EnvelopeGraph::mouseExit (const juce::MouseEvent&)
{
    if (drag != none)
        return;
    hover = none;
    setCursorFor (none);
    repaint();
}

void EnvelopeGraph::mouseDown (const juce::MouseEvent& e)
{
    // A new press first closes any gesture still left open.
    releaseHeld();
    const auto geometry = currentGeometry();
    const int n = hitAt (geometry, e.position);
    drag = hover = n;

    auto* parameter = n != none ? processor.getValueTreeState().getParameter (parameterIdFor (n)) : nullptr;
    if (parameter != nullptr)
    {
        held = parameter;
        // The geometry is frozen at the press because the live layout shifts as the value changes.
        // Measuring against it would feed each step of the drag back into the next.
        pressGeometry = geometry;
        pressPosition = e.position;
        held->beginChangeGesture();
        setCursorFor (n);
        repaint();
    }
    else
    {
        held = nullptr;
        // With no parameter, drag is cleared so applyDrag ignores any movement.
        drag = none;
        setCursorFor (n);
    }
}

void EnvelopeGraph::mouseDrag (const juce::MouseEvent& e)
{
    applyDrag (e.position);
}

void EnvelopeGraph::mouseUp (const juce::MouseEvent& e)
{
    if (held != nullptr)
    {
        // The final position is applied before the gesture ends, so the last change still falls
        // inside it.
        applyDrag (e.position);
        releaseHeld();
    }
    drag = none;
    hover = hitAt (e.position);
    setCursorFor (hover);
    repaint();
}

void EnvelopeGraph::applyDrag (juce::Point<float> p)
{
    // dragValue divides by plotW and plotH, so an empty plot is skipped.
    if (held == nullptr || drag == none || ! (pressGeometry.plotW > 0.0f) || ! (pressGeometry.plotH > 0.0f))
        return;

    const auto& range = held->getNormalisableRange();
    // The drag works in real units; the result is snapped to a legal value and then normalised,
    // with jlimit absorbing rounding at the ends.
    const float lo = range.convertFrom0to1 (0.0f), hi = range.convertFrom0to1 (1.0f);
    const float value = dragValue (pressGeometry, drag, pressPosition, p, lo, hi);
    const float legal = range.snapToLegalValue (value);
    held->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (legal)));
    repaint();
}

//==============================================================================
int EnvelopeGraph::computeLiveDots (const Geometry& g, std::array<LiveDot, 24>& out) const
{
    if (! g.valid)
        return 0;

    // Kinds from motionEnv1Kind upward show a single dot from the modulation matrix's motion
    // envelope. Lower kinds show one dot per active voice.
    if (kind >= motionEnv1Kind)
    {
        const int env = kind - motionEnv1Kind;
        const auto& matrix = processor.getModulationMatrix();
        const int stage = matrix.motionEnvStage (env);
        const float progress = clampSafe (matrix.motionEnvProgress (env), 0.0f, 1.0f);
        const float value = clampSafe (matrix.motionEnvValue (env), 0.0f, 1.0f);

        juce::Point<float> pos;
        // Stage 0 shows no dot. Stage 3 sits 52% of the way along the plateau, and any unknown
        // stage puts the dot at the start of the floor.
        switch (stage)
        {
            case 0: return 0;
            case 1: pos = g.attackAt (progress); break;
            case 2: pos = g.decayAt (progress); break;
            case 3: pos = { g.xD + 0.52f * (g.xS - g.xD), g.yS }; break;
            case 4: pos = g.releaseAt (progress); break;
            default: pos = { g.x0, g.yBot }; break;
        }
        // The weight grows with the value: 0 gives 0.46, and about 0.79 or more reaches 1.
        out[0] = { pos, accent, juce::jlimit (0.36f, 1.0f, 0.68f * value + 0.46f) };
        return 1;
    }

    // Kinds 0 to 4 choose which of the record's envelope levels to read; any other kind uses level
    // 2.
    const int levelIndex = kind >= 0 && kind <= 4 ? kind : 2;
    const auto records = processor.getVoiceDisplayRecords(); // copy: the audio thread rewrites them
    int count = 0;
    // Stops once all 24 output slots are filled.
    for (int q = 0; q < (int) records.size() && count < (int) out.size(); ++q)
    {
        const auto& r = records[(size_t) q];
        if (! r.active)
            continue;
        const int v = std::max (0, r.note);
        const float level = clampSafe (r.envelopeLevels[(size_t) levelIndex], 0.0f, 1.0f);

        juce::Point<float> pos;
        if (r.releasing)
        {
            // The release dot moves along the release curve over R seconds and then stays at its
            // end.
            pos = g.releaseAt (clampSafe (r.timeSinceRelease / g.R, 0.0f, 1.0f));
        }
        else
        {
            const float e = r.timeSinceNoteOn;
            if (e < g.A)
                pos = g.attackAt (clampSafe (e / g.A, 0.0f, 1.0f));
            else if (e < g.A + g.D)
                pos = g.decayAt (clampSafe ((e - g.A) / g.D, 0.0f, 1.0f));
            else
                pos = { g.xD + (g.xS - g.xD) * ((float) ((v + 7 * q) % 19) * 0.76f / 18.0f + 0.12f), g.yS };
        }

        // Stepping by the golden-ratio fraction gives each slot a well-separated hue, the note
        // nudges it slightly, and the floor wraps it into 0..1.
        const float hueRaw = 0.618034f * (float) q + 0.08f + 0.007f * (float) v;
        const float hue = hueRaw - std::floor (hueRaw);
        out[(size_t) count++] = { pos, juce::Colour::fromHSV (hue, 0.48f, 1.0f, 1.0f),
                                  juce::jlimit (0.34f, 1.0f, 0.72f * level + 0.42f) };
    }
    return count;
}

//==============================================================================
void EnvelopeGraph::paint (juce::Graphics& gfx)
{
    using namespace editordrawing;
    using pageframe::withAlphaF;

    const auto g = currentGeometry();
    // The same geometry check as the mouse handlers: a component with no usable size draws
    // nothing.
    if (! g.valid)
        return;
    const auto& F = g.frame;

    // 1-4. shadow, body, outline, inner line
    gfx.setColour (withAlphaF (juce::Colours::black, 0.38f));
    fillRounded (gfx, F.getX(), F.getY() + 2.0f, F.getWidth(), F.getHeight(), 11.0f);

    juce::ColourGradient body (withAlphaF (accent, 0.09f), F.getX(), F.getY(), withAlphaF (juce::Colour (0xff090c12), 0.97f),
                               F.getRight(), F.getBottom(), false);
    body.addColour (0.48, withAlphaF (juce::Colour (0xff0c0f16), 0.95f));
    gfx.setGradientFill (body);
    fillRounded (gfx, F.getX(), F.getY(), F.getWidth(), F.getHeight(), 11.0f);

    gfx.setColour (withAlphaF (accent, 0.24f));
    outlineRounded (gfx, F.getX() + 0.5f, F.getY() + 0.5f, F.getWidth() - 1.0f, F.getHeight() - 1.0f, 11.0f, 1.1f);
    gfx.setColour (withAlphaF (juce::Colours::white, 0.05f));
    outlineRounded (gfx, F.getX() + 2.0f, F.getY() + 2.0f, F.getWidth() - 4.0f, F.getHeight() - 4.0f, 9.0f, 1.0f);

    // 5. grid
    gfx.setColour (withAlphaF (juce::Colours::white, 0.035f));
    for (int k = 1; k <= 3; ++k)
        gfx.fillRect (juce::Rectangle<float> (g.plotX, (float) juce::roundToInt (g.plotY + (float) k * g.plotH / 4.0f), g.plotW, 1.0f));
    for (int k = 1; k <= 7; ++k)
        gfx.fillRect (juce::Rectangle<float> ((float) juce::roundToInt (g.plotX + (float) k * g.plotW / 8.0f), g.plotY, 1.0f, g.plotH));

    // 6. baseline
    gfx.setColour (withAlphaF (juce::Colours::white, 0.1f));
    gfx.drawLine (g.plotX, g.yBot, g.plotX + g.plotW, g.yBot, 1.0f);

    // 7. stage markers
    gfx.setColour (withAlpha8 (accent, 26));
    // No marker is drawn at xR, because it coincides with the plot's right edge.
    for (float x : { g.xA, g.xD, g.xS })
        gfx.drawLine (x, g.plotY, x, g.plotY + g.plotH, 1.0f);

    // 8. fill under the curve
    const auto curve = g.curvePath();
    // The fill is the curve closed along the baseline, while the stroke below uses the open curve.
    auto area = curve;
    area.lineTo (g.xR, g.yBot);
    area.lineTo (g.x0, g.yBot);
    area.closeSubPath();
    gfx.setGradientFill (juce::ColourGradient (withAlpha8 (accent, 46), 0.0f, g.plotY, withAlpha8 (accent, 3), 0.0f,
                                               g.plotY + g.plotH, false));
    gfx.fillPath (area);

    // 9. curve
    strokeRounded (gfx, curve, withAlpha8 (accent, 41), 7.0f);
    strokeRounded (gfx, curve, withAlpha8 (accent, 235), 1.8f);

    // 10. handles
    for (int n = attack; n <= release; ++n)
    {
        // A handle is drawn enlarged while it is hovered or dragged.
        const bool active = n == hover || n == drag;
        const auto c = g.handle (n);
        const float outer = active ? 22.0f : 16.0f, inner = active ? 9.0f : 7.0f;
        gfx.setColour (withAlphaF (accent, active ? 0.24f : 0.14f));
        gfx.fillEllipse (c.x - outer / 2, c.y - outer / 2, outer, outer);
        gfx.setColour (withAlphaF (accent, active ? 1.0f : 0.92f));
        const juce::Rectangle<float> innerBounds (c.x - inner / 2, c.y - inner / 2, inner, inner);
        gfx.fillEllipse (innerBounds);
        gfx.setColour (withAlphaF (juce::Colours::white, active ? 0.92f : 0.7f));
        gfx.drawEllipse (innerBounds.reduced (0.5f), active ? 1.3f : 1.0f);
        gfx.setColour (withAlphaF (juce::Colours::white, active ? 0.82f : 0.52f));
        gfx.setFont (plainFont (active ? 10.4f : 9.8f));
        // The letters sit in the band just below the plot, centred under each handle.
        gfx.drawText (kHandleLetters[n - 1],
                      juce::Rectangle<float> (c.x - 12.0f, g.plotY + g.plotH + 2.0f, 24.0f, 13.0f).toNearestInt(),
                      juce::Justification::centred, false);
    }

    // 11. live position
    std::array<LiveDot, 24> dots;
    const int count = computeLiveDots (g, dots);
    for (int i = 0; i < count; ++i)
    {
        const auto& d = dots[(size_t) i];
        const auto p = d.position;
        auto circle = [&gfx, p] (float diameter, juce::Colour colour)
        {
            gfx.setColour (colour);
            gfx.fillEllipse (p.x - diameter / 2, p.y - diameter / 2, diameter, diameter);
        };
        // Motion-envelope dots use brightened shades of the accent colour, while voice dots keep
        // their own hue.
        if (kind >= motionEnv1Kind)
        {
            const float V = d.weight;
            circle (24.0f, withAlphaF (accent, 0.13f * V));
            circle (13.0f, withAlphaF (brightened (accent, 0.22f), 0.32f * V));
            circle (6.5f, withAlphaF (brightened (accent, 0.42f), 0.98f * V));
            gfx.setColour (withAlphaF (juce::Colours::white, 0.82f * V));
            gfx.drawEllipse (p.x - 2.85f, p.y - 2.85f, 5.7f, 5.7f, 0.9f);
        }
        else
        {
            const float W = d.weight;
            circle (20.0f, withAlphaF (d.colour, 0.12f * W));
            circle (11.0f, withAlphaF (d.colour, 0.3f * W));
            circle (6.0f, withAlphaF (d.colour, 0.98f * W));
            gfx.setColour (withAlphaF (juce::Colours::white, 0.76f * W));
            gfx.drawEllipse (p.x - 2.6f, p.y - 2.6f, 5.2f, 5.2f, 0.9f);
        }
    }

    // 12. title
    gfx.setColour (withAlpha8 (juce::Colours::white, 107));
    gfx.setFont (plainFont (10.2f));
    // drawFittedText keeps the title on one line and shrinks it when it does not fit.
    gfx.drawFittedText (title, g.titleStrip.toNearestInt(), juce::Justification::centred, 1);
}
