#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>

// Small drawing helpers shared by the editor's widgets.
namespace editordrawing
{
constexpr float degToRad = 0.017453292519943295f;

// Colour with an alpha byte (0..255).
inline juce::Colour withAlpha8 (juce::Colour c, int alpha) noexcept
{
    return c.withAlpha ((juce::uint8) juce::jlimit (0, 255, alpha));
}

inline juce::Colour white8 (int alpha) noexcept { return withAlpha8 (juce::Colours::white, alpha); }
inline juce::Colour black8 (int alpha) noexcept { return withAlpha8 (juce::Colours::black, alpha); }
inline juce::Colour whiteF (float alpha) noexcept { return juce::Colours::white.withAlpha (alpha); }
inline juce::Colour blackF (float alpha) noexcept { return juce::Colours::black.withAlpha (alpha); }

// Each channel c becomes 255 - (255 - c) / (1 + amount), truncated; alpha kept.
inline juce::Colour brightened (juce::Colour c, float amount) noexcept
{
    auto ch = [amount] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) / (1.0f + amount)); };
    return juce::Colour (ch (c.getRed()), ch (c.getGreen()), ch (c.getBlue()), c.getAlpha());
}

// Each channel c becomes c / (1 + amount), truncated; alpha kept.
inline juce::Colour darkened (juce::Colour c, float amount) noexcept
{
    auto ch = [amount] (juce::uint8 v) { return (juce::uint8) ((float) v / (1.0f + amount)); };
    return juce::Colour (ch (c.getRed()), ch (c.getGreen()), ch (c.getBlue()), c.getAlpha());
}

inline juce::Point<float> polar (juce::Point<float> centre, float radius, float degrees) noexcept
{
    const auto a = degrees * degToRad;
    return { centre.x + radius * std::cos (a), centre.y + radius * std::sin (a) };
}

// Arc of `steps` straight segments around `centre`; angles in degrees from the
// positive x axis with y pointing down.
inline juce::Path arcPath (juce::Point<float> centre, float radius, float fromDeg, float toDeg, int steps)
{
    juce::Path p;
    p.startNewSubPath (polar (centre, radius, fromDeg));
    for (int i = 1; i <= steps; ++i)
        p.lineTo (polar (centre, radius, fromDeg + ((float) i / (float) steps) * (toDeg - fromDeg)));
    return p;
}

inline void strokeRounded (juce::Graphics& g, const juce::Path& p, juce::Colour c, float width)
{
    g.setColour (c);
    g.strokePath (p, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Rounded-rectangle outline with widths and heights clamped at zero.
inline void outlineRounded (juce::Graphics& g, float x, float y, float w, float h, float corner, float thickness)
{
    g.drawRoundedRectangle (x, y, std::max (0.0f, w), std::max (0.0f, h), corner, thickness);
}

inline void fillRounded (juce::Graphics& g, float x, float y, float w, float h, float corner)
{
    g.fillRoundedRectangle (x, y, std::max (0.0f, w), std::max (0.0f, h), corner);
}

inline juce::Font plainFont (float height) { return juce::Font (height); }

// Relative luminance of the colour's red, green and blue (alpha ignored).
inline float relativeLuminance (juce::Colour c) noexcept
{
    auto linear = [] (juce::uint8 v)
    {
        const float x = (float) v / 255.0f;
        return x <= 0.04045f ? x / 12.92f : std::pow ((x + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear (c.getRed()) + 0.7152f * linear (c.getGreen()) + 0.0722f * linear (c.getBlue());
}

inline float contrastRatio (juce::Colour a, juce::Colour b) noexcept
{
    const float la = relativeLuminance (a), lb = relativeLuminance (b);
    return (std::max (la, lb) + 0.05f) / (std::min (la, lb) + 0.05f);
}

// The same hue and saturation, made only as much lighter as it takes to read
// at `ratio` against `background` (opaque).
inline juce::Colour legibleOn (juce::Colour text, juce::Colour background, float ratio) noexcept
{
    auto c = text.withAlpha (1.0f);
    for (float lightness = c.getLightness(); lightness < 1.0f && contrastRatio (c, background) < ratio; lightness += 0.01f)
        c = c.withLightness (std::min (1.0f, lightness + 0.01f));
    return c.withAlpha (text.getFloatAlpha());
}

// The dark ground every main-view dial text is read against (the backing
// drawn under names that lie on the lighter parts of the dials).
// (The lightest the dials' bodies get under their rim names.)
inline juce::Colour dialTextGround() noexcept { return juce::Colour (0xff2c3242u); }

// Minimum contrast of the dials' texts with that ground, with a margin for
// the glows that pass behind them.
constexpr float kDialTextContrast = 6.0f;

// A soft dark plate under a text drawn centred in `box`, sized to the text.
inline void drawTextBacking (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                             juce::Rectangle<float> box, float alpha)
{
    const float w = font.getStringWidthFloat (text) + 10.0f, h = font.getHeight() + 2.0f;
    const auto plate = juce::Rectangle<float> (w, h).withCentre (box.getCentre());
    g.setColour (juce::Colour (0xff0b0e14u).withAlpha (alpha));
    g.fillRoundedRectangle (plate, h * 0.5f);
}
} // namespace editordrawing
