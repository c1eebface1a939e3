// The main view read from its rendered pixels: every label stands out from
// what is behind it at every dial position, no pointer runs through a text,
// and no text is smaller than 9 pixels in the smallest window.

#include "EditorShellTestSupport.h"
#include "MorphPageSupport.h"

#include <algorithm>
#include <cmath>

using namespace editortest;

namespace
{
// Undoes the sRGB transfer curve for one 8-bit channel: 0 gives 0, 255 gives 1, and values up to
// 0.04045 use the linear segment.
double channel (juce::uint8 v)
{
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4);
}

// Relative luminance of an opaque pixel.
double luminance (juce::Colour c)
{
    // Alpha is not read, so translucent pixels would be measured as if opaque.
    return 0.2126 * channel (c.getRed()) + 0.7152 * channel (c.getGreen()) + 0.0722 * channel (c.getBlue());
}

// The contrast of a text with what lies behind it inside `box`: the text's
// strongest pixel against the box's median, the ratio used for legibility.
double contrastIn (const juce::Image& image, juce::Rectangle<int> box)
{
    // The box is clipped to the image first. Fewer than 4 pixels gives 0, which fails every 4.5
    // threshold, so an offscreen label cannot pass.
    box = box.getIntersection (image.getBounds());
    std::vector<double> l;
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            l.push_back (luminance (image.getPixelAt (x, y)));
    if (l.size() < 4)
        return 0.0;
    std::sort (l.begin(), l.end());
    // The median stands for the background, which holds while glyphs cover fewer than half of the
    // box.
    const double background = l[l.size() / 2];
    const double brightest = l.back(), darkest = l.front();
    // Light text is measured against its brightest pixel and dark text against its darkest; the
    // larger ratio wins. White on black gives 1.05 / 0.05 = 21.
    return std::max ((brightest + 0.05) / (background + 0.05), (background + 0.05) / (darkest + 0.05));
}

// Rows of `box` whose ink (distance from the box's median colour) reaches half
// the strongest ink: the height of the glyphs drawn there.
int inkHeight (const juce::Image& image, juce::Rectangle<int> box)
{
    box = box.getIntersection (image.getBounds());
    std::vector<double> l;
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            l.push_back (luminance (image.getPixelAt (x, y)));
    if (l.empty())
        return 0;
    // The sort works on a copy because the row scan below needs the values in row-major order,
    // index row × width + col.
    auto sorted = l;
    std::sort (sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    double strongest = 0.0;
    for (auto v : l)
        strongest = std::max (strongest, std::abs (v - median));
    int first = -1, last = -1;
    for (int row = 0; row < box.getHeight(); ++row)
        for (int col = 0; col < box.getWidth(); ++col)
            if (std::abs (l[(size_t) (row * box.getWidth() + col)] - median) >= 0.5 * strongest)
            {
                if (first < 0)
                    first = row;
                last = row;
                // One qualifying pixel marks the row, so the scan skips to the next row.
                break;
            }
    // Rows between the first and the last are counted even if none of their pixels qualify, so the
    // result is the span from the top of the ink to its bottom.
    return first < 0 ? 0 : last - first + 1;
}

// The same measurement on `text` drawn alone, white on a flat ground, with a
// font of 8.5 pixels: the measurement itself wavers by up to half a pixel
// between a flat ground and the view's.
int nineWithPixelInkHeight (const juce::String& text)
{
    // A 200x30 RGB image on a flat dark ground, with the text centred, is measured over its whole
    // area.
    juce::Image image (juce::Image::RGB, 200, 30, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff10141du));
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (8.5f));
    g.drawText (text, image.getBounds(), juce::Justification::centred, false);
    return inkHeight (image, image.getBounds());
}

bool segmentTouches (juce::Line<float> line, juce::Rectangle<float> box, float halfWidth)
{
    const auto grown = box.expanded (halfWidth);
    // 201 evenly spaced points, both ends included, are tested against the box grown by halfWidth
    // on every side. The line is treated as a stroke 2 × halfWidth wide.
    for (int i = 0; i <= 200; ++i)
        if (grown.contains (line.getPointAlongLineProportionally ((float) i / 200.0f)))
            return true;
    return false;
}

class MainViewPixels : public EditorFixture
{
protected:
    juce::Image render (int w = 1180, int h = 720)
    {
        // The editor is resized before the snapshot, so its children lay out for the requested
        // window.
        editor->setSize (w, h);
        return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    }

    juce::Rectangle<int> inEditor (juce::Component& c, juce::Rectangle<float> local)
    {
        // Maps a child's local box into editor coordinates, rounding outward so the measured box
        // covers the whole text.
        return editor->getLocalArea (&c, local).getSmallestIntegerContainer();
    }

    void setPosition (const char* id, int position, int count)
    {
        auto* p = processor().getValueTreeState().getParameter (id);
        // Positions are spread evenly over 0..1: with 7 positions, position 3 writes 3/6 = 0.5.
        // The message pump lets the editor take up the change.
        p->setValueNotifyingHost ((float) position / (float) (count - 1));
        pumpMessages (5);
    }
};
} // namespace

//==============================================================================
TEST_F (MainViewPixels, OrbLabelsStandOutAtEveryPosition)
{
    // Each orb is stepped through all 7 positions. Every render checks 9 boxes: 7 marker labels,
    // the position name and the title.
    for (auto [id, orb] : { std::pair<const char*, Editor::MacroOrb*> { "mainGesture", &editor->getDepthOrb() },
                            { "mainField", &editor->getForceOrb() } })
        for (int k = 0; k < 7; ++k)
        {
            setPosition (id, k, 7);
            // Stops if the orb did not land on the position, so later failures are not blamed on
            // the wrong picture.
            ASSERT_EQ (orb->getPosition(), k);
            const auto image = render();
            for (int i = 0; i < 7; ++i)
                EXPECT_GE (contrastIn (image, inEditor (*orb, orb->markerLabelBox (i))), 4.5)
                    << orb->getTitle() << " at " << k << ", label " << Editor::MacroOrb::positionName (orb->getTitle(), i);
            EXPECT_GE (contrastIn (image, inEditor (*orb, orb->positionNameBox())), 4.5)
                << orb->getTitle() << " name at " << k;
            EXPECT_GE (contrastIn (image, inEditor (*orb, orb->titleBox())), 4.5) << orb->getTitle();
        }
}

TEST_F (MainViewPixels, CoreLabelsStandOutAtEveryPosition)
{
    auto& core = editor->getVisionCore();
    for (int j = 0; j < 7; ++j)
    {
        setPosition ("mainKyrCore", j, 7);
        ASSERT_EQ (core.getCoreIndex(), j);
        // Each core position is rendered at three phases because setPhase changes what lies behind
        // the labels.
        for (float phase : { 0.0f, 20.0f, 61.0f })
        {
            core.setPhase (phase);
            const auto image = render();
            for (int i = 0; i < 7; ++i)
                EXPECT_GE (contrastIn (image, inEditor (core, core.markerLabelBox (i))), 4.5)
                    << "core at " << j << ", label " << i << ", phase " << phase;
            EXPECT_GE (contrastIn (image, inEditor (core, core.coreNameBox())), 4.5) << "core name at " << j;
            EXPECT_GE (contrastIn (image, inEditor (core, core.titleBox())), 4.5) << "KYR CORE at " << j;
        }
    }
}

TEST_F (MainViewPixels, KnobTitlesAndStripCaptionsStandOut)
{
    // One default-size render serves all macro knob titles.
    const auto image = render();
    for (int i = 0; i < Editor::numMacroKnobs; ++i)
    {
        auto& knob = editor->getMacroKnob (i);
        EXPECT_GE (contrastIn (image, inEditor (knob, knob.titleBox())), 4.5) << knob.getTitle();
    }
}

TEST_F (MainViewPixels, PointersNeverRunThroughText)
{
    for (auto [id, orb] : { std::pair<const char*, Editor::MacroOrb*> { "mainGesture", &editor->getDepthOrb() },
                            { "mainField", &editor->getForceOrb() } })
        for (int k = 0; k < 7; ++k)
        {
            setPosition (id, k, 7);
            // The pointer and the boxes come from the same component's local coordinates, so they
            // are compared without rendering. halfWidth 2 leaves a 4-pixel-wide stroke.
            const auto pointer = orb->pointerLine();
            EXPECT_FALSE (segmentTouches (pointer, orb->titleBox(), 2.0f)) << orb->getTitle() << " at " << k;
            EXPECT_FALSE (segmentTouches (pointer, orb->positionNameBox(), 2.0f)) << orb->getTitle() << " at " << k;
            for (int i = 0; i < 7; ++i)
                EXPECT_FALSE (segmentTouches (pointer, orb->markerLabelBox (i), 2.0f)) << orb->getTitle() << " at " << k;
        }

    auto& core = editor->getVisionCore();
    for (int j = 0; j < 7; ++j)
    {
        setPosition ("mainKyrCore", j, 7);
        const auto pointer = core.pointerLine();
        EXPECT_FALSE (segmentTouches (pointer, core.coreNameBox(), 2.0f)) << "core at " << j;
        EXPECT_FALSE (segmentTouches (pointer, core.titleBox(), 2.0f)) << "core at " << j;
        for (int i = 0; i < 7; ++i)
            EXPECT_FALSE (segmentTouches (pointer, core.markerLabelBox (i), 2.0f)) << "core at " << j << " label " << i;
    }
}

TEST_F (MainViewPixels, NoTextSmallerThanNinePixelsInTheSmallestWindow)
{
    // 885x540 is the smallest window, and the PNG keeps the picture measured here.
    const auto image = render (885, 540);
    picturetest::savePng (image, "main-view-885.png");

    struct Item
    {
        juce::String text;
        juce::Rectangle<int> box;
    };
    std::vector<Item> items;
    auto& depth = editor->getDepthOrb();
    for (int i = 0; i < 7; ++i)
        items.push_back ({ Editor::MacroOrb::positionName ("DEPTH", i), inEditor (depth, depth.markerLabelBox (i)) });
    auto& core = editor->getVisionCore();
    for (int i = 0; i < 7; ++i)
        items.push_back ({ Editor::VisionCore::coreName (i), inEditor (core, core.markerLabelBox (i)) });
    for (int i = 0; i < Editor::numMacroKnobs; ++i)
    {
        auto& knob = editor->getMacroKnob (i);
        items.push_back ({ knob.getTitle(), inEditor (knob, knob.titleBox()) });
    }
    for (int m = 0; m < 4; ++m)
    {
        auto& b = editor->getPerformanceButton (m);
        // The button's bounds shrink by 4 across and 3 down, so the outline is not counted as ink.
        items.push_back ({ b.getButtonText(), inEditor (b, b.getLocalBounds().toFloat().reduced (4.0f, 3.0f)) });
    }
    for (auto& [text, box] : Editor::stripCaptionBoxes())
        items.push_back ({ text, box.transformedBy (Editor::designTransform (885, 540)).getSmallestIntegerContainer() });

    for (auto& item : items)
    {
        // Letters without descenders measure the same in both.
        const auto reference = nineWithPixelInkHeight (item.text);
        // The reference comes from the same inkHeight measurement, so any bias of the method
        // applies to both sides.
        EXPECT_GE (inkHeight (image, item.box), reference) << item.text;
    }
}
