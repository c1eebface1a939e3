#pragma once

#include "EditorShellTestSupport.h"

#include "editor/EnvelopeGraph.h"
#include "editor/ModulationRings.h"
#include "editor/PageFrame.h"
#include "modulation/ModulationTargets.h"

#include <gtest/gtest.h>

#include <vector>

namespace pagetest
{
using editortest::mouseEventAt;
using editortest::pumpMessages;
using Editor = ZuzaduzIruAudioProcessorEditor;

// Paints the component and its children into an image the size of its bounds.
inline juce::Image renderToImage (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, std::max (1, c.getWidth()), std::max (1, c.getHeight()), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, true);
    return image;
}

// Pixels with any coverage inside `area`.
inline int drawnPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection (image.getBounds());
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                ++n;
    return n;
}

// Counts change gestures begun and ended on one parameter.
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    explicit GestureCounter (juce::AudioProcessorParameter* p) : parameter (p)
    {
        if (parameter != nullptr)
            parameter->addListener (this);
    }
    ~GestureCounter() override
    {
        if (parameter != nullptr)
            parameter->removeListener (this);
    }
    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begun : ended); }

    juce::AudioProcessorParameter* parameter;
    int begun = 0, ended = 0, changes = 0;
};

struct KnobCase
{
    const char* label;
    const char* id;
    int format;
};

// Every knob carries its label, parameter and readout format, and its slider
// follows the parameter both ways.
inline void expectKnobsBound (const pageframe::KnobSet& knobs, ZuzaduzIruAudioProcessor& processor,
                              const std::vector<KnobCase>& cases)
{
    ASSERT_EQ (knobs.size(), (int) cases.size());
    auto& state = processor.getValueTreeState();
    for (int i = 0; i < knobs.size(); ++i)
    {
        const auto& c = cases[(size_t) i];
        SCOPED_TRACE (c.id);
        EXPECT_EQ (knobs[i].getTitle(), juce::String (c.label));
        EXPECT_EQ (knobs.parameterId (i), juce::String (c.id));
        EXPECT_EQ (knobs[i].getFormat(), c.format);
        auto* parameter = state.getParameter (c.id);
        ASSERT_NE (parameter, nullptr);
        EXPECT_TRUE (knobs[i].isVisible());
        EXPECT_EQ (knobs[i].getParentComponent() != nullptr, true);

        // parameter -> knob
        parameter->setValueNotifyingHost (0.37f);
        EXPECT_NEAR (knobs[i].slider.getValue(), parameter->convertFrom0to1 (parameter->getValue()),
                     1e-3 * std::max (1.0f, std::abs (parameter->convertFrom0to1 (1.0f))));
        // knob -> parameter
        const double target = parameter->convertFrom0to1 (0.81f);
        knobs[i].slider.setValue (target, juce::sendNotificationSync);
        EXPECT_NEAR (parameter->getValue(), parameter->convertTo0to1 ((float) knobs[i].slider.getValue()), 1e-4);
        EXPECT_NEAR (parameter->getValue(), 0.81f, 0.02f);
    }
}

// Routes LFO 1 at full depth to `parameterId` through matrix route 1 (moving
// the route when it already goes elsewhere).
inline bool routeLfoTo (ZuzaduzIruAudioProcessor& processor, const char* parameterId)
{
    const int row = durovar::findModulationTargetRow (parameterId);
    if (row <= 0)
        return false;
    processor.writeParameter ("lfo1Enabled", 1.0f);
    processor.writeParameter ("lfo1Depth", 1.0f);
    processor.writeParameter ("matrix1Enabled", 1.0f);
    processor.writeParameter ("matrix1Source", 1.0f);
    processor.writeParameter ("matrix1Target", (float) row);
    processor.writeParameter ("matrix1Amount", 1.0f);
    return true;
}

// The offset the audio thread last published for the parameter's target row.
inline float publishedOffsetOf (const ZuzaduzIruAudioProcessor& processor, const char* parameterId)
{
    return modulationrings::publishedOffset (processor, durovar::findModulationTargetRow (parameterId));
}

// Renders 20 ms blocks (a note held) until the published offset of the
// parameter is clearly away from 0; false when it never is within 0.8 s.
inline bool renderUntilModulated (durovar::test::Player& player, const char* parameterId)
{
    for (int block = 0; block < 40; ++block)
    {
        player.render (0.02);
        if (std::abs (publishedOffsetOf (player.processor(), parameterId)) > 0.01f)
            return true;
    }
    return false;
}
} // namespace pagetest
