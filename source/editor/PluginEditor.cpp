/*
 * Builds the synth's editor: a main view of a painted hull, two orbs, a central core, thirteen
 * macro knobs, a preset strip, performance-mode segments and effect toggles, plus ten pages that
 * start hidden. Every child is laid out in fixed design units and given one shared
 * scale-and-centre transform, so the whole interface scales with the window. Parameters reach the
 * controls through slider and button attachments. A 50 ms timer reads the performance mode and the
 * modulation offsets back from the processor. The preset strip goes through the editorpresets
 * helpers, and Save and Load use async file choosers that are guarded by a SafePointer.
 */
#include "editor/PluginEditor.h"

#include "editor/AboutOverlay.h"
#include "editor/EditorDrawing.h"
#include "editor/EditorPresets.h"
#include "editor/Knobs.h"
#include "editor/LookAndFeels.h"
#include "editor/MacroOrb.h"
#include "editor/ModulationRings.h"
#include "editor/VisionCore.h"
#include "modulation/ModulationTargets.h"
#include "presets/PresetFile.h"
#include "processor/PluginProcessor.h"

// The ten hidden pages, each in editor/pages/<ClassName>.h.
#include "editor/pages/GesturePage.h"
#include "editor/pages/MorphPage.h"
#include "editor/pages/EnvPage.h"
#include "editor/pages/EnvelopePage.h"
#include "editor/pages/FilterPage.h"
#include "editor/pages/LfoPage.h"
#include "editor/pages/MotionEnvelopePage.h"
#include "editor/pages/FxPage.h"
#include "editor/pages/MatrixPage.h"
#include "editor/pages/PresetsPage.h"

#include <cmath>
#include <cstdio>
#include <utility>

using namespace editordrawing;

namespace
{
// One macro knob's label, ring colour and bound parameter. A record's index in kMacroKnobs is also
// the knob's index in macroKnobs, knobTargetRows and knobAttachments.
struct MacroKnobRecord
{
    const char* label;
    juce::uint32 colour;
    const char* parameterId;
};

// Order matters: entries 0 to 6 are the large arch knobs, and kSmallKnobs places entries 7 to 12
// in the small row.
constexpr MacroKnobRecord kMacroKnobs[ZuzaduzIruAudioProcessorEditor::numMacroKnobs] = {
    { "GLIDE", 0xffb4bed8, "gestureBloomTime" },
    { "PUNCH", 0xffaab6d2, "mainDynamics" },
    { "WEIGHT", 0xff5c2a3e, "mainDensity" },
    { "DEPTH", 0xff52688c, "mainSpread" },
    { "KYR", 0xff74344c, "mainTension" },
    { "BITE", 0xffdae0ec, "mainBrightness" },
    { "GROWL", 0xffb4bed8, "gestureHarmonicExcitation" },
    { "DECAY", 0xffacbcdc, "envAmpDecay" },
    { "SUSTAIN", 0xff883a52, "envAmpSustain" },
    { "RELEASE", 0xffacbcdc, "mainRelease" },
    { "WIDTH", 0xff9a4860, "gestureWidth" },
    { "REVERB", 0xffdae0ec, "reverbAmount" },
    { "ATTACK", 0xffaab6d2, "mainAttack" },
};
// Index of the REVERB entry above; refreshEffectAvailability dims this knob in the ULTRA SAVER
// mode.
constexpr int kReverbKnob = 11;

// The arch of seven large knobs (80 x 100) and the six small ones (72 x 82).
constexpr int kLargeKnobX[7] = { 256, 354, 452, 550, 648, 746, 844 };
// The centre knob sits highest at 402 and the outer ones lowest at 430, so the row bows upward
// into an arch; x steps by 98.
constexpr int kLargeKnobY[7] = { 430, 420, 410, 402, 410, 420, 430 };
// A small knob's index into kMacroKnobs and its top-left corner in design units.
struct SmallKnobPlace { int knob, x, y; };
// Knob 12 (ATTACK) sits leftmost, then knobs 7 to 11 follow at the same 98-unit x step, with y
// rising from 514 to 500 toward the centre.
constexpr SmallKnobPlace kSmallKnobs[6] = {
    { 12, 309, 514 }, { 7, 407, 508 }, { 8, 505, 500 }, { 9, 603, 500 }, { 10, 701, 508 }, { 11, 799, 514 },
};

// Index-matched with tabButtons. Entries 2 and 3 exist as buttons but resized skips them and hides
// them.
const char* const kTabNames[11] = { "Main", "Engine", "Hidden Morph", "Hidden Legacy", "Env", "Filter",
                                    "Motion", "Motion Env", "Fx", "Matrix", "Presets" };
// Hidden tab indexes, skipped when the visible tabs are spaced out.
constexpr int kHiddenMorphTab = 2;
constexpr int kHiddenLegacyTab = 3;

// Index k is the performance mode value 0 to 3 that readPerformanceMode and writePerformanceMode
// use.
const char* const kPerformanceNames[4] = { "FULL", "OPTIMAL", "CPU SAVER", "ULTRA SAVER" };
// One rectangle per segment on a shared row at y 40, just under the performance label at y 19.
const juce::Rectangle<int> kPerformanceBounds[4] = { { 820, 40, 54, 23 }, { 878, 40, 78, 23 },
                                                         { 960, 40, 94, 23 }, { 1058, 40, 92, 23 } };

// Button texts, paired by index with the parameter IDs on the next line.
const char* const kEffectNames[4] = { "CHORUS", "WIDTH", "DIMENSION", "REVERB" };
// Parameter IDs that the effect toggles attach to, in the same order as their labels.
const char* const kEffectParameters[4] = { "chorus", "upperWidthFx", "dimension", "reverb" };
// Reverb is the last toggle. The first three are disabled from mode 2 up; reverb is only dimmed,
// and only in mode 3.
constexpr int kReverbToggle = 3;

// Top of the preset strip panel. The strip's buttons, combos, caption boxes and painted outlines
// are all placed relative to it.
constexpr int kStripTop = 645;
// Title top in design units; the tagline goes 44 units lower, at 622.
constexpr int kTitleTop = 578;
// The divider under the knob arch leaves the title and tagline free.
constexpr float kDividerY = 608.0f, kDividerGapLeft = 470.0f, kDividerGapRight = 710.0f;
// Font height shared by the strip captions and the output readout texts.
constexpr float kCaptionFont = 12.0f;
// Category used when the combo text is empty or names a category that no longer exists.
constexpr const char* kAllSounds = "All Sounds";

// Built once on first call and returned by reference. It marks favourites in the preset list and
// on the favourite button.
const juce::String& starOn()
{
    static const juce::String s = juce::String::charToString ((juce::juce_wchar) 0x2605);
    return s;
}

// Built once like starOn. It marks presets that are not favourites.
const juce::String& starOff()
{
    static const juce::String s = juce::String::charToString ((juce::juce_wchar) 0x2606);
    return s;
}

// Angles in degrees from the positive x axis, y down.
juce::Point<float> onCircle (juce::Point<float> centre, float degrees)
{
    // Every hull arc lies on a circle of radius 180 around the given centre.
    return polar (centre, 180.0f, degrees);
}

// Appends `segments` straight lines along the circle and never adds the start point (i begins at
// 1), so the path must already stand there. For example, -42 to -302 in 96 segments steps about
// -2.71 degrees each.
void addHullArc (juce::Path& path, juce::Point<float> centre, float fromDeg, float toDeg, int segments)
{
    for (int i = 1; i <= segments; ++i)
        path.lineTo (onCircle (centre, fromDeg + ((float) i / (float) segments) * (toDeg - fromDeg)));
}

// Joins a point on a's circle to a point on b's circle with a cubic. Each control point moves
// `tangent` units along its circle's tangent and a `chord` fraction of the span toward the other
// end, so the bridge leaves each arc smoothly.
void addHullBridge (juce::Path& path, juce::Point<float> a, float aDeg, juce::Point<float> b, float bDeg,
                    float tangent, float chord)
{
    const auto p0 = onCircle (a, aDeg);
    const auto p3 = onCircle (b, bDeg);
    const float ar = aDeg * degToRad, br = bDeg * degToRad;
    const auto span = p3 - p0;
    // The (sin, -cos) vector is perpendicular to the radius at aDeg, so p1 continues the arc's
    // direction rather than cutting across it.
    const auto p1 = p0 + juce::Point<float> (std::sin (ar), -std::cos (ar)) * tangent + span * chord;
    // Mirrors p1 at the far end: the tangent direction is flipped and the span term is subtracted,
    // so p2 approaches p3 along b's circle.
    const auto p2 = p3 + juce::Point<float> (-std::sin (br), std::cos (br)) * tangent - span * chord;
    path.cubicTo (p1, p2, p3);
}

// Points the button at a shared look-and-feel instance. The destructor resets every such button to
// nullptr before it goes away.
void styleButton (juce::TextButton& b, const juce::String& text, const juce::String& componentId)
{
    b.setButtonText (text);
    b.setComponentID (componentId);
    b.setColour (juce::TextButton::buttonColourId, blackF (0.2f));
    b.setColour (juce::TextButton::textColourOffId, whiteF (0.78f));
    b.setLookAndFeel (&DazuredButtonLookAndFeel::getInstance());
}

// A transparent background with a faint outline lets the strip's painted slot show through behind
// the combo.
void styleCombo (juce::ComboBox& c)
{
    c.setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    c.setColour (juce::ComboBox::outlineColourId, whiteF (0.1f));
    c.setColour (juce::ComboBox::textColourId, whiteF (0.78f));
    c.setColour (juce::ComboBox::arrowColourId, whiteF (0.62f));
    c.setJustificationType (juce::Justification::centred);
    c.setLookAndFeel (&DazuredComboLookAndFeel::getInstance());
}

// The label ignores mouse clicks, so it never swallows clicks meant for controls laid out under
// it.
void styleLabel (juce::Label& l, const juce::String& text, float height, juce::Colour colour, juce::Justification j)
{
    l.setText (text, juce::dontSendNotification);
    l.setFont (plainFont (height));
    l.setColour (juce::Label::textColourId, colour);
    l.setJustificationType (j);
    l.setInterceptsMouseClicks (false, false);
}
} // namespace

//==============================================================================
int readPerformanceMode (juce::AudioProcessorValueTreeState& tree)
{
    // Prefers the performanceMode parameter, rounded and clamped to 0..3: 2.6 gives 3, 7 gives 3,
    // and a non-finite value gives 1. Without that parameter, cpuSaver at 0.5 or more reads as
    // mode 2; otherwise the result is 1.
    if (auto* mode = tree.getRawParameterValue ("performanceMode"))
    {
        const float v = mode->load();
        return std::isfinite (v) ? juce::jlimit (0, 3, (int) std::lround (v)) : 1;
    }
    if (auto* saver = tree.getRawParameterValue ("cpuSaver"))
        if (saver->load() >= 0.5f)
            return 2;
    return 1;
}

// The mode is clamped first, so for example 9 is written as 3.
void writePerformanceMode (juce::AudioProcessorValueTreeState& tree, int mode)
{
    mode = juce::jlimit (0, 3, mode);
    if (auto* parameter = tree.getParameter ("performanceMode"))
    {
        parameter->beginChangeGesture();
        // setValueNotifyingHost takes a normalised value, so the mode number is converted through
        // the parameter's own range.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) mode));
        parameter->endChangeGesture();
    }
    // Mirrors the mode into cpuSaver: modes 2 and 3 write 1, modes 0 and 1 write 0. This write
    // happens outside a change gesture.
    if (auto* saver = tree.getParameter ("cpuSaver"))
        saver->setValueNotifyingHost (mode > 1 ? 1.0f : 0.0f);
}

// Disables the control and fades it to 0.3, so it neither responds nor looks active.
void setControlUnavailable (juce::Component& control, bool unavailable)
{
    control.setEnabled (! unavailable); // repaints on change
    control.setAlpha (unavailable ? 0.3f : 1.0f);
}

// Changes only the alpha; the control stays enabled and clickable.
void setControlDimmed (juce::Component& control, bool dimmed, float alpha)
{
    control.setAlpha (dimmed ? alpha : 1.0f);
}

//==============================================================================
float ZuzaduzIruAudioProcessorEditor::designScale (int width, int height) noexcept
{
    // The smaller of the two ratios keeps the whole design inside the window. A window twice the
    // design width but the same height gets 1.0 and is padded left and right.
    return std::min ((float) height / (float) designHeight, (float) width / (float) designWidth);
}

juce::AffineTransform ZuzaduzIruAudioProcessorEditor::designTransform (int width, int height) noexcept
{
    const float s = designScale (width, height);
    // Centres the scaled design: tx is half of the width left over after scaling. With s = 1 and a
    // window 200 units wider than the design, tx = 100.
    const float tx = (float) width * 0.5f - s * (float) designWidth * 0.5f;
    const float ty = (float) height * 0.5f - s * (float) designHeight * 0.5f;
    return juce::AffineTransform::scale (s).translated (tx, ty);
}

juce::String ZuzaduzIruAudioProcessorEditor::formatOutputGain (double value)
{
    if (! std::isfinite (value))
        value = 0.0;
    // Maps 0..1 linearly onto -24..+9 dB: 0 gives -24.0, 1 gives 9.0, and 24/33 (about 0.727)
    // gives 0.0. A non-finite value is treated as 0 and shows -24.0 dB.
    const double db = 33.0 * juce::jlimit (0.0, 1.0, value) - 24.0;
    char buffer[32];
    std::snprintf (buffer, sizeof (buffer), "%.1f", db);
    juce::String text (buffer);
    // Small negative values such as -0.01 print as "-0.0", which is shown as 0.0 instead.
    if (text == "-0.0")
        text = "0.0";
    return text + " dB";
}

juce::Path ZuzaduzIruAudioProcessorEditor::buildHullPath()
{
    // Three circle centres: L and R mirror each other about x = 590, and M sits 60 units higher
    // between them.
    const juce::Point<float> L (243.0f, 250.0f), M (590.0f, 190.0f), R (937.0f, 250.0f);
    juce::Path hull;
    // The outline goes round most of L's circle, bridges to M's upper arc, goes round R, bridges
    // back along M's lower arc and closes at L. That makes 312 line segments and four cubics.
    hull.startNewSubPath (onCircle (L, -42.0f));
    addHullArc (hull, L, -42.0f, -302.0f, 96);
    addHullBridge (hull, L, -302.0f, M, 130.0f, 24.0f, 0.08f);
    addHullArc (hull, M, 130.0f, 50.0f, 56);
    addHullBridge (hull, M, 50.0f, R, 122.0f, 24.0f, 0.08f);
    addHullArc (hull, R, 122.0f, -138.0f, 96);
    addHullBridge (hull, R, -138.0f, M, -40.0f, 22.0f, 0.06f);
    addHullArc (hull, M, -40.0f, -140.0f, 64);
    addHullBridge (hull, M, -140.0f, L, -42.0f, 22.0f, 0.06f);
    hull.closeSubPath();
    return hull;
}

// Caption boxes 7 units below the strip top, over the category and preset combo slots.
// paintMainView draws each caption in its box.
std::vector<std::pair<juce::String, juce::Rectangle<float>>> ZuzaduzIruAudioProcessorEditor::stripCaptionBoxes()
{
    const float T = (float) kStripTop;
    return { { "CATEGORY", { 274.0f, T + 7.0f, 102.0f, 14.0f } }, { "PRESET", { 392.0f, T + 7.0f, 194.0f, 14.0f } } };
}

//==============================================================================
ZuzaduzIruAudioProcessorEditor::ZuzaduzIruAudioProcessorEditor (ZuzaduzIruAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      processor (p),
      depthOrb (std::make_unique<MacroOrb> ("DEPTH", juce::Colour (0xff843a52u))),
      forceOrb (std::make_unique<MacroOrb> ("FORCE", juce::Colour (0xff52688cu))),
      visionCore (std::make_unique<VisionCore> (p))
{
    // Pages must exist before addMainViewChildren, which adds them as hidden children. PresetsPage
    // also receives this editor.
    createPages();

    // Index i ties together the knob's label and colour, its modulation target row and, later, its
    // attachment.
    for (int i = 0; i < numMacroKnobs; ++i)
    {
        macroKnobs[(size_t) i] = std::make_unique<SmallMacroKnob> (kMacroKnobs[i].label, juce::Colour (kMacroKnobs[i].colour));
        // Matrix row that this knob's modulation ring follows. refreshFromProcessor reads it on
        // each main-view tick.
        knobTargetRows[(size_t) i] = durovar::findModulationTargetRow (kMacroKnobs[i].parameterId);
    }

    // setSize already runs resized, before valueReadout and aboutOverlay exist, which is why
    // resized checks them for null.
    setSize (designWidth, designHeight);
    setResizable (true, true);
    setResizeLimits (885, 540, 2360, 1440);
    // Locking the aspect ratio keeps both ratios in designScale equal, so user resizes leave no
    // padding.
    if (auto* constrainer = getConstrainer())
        constrainer->setFixedAspectRatio ((double) designWidth / (double) designHeight);

    setUpControls();
    addMainViewChildren();

    // Must exist before createAttachments, whose watch calls register the controls with it.
    valueReadout = std::make_unique<ValueReadout>();
    addChildComponent (*valueReadout);

    aboutOverlay = std::make_unique<AboutOverlay> (*this);
    aboutOverlay->setAlwaysOnTop (true); // above the resize grip as well
    addChildComponent (*aboutOverlay);

    // Shows the main children and hides every page before the attachments load parameter values.
    showMainView();
    // Attachments replace the default output level set in setUpControls with the session's value,
    // and fill every other control.
    createAttachments();
    refreshPresetControls();
    // Mode-dependent state is set before the first paint, so the controls match the stored mode
    // right away.
    refreshPerformanceSegment(); // so the first frame already shows the mode
    refreshEffectAvailability();
    refreshFxPageAvailability();
    // A second layout pass places the readout and the overlay, which were still null during
    // setSize.
    resized();
    // Drives refreshFromProcessor every 50 ms.
    startTimer (50);
}

ZuzaduzIruAudioProcessorEditor::~ZuzaduzIruAudioProcessorEditor()
{
    // Stopping the timer first keeps refreshFromProcessor from running while members are torn
    // down.
    stopTimer();
    // Dropping the chooser here; a callback that fires later finds the SafePointer null and
    // returns.
    fileChooser.reset();
    aboutOverlay.reset();

    // Attachments are released while their sliders and buttons are still alive, before any member
    // is destroyed.
    outputAttachment.reset();
    coreAttachment.reset();
    forceAttachment.reset();
    depthAttachment.reset();
    knobAttachments.clear();
    effectAttachments.clear();

    // Every control styled with a shared look-and-feel is reset to nullptr before it is destroyed.
    for (auto& b : tabButtons)
        b.setLookAndFeel (nullptr);
    for (auto* b : { &aboutButton, &previousButton, &nextButton, &favouriteButton, &saveButton, &loadButton,
                     &resetButton, &panicButton, &inspireButton, &evolveButton })
        b->setLookAndFeel (nullptr);
    for (auto& b : performanceButtons)
        b.setLookAndFeel (nullptr);
    for (auto& b : effectToggles)
        b.setLookAndFeel (nullptr);
    categoryCombo.setLookAndFeel (nullptr);
    presetCombo.setLookAndFeel (nullptr);
}

void ZuzaduzIruAudioProcessorEditor::createPages()
{
    // Order of the ten pages, which getPages and getPage(index) follow: Gesture is 0 and Presets
    // is 9. These indexes do not match the tab indexes, where 0 is Main.
    auto& proc = processor;
    // A braced list builds its elements in order.
    pages = { std::make_unique<GesturePage> (proc),
              std::make_unique<MorphPage> (proc),
              std::make_unique<EnvPage> (proc),
              std::make_unique<EnvelopePage> (proc),
              std::make_unique<FilterPage> (proc),
              std::make_unique<LfoPage> (proc),
              std::make_unique<MotionEnvelopePage> (proc),
              std::make_unique<FxPage> (proc),
              std::make_unique<MatrixPage> (proc),
              std::make_unique<PresetsPage> (*this, proc) };
}

std::array<juce::Component*, ZuzaduzIruAudioProcessorEditor::numPages> ZuzaduzIruAudioProcessorEditor::getPages() const noexcept
{
    // Expands the page holder into an array of raw component pointers, keeping creation order.
    return std::apply ([] (const auto&... page) { return std::array<juce::Component*, numPages> { page.get()... }; }, pages);
}

juce::Component* ZuzaduzIruAudioProcessorEditor::getPage (int index) const noexcept
{
    // Any index outside 0..numPages-1 gives nullptr instead of indexing the array.
    return index >= 0 && index < numPages ? getPages()[(size_t) index] : nullptr;
}

void ZuzaduzIruAudioProcessorEditor::refreshPresetsPageBrowser()
{
    // Keeps the Presets page's list in step with the strip after preset changes.
    getPage<PresetsPage>().refreshBrowser();
}

// Lets the Fx page reflect the current performance mode.
void ZuzaduzIruAudioProcessorEditor::refreshFxPageAvailability()
{
    getPage<FxPage>().refreshAvailability();
}

void ZuzaduzIruAudioProcessorEditor::setUpControls()
{
    styleLabel (titleLabel, "Durovar Odi Dovi", 21.0f, whiteF (0.92f), juce::Justification::centred);
    styleLabel (taglineLabel, "Free Deep Bass Synthesizer", 12.0f, whiteF (0.6f), juce::Justification::centred);
    styleLabel (performanceLabel, "Performance mode:", 13.2f, juce::Colour ((juce::uint8) 178, 190, 218).withAlpha (0.92f),
                juce::Justification::centredLeft);

    // The tab buttons never toggle themselves; showMainView sets their toggle state.
    for (size_t i = 0; i < tabButtons.size(); ++i)
    {
        styleButton (tabButtons[i], kTabNames[i], "tab-button");
        tabButtons[i].setClickingTogglesState (false);
        // Every tab, whatever its name, switches back to the main view.
        tabButtons[i].onClick = [this] { showMainView(); };
    }

    outputSlider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    outputSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The slider's range and step come from the output parameter record, so its value space
    // matches the parameter the attachment binds later.
    const auto& outputRow = durovar::parameterRecord (durovar::Param::output);
    outputSlider.setRange (outputRow.minimum, outputRow.maximum, outputRow.step);
    // Until the attachment takes over, the slider shows the default level
    // without telling anyone: a pending change message would reach the
    // attachment later and overwrite the session's own level.
    outputSlider.setValue (outputRow.defaultValue, juce::dontSendNotification);
    // The slider is drawn invisible; paintOutputKnob paints its face, pointer and readout instead.
    outputSlider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::transparentBlack);
    outputSlider.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colours::transparentBlack);
    outputSlider.setColour (juce::Slider::thumbColourId, juce::Colours::transparentBlack);
    // Repaints the whole editor, because the output knob is drawn in the editor's own paint.
    outputSlider.onValueChange = [this] { repaint(); };

    styleButton (aboutButton, "ABOUT", "compact-top-button");
    styleButton (previousButton, "<", {});
    styleButton (nextButton, ">", {});
    styleButton (favouriteButton, starOff(), {});
    styleButton (saveButton, "SAVE", {});
    styleButton (loadButton, "LOAD", {});
    aboutButton.onClick = [this] { openAboutOverlay(); };
    previousButton.onClick = [this] { stepPreset (-1); };
    nextButton.onClick = [this] { stepPreset (1); };
    favouriteButton.onClick = [this] { onFavouriteClicked(); };
    saveButton.onClick = [this] { openSaveDialog(); };
    loadButton.onClick = [this] { openLoadDialog(); };

    styleCombo (categoryCombo);
    styleCombo (presetCombo);
    // A category change rebuilds the preset list first, so the preset loaded next comes from the
    // new category.
    categoryCombo.onChange = [this] { refreshPresetControls(); loadSelectedPreset(); };
    presetCombo.onChange = [this] { loadSelectedPreset(); };

    styleButton (resetButton, "RESET", "secondary-action");
    styleButton (panicButton, "PANIC", "panic-action");
    styleButton (inspireButton, "INSPIRE", "primary-action");
    styleButton (evolveButton, "EVOLVE", "secondary-action");
    resetButton.onClick = [this] { onResetClicked(); };
    panicButton.onClick = [this] { processor.requestPanic(); };
    inspireButton.onClick = [this] { onInspireOrEvolve (true); };
    evolveButton.onClick = [this] { onInspireOrEvolve (false); };

    // k is captured by value, so each segment button writes its own mode.
    for (int k = 0; k < 4; ++k)
    {
        auto& b = performanceButtons[(size_t) k];
        styleButton (b, kPerformanceNames[k], "performance-segment");
        b.setClickingTogglesState (false);
        b.onClick = [this, k] { onPerformanceButton (k); };
    }

    for (int k = 0; k < 4; ++k)
    {
        auto& b = effectToggles[(size_t) k];
        styleButton (b, kEffectNames[k], "effect-toggle");
        // These toggles flip their own state, and the ButtonAttachment carries it to the
        // parameter.
        b.setClickingTogglesState (true);
    }
}

// Lists everything showMainView makes visible. Pages, tab buttons, the value readout and the about
// overlay are left out.
juce::Array<juce::Component*> ZuzaduzIruAudioProcessorEditor::mainViewChildren()
{
    juce::Array<juce::Component*> list { depthOrb.get(), forceOrb.get(), visionCore.get() };
    for (auto& k : macroKnobs)
        list.add (k.get());
    list.addArray (juce::Array<juce::Component*> { &titleLabel, &taglineLabel, &outputSlider, &aboutButton,
                                                   &previousButton, &nextButton, &favouriteButton, &saveButton,
                                                   &loadButton, &categoryCombo, &presetCombo, &resetButton,
                                                   &panicButton, &inspireButton, &evolveButton, &performanceLabel });
    for (auto& b : performanceButtons)
        list.add (&b);
    for (auto& b : effectToggles)
        list.add (&b);
    return list;
}

// Children added later sit above earlier ones, so the knobs, labels and strip controls lie above
// the hidden pages, which in turn lie above the orbs and core.
void ZuzaduzIruAudioProcessorEditor::addMainViewChildren()
{
    addAndMakeVisible (*depthOrb);
    addAndMakeVisible (*forceOrb);
    addAndMakeVisible (*visionCore);
    // Pages start hidden; showMainView keeps them hidden.
    for (auto* page : getPages())
        addChildComponent (*page);
    for (auto& k : macroKnobs)
        addAndMakeVisible (*k);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (taglineLabel);
    // Tab buttons are added hidden and are not part of mainViewChildren.
    for (auto& b : tabButtons)
        addChildComponent (b);
    addAndMakeVisible (outputSlider);
    for (auto* c : std::initializer_list<juce::Component*> { &aboutButton, &previousButton, &nextButton, &favouriteButton,
                                                             &saveButton, &loadButton, &categoryCombo, &presetCombo,
                                                             &resetButton, &panicButton, &inspireButton, &evolveButton,
                                                             &performanceLabel })
        addAndMakeVisible (*c);
    for (auto& b : performanceButtons)
        addAndMakeVisible (b);
    for (auto& b : effectToggles)
        addAndMakeVisible (b);
}

void ZuzaduzIruAudioProcessorEditor::createAttachments()
{
    // Each attachment pushes the tree's current value into its control as it is created.
    auto& tree = processor.getValueTreeState();
    depthAttachment = std::make_unique<SliderAttachment> (tree, "mainGesture", depthOrb->getSlider());
    forceAttachment = std::make_unique<SliderAttachment> (tree, "mainField", forceOrb->getSlider());
    coreAttachment = std::make_unique<SliderAttachment> (tree, "mainKyrCore", visionCore->getSlider());
    outputAttachment = std::make_unique<SliderAttachment> (tree, "output", outputSlider);

    // push_back order keeps knobAttachments index-aligned with macroKnobs.
    for (int i = 0; i < numMacroKnobs; ++i)
        knobAttachments.push_back (std::make_unique<SliderAttachment> (tree, kMacroKnobs[i].parameterId,
                                                                       macroKnobs[(size_t) i]->getSlider()));
    for (int k = 0; k < 4; ++k)
        effectAttachments.push_back (std::make_unique<ButtonAttachment> (tree, kEffectParameters[k],
                                                                         effectToggles[(size_t) k]));

    // The value readout over each control, in design units: above the knobs,
    // above the orbs' discs, below the core and above the output knob.
    auto watch = [this, &tree] (juce::Component& area, juce::Slider& slider, const char* id, juce::Point<int> anchor)
    {
        // A parameter ID missing from the tree gets no readout.
        if (auto* parameter = tree.getParameter (id))
            valueReadout->watch (area, slider, *parameter, anchor);
    };
    watch (*depthOrb, depthOrb->getSlider(), "mainGesture", { 243, 84 });
    watch (*forceOrb, forceOrb->getSlider(), "mainField", { 937, 84 });
    watch (*visionCore, visionCore->getSlider(), "mainKyrCore", { 590, 334 });
    // The readout sits 6 units above each large knob, centred: x + 40 is half the 80-unit width.
    for (int i = 0; i < 7; ++i)
        watch (*macroKnobs[(size_t) i], macroKnobs[(size_t) i]->getSlider(), kMacroKnobs[i].parameterId,
               { kLargeKnobX[i] + 40, kLargeKnobY[i] - 6 });
    // Small knobs are 72 wide, so x + 36 centres the readout over them.
    for (auto& place : kSmallKnobs)
        watch (*macroKnobs[(size_t) place.knob], macroKnobs[(size_t) place.knob]->getSlider(),
               kMacroKnobs[place.knob].parameterId, { place.x + 36, place.y - 6 });
    watch (outputSlider, outputSlider, "output", { 810, 628 });
}

//==============================================================================
void ZuzaduzIruAudioProcessorEditor::resized()
{
    const int w = getWidth(), h = getHeight();
    const auto transform = designTransform (w, h);

    // The transform is cleared before setBounds so the bounds are taken in design units, then the
    // shared transform is applied. Every child thus maps design coordinates to the window the same
    // way.
    auto place = [&transform] (juce::Component& c, juce::Rectangle<int> bounds)
    {
        c.setTransform ({});
        c.setBounds (bounds);
        c.setTransform (transform);
    };

    // i counts only the visible tabs, so the buttons are spaced without gaps. Tab 4 (Env) is the
    // third shown and lands at x = 129 + 103 * 2 = 335.
    for (int tab = 0, i = 0; tab < (int) tabButtons.size(); ++tab)
    {
        if (tab == kHiddenMorphTab || tab == kHiddenLegacyTab)
            continue;
        place (tabButtons[(size_t) tab], { 129 + 103 * i, 15, 98, 30 });
        ++i;
    }
    place (aboutButton, { 1074, 5, 76, 23 });
    place (performanceLabel, { 820, 19, 330, 18 });
    for (size_t k = 0; k < 4; ++k)
        place (performanceButtons[k], kPerformanceBounds[k]);

    // Checked for null like the knobs below, although the constructor creates these before
    // setSize.
    if (visionCore != nullptr)
        place (*visionCore, { 450, 30, 280, 320 });
    if (depthOrb != nullptr)
        place (*depthOrb, { 18, 55, 450, 390 });
    if (forceOrb != nullptr)
        place (*forceOrb, { 712, 55, 450, 390 });

    for (int i = 0; i < 7; ++i)
        if (macroKnobs[(size_t) i] != nullptr)
            place (*macroKnobs[(size_t) i], { kLargeKnobX[i], kLargeKnobY[i], 80, 100 });
    for (auto& s : kSmallKnobs)
        if (macroKnobs[(size_t) s.knob] != nullptr)
            place (*macroKnobs[(size_t) s.knob], { s.x, s.y, 72, 82 });

    place (resetButton, { 42, 534, 89, 25 });
    place (panicButton, { 137, 534, 89, 25 });
    place (inspireButton, { 42, 568, 184, 25 });
    place (evolveButton, { 42, 601, 184, 25 });
    for (int k = 0; k < 4; ++k)
        place (effectToggles[(size_t) k], { 954, 568 + 33 * k, 184, 25 });

    // The title sits a little lower than the small-knob arch's lowest faces.
    place (titleLabel, { 244, kTitleTop, 692, 44 });
    place (taglineLabel, { 244, kTitleTop + 44, 692, 18 });

    // The buttons sit 8 units and the combos 18 units below the strip top, which is 653 and 663.
    const int buttonRow = kStripTop + 8;
    const int comboRow = kStripTop + 18;
    place (previousButton, { 185, buttonRow, 30, 30 });
    place (nextButton, { 225, buttonRow, 30, 30 });
    place (categoryCombo, { 268, comboRow, 108, 20 });
    place (presetCombo, { 386, comboRow, 200, 20 });
    place (favouriteButton, { 595, buttonRow, 26, 30 });
    place (saveButton, { 629, buttonRow, 48, 30 });
    place (loadButton, { 685, buttonRow, 48, 30 });
    // paintOutputKnob reads these bounds to draw the knob face and the readout beside it.
    place (outputSlider, { 784, 642, 52, 52 });

    // Each page covers the whole design area and paints over the main view when shown.
    for (auto* page : getPages())
        place (*page, { 0, 0, designWidth, designHeight });

    // Re-hidden on every layout, so no other visibility change leaves them showing.
    tabButtons[(size_t) kHiddenMorphTab].setVisible (false);
    tabButtons[(size_t) kHiddenLegacyTab].setVisible (false);

    // The readout only takes the transform here; its bounds are set elsewhere.
    if (valueReadout != nullptr)
        valueReadout->setTransform (transform);

    if (aboutOverlay != nullptr)
    {
        // The overlay stays in window pixels, unscaled, and always covers the whole editor.
        aboutOverlay->setTransform ({});
        aboutOverlay->setBounds (0, 0, w, h);
    }
}

//==============================================================================
void ZuzaduzIruAudioProcessorEditor::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // The background fills in window pixels, so the padding around the scaled design is painted
    // too.
    g.fillAll (juce::Colour (0xff090c12u));
    juce::ColourGradient background (juce::Colour (0xff0b0e15u), 0.0f, 0.0f, juce::Colour (0xff0c0f16u), w, h, false);
    background.addColour (0.5, juce::Colour (0xff0a0d13u));
    g.setGradientFill (background);
    g.fillRect (0.0f, 0.0f, w, h);

    // When a page is current, only the background is drawn; the page paints itself on top.
    if (currentPage != 0)
        return;

    // The saved state keeps the design transform from leaking out of this paint call.
    juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (designTransform (getWidth(), getHeight()));
    paintMainView (g);
}

void ZuzaduzIruAudioProcessorEditor::paintMainView (juce::Graphics& g)
{
    // Hull
    const auto hull = buildHullPath();
    // Drop shadow: the hull is shifted down 7 units.
    g.setColour (black8 (87));
    g.fillPath (hull, juce::AffineTransform::translation (0.0f, 7.0f));

    // A vertical gradient from y 10 to y 430 across the hull, with an extra stop at 0.43.
    juce::ColourGradient hullFill (white8 (33), 0.0f, 10.0f, black8 (76), 0.0f, 430.0f, false);
    hullFill.addColour (0.43, juce::Colour (0x85425678u));
    g.setGradientFill (hullFill);
    g.fillPath (hull);

    // Three strokes drawn from the widest (6) to the thinnest (1.3), so the fine lines lie on top
    // of the dark edge.
    for (auto [colour, width] : { std::pair<juce::Colour, float> { black8 (87), 6.0f },
                                  std::pair<juce::Colour, float> { white8 (46), 1.3f },
                                  std::pair<juce::Colour, float> { juce::Colour (0x219cb0d2u), 2.8f } })
    {
        g.setColour (colour);
        g.strokePath (hull, juce::PathStrokeType (width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    g.setColour (white8 (15));
    // The divider stops between x 470 and 710, leaving room for the title and tagline.
    g.drawLine (24.0f, kDividerY, kDividerGapLeft, kDividerY, 1.0f);
    g.drawLine (kDividerGapRight, kDividerY, 1156.0f, kDividerY, 1.0f);

    // Preset strip panel
    const float T = (float) kStripTop;
    // Strip panel 570 by 46 from x 177, with a darker inner outline inset by 2 units.
    juce::ColourGradient strip (white8 (14), 177.0f, T, black8 (148), 747.0f, T + 46.0f, false);
    strip.addColour (0.45, juce::Colour (0xf0160f0cu));
    g.setGradientFill (strip);
    g.fillRoundedRectangle (177.0f, T, 570.0f, 46.0f, 12.0f);
    g.setColour (black8 (92));
    g.drawRoundedRectangle (179.0f, T + 2.0f, 566.0f, 42.0f, 10.0f, 1.0f);
    g.setColour (white8 (38));
    g.drawRoundedRectangle (177.0f, T, 570.0f, 46.0f, 12.0f, 1.1f);

    g.setColour (white8 (26));
    // Slot outlines match the controls placed in resized. The first slot, 70 wide, spans both
    // arrow buttons from 185 to 255.
    for (auto [x, width] : { std::pair<float, float> { 185.0f, 70.0f }, { 268.0f, 108.0f }, { 386.0f, 200.0f },
                             { 595.0f, 26.0f }, { 629.0f, 48.0f }, { 685.0f, 48.0f } })
        g.drawRoundedRectangle (x, T + 8.0f, width, 30.0f, 7.0f, 1.0f);

    g.setFont (plainFont (kCaptionFont));
    g.setColour (white8 (150));
    for (auto& [caption, box] : stripCaptionBoxes())
        g.drawText (caption, box, juce::Justification::centredLeft, true);

    // Painted last, so the output knob lies over the strip panel.
    paintOutputKnob (g);
}

void ZuzaduzIruAudioProcessorEditor::paintOutputKnob (juce::Graphics& g)
{
    // Bounds are in design units, because place sets them before the transform, and they match the
    // transformed graphics context.
    const auto b = outputSlider.getBounds().toFloat();
    // Nothing is drawn before the first layout gives the slider a size.
    if (b.getWidth() <= 0.0f || b.getHeight() <= 0.0f)
        return;

    const double raw = outputSlider.getValue();
    // Clamped to 0..1 for drawing; a non-finite value draws as 0.
    const float v = std::isfinite (raw) ? juce::jlimit (0.0f, 1.0f, (float) raw) : 0.0f;
    const juce::Point<float> c = b.getCentre();
    // r is 42 percent of the width: for the 52-unit slider, r = 21.84 and the disc is 43.68
    // across.
    const float r = 0.42f * b.getWidth();
    const float d = 2.0f * r;
    const juce::Rectangle<float> circle (c.x - r, c.y - r, d, d);

    g.setColour (black8 (89));
    g.fillEllipse (circle.translated (0.0f, 3.0f));
    juce::ColourGradient face (white8 (56), circle.getX(), circle.getY(),
                               juce::Colour (0xff090c12u).withAlpha (0.98f), circle.getRight(), circle.getBottom(), false);
    face.addColour (0.48, juce::Colour (0xff11141du).withAlpha (0.92f));
    g.setGradientFill (face);
    g.fillEllipse (circle);
    g.setColour (white8 (33));
    // The inner ring is 6 units smaller than the disc and never goes below zero size.
    const float inner = std::max (0.0f, d - 6.0f);
    g.drawEllipse (juce::Rectangle<float> (inner, inner).withCentre (c), 1.0f);

    // The pointer sweeps 276 degrees: v = 0 points at 132 degrees and v = 1 at 408, that is 48,
    // measured with y pointing down.
    const float theta = 132.0f + 276.0f * v;
    g.setColour (white8 (224));
    g.drawLine ({ polar (c, 0.18f * r, theta), polar (c, 0.78f * r, theta) }, 2.0f);

    // Readout: a slider track with a thumb at the level's place on its range
    // and a tick at 0 dB, so it reads as a setting rather than a level meter.
    const float X = b.getRight() + 10.0f, Y = b.getY() + 11.0f;
    g.setColour (black8 (87));
    g.fillRoundedRectangle (X, Y, 88.0f, 22.0f, 6.0f);
    g.setColour (white8 (31));
    g.drawRoundedRectangle (X, Y, 88.0f, 22.0f, 6.0f, 1.0f);

    // The fill grows from the left, 70 * v wide, so v = 0.5 fills 35 units.
    const float trackLeft = X + 9.0f, trackWidth = 70.0f, trackY = Y + 11.0f;
    g.setColour (white8 (46));
    g.fillRoundedRectangle (trackLeft, trackY - 1.5f, trackWidth, 3.0f, 1.5f);
    g.setColour (juce::Colour (0xffa4b4d6u).withAlpha (0.75f));
    g.fillRoundedRectangle (trackLeft, trackY - 1.5f, trackWidth * v, 3.0f, 1.5f);
    // The 0 dB tick sits 24/33 of the way along the track, about 50.9 units in, which is where
    // formatOutputGain gives 0.0 dB.
    const float unity = trackLeft + trackWidth * (24.0f / 33.0f);
    g.setColour (white8 (110));
    g.drawLine (unity, trackY - 6.0f, unity, trackY - 3.0f, 1.0f);
    g.drawLine (unity, trackY + 3.0f, unity, trackY + 6.0f, 1.0f);
    const auto thumb = juce::Rectangle<float> (9.0f, 9.0f).withCentre ({ trackLeft + trackWidth * v, trackY });
    g.setColour (black8 (140));
    g.fillEllipse (thumb.expanded (1.5f));
    g.setColour (juce::Colour (0xffc6cee4u));
    g.fillEllipse (thumb);

    g.setFont (plainFont (kCaptionFont));
    g.setColour (white8 (199));
    g.drawText ("OUTPUT", juce::Rectangle<float> (X, Y - 18.0f, 70.0f, 14.0f), juce::Justification::centredLeft, true);
    g.setColour (whiteF (0.62f));
    // The text uses the same clamped v as the thumb, so they always agree.
    g.drawText (formatOutputGain (v), juce::Rectangle<float> (X + 46.0f, Y - 18.0f, 58.0f, 14.0f),
                juce::Justification::centredRight, true);
}

//==============================================================================
void ZuzaduzIruAudioProcessorEditor::showMainView()
{
    // currentPage 0 is the main view; paint and refreshFromProcessor both check it.
    currentPage = 0;
    for (size_t i = 0; i < tabButtons.size(); ++i)
        tabButtons[i].setToggleState (i == 0, juce::dontSendNotification);
    for (auto* c : mainViewChildren())
        c->setVisible (true);
    for (auto* page : getPages())
        page->setVisible (false);
    repaint();
}

void ZuzaduzIruAudioProcessorEditor::openAboutOverlay()
{
    if (aboutOverlay == nullptr)
        return;
    aboutOverlay->setTransform ({});
    // Sized in window pixels, the same as in resized.
    aboutOverlay->setBounds (0, 0, getWidth(), getHeight());
    aboutOverlay->setVisible (true);
    // toFront(true) also gives the overlay keyboard focus.
    aboutOverlay->toFront (true);
}

void ZuzaduzIruAudioProcessorEditor::closeAboutOverlay()
{
    if (aboutOverlay != nullptr)
        aboutOverlay->setVisible (false);
    // Brings the editor back to the front to reclaim focus once the overlay hides.
    toFront (true);
}

//==============================================================================
void ZuzaduzIruAudioProcessorEditor::refreshPresetControls()
{
    // The category text is saved before the combo is cleared, so the same category can be selected
    // again afterwards.
    auto remembered = categoryCombo.getText();
    if (remembered.isEmpty())
        remembered = kAllSounds;

    categoryCombo.clear (juce::dontSendNotification);
    const auto categories = editorpresets::categoryNames (processor);
    int itemId = 1;
    // IDs count up from 1 and skip empty names, so the category is selected by text rather than by
    // ID.
    for (auto& name : categories)
        if (name.isNotEmpty())
            categoryCombo.addItem (name, itemId++);

    // If the saved category no longer exists, the list falls back to All Sounds.
    const auto category = categories.contains (remembered) ? remembered : juce::String (kAllSounds);
    categoryCombo.setText (category, juce::dontSendNotification);

    presetCombo.clear (juce::dontSendNotification);
    // Preset item ID i + 1 matches index i in names; loadSelectedPreset and stepPreset both depend
    // on this.
    const auto names = editorpresets::presetNames (processor, category);
    for (int i = 0; i < names.size(); ++i)
    {
        const bool favourite = editorpresets::isFavourite (processor, names[i]);
        presetCombo.addItem ((favourite ? starOn() : starOff()) + " " + names[i], i + 1);
    }

    // If the current preset is not in this category, the first entry is selected, all without a
    // change notification.
    int position = names.indexOf (processor.getCurrentPresetName());
    if (position < 0 && ! names.isEmpty())
        position = 0;
    // The selection stays empty when the list is empty or the chosen name is empty.
    if (position >= 0 && names[position].isNotEmpty())
        presetCombo.setSelectedId (position + 1, juce::dontSendNotification);

    updateFavouriteStar();
    refreshPresetsPageBrowser();
}

void ZuzaduzIruAudioProcessorEditor::loadSelectedPreset()
{
    // Rebuilds the same name list as refreshPresetControls, so the selected ID maps back to a
    // preset name.
    auto category = categoryCombo.getText();
    if (category.isEmpty())
        category = kAllSounds;
    const auto names = editorpresets::presetNames (processor, category);
    const int id = presetCombo.getSelectedId();
    // ID 0 means no selection; IDs past the end of the list are ignored as well.
    if (id < 1 || id > names.size())
        return;

    // Converts the name within the category to the processor's global preset index before loading.
    const int index = editorpresets::findPresetIndex (processor, category, names[id - 1]);
    if (index < 0)
        return;
    editorpresets::loadPresetAt (processor, index);
    // Refreshes after loading, so the selection and the star follow the new current preset.
    refreshPresetControls();
}

void ZuzaduzIruAudioProcessorEditor::stepPreset (int delta)
{
    auto category = categoryCombo.getText();
    if (category.isEmpty())
        category = kAllSounds;
    const auto names = editorpresets::presetNames (processor, category);
    const int n = names.size();
    if (n == 0)
        return;

    // Any delta is reduced to a single step of -1 or +1.
    delta = delta < 0 ? -1 : 1;
    int selected = presetCombo.getSelectedId();
    // With no valid selection, stepping starts from the current preset's position, or from the
    // first item.
    if (selected < 1 || selected > n)
    {
        const int position = names.indexOf (processor.getCurrentPresetName());
        selected = position >= 0 ? position + 1 : 1;
    }
    // Wraps around the list: with n = 5, stepping back from 1 gives (5 - 1 + 1 - 1) % 5 + 1 = 5,
    // and stepping forward from 5 gives 1.
    const int target = ((n + delta + selected - 1) % n) + 1;

    // Selecting the item already selected sends no change, so reload it here
    // (a one-preset list steps onto itself).
    if (target == presetCombo.getSelectedId())
        loadSelectedPreset();
    else
        presetCombo.setSelectedId (target, juce::sendNotificationSync);
}

void ZuzaduzIruAudioProcessorEditor::updateFavouriteStar()
{
    // The star follows the processor's current preset name, not the combo's selection.
    const bool favourite = editorpresets::isFavourite (processor, processor.getCurrentPresetName());
    favouriteButton.setButtonText (favourite ? starOn() : starOff());
    favouriteButton.setColour (juce::TextButton::textColourOffId,
                               favourite ? juce::Colour (0xffe2e6f2u) : black8 (178));
    favouriteButton.repaint();
}

void ZuzaduzIruAudioProcessorEditor::onFavouriteClicked()
{
    // Toggles first, then repaints the star and rebuilds the list so the list's markers match.
    editorpresets::toggleCurrentFavourite (processor);
    updateFavouriteStar();
    refreshPresetControls();
}

void ZuzaduzIruAudioProcessorEditor::onResetClicked()
{
    editorpresets::resetToFirstPreset (processor);
    // Setting the category text first lets refreshPresetControls keep the reset preset's category,
    // if that category exists.
    categoryCombo.setText (processor.getCurrentPresetCategory(), juce::dontSendNotification);
    refreshPresetControls();
    updateFavouriteStar();
    refreshPresetsPageBrowser();
}

void ZuzaduzIruAudioProcessorEditor::onInspireOrEvolve (bool inspire)
{
    // An empty result means nothing was generated, and the sound is left as it is.
    const auto snapshot = inspire ? editorpresets::makeInspired (processor) : editorpresets::makeEvolved (processor);
    if (! snapshot.has_value())
        return;

    durovar::applyPreset (processor, *snapshot);
    // Falls back to a generic name when the snapshot has none.
    const auto shown = snapshot->name.isNotEmpty() ? snapshot->name
                                                   : juce::String (inspire ? "Inspired Bass" : "Evolved Bass");
    // Shows a name that may not be in the list; with no notification, no load is triggered.
    presetCombo.setText (shown, juce::dontSendNotification);
    updateFavouriteStar();
    refreshPresetsPageBrowser();
    repaint();
}

//==============================================================================
void ZuzaduzIruAudioProcessorEditor::openSaveDialog()
{
    auto name = processor.getCurrentPresetName();
    // A default name is used so the save dialog's suggested file is never empty.
    if (name.isEmpty())
        name = "Durovar Odi Dovi Preset";
    const auto folder = editorpresets::userPresetFolder (processor);
    const auto initialFile = folder.getChildFile (durovar::presetFileNameFor (name));

    // The member keeps the chooser alive while the dialog is open; opening another dialog replaces
    // it.
    fileChooser = std::make_shared<juce::FileChooser> ("Save Durovar Odi Dovi preset", initialFile, "*.adpreset");
    // The SafePointer becomes null if the editor is deleted before the callback runs.
    juce::Component::SafePointer<ZuzaduzIruAudioProcessorEditor> safeThis (this);
    fileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                              [safeThis] (const juce::FileChooser& chooser)
                              {
                                  if (safeThis == nullptr)
                                      return;
                                  const auto result = chooser.getResult();
                                  // Keeps the chooser alive until this callback returns.
                                  auto finished = std::move (safeThis->fileChooser);
                                  // An empty File means the dialog was cancelled.
                                  if (result != juce::File())
                                      safeThis->completeSave (result);
                              });
}

void ZuzaduzIruAudioProcessorEditor::openLoadDialog()
{
    const auto folder = editorpresets::userPresetFolder (processor);
    // The dialog opens in the user preset folder and shows only preset files.
    fileChooser = std::make_shared<juce::FileChooser> ("Load Durovar Odi Dovi preset", folder, "*.adpreset");
    juce::Component::SafePointer<ZuzaduzIruAudioProcessorEditor> safeThis (this);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [safeThis] (const juce::FileChooser& chooser)
                              {
                                  if (safeThis == nullptr)
                                      return;
                                  const auto result = chooser.getResult();
                                  // Moving the chooser out clears the member for the next dialog,
                                  // while the chooser itself lives until this callback returns.
                                  auto finished = std::move (safeThis->fileChooser);
                                  if (result != juce::File())
                                      safeThis->completeLoad (result);
                              });
}

void ZuzaduzIruAudioProcessorEditor::completeSave (const juce::File& chosen)
{
    // Stops on an empty file or a failed save, leaving the strip unchanged.
    if (chosen == juce::File() || ! editorpresets::saveUserPreset (processor, chosen))
        return;
    // After a successful save the strip switches to the "User" category; refreshPresetControls
    // keeps it only if that category exists.
    categoryCombo.setText ("User", juce::dontSendNotification);
    refreshPresetControls();
}

void ZuzaduzIruAudioProcessorEditor::completeLoad (const juce::File& chosen)
{
    if (chosen == juce::File() || ! editorpresets::loadUserPreset (processor, chosen))
        return;
    // As after a save, the strip switches to the "User" category once the load succeeds.
    categoryCombo.setText ("User", juce::dontSendNotification);
    refreshPresetControls();
}

//==============================================================================
void ZuzaduzIruAudioProcessorEditor::onPerformanceButton (int mode)
{
    // Writes the mode, then refreshes every view that depends on it, in the same order the
    // constructor uses.
    writePerformanceMode (processor.getValueTreeState(), mode);
    refreshPerformanceSegment();
    refreshEffectAvailability();
    refreshFxPageAvailability();
    repaint();
}

void ZuzaduzIruAudioProcessorEditor::refreshPerformanceSegment()
{
    // Segments show the value read back from the tree, so a clamped mode or a missing parameter is
    // shown as it really is.
    const int m = readPerformanceMode (processor.getValueTreeState());
    for (int k = 0; k < 4; ++k)
    {
        auto& b = performanceButtons[(size_t) k];
        b.setToggleState (k == m, juce::dontSendNotification);
        // Unselected segments fade to 0.72 instead of hiding.
        b.setAlpha (k == m ? 1.0f : 0.72f);
    }
}

void ZuzaduzIruAudioProcessorEditor::refreshEffectAvailability()
{
    // Modes 0 and 1 leave everything active. Mode 2 disables chorus, width and dimension. Mode 3
    // also dims the reverb toggle and the REVERB knob to 0.68, but both stay usable.
    const int m = readPerformanceMode (processor.getValueTreeState());
    for (int k = 0; k < kReverbToggle; ++k)
        setControlUnavailable (effectToggles[(size_t) k], m > 1);
    setControlDimmed (effectToggles[(size_t) kReverbToggle], m > 2, 0.68f);
    setControlDimmed (*macroKnobs[(size_t) kReverbKnob], m > 2, 0.68f);
}

void ZuzaduzIruAudioProcessorEditor::refreshFromProcessor()
{
    // These run on every tick, even while a page is showing, so a mode change from the host still
    // reaches the main-view controls.
    refreshPerformanceSegment();
    refreshEffectAvailability();

    if (currentPage != 0)
        return;

    // Modulation rings update only while the main view is showing. Each knob gets the offset
    // published for the row found in the constructor.
    for (int i = 0; i < numMacroKnobs; ++i)
        macroKnobs[(size_t) i]->setModulationDisplay (modulationrings::publishedOffset (processor, knobTargetRows[(size_t) i]));
}

void ZuzaduzIruAudioProcessorEditor::timerCallback()
{
    // Every 50 ms tick does nothing except pull state from the processor.
    refreshFromProcessor();
}
