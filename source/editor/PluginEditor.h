#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/ValueReadout.h"

#include <array>
#include <memory>
#include <tuple>
#include <vector>

class ZuzaduzIruAudioProcessor;

// The plug-in window. Every child is laid out in a 1180 x 720 design space that
// one scale-and-centre transform maps onto the window (see designTransform).
// Only the main view is ever shown; the ten pages are built and kept hidden.
class ZuzaduzIruAudioProcessorEditor : public juce::AudioProcessorEditor,
                                       private juce::Timer
{
public:
    // Widgets (source/editor/Knobs.h, MacroOrb.h, VisionCore.h, AboutOverlay.h).
    class PageKnob;
    class SmallMacroKnob;
    class MacroOrb;
    class VisionCore;
    class AboutOverlay;

    // Pages (source/editor/pages/<Name>.h), in creation order. Each is constructed
    // from the processor (PresetsPage from the editor and the processor).
    class GesturePage;         // "Engine"
    class MorphPage;           // "Hidden Morph"
    class EnvPage;             // "Hidden Legacy"
    class EnvelopePage;        // "Env"
    class FilterPage;          // "Filter"
    class LfoPage;             // "Motion"
    class MotionEnvelopePage;  // "Motion Env"
    class FxPage;              // "Fx"       (the editor calls refreshAvailability())
    class MatrixPage;          // "Matrix"
    class PresetsPage;         // "Presets"  (the editor calls refreshBrowser())

    static constexpr int designWidth = 1180;
    static constexpr int designHeight = 720;
    static constexpr int numPages = 10;
    static constexpr int numMacroKnobs = 13;

    // Scale s = min (h / 720, w / 1180), then translate so the canvas is centred.
    static juce::AffineTransform designTransform (int width, int height) noexcept;
    static float designScale (int width, int height) noexcept;

    explicit ZuzaduzIruAudioProcessorEditor (ZuzaduzIruAudioProcessor&);
    ~ZuzaduzIruAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
    // Operations used by the click handlers and by the presets page.
    void showMainView();
    void refreshPresetControls();
    void loadSelectedPreset();
    void stepPreset (int delta);
    void updateFavouriteStar();
    void refreshPerformanceSegment();
    void refreshEffectAvailability();
    void openSaveDialog();
    void openLoadDialog();
    void openAboutOverlay();
    void closeAboutOverlay();

    ZuzaduzIruAudioProcessor& getProcessor() noexcept { return processor; }
    int getCurrentPage() const noexcept { return currentPage; }

    // Children, for the pages and for tests.
    MacroOrb& getDepthOrb() noexcept { return *depthOrb; }
    MacroOrb& getForceOrb() noexcept { return *forceOrb; }
    VisionCore& getVisionCore() noexcept { return *visionCore; }
    SmallMacroKnob& getMacroKnob (int index) noexcept { return *macroKnobs[(size_t) index]; }
    juce::Slider& getOutputSlider() noexcept { return outputSlider; }
    ValueReadout& getValueReadout() noexcept { return *valueReadout; }
    juce::ComboBox& getCategoryCombo() noexcept { return categoryCombo; }
    juce::ComboBox& getPresetCombo() noexcept { return presetCombo; }
    juce::TextButton& getFavouriteButton() noexcept { return favouriteButton; }
    juce::TextButton& getPerformanceButton (int mode) noexcept { return performanceButtons[(size_t) mode]; }
    juce::TextButton& getEffectToggle (int index) noexcept { return effectToggles[(size_t) index]; }
    juce::TextButton& getTabButton (int index) noexcept { return tabButtons[(size_t) index]; }
    AboutOverlay& getAboutOverlay() noexcept { return *aboutOverlay; }
    // A page by its type: getPage<PresetsPage>().
    template <typename PageType>
    PageType& getPage() const noexcept { return *std::get<std::unique_ptr<PageType>> (pages); }
    // All ten in creation order, for walks over every page.
    std::array<juce::Component*, numPages> getPages() const noexcept;
    // The page at that place in creation order; null outside 0..9.
    juce::Component* getPage (int index) const noexcept;

    // Runs one tick of the 50 ms timer (performance segment, effect
    // availability, knob modulation rings).
    void refreshFromProcessor();

    // What the save and load dialogs do with the chosen file.
    void completeSave (const juce::File& chosen);
    void completeLoad (const juce::File& chosen);

    // "-24.0 dB" ... "9.0 dB" for an output value 0..1.
    static juce::String formatOutputGain (double value);
    // The hull outline of the main view, in design units.
    static juce::Path buildHullPath();
    // The preset strip's captions and the boxes they are drawn in, in design units.
    static std::vector<std::pair<juce::String, juce::Rectangle<float>>> stripCaptionBoxes();

private:
    void timerCallback() override;

    void setUpControls();
    void addMainViewChildren();
    void createPages();
    void createAttachments();
    juce::Array<juce::Component*> mainViewChildren();
    void paintMainView (juce::Graphics&);
    void paintOutputKnob (juce::Graphics&);

    void onPerformanceButton (int mode);
    void onResetClicked();
    void onInspireOrEvolve (bool inspire);
    void onFavouriteClicked();
    void refreshPresetsPageBrowser();
    void refreshFxPageAvailability();

    //==============================================================================
    ZuzaduzIruAudioProcessor& processor;

    std::unique_ptr<MacroOrb> depthOrb;
    std::unique_ptr<MacroOrb> forceOrb;
    std::unique_ptr<VisionCore> visionCore;

    // In creation order.
    std::tuple<std::unique_ptr<GesturePage>, std::unique_ptr<MorphPage>, std::unique_ptr<EnvPage>,
               std::unique_ptr<EnvelopePage>, std::unique_ptr<FilterPage>, std::unique_ptr<LfoPage>,
               std::unique_ptr<MotionEnvelopePage>, std::unique_ptr<FxPage>, std::unique_ptr<MatrixPage>,
               std::unique_ptr<PresetsPage>>
        pages;

    std::array<std::unique_ptr<SmallMacroKnob>, numMacroKnobs> macroKnobs;
    std::array<int, numMacroKnobs> knobTargetRows {};

    juce::Label titleLabel;
    juce::Label taglineLabel;

    int currentPage = 0;

    std::array<juce::TextButton, 11> tabButtons;

    FineDragSlider outputSlider;

    juce::TextButton aboutButton, previousButton, nextButton, favouriteButton, saveButton, loadButton;

    juce::ComboBox categoryCombo;
    juce::ComboBox presetCombo;

    juce::TextButton resetButton, panicButton, inspireButton, evolveButton;

    juce::Label performanceLabel;
    std::array<juce::TextButton, 4> performanceButtons;
    std::array<juce::TextButton, 4> effectToggles;

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    std::unique_ptr<SliderAttachment> depthAttachment, forceAttachment, coreAttachment, outputAttachment;
    std::vector<std::unique_ptr<SliderAttachment>> knobAttachments;
    std::vector<std::unique_ptr<ButtonAttachment>> effectAttachments;

    // Above every control, below the about overlay.
    std::unique_ptr<ValueReadout> valueReadout;

    std::unique_ptr<AboutOverlay> aboutOverlay;

    std::shared_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZuzaduzIruAudioProcessorEditor)
};

//==============================================================================
// Performance mode helpers shared with the Fx page.
// 0 = FULL, 1 = OPTIMAL, 2 = CPU SAVER, 3 = ULTRA SAVER.
int readPerformanceMode (juce::AudioProcessorValueTreeState&);
void writePerformanceMode (juce::AudioProcessorValueTreeState&, int mode);
// Unavailable: disabled and drawn at alpha 0.3 (enabled, alpha 1.0 otherwise).
void setControlUnavailable (juce::Component&, bool unavailable);
// Dimmed: stays enabled, drawn at the given alpha (1.0 otherwise).
void setControlDimmed (juce::Component&, bool dimmed, float alpha);
