// Every page knob, drawn: its face whole inside its cell, the title above it
// and the readout right below it.

#include "EditorShellTestSupport.h"

#include <functional>

using namespace editortest;

namespace
{
void forEachPageKnob (juce::Component& parent, const std::function<void (Editor::PageKnob&)>& visit)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* knob = dynamic_cast<Editor::PageKnob*> (child))
            visit (*knob);
        else
            forEachPageKnob (*child, visit);
    }
}
} // namespace

TEST_F (EditorFixture, EveryPageKnobIsWholeWithItsTitleAboveAndReadoutBelow)
{
    int knobs = 0;
    for (int p = 0; p < Editor::numPages; ++p)
    {
        auto* page = editor->getPage (p);
        ASSERT_NE (page, nullptr) << p;
        page->setVisible (true);
        forEachPageKnob (*page, [&] (Editor::PageKnob& knob)
        {
            SCOPED_TRACE ((juce::String (p) + " " + knob.getTitle()).toStdString());
            ++knobs;
            const auto slider = knob.getSlider().getBounds();
            ASSERT_EQ (knob.getNumChildComponents(), 3);
            const auto title = knob.getChildComponent (1)->getBounds();
            const auto readout = knob.getChildComponent (2)->getBounds();

            EXPECT_EQ (slider.getWidth(), slider.getHeight());
            EXPECT_GE (slider.getWidth(), 20); // the matrix rows hold the smallest, 23 units
            EXPECT_TRUE (knob.getLocalBounds().contains (slider));
            EXPECT_LE (title.getBottom(), slider.getY());
            EXPECT_GE (readout.getY(), slider.getBottom());
            EXPECT_LE (readout.getY() - slider.getBottom(), 4); // the readout sits right under the knob

            // The face is drawn whole: its top and bottom edges and its left
            // and right edges carry paint inside the knob's own picture.
            const auto image = knob.createComponentSnapshot (knob.getLocalBounds(), true, 1.0f);
            const auto o = slider.toFloat().getCentre();
            const float s = (float) slider.getWidth() - 8.0f;
            for (auto edge : { juce::Point<float> (0.0f, -0.43f * s), juce::Point<float> (0.0f, 0.43f * s),
                               juce::Point<float> (-0.43f * s, 0.0f), juce::Point<float> (0.43f * s, 0.0f) })
            {
                const auto at = (o + edge).roundToInt();
                ASSERT_TRUE (image.getBounds().contains (at));
                EXPECT_GT (image.getPixelAt (at.x, at.y).getAlpha(), 100) << at.toString();
            }
        });
        page->setVisible (false);
    }
    EXPECT_GT (knobs, 60);
}
