#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class ZuzaduzIruAudioProcessor;

// Interactive picture of one attack-decay-sustain-release envelope: drawn from
// four parameters on a time axis that compresses long times; the A, D and R
// handles drag sideways, S up and down, each inside one change gesture. Shows
// one dot per sounding voice (kinds 0..5) or the motion envelope's position
// (kinds 6..9). The owner repaints it from its own timer.
class EnvelopeGraph : public juce::Component
{
public:
    // Which live position to show.
    enum Kind
    {
        ampKind = 0,       // voice dots, amplitude level
        punchKind = 1,     // voice dots, punch level
        bodyKind = 2,      // voice dots, body level
        growlKind = 3,     // voice dots, growl (spectral) level
        filterKind = 4,    // voice dots, filter level
        spareKind = 5,     // voice dots, body level (no page uses it)
        motionEnv1Kind = 6 // 6..9: motion envelope kind - 6
    };

    // Handle / segment numbers.
    enum Handle { none = 0, attack = 1, decay = 2, sustain = 3, release = 4 };

    // Everything the graph draws and hit-tests, computed from a size and the
    // four envelope values. All in pixels of the graph's own coordinates.
    struct Geometry
    {
        bool valid = false; // false when the frame is empty
        juce::Rectangle<float> frame;
        float plotX = 0, plotY = 0, plotW = 0, plotH = 0;
        juce::Rectangle<float> titleStrip;
        float A = 0, D = 0, S = 0, R = 0;   // A, D, R >= 0.001 s; S in 0..1
        float tA = 0, tD = 0, tR = 0, T = 0; // warped times, T = tA + tD + 1.15 + tR
        float x0 = 0, xA = 0, xD = 0, xS = 0, xR = 0;
        float yTop = 0, yBot = 0, yS = 0;

        // Handle 1..4 point: A (xA, yTop), D (xD, yS), S (xS, yS), R (xR, yBot).
        juce::Point<float> handle (int n) const noexcept;
        // Points on the three Bézier segments at parameter u in 0..1.
        juce::Point<float> attackAt (float u) const noexcept;
        juce::Point<float> decayAt (float u) const noexcept;
        juce::Point<float> releaseAt (float u) const noexcept;
        // The whole curve: attack, decay, sustain line, release.
        juce::Path curvePath() const;
    };

    static constexpr float sustainShare = 1.15f;

    // ln(1 + 1.8 max(0, v)) + 0.18
    static float warp (float seconds) noexcept;
    // The inverse used by the drag: max(0, (e^(max(t, 0.18) - 0.18) - 1) / 1.8).
    static float unwarp (float t) noexcept;

    // Geometry for a component of width x height and raw values (A, D, R
    // floored at 0.001, S clamped to 0..1).
    static Geometry computeGeometry (float width, float height, float attackSeconds, float decaySeconds,
                                     float sustainLevel, float releaseSeconds) noexcept;

    // Handle (1..4) within 15 px, else segment (1..4) within 12 px, else 0.
    static int hitAt (const Geometry&, juce::Point<float>) noexcept;

    // Plain value the drag of `handle` (1..4) from `press` to `p` yields, with
    // lo..hi the parameter's plain range; before snapping to a legal value.
    static float dragValue (const Geometry&, int handle, juce::Point<float> press, juce::Point<float> p,
                            float lo, float hi) noexcept;

    // Drag margin of the time handles: max(7, 0.018 plotW).
    static float dragMargin (float plotW) noexcept;

    EnvelopeGraph (ZuzaduzIruAudioProcessor&, const juce::String& title, juce::Colour accent, int kind,
                   const juce::String& attackId, const juce::String& decayId, const juce::String& sustainId,
                   const juce::String& releaseId);
    ~EnvelopeGraph() override;

    // Geometry for the current size and parameter values (missing parameters
    // read as 0.25, 0.6, 0.7, 1.8).
    Geometry currentGeometry() const;
    int hitAt (juce::Point<float> p) const { return hitAt (currentGeometry(), p); }

    // Live dots for the current frame.
    struct LiveDot
    {
        juce::Point<float> position;
        juce::Colour colour; // opaque dot colour
        float weight = 0;    // W (voices) or V (motion envelope)
    };
    // Fills `out` and returns how many dots to draw (0 when no voice sounds or
    // the motion envelope is idle).
    int computeLiveDots (const Geometry&, std::array<LiveDot, 24>& out) const;

    int getKind() const noexcept { return kind; }
    const juce::String& getTitle() const noexcept { return title; }
    juce::Colour getAccent() const noexcept { return accent; }
    int getHoverHandle() const noexcept { return hover; }
    int getDragHandle() const noexcept { return drag; }
    // ID of handle 1..4, empty otherwise.
    juce::String parameterIdFor (int handle) const;
    // The parameter being dragged, or nullptr.
    juce::RangedAudioParameter* getHeldParameter() const noexcept { return held; }

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    void applyDrag (juce::Point<float> p);
    void setCursorFor (int handle);
    void releaseHeld();
    float readValue (const juce::String& id, float fallback) const;

    ZuzaduzIruAudioProcessor& processor;
    juce::String title;
    juce::Colour accent;
    int kind = 0;
    std::array<juce::String, 4> ids;

    int hover = 0;
    int drag = 0;
    juce::RangedAudioParameter* held = nullptr;
    Geometry pressGeometry;
    juce::Point<float> pressPosition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvelopeGraph)
};
