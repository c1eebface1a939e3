#pragma once

#include <array>

#include "editor/Knobs.h"
#include "editor/PluginEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class ZuzaduzIruAudioProcessor;

// What every editor page shares: the section card drawn behind each section,
// the knob rows with their attachments and modulation rings, and the page
// timer that does nothing while the page is hidden.
namespace pageframe
{
using PageKnob = ZuzaduzIruAudioProcessorEditor::PageKnob;

//==============================================================================
// Section cards

// One set of card constants per page.
enum class CardVariant
{
    engine,    // GesturePage
    env,       // EnvelopePage
    motionEnv, // MotionEnvelopePage
    filter,    // FilterPage
    motion,    // LfoPage
    fx,        // FxPage
    matrix,    // MatrixPage
    morph,     // MorphPage
    legacy     // EnvPage
};

// The constants behind a variant, exposed for tests and for pages that need to
// place a header toggle next to the title.
struct CardStyle
{
    bool inset;                 // half-pixel inset; nothing drawn below 1 x 1
    int shadowAlpha;            // black
    float corner;               // shadow, body and outline corner radius
    int gradientStartAlpha;     // accent at this alpha at 0
    float stop1;                // first gradient stop position
    juce::uint32 stop1Colour;
    float stop2;
    juce::uint32 stop2Colour;
    juce::uint32 endColour;     // at 1
    int outlineAlpha;           // accent
    float outlineThickness;
    int innerAlpha;             // white
    float innerCorner;
    float titleFontHeight;
    float titleBrighten;        // accent brightened by this amount...
    int titleAlpha;             // ...at this alpha
    float subtitleFontHeight;
    int subtitleAlpha;          // white
};

const CardStyle& cardStyle (CardVariant) noexcept;

// Draws the card for a section: shadow, diagonal accent gradient, outline,
// inner highlight, title on the left and subtitle on the right (Fx: both in an
// upper band; Morph: subtitle under the title), then the divider of the variant.
// `accent` is opaque; only its red, green and blue are used.
void drawSectionCard (juce::Graphics&, CardVariant, juce::Rectangle<int> section,
                      const juce::String& title, const juce::String& subtitle, juce::Colour accent);

// The rounded width of `title` in the card title font (height 11.6, plain).
// Pages with a header toggle place it at section x + 20 + this width.
int titleTextWidth (const juce::String& title, float fontHeight = 11.6f);

//==============================================================================
// Knob rows

// One section card of a page: title, subtitle and accent (0xAARRGGBB).
struct SectionLayout
{
    const char* title;
    const char* subtitle;
    juce::uint32 accent;
};

// One knob of a page: label, parameter ID, accent (0xAARRGGBB) and readout
// format (PageKnob::ValueFormat).
struct KnobRow
{
    const char* label;
    const char* parameterId;
    juce::uint32 accent;
    int format;
};

// The knobs of a page and their slider attachments, in creation order.
// Attachments are destroyed before the knobs.
class KnobSet
{
public:
    KnobSet() = default;
    ~KnobSet();

    // Creates a PageKnob for the row, adds it to `parent` and makes it visible.
    PageKnob& add (juce::Component& parent, const KnobRow&);

    // Creates, adds and shows one knob per row, in order.
    template <typename Rows>
    void addAll (juce::Component& parent, const Rows& rows)
    {
        for (const auto& s : rows)
            add (parent, s);
    }

    // Attaches every knob (in creation order) to its parameter; a knob whose ID
    // is not in the tree stays unattached.
    void attachAll (juce::AudioProcessorValueTreeState&);

    // Hands each knob the offset last published for its modulation target
    // row (looked up once, in add), in creation order; a knob whose parameter
    // is no target rests at 0. The knob clamps to -1..1 and repaints only on a
    // change of 0.0005 or more.
    void refreshModulationRings (const ZuzaduzIruAudioProcessor&);
    void refreshModulationRing (int index, const ZuzaduzIruAudioProcessor&);

    // Destroys the attachments (owners call this first in their destructors,
    // the destructor does it too).
    void detachAll();

    int size() const noexcept { return (int) knobs.size(); }
    PageKnob& operator[] (int index) const { return *knobs[(size_t) index]; }
    const juce::String& parameterId (int index) const { return ids[(size_t) index]; }
    // The matrix target row the knob's ring follows (0: none).
    int modulationRow (int index) const { return rows[(size_t) index]; }
    // Index of the first knob bound to this ID, or -1.
    int indexOf (const juce::String& parameterId) const;

    // Lays knobs `indices` side by side from `row`'s left edge: each knobWidth
    // wide (0 when negative) and the row's height tall, `gap` apart.
    void layoutRow (std::initializer_list<int> indices, juce::Rectangle<int> row, int knobWidth, int gap);
    void layoutRow (int first, int count, juce::Rectangle<int> row, int knobWidth, int gap);

private:
    std::vector<std::unique_ptr<PageKnob>> knobs;
    std::vector<juce::String> ids;
    std::vector<int> rows;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> attachments;
};

//==============================================================================
// Timers

// Page timer periods in milliseconds.
constexpr int kEngineTimerMs = 41, kEnvTimerMs = 41, kMotionEnvTimerMs = 41;
constexpr int kFilterTimerMs = 33, kMotionTimerMs = 33, kFxTimerMs = 33, kMatrixTimerMs = 33, kMorphTimerMs = 33;
constexpr int kLegacyTimerMs = 50;
constexpr int kPresetsTimerMs = 125;

// Base of every page: a Component with its own Timer whose ticks call
// refreshPage() only while the page is showing (itself and all parents
// visible and on a desktop window).
class Page : public juce::Component,
             public juce::Timer
{
public:
    explicit Page (ZuzaduzIruAudioProcessor& p) : processor (p) {}
    ~Page() override { stopTimer(); }

    void timerCallback() override
    {
        if (isShowing())
            refreshPage();
    }

    // One refresh as a showing tick runs it (tests, snapshots).
    void refreshNow() { refreshPage(); }

    ZuzaduzIruAudioProcessor& getProcessor() const noexcept { return processor; }

protected:
    // One visible tick: refresh rings and repaint what animates.
    virtual void refreshPage() = 0;

    ZuzaduzIruAudioProcessor& processor;
};

//==============================================================================
// Small shared helpers

// Plain rectangle slicing with the pages' rules: sizes below 0 become 0.
inline int nonNegative (int v) noexcept { return v < 0 ? 0 : v; }

// Four section cards in a 2 x 2 grid inside an 18-unit margin with 12-unit
// gaps, for a page of the given size (never a negative size).
std::array<juce::Rectangle<int>, 4> quadrantSections (int width, int height) noexcept;

// High-resolution time in seconds, for animated pictures.
inline float nowSeconds() noexcept { return (float) (juce::Time::getMillisecondCounterHiRes() * 0.001); }

// The processor's output level clamped to 0..1.
float outputLevel01 (const ZuzaduzIruAudioProcessor&) noexcept;

// Float alpha turned into a byte by x255 with rounding, 0 below 0, 255 from 1 up.
juce::Colour withAlphaF (juce::Colour, float alpha) noexcept;

// Linear channel mix of a toward b by m (alpha mixed too).
juce::Colour mix (juce::Colour a, juce::Colour b, float m) noexcept;
} // namespace pageframe
