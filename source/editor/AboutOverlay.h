#pragma once

#include "editor/PluginEditor.h"

// The information card opened by "ABOUT": dims the whole editor (in window
// pixels, outside the design transform) and shows a centred card.
class ZuzaduzIruAudioProcessorEditor::AboutOverlay : public juce::Component
{
public:
    explicit AboutOverlay (ZuzaduzIruAudioProcessorEditor&);
    ~AboutOverlay() override;

    static constexpr const char* noticeLine = "Free to use in any music production.";
    static constexpr const char* webAddress = "www.vadiridozo.example";

    // min (editor height / 720, editor width / 1180) clamped to 0.85 ... 1.35.
    float getScale() const noexcept;
    static float scaleFor (int editorWidth, int editorHeight) noexcept;
    static juce::Rectangle<int> cardFor (int overlayWidth, int overlayHeight, float scale) noexcept;
    juce::Rectangle<int> getCardBounds() const noexcept;
    juce::TextButton& getCloseButton() noexcept { return closeButton; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    ZuzaduzIruAudioProcessorEditor& editor;
    juce::TextButton closeButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutOverlay)
};
