// What a player hears from the voice: pitch of the sub and the core, glide
// only when a note is already sounding, the oscillator floors and the
// fixed start phases of a high contact position.

#include <gtest/gtest.h>

#include <utility>

#include "SynthEngineTestHelpers.h"

using namespace durovar;
using namespace durovar::test;

namespace
{
constexpr int kRate = 44100;

EngineSettings subSeed (float octave)
{
    EngineSettings s = defaultSettings();
    s.mainGesture = 0.0f; // Depth 0: sine sub
    s.mainField = 0.0f;
    s.mainKyrCore = 0;    // "Sub Seed"
    s.bassOctaveDistribution = octave;
    return s;
}
} // namespace

TEST (VoicePitch, SubRunsAnOctaveBelowTheNoteWithTheMacroLayer)
{
    struct Case { int note; float octave; float expectedHz; };
    for (const Case c : { Case { 45, -0.28f, 55.0f }, Case { 33, -0.7f, 27.5f }, Case { 45, 0.0f, 110.0f } })
    {
        SynthEngine engine;
        engine.prepare (kRate, 2);
        const auto rec = play (engine, kRate, { noteOn (0, c.note) }, subSeed (c.octave));
        const int period = measurePeriod (rec.left, kRate / 4, kRate, kRate / 200, kRate / 20);
        EXPECT_NEAR (period, kRate / c.expectedHz, 2.0) << "note " << c.note << " octave control " << c.octave;
    }
}

TEST (VoicePitch, MacroLayerKeepsTheSubDownEvenWhenTheUserRaisesIt)
{
    EngineSettings s; // raw parameters
    s.bassOctaveDistribution = 1.0f;
    s.mainKyrCore = 0;
    s = applyMacroLayer (s, MacroInputs {});
    SynthEngine engine;
    engine.prepare (kRate, 2);
    const auto rec = play (engine, kRate, { noteOn (0, 45) }, s);
    EXPECT_NEAR (measurePeriod (rec.left, kRate / 4, kRate, kRate / 200, kRate / 20), kRate / 55.0, 2.0);
}

TEST (VoicePitch, FreshNoteStartsExactlyAtItsPitch)
{
    SynthEngine engine;
    engine.prepare (kRate, 2);
    const auto settings = subSeed (-0.28f);

    const auto first = play (engine, 4096, { noteOn (0, 57) }, settings);
    EXPECT_EQ (engine.getVoice().getCurrentFrequency(), noteFrequency (57));
    EXPECT_NEAR (measurePeriod (first.left, 512, 4096, 200, 900), kRate / 110.0, 2.0) << "in tune from the first period";

    // after the first note has died away completely, the next one does not glide either
    play (engine, 2 * kRate, { noteOff (0, 57) }, settings);
    ASSERT_FALSE (engine.getVoice().isActive());
    play (engine, 1, { noteOn (0, 33) }, settings);
    EXPECT_EQ (engine.getVoice().getCurrentFrequency(), noteFrequency (33));
}

TEST (VoiceGlide, LegatoAndStillSoundingNotesGlideFromTheOldPitch)
{
    const auto settings = defaultSettings();
    enum Path { legato, fading };
    for (Path path : { legato, fading })
    {
        SynthEngine engine;
        engine.prepare (kRate, 2);
        play (engine, kRate / 2, { noteOn (0, 40) }, settings);
        if (path == fading)
        {
            play (engine, kRate / 100, { noteOff (0, 40) }, settings); // released 10 ms ago, still audible
            ASSERT_TRUE (engine.getVoice().isActive());
            ASSERT_FALSE (engine.getVoice().isGateOn());
        }

        play (engine, 1, { noteOn (0, 52) }, settings);
        const float start = engine.getVoice().getCurrentFrequency();
        EXPECT_LT (start, noteFrequency (40) * 1.01f) << (path == legato ? "legato" : "fading");

        play (engine, kRate / 20, {}, settings);
        const float mid = engine.getVoice().getCurrentFrequency();
        EXPECT_GT (mid, start);
        EXPECT_LT (mid, noteFrequency (52) * 0.98f) << "the glide takes time";

        play (engine, kRate, {}, settings);
        EXPECT_NEAR (engine.getVoice().getCurrentFrequency(), noteFrequency (52), 0.1f);
    }
}

TEST (VoicePitch, NoteZeroRunsAtTheOscillatorFloors)
{
    SynthEngine engine;
    engine.prepare (kRate, 2);
    const auto settings = defaultSettings();
    play (engine, 1, { noteOn (0, 0) }, settings);

    // count phase wraps over one second
    int subWraps = 0, mainWraps = 0;
    float lastSub = engine.getVoice().getSubPhase(), lastMain = engine.getVoice().getMainPhase();
    float l = 0.0f, r = 0.0f;
    float* ch[2] = { &l, &r };
    for (int i = 0; i < kRate; ++i)
    {
        engine.renderBlock (ch, 2, 1, nullptr, 0, settings);
        const float sub = engine.getVoice().getSubPhase(), main = engine.getVoice().getMainPhase();
        subWraps += sub < lastSub;
        mainWraps += main < lastMain;
        lastSub = sub;
        lastMain = main;
        ASSERT_TRUE (std::isfinite (l));
    }
    EXPECT_NEAR (subWraps, 10, 1) << "sub floor 10 Hz";
    EXPECT_NEAR (mainWraps, 12, 1) << "main oscillator floor 12 Hz";
}

TEST (VoicePhases, HighContactPositionGivesEveryFreshNoteTheSameStartPhases)
{
    // sub and second-oscillator phases 64 samples into a fresh note, after a
    // first note has run for an odd length of time
    auto phasesOfSecondNote = [] (float contact)
    {
        auto settings = defaultSettings();
        settings.gestureContactPosition = contact;
        SynthEngine engine;
        engine.prepare (kRate, 2);
        play (engine, 12345, { noteOn (0, 40), noteOff (9876, 40) }, settings);
        play (engine, 2 * kRate, {}, settings);
        EXPECT_FALSE (engine.getVoice().isActive());
        play (engine, 64, { noteOn (0, 40) }, settings);
        return std::pair<float, float> { engine.getVoice().getSubPhase(), engine.getVoice().getSecondPhase() };
    };
    auto phasesOfFirstNote = [] (float contact)
    {
        auto settings = defaultSettings();
        settings.gestureContactPosition = contact;
        SynthEngine engine;
        engine.prepare (kRate, 2);
        play (engine, 64, { noteOn (0, 40) }, settings);
        return std::pair<float, float> { engine.getVoice().getSubPhase(), engine.getVoice().getSecondPhase() };
    };

    EXPECT_EQ (phasesOfFirstNote (0.8f), phasesOfSecondNote (0.8f));
    EXPECT_NE (phasesOfFirstNote (0.3f), phasesOfSecondNote (0.3f)) << "below 0.52 the phases run on";
}

TEST (VoiceVelocity, FreshNoteTakesItsVelocityAtOnceLegatoNoteMovesToIt)
{
    SynthEngine engine;
    engine.prepare (kRate, 2);
    const auto settings = defaultSettings();
    play (engine, kRate / 10, { noteOn (0, 40, 127) }, settings);
    EXPECT_EQ (engine.getVoiceDisplayRecords()[0].smoothedVelocity, 1.0f);

    play (engine, 1, { noteOn (0, 45, 32) }, settings);
    const float afterOneSample = engine.getVoiceDisplayRecords()[0].smoothedVelocity;
    EXPECT_GT (afterOneSample, 0.9f) << "a legato note does not jump to its velocity";
    play (engine, kRate / 20, {}, settings);
    EXPECT_NEAR (engine.getVoiceDisplayRecords()[0].smoothedVelocity, 32.0f / 127.0f, 0.01f) << "4 ms smoothing";
}

// The glide coefficient 1 - exp(-1 / (tau sr)) is worked out from the double
// rate and rounded once: in float, 1 - exp(-x) for a small x loses about 12
// bits and every glide ends early, leaving a phase offset behind it.
TEST (VoiceGlide, CoefficientIsWorkedOutInDoubleAndRoundedOnce)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (float bloom : { 0.0f, 0.35f, 0.9f })
        {
            Voice voice;
            voice.prepare (rate);
            auto settings = defaultSettings();
            settings.gestureBloomTime = bloom;
            voice.beginBlock (settings);
            const float tau = 0.0045f + 0.36f * (bloom * bloom);
            EXPECT_EQ (voice.getBlockConstants().glideCoef, (float) (1.0 - std::exp (-1.0 / (tau * rate))))
                << "rate " << rate << ", bloom " << bloom;
        }
}

// Each sample the phases move by f / sr, a double step (the rate is a double)
// added to the float phase and rounded once. (A step rounded to float first
// and then added drifts away systematically wherever the float step lands on
// a half-way point of the phase's precision: every addition in the upper
// half-cycle then rounds the same way.)
TEST (VoicePhases, AdvanceByTheDoubleStepRoundedOnce)
{
    for (double rate : { 44100.0, 48000.0 })
        for (int note = 12; note <= 108; ++note)
        {
            Voice voice;
            voice.prepare (rate);
            auto settings = defaultSettings();
            settings.envAmpSustain = 1.0f;
            voice.beginBlock (settings);
            voice.noteOn (note, 0.8f, false);
            const float f = voice.getCurrentFrequency(); // a fresh note: no glide
            float phase = voice.getMainPhase();
            voice.render (nullptr, nullptr, 12000);
            ASSERT_TRUE (voice.isActive());

            for (int i = 0; i < 12000; ++i)
            {
                phase = (float) (phase + f / rate);
                if (phase >= 1.0f)
                    phase -= 1.0f;
            }
            ASSERT_EQ (voice.getMainPhase(), phase) << "note " << note << " (" << f << " Hz) at " << rate << " Hz";
        }
}

// The block constants are derived again only when the settings or the rate
// change: a voice that has played other settings, or run at another rate,
// must hold exactly what a fresh voice derives from the new ones.
TEST (VoiceBlockConstants, FollowChangedSettingsAndRate)
{
    auto first = defaultSettings();
    auto changed = first;
    changed.gestureBloomTime = 0.8f; // glide
    changed.mainAttack = 0.9f;       // envelope rates (through the force position too)
    changed.mainField = 0.95f;
    changed.outputGain = 0.5f;       // output stage

    const auto fresh = [] (double rate, const EngineSettings& s)
    {
        Voice v;
        v.prepare (rate);
        v.beginBlock (s);
        return v.getBlockConstants();
    };
    const auto expectSame = [] (const VoiceBlockConstants& a, const VoiceBlockConstants& b, const char* what)
    {
        EXPECT_EQ (a.glideCoef, b.glideCoef) << what;
        EXPECT_EQ (a.dyn, b.dyn) << what;
        EXPECT_EQ (a.forcePosition, b.forcePosition) << what;
        EXPECT_EQ (a.outputGain, b.outputGain) << what;
        EXPECT_EQ (a.sr, b.sr) << what;
        EXPECT_EQ (a.dcCoef, b.dcCoef) << what;
    };

    Voice voice;
    voice.prepare (48000.0);
    voice.beginBlock (first);
    voice.beginBlock (first);
    voice.beginBlock (changed);
    expectSame (voice.getBlockConstants(), fresh (48000.0, changed), "settings changed");
    EXPECT_NE (voice.getBlockConstants().glideCoef, fresh (48000.0, first).glideCoef);

    voice.beginBlock (first);
    expectSame (voice.getBlockConstants(), fresh (48000.0, first), "settings changed back");

    const EngineSettings plain {}; // the settings prepare itself derives from
    voice.beginBlock (plain);
    voice.prepare (96000.0); // the same settings, another rate
    voice.beginBlock (plain);
    expectSame (voice.getBlockConstants(), fresh (96000.0, plain), "rate changed");
}
