#pragma once

// Helpers for the picture pages' tests (Hidden Morph, Hidden Legacy, Presets).

#include <juce_gui_basics/juce_gui_basics.h>

namespace picturetest
{
// Pixels in `area` whose premultiplied brightness (r + g + b) exceeds 240.
inline int brightPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection (image.getBounds());
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            n += (c.getRed() + c.getGreen() + c.getBlue()) * c.getAlpha() / 255 > 240 ? 1 : 0;
        }
    return n;
}

// Pixels in `area` that differ between two images of the same size.
inline int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    area = area.getIntersection (a.getBounds()).getIntersection (b.getBounds());
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return n;
}

// Writes the image as a PNG into the working directory, for a look by eye.
inline void savePng (const juce::Image& image, const juce::String& name)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream stream (file);
    if (stream.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, stream);
}
} // namespace picturetest
