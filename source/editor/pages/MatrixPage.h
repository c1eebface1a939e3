#pragma once

#include "editor/Knobs.h"
#include "editor/PageFrame.h"
#include "editor/PluginEditor.h"

#include <array>
#include <memory>
#include <vector>

// "Matrix": the twelve modulation routes in two cards of six, each row with its
// switch, source, target and signed depth. A switched-off route is drawn
// subdued and its controls faded; they stay editable.
class ZuzaduzIruAudioProcessorEditor::MatrixPage : public pageframe::Page
{
public:
    static constexpr int numRoutes = 12;
    static constexpr juce::uint32 routeColours[numRoutes] {
        0xffa04e66, 0xff92425a, 0xffb2beda, 0xffd6dcea, 0xffbec6dc, 0xffd7924e,
        0xffa4b4d6, 0xffe0e4f0, 0xffd8deec, 0xffb2beda, 0xffb2bcd6, 0xffccd4e8
    };

    // One route's controls (added to the page itself) and its row area.
    struct MatrixRouteRow
    {
        explicit MatrixRouteRow (int routeNumber);

        juce::String name;              // "ROUTE 3"
        juce::Colour colour;
        juce::TextButton routeSwitch;   // "M3", toggles
        juce::ComboBox source;
        juce::ComboBox target;
        PageKnob depth;                 // "Amount", signed percent
        juce::Rectangle<int> bounds;    // set by resized
    };

    explicit MatrixPage (ZuzaduzIruAudioProcessor&);
    ~MatrixPage() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    MatrixRouteRow& getRow (int index) noexcept { return *rows[(size_t) index]; }
    juce::Rectangle<int> getSection (int index) const noexcept { return sections[(size_t) index]; }

    // The 158 target display names, collected once per process.
    static const juce::StringArray& targetNames();
    // The twelve source display names.
    static juce::StringArray sourceNames();

    // Clears `box` and adds one item per non-empty name, item ID = position + 1.
    static void fillChoiceBox (juce::ComboBox& box, const juce::StringArray& names);

    // One refresh tick (what the timer does while the page is showing).
    void refreshPage() override;

private:
    void layoutCard (juce::Rectangle<int> card, int firstRow);
    void paintColumnHeadings (juce::Graphics&, juce::Rectangle<int> card, juce::Colour accent);
    void paintRow (juce::Graphics&, MatrixRouteRow&);

    std::vector<std::unique_ptr<MatrixRouteRow>> rows;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>> comboAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> buttonAttachments;
    std::array<juce::Rectangle<int>, 2> sections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MatrixPage)
};
