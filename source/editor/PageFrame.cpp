/*
 * Gives the editor's pages their shared framing. Section cards are drawn from a per-variant style
 * table, KnobSet owns a page's knobs, and helpers handle layout and colour. KnobSet keeps three
 * vectors in lockstep, one entry each per knob: the knob, its parameter id and its modulation
 * target row. attachAll must run after the knobs are added. Attachments are cleared before the
 * knobs are destroyed, and refreshModulationRings reads the published offsets for every knob.
 * drawSectionCard always draws shadow, body, outline and inner line, then one of three header
 * layouts chosen by variant.
 */
#include "editor/PageFrame.h"

#include "editor/EditorDrawing.h"
#include "editor/ModulationRings.h"
#include "modulation/ModulationTargets.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

namespace pageframe
{
namespace
{
// Aggregate initialisers in CardStyle's member order. The motion and legacy styles hold identical
// values, and the morph style differs from the engine style in a single value.
constexpr CardStyle kEngineStyle { true, 76, 12.0f, 26, 0.42f, 0xe60e1119, 0.78f, 0xf00b0e15, 0xf00a0d13,
                                   71, 1.2f, 15, 10.0f, 11.6f, 0.18f, 219, 9.4f, 97 };
constexpr CardStyle kEnvStyle { false, 76, 13.0f, 26, 0.42f, 0xeb0e1119, 0.82f, 0xf50a0d14, 0xf2090c12,
                                76, 1.2f, 15, 11.0f, 11.6f, 0.18f, 230, 9.2f, 102 };
constexpr CardStyle kFilterStyle { true, 82, 12.0f, 28, 0.44f, 0xeb0e1119, 0.8f, 0xf50a0d14, 0xf5090c12,
                                   76, 1.2f, 14, 10.0f, 11.6f, 0.18f, 224, 10.0f, 158 };
constexpr CardStyle kMotionStyle { true, 76, 12.0f, 26, 0.42f, 0xe60e1119, 0.78f, 0xf00b0e15, 0xf00a0d13,
                                   71, 1.2f, 15, 10.0f, 11.6f, 0.18f, 219, 10.2f, 168 };
constexpr CardStyle kFxStyle { true, 76, 12.0f, 26, 0.42f, 0xe60e1119, 0.78f, 0xf00b0e15, 0xf00a0d13,
                               66, 1.0f, 20, 10.5f, 12.6f, 0.12f, 235, 10.0f, 148 };
constexpr CardStyle kMatrixStyle { true, 61, 12.0f, 41, 0.42f, 0xf0181d28, 0.78f, 0xf5131721, 0xf512161f,
                                   107, 1.2f, 26, 10.0f, 11.6f, 0.22f, 245, 10.2f, 209 };
constexpr CardStyle kMorphStyle { true, 76, 12.0f, 26, 0.42f, 0xe60e1119, 0.78f, 0xf00b0e15, 0xf00a0d13,
                                  71, 1.2f, 15, 10.0f, 11.6f, 0.18f, 224, 9.4f, 97 };
constexpr CardStyle kLegacyStyle { true, 76, 12.0f, 26, 0.42f, 0xe60e1119, 0.78f, 0xf00b0e15, 0xf00a0d13,
                                   71, 1.2f, 15, 10.0f, 11.6f, 0.18f, 219, 10.2f, 168 };

juce::Colour accentAt (juce::Colour k, int alpha) noexcept
{
    // Keeps the colour's RGB and replaces its alpha with a clamped integer, so 300 becomes 255 and
    // -5 becomes 0.
    return juce::Colour (k.getRed(), k.getGreen(), k.getBlue(), (juce::uint8) juce::jlimit (0, 255, alpha));
}

void drawText (juce::Graphics& g, const juce::String& text, float fontHeight, juce::Colour colour, juce::Rectangle<int> box,
               juce::Justification justification)
{
    // Empty or negative boxes draw nothing. Otherwise the text is fitted onto at most one line.
    if (box.getWidth() <= 0 || box.getHeight() <= 0)
        return;
    g.setColour (colour);
    g.setFont (editordrawing::plainFont (fontHeight));
    g.drawFittedText (text, box, justification, 1);
}

// Divider as a filled rectangle, accent at alpha.
void drawDivider (juce::Graphics& g, juce::Colour k, int alpha, float x, float y, float w)
{
    // Callers pass widths such as w - 25 that go negative on narrow cards; those are skipped here.
    if (w <= 0.0f)
        return;
    g.setColour (accentAt (k, alpha));
    g.fillRect (juce::Rectangle<float> (x, y, w, 1.0f));
}

bool titleOneOf (const juce::String& title, std::initializer_list<const char*> names)
{
    // An exact, case-sensitive match against each listed name.
    for (auto* n : names)
        if (title == n)
            return true;
    return false;
}
} // namespace

const CardStyle& cardStyle (CardVariant v) noexcept
{
    switch (v)
    {
        case CardVariant::engine: return kEngineStyle;
        case CardVariant::env: return kEnvStyle;
        // motionEnv shares the env style and differs only in its header layout.
        case CardVariant::motionEnv: return kEnvStyle;
        case CardVariant::filter: return kFilterStyle;
        case CardVariant::motion: return kMotionStyle;
        case CardVariant::fx: return kFxStyle;
        case CardVariant::matrix: return kMatrixStyle;
        case CardVariant::morph: return kMorphStyle;
        case CardVariant::legacy: return kLegacyStyle;
    }
    // Reached only by a value outside the enumerators.
    return kEngineStyle;
}

int titleTextWidth (const juce::String& title, float fontHeight)
{
    // The title's width rounded to whole pixels, used to place a subtitle just past a title.
    return juce::roundToInt (editordrawing::plainFont (fontHeight).getStringWidthFloat (title));
}

void drawSectionCard (juce::Graphics& g, CardVariant variant, juce::Rectangle<int> section, const juce::String& title,
                      const juce::String& subtitle, juce::Colour accent)
{
    const auto& st = cardStyle (variant);
    const int x = section.getX(), y = section.getY(), w = section.getWidth(), h = section.getHeight();

    // 1. work rectangle
    float X = (float) x, Y = (float) y, Wf = (float) w, Hf = (float) h;
    // Inset variants move the card half a pixel in and shrink it by 1, so 0,0,100,50 becomes
    // 0.5,0.5,99,49. An empty section draws nothing at all. The env style is not inset.
    if (st.inset)
    {
        if (w < 1 || h < 1)
            return;
        X += 0.5f;
        Y += 0.5f;
        Wf = (float) std::max (0, w - 1);
        Hf = (float) std::max (0, h - 1);
    }
    Wf = std::max (0.0f, Wf);
    Hf = std::max (0.0f, Hf);

    // 2. shadow
    g.setColour (editordrawing::black8 (st.shadowAlpha));
    // Drawn first, 3 px lower, so only its lower edge shows beneath the body.
    editordrawing::fillRounded (g, X, Y + 3.0f, Wf, Hf, st.corner);

    // 3. body
    if (Wf > 0.0f && Hf > 0.0f)
    {
        // A linear diagonal gradient from the accent at top-left to the end colour at
        // bottom-right, with two intermediate stops.
        juce::ColourGradient body (accentAt (accent, st.gradientStartAlpha), X, Y, juce::Colour (st.endColour), X + Wf, Y + Hf,
                                   false);
        body.addColour (st.stop1, juce::Colour (st.stop1Colour));
        body.addColour (st.stop2, juce::Colour (st.stop2Colour));
        g.setGradientFill (body);
        editordrawing::fillRounded (g, X, Y, Wf, Hf, st.corner);
    }

    // 4. outline
    g.setColour (accentAt (accent, st.outlineAlpha));
    // Inset by half a pixel and shrunk by 1 so the stroke lies inside the card's edge.
    editordrawing::outlineRounded (g, X + 0.5f, Y + 0.5f, std::max (0.0f, Wf - 1.0f), std::max (0.0f, Hf - 1.0f), st.corner,
                                   st.outlineThickness);

    // 5. inner line
    g.setColour (editordrawing::white8 (st.innerAlpha));
    editordrawing::outlineRounded (g, X + 2.0f, Y + 2.0f, std::max (0.0f, Wf - 4.0f), std::max (0.0f, Hf - 4.0f), st.innerCorner,
                                   1.0f);

    const auto titleColour = accentAt (editordrawing::brightened (accent, st.titleBrighten), st.titleAlpha);
    const auto subtitleColour = editordrawing::white8 (st.subtitleAlpha);
    // The header width, leaving 12 px margins on both sides.
    const int wp = std::max (0, w - 24);

    // 7. the two headers that differ in shape
    if (variant == CardVariant::fx)
    {
        // FX cards put title and subtitle in one row starting 8 px down, at most 20 px tall. The
        // subtitle gets the right part, at most half of u and at most 250. With w = 400, u = 372
        // and s = 186. FX cards get no divider.
        const int u = std::max (0, w - 28);
        const int top = y + 8;
        const int bh = std::min (std::max (0, h - 16), 20);
        drawText (g, title, st.titleFontHeight, titleColour, { x + 14, top, u, bh }, juce::Justification::centredLeft);
        const int s = std::min (u, std::min (250, u / 2));
        drawText (g, subtitle, st.subtitleFontHeight, subtitleColour, { x + 14 + u - s, top, s, bh },
                  juce::Justification::centredRight);
        return;
    }
    if (variant == CardVariant::morph)
    {
        // Morph cards stack the subtitle under the title, starting 17 px down and at most 14 px
        // tall, with a divider at y + 32.5.
        drawText (g, title, st.titleFontHeight, titleColour, { x + 12, y, wp, std::min (h, 20) }, juce::Justification::centredLeft);
        const int sub = std::min (h, 17);
        drawText (g, subtitle, st.subtitleFontHeight, subtitleColour, { x + 12, y + sub, wp, std::max (0, std::min (h - sub, 14)) },
                  juce::Justification::centredLeft);
        drawDivider (g, accent, 46, (float) x + 12.5f, (float) y + 32.5f, (float) (std::max (0, w - 1) - 24));
        return;
    }

    // 6. title on the left, subtitle on the right
    int headerH = std::min (h, 24);
    int titleW = wp / 2;
    int subX = x + 12 + titleW;
    int subW = std::max (0, wp - titleW);
    const int textW = titleTextWidth (title, st.titleFontHeight);

    switch (variant)
    {
        case CardVariant::env:
            headerH = std::min (std::max (0, h), 25);
            // Env cards give the title two fifths, for example 110 of 276.
            titleW = std::min (wp, 2 * wp / 5);
            subX = x + 12 + titleW;
            subW = std::max (0, wp - titleW);
            break;
        case CardVariant::motionEnv:
            headerH = std::min (std::max (0, h), 25);
            // The title box is its text plus 2. The subtitle starts 90 px after the title box and
            // still ends at x + w - 12, since x + 102 + titleW + w - 114 - titleW = x + w - 12.
            titleW = std::max (0, textW + 2);
            subX = x + 102 + titleW;
            subW = std::max (0, w - 114 - titleW);
            break;
        case CardVariant::filter:
            headerH = std::min (h, 26);
            // Only these two titles get the text-fitted layout; other filter titles keep the half
            // split.
            if (titleOneOf (title, { "FILTER ONE", "FILTER TWO" }))
            {
                titleW = textW + 2;
                subX = x + 102 + textW;
                subW = std::max (0, w - 114 - textW);
            }
            break;
        case CardVariant::motion:
            // Same text-fitted layout, applied only to the three LFO titles.
            if (titleOneOf (title, { "LFO 1", "LFO 2", "LFO 3" }))
            {
                titleW = textW + 2;
                subX = x + 102 + titleW;
                subW = std::max (0, w - 114 - titleW);
            }
            break;
        case CardVariant::engine:
        case CardVariant::matrix:
        case CardVariant::legacy:
        case CardVariant::fx:
        case CardVariant::morph:
            break;
    }

    // std::min (h, 24) can go negative for a negative height.
    headerH = std::max (0, headerH);
    drawText (g, title, st.titleFontHeight, titleColour, { x + 12, y, titleW, headerH }, juce::Justification::centredLeft);
    drawText (g, subtitle, st.subtitleFontHeight, subtitleColour, { subX, y, subW, headerH }, juce::Justification::centredRight);

    switch (variant)
    {
        case CardVariant::filter:
            // The filter divider sits on whole pixels at y + 27 and is drawn only when there is
            // width left after the margins.
            if (w > 24)
                drawDivider (g, accent, 46, (float) (x + 12), (float) (y + 27), (float) (w - 24));
            break;
        case CardVariant::motion:
        case CardVariant::legacy:
            drawDivider (g, accent, 46, (float) x + 12.5f, (float) y + 25.5f, (float) (std::max (0, w - 1) - 24));
            break;
        case CardVariant::matrix:
            // The matrix divider uses a stronger alpha, 71 against 46.
            drawDivider (g, accent, 71, (float) x + 12.5f, (float) y + 25.5f, (float) (std::max (0, w - 1) - 24));
            break;
        case CardVariant::engine:
        case CardVariant::env:
        case CardVariant::motionEnv:
        case CardVariant::fx:
        case CardVariant::morph:
            break;
    }
}

//==============================================================================
KnobSet::~KnobSet()
{
    // Attachments go first, so none outlives the slider it drives; then knobs are destroyed in
    // reverse creation order.
    detachAll();
    while (! knobs.empty())
        knobs.pop_back(); // last created, first destroyed
}

PageKnob& KnobSet::add (juce::Component& parent, const KnobRow& row)
{
    // The three vectors grow together, so one index names the same knob in each. unique_ptr keeps
    // each knob's address fixed as the vector grows.
    knobs.push_back (std::make_unique<PageKnob> (juce::String (row.label), juce::Colour (row.accent), row.format));
    ids.emplace_back (row.parameterId);
    // Row 0 stands for a parameter that is no modulation target.
    rows.push_back (durovar::findModulationTargetRow (row.parameterId));
    auto& knob = *knobs.back();
    parent.addAndMakeVisible (knob);
    return knob;
}

void KnobSet::attachAll (juce::AudioProcessorValueTreeState& state)
{
    // Clearing first lets attachAll be called again to rebuild. Ids the state does not know are
    // skipped, so attachment indices need not match knob indices.
    attachments.clear();
    for (size_t i = 0; i < knobs.size(); ++i)
        if (state.getParameter (ids[i]) != nullptr)
            attachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, ids[i],
                                                                                                           knobs[i]->getSlider()));
}

void KnobSet::refreshModulationRings (const ZuzaduzIruAudioProcessor& processor)
{
    for (int i = 0; i < size(); ++i)
        refreshModulationRing (i, processor);
}

void KnobSet::refreshModulationRing (int index, const ZuzaduzIruAudioProcessor& processor)
{
    // The index is not range-checked; it must be 0..size() - 1.
    knobs[(size_t) index]->setModulationDisplay (modulationrings::publishedOffset (processor, rows[(size_t) index]));
}

void KnobSet::detachAll()
{
    attachments.clear();
}

int KnobSet::indexOf (const juce::String& parameterId) const
{
    // A linear search returning the first match, or -1 when the id is absent.
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == parameterId)
            return (int) i;
    return -1;
}

void KnobSet::layoutRow (std::initializer_list<int> indices, juce::Rectangle<int> row, int knobWidth, int gap)
{
    // Indices out of range still advance x, leaving an empty slot. With knobWidth 60 and gap 8,
    // knobs start at x, x + 68 and x + 136.
    int x = row.getX();
    const int kw = std::max (0, knobWidth);
    for (int index : indices)
    {
        if (index >= 0 && index < size())
            knobs[(size_t) index]->setBounds (x, row.getY(), kw, std::max (0, row.getHeight()));
        x += kw + gap;
    }
}

void KnobSet::layoutRow (int first, int count, juce::Rectangle<int> row, int knobWidth, int gap)
{
    // The contiguous form: count consecutive knobs from first, with the same slot rules.
    int x = row.getX();
    const int kw = std::max (0, knobWidth);
    for (int i = first; i < first + count; ++i)
    {
        if (i >= 0 && i < size())
            knobs[(size_t) i]->setBounds (x, row.getY(), kw, std::max (0, row.getHeight()));
        x += kw + gap;
    }
}

//==============================================================================
float outputLevel01 (const ZuzaduzIruAudioProcessor& processor) noexcept
{
    const float l = processor.getOutputLevel();
    // A NaN or infinite level reads as 0; anything else is clamped to 0..1.
    return std::isfinite (l) ? juce::jlimit (0.0f, 1.0f, l) : 0.0f;
}

juce::Colour withAlphaF (juce::Colour c, float alpha) noexcept
{
    // NaN fails alpha > 0 and gives 0. Otherwise alpha is rounded to the nearest of 255 steps, so
    // 0.5 gives lround (127.5) = 128.
    const int a = ! (alpha > 0.0f) ? 0 : (alpha >= 1.0f ? 255 : (int) std::lround (alpha * 255.0f));
    return juce::Colour (c.getRed(), c.getGreen(), c.getBlue(), (juce::uint8) a);
}

juce::Colour mix (juce::Colour a, juce::Colour b, float m) noexcept
{
    return a.interpolatedWith (b, m);
}
std::array<juce::Rectangle<int>, 4> quadrantSections (int width, int height) noexcept
{
    // An 18 px margin around a 2×2 grid with 12 px gaps. An 800×600 page gives W = 764 and H =
    // 564, so each quadrant is 376×276 and the right and bottom ones start at x = 406 and y = 306.
    const int W = nonNegative (width - 36), H = nonNegative (height - 36);
    const int w1 = std::min (W, (W - 12) / 2);
    const int gx = std::min (12, W - w1);
    const int h1 = std::min (H, (H - 12) / 2);
    const int gy = std::min (12, H - h1);

    return { { { 18, 18, nonNegative (w1), nonNegative (h1) },
               { 18 + w1 + gx, 18, nonNegative (W - w1 - gx), nonNegative (h1) },
               { 18, 18 + h1 + gy, nonNegative (w1), nonNegative (H - h1 - gy) },
               { 18 + w1 + gx, 18 + h1 + gy, nonNegative (W - w1 - gx), nonNegative (H - h1 - gy) } } };
}

} // namespace pageframe
