// The engine as the processor drives it: note stack, MIDI handling, block
// splitting, channels, determinism, no-effect controls and the voice guard.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "SynthEngineTestHelpers.h"
#include "engine/CharacterTables.h" // kCoreGrowl

using namespace durovar;
using namespace durovar::test;

namespace
{
// The sample rate of every engine here. Times are written as fractions of it, so kRate / 5 is 8820
// samples, or 0.2 s.
constexpr int kRate = 44100;

// Every test gets one engine, prepared for stereo, and the default post-macro settings, which a
// test may edit before running. run keeps using the same engine, so voice and note-stack state
// carry over from one call to the next.
class SynthEngineTest : public ::testing::Test
{
protected:
    void SetUp() override { engine.prepare (kRate, 2); }

    // Renders n samples with the given events (offsets relative to now).
    Recording run (int n, std::vector<MidiEvent> events = {}) { return play (engine, n, std::move (events), settings); }

    SynthEngine engine;
    EngineSettings settings = defaultSettings();
};

// Byte comparison with memcmp, so NaN payloads or -0 against +0 count as differences. Only the
// left sizes are compared, because play always gives both channels the same length.
bool sameBits (const Recording& a, const Recording& b)
{
    return a.left.size() == b.left.size()
        && std::memcmp (a.left.data(), b.left.data(), a.left.size() * sizeof (float)) == 0
        && std::memcmp (a.right.data(), b.right.data(), a.right.size() * sizeof (float)) == 0;
}
} // namespace

//==============================================================================
// Note stack

TEST_F (SynthEngineTest, ReleasingTheLaterOfTwoKeysGlidesBackWithoutRetrigger)
{
    // With retrigger at 0, releasing the later key must hand the voice back to the held key
    // without restarting its envelopes.
    settings.gestureRetrigger = 0.0f;
    run (kRate / 2, { noteOn (0, 40), noteOn (kRate / 5, 45) });
    const auto& voice = engine.getVoice();
    ASSERT_EQ (voice.getNote(), 45);
    const float before = voice.getCurrentFrequency();
    const float timeBefore = voice.getTimeSinceNoteOn();

    // A one-sample render, so the state is read right after the release, before any glide has
    // moved the pitch far.
    run (1, { noteOff (0, 45) });
    EXPECT_EQ (voice.getNote(), 40);
    EXPECT_TRUE (voice.isGateOn());
    EXPECT_EQ (voice.getEnvelopes().amp().stage, kEnvelopeSustain) << "no new attack";
    EXPECT_GT (voice.getTimeSinceNoteOn(), timeBefore) << "the note clock keeps running";
    EXPECT_NEAR (voice.getCurrentFrequency(), before, 0.05f) << "the pitch starts where it was";

    // A full second for the glide toward note 40 (about 82.4 Hz) to settle within 0.05 Hz.
    run (kRate);
    EXPECT_NEAR (voice.getCurrentFrequency(), noteFrequency (40), 0.05f) << "and glides to the held key";
}

TEST_F (SynthEngineTest, RetriggerAboveThresholdRestartsEnvelopesFromTheirLevels)
{
    // Sustain 0.5 means that half a second in, the amplitude envelope sits near 0.5, which the
    // retriggered attack must not drop below.
    settings.gestureRetrigger = 0.5f;
    settings.envAmpSustain = 0.5f;
    run (kRate / 2, { noteOn (0, 40), noteOn (kRate / 5, 45) });
    const auto& voice = engine.getVoice();
    const float level = voice.getEnvelopes().amp().level;
    ASSERT_NEAR (level, 0.5f, 0.01f);

    run (1, { noteOff (0, 45) });
    EXPECT_EQ (voice.getNote(), 40);
    EXPECT_EQ (voice.getEnvelopes().amp().stage, kEnvelopeAttack);
    EXPECT_GE (voice.getEnvelopes().amp().level, level) << "attack restarts from the current level, not from 0";
    // Under 0.001 s is fewer than about 44 samples, so the note clock restarted on the fallback.
    EXPECT_LT (voice.getTimeSinceNoteOn(), 0.001f);
}

TEST_F (SynthEngineTest, SameKeyTwiceNeedsTwoReleases)
{
    run (kRate / 10, { noteOn (0, 50), noteOn (100, 50), noteOff (2000, 50) });
    EXPECT_TRUE (engine.getVoice().isGateOn()) << "one copy of the key is still down";
    // An event-free render shows the voice still sounds while one copy of key 50 is down.
    EXPECT_GT (run (1000).peak (0, 1000), 0.01f);

    run (1, { noteOff (0, 50) });
    EXPECT_FALSE (engine.getVoice().isGateOn());
    EXPECT_EQ (engine.getNumHeldNotes(), 0);
}

TEST_F (SynthEngineTest, HeldCountSaturatesAt32NoteOnsOfOneKey)
{
    std::vector<MidiEvent> ons;
    // 40 note-ons of key 50 land within one 64-sample render. The count stops at 32, so 32
    // releases are needed and not 40.
    for (int i = 0; i < 40; ++i)
        ons.push_back (noteOn (i, 50));
    run (64, ons);
    EXPECT_EQ (engine.getHeldCount (50), 32);
    EXPECT_EQ (engine.getNumHeldNotes(), 1) << "a key sits in the stack only once";

    std::vector<MidiEvent> offs;
    for (int i = 0; i < 31; ++i)
        offs.push_back (noteOff (i, 50));
    run (64, offs);
    EXPECT_TRUE (engine.getVoice().isGateOn());
    run (1, { noteOff (0, 50) });
    EXPECT_FALSE (engine.getVoice().isGateOn());
    run (1, { noteOff (0, 50) }); // extra release of an unheld key is ignored
    EXPECT_EQ (engine.getHeldCount (50), 0);
}

TEST_F (SynthEngineTest, ReleasingAKeyThatIsNotSoundingKeepsTheVoice)
{
    // Key 40 is released while 45 is the sounding note. The stack drops 40 quietly, so the final
    // release finds nothing left to fall back to.
    run (2000, { noteOn (0, 40), noteOn (10, 45), noteOff (20, 40) });
    EXPECT_EQ (engine.getVoice().getNote(), 45);
    EXPECT_TRUE (engine.getVoice().isGateOn());
    run (1, { noteOff (0, 45) });
    EXPECT_FALSE (engine.getVoice().isGateOn()) << "40 was released already, nothing to fall back to";
}

//==============================================================================
// Controllers and odd MIDI

TEST_F (SynthEngineTest, AllNotesOffFadesInsteadOfCutting)
{
    // Each controller number gets its own pass, reset first so both start from a silent engine.
    for (int cc : { 123, 120 })
    {
        engine.reset();
        const auto held = run (kRate / 2, { noteOn (0, 45), noteOn (10, 52) });
        const float steady = held.peak (kRate / 2 - 2000, kRate / 2);
        ASSERT_GT (steady, 0.05f);

        const auto after = run (kRate / 2, { controller (0, cc, 0) });
        // The first 88 samples (about 2 ms) must keep at least half the steady level. A quarter to
        // half a second later the output must be below 1 % of it.
        EXPECT_GT (after.peak (0, 88), 0.5f * steady) << "CC " << cc << " must not cut";
        EXPECT_LT (after.peak (kRate / 4, kRate / 2), 0.01f * steady) << "CC " << cc << " releases";
        EXPECT_EQ (engine.getNumHeldNotes(), 0);
        EXPECT_EQ (engine.getHeldCount (45), 0);
        EXPECT_FALSE (engine.getVoice().isGateOn());

        // One more second with no events lets the release tail finish, so the voice goes inactive
        // by itself.
        run (kRate);
        EXPECT_FALSE (engine.getVoice().isActive()) << "the tail ends by itself";
    }
}

TEST_F (SynthEngineTest, DataBytesAbove127ReadAs127)
{
    // 0x9f is a note-on on the last channel. Note 200 and velocity 255 must read as note 127 and
    // velocity 127, which is 1.0. The note-off 0x83 with note 255 then releases that same note.
    run (100, { midi (0, 0x9f, 200, 255) });
    EXPECT_EQ (engine.getVoice().getNote(), 127);
    EXPECT_FLOAT_EQ (engine.getVoice().getVelocity(), 1.0f);
    EXPECT_EQ (engine.getHeldCount (127), 1);

    run (100, { midi (0, 0x83, 255, 255) });
    EXPECT_FALSE (engine.getVoice().isGateOn());
}

TEST_F (SynthEngineTest, PitchBendModWheelAndPressureDoNotChangeTheSound)
{
    const std::vector<MidiEvent> notes { noteOn (0, 40), noteOff (6000, 40) };
    auto withExtras = notes;
    // In order: pitch bend, mod wheel, channel pressure (two bytes), poly pressure, sustain pedal
    // and program change. They are inserted after the first note-on so the list stays in time
    // order as play requires. Bit-identical output means even the pedal does not hold the note
    // past its release.
    withExtras.insert (withExtras.begin() + 1, { midi (1000, 0xe0, 0, 127), controller (1500, 1, 127),
                                                 midi (2000, 0xd0, 90, 0, 2), midi (2500, 0xa0, 40, 100),
                                                 controller (3000, 64, 127), midi (3500, 0xc0, 5, 0, 2) });
    const auto plain = run (10000, notes);
    engine.reset();
    const auto extra = run (10000, withExtras);
    EXPECT_TRUE (sameBits (plain, extra));
}

TEST_F (SynthEngineTest, EventOffsetsOutsideTheBlockAreClamped)
{
    std::vector<float> l (256, 0.0f), r (256, 0.0f);
    float* ch[2] = { l.data(), r.data() };
    // A negative offset is clamped to the block start, so sound is already present at sample 1.
    const MidiEvent early = noteOn (-50, 40);
    engine.renderBlock (ch, 2, 256, &early, 1, settings);
    EXPECT_NE (l[1], 0.0f) << "a negative offset plays from the block start";

    engine.reset();
    // An offset far past the block is clamped to the last sample. The note is registered, but
    // nothing has sounded yet.
    const MidiEvent late = noteOn (100000, 40);
    engine.renderBlock (ch, 2, 256, &late, 1, settings);
    EXPECT_EQ (engine.getVoice().getNote(), 40);
    EXPECT_EQ (l[255], 0.0f) << "a late event is handled at the block end";
}

//==============================================================================
// Channels and display records

TEST_F (SynthEngineTest, ClearsTheBufferAndWritesOnlyTheChannelsItHas)
{
    // The buffers are prefilled with 7 so that any channel the engine clears, rather than writes,
    // reads as 0.
    std::vector<float> a (512, 7.0f), b (512, 7.0f), c (512, 7.0f);
    float* ch[3] = { a.data(), b.data(), c.data() };
    const MidiEvent on = noteOn (0, 40);
    engine.renderBlock (ch, 3, 512, &on, 1, settings);
    EXPECT_NE (a[300], 0.0f);
    EXPECT_NE (b[300], 0.0f);
    EXPECT_EQ (c[300], 0.0f) << "a third channel is cleared, never written";

    // an engine prepared for one channel writes only channel 0
    engine.prepare (kRate, 1);
    std::fill (b.begin(), b.end(), 7.0f);
    engine.renderBlock (ch, 2, 512, &on, 1, settings);
    EXPECT_NE (a[300], 0.0f);
    EXPECT_EQ (b[300], 0.0f);

    // no channels at all: the voice still runs
    engine.renderBlock (nullptr, 0, 512, nullptr, 0, settings);
    EXPECT_TRUE (engine.getVoice().isActive());
    EXPECT_GT (engine.getVoice().getTimeSinceNoteOn(), 1000.0f / kRate);
}

TEST_F (SynthEngineTest, PrepareFloorsBogusRatesAndChannels)
{
    // A zero rate and zero channels fall back to 44100 Hz and one channel, while a valid rate is
    // kept as given.
    engine.prepare (0.0, 0);
    EXPECT_EQ (engine.getSampleRate(), 44100.0);
    EXPECT_EQ (engine.getNumChannels(), 1);
    engine.prepare (96000.0, 2);
    EXPECT_EQ (engine.getSampleRate(), 96000.0);
}

TEST_F (SynthEngineTest, DisplayRecordsShowTheVoiceInEntryZeroOnly)
{
    // Velocity 64 must show as 64/127, about 0.504, and 2000 samples as about 0.0454 s since the
    // note-on.
    run (2000, { noteOn (0, 52, 64) });
    const auto& records = engine.getVoiceDisplayRecords();
    EXPECT_TRUE (records[0].active);
    EXPECT_TRUE (records[0].gate);
    EXPECT_FALSE (records[0].releasing);
    EXPECT_EQ (records[0].note, 52);
    EXPECT_NEAR (records[0].timeSinceNoteOn, 2000.0f / kRate, 1.0e-4f);
    EXPECT_GT (records[0].envelopeLevels[0], 0.0f);
    EXPECT_NEAR (records[0].smoothedVelocity, 64.0f / 127.0f, 1.0e-4f);
    for (size_t i = 1; i < records.size(); ++i)
    {
        EXPECT_FALSE (records[i].active);
        EXPECT_EQ (records[i].note, -1);
    }

    // records is a reference to the engine's array, so after this render the same entry shows the
    // release.
    run (100, { noteOff (0, 52) });
    EXPECT_TRUE (records[0].releasing);
    EXPECT_FALSE (records[0].gate);
    EXPECT_NEAR (records[0].timeSinceRelease, 100.0f / kRate, 1.0e-4f);
}

//==============================================================================
// Determinism and controls without effect

TEST_F (SynthEngineTest, IdenticalRendersAreBitIdentical)
{
    // Noise, grain and filter are switched on so the determinism check covers the random and
    // stateful paths.
    settings.edgeNoise = 0.8f;
    settings.gestureGrain = 0.6f;
    settings.filter1Enabled = true;
    const std::vector<MidiEvent> events { noteOn (0, 40), noteOn (9000, 47, 80), noteOff (20000, 47),
                                          noteOff (30000, 40), noteOn (50000, 35, 127) };
    const auto first = run (70000, events);

    SynthEngine other;
    other.prepare (kRate, 2);
    // A second instance rendering in blocks of 97, which does not divide the default 256, must
    // match sample for sample.
    const auto second = play (other, 70000, events, settings, 97);
    EXPECT_TRUE (sameBits (first, second)) << "block size and instance do not matter";

    engine.reset();
    EXPECT_TRUE (sameBits (first, run (70000, events))) << "reset restores the noise and all phases";
}

// A caller may tell the engine that a block's settings are the last block's.
// After a prepare the engine derives them again all the same: it has played
// its own defaults since.
TEST_F (SynthEngineTest, SettingsToldUnchangedAfterAPrepareStillTakeEffect)
{
    // These changes from the defaults make output that skipped the derivation of settings audibly
    // different.
    settings.filter1Enabled = true;
    settings.gestureGrain = 0.6f;
    settings.outputGain = 0.5f;
    const auto render = [&] (SynthEngine& e, bool toldUnchanged)
    {
        std::vector<float> left (512), right (512);
        float* channels[2] = { left.data(), right.data() };
        const MidiEvent on = noteOn (0, 40);
        e.renderBlock (channels, 2, 512, &on, 1, settings, toldUnchanged);
        return Recording { left, right };
    };

    // The full render feeds this block's settings to the engine. prepare then puts it back on its
    // defaults, so a block told "unchanged" must still derive the settings again.
    render (engine, false);
    engine.prepare (kRate, 2);
    const auto told = render (engine, true);

    SynthEngine fresh;
    fresh.prepare (kRate, 2);
    const auto expected = render (fresh, false);
    EXPECT_GT (expected.peak (0, 512), 0.001f);
    EXPECT_TRUE (sameBits (told, expected));
    // Both engines render a second block: one told unchanged, one given the full settings.
    EXPECT_TRUE (sameBits (render (engine, true), render (fresh, false))) << "a block told unchanged after a full one";
}

// The voice renders in chunks; a note whose amplitude envelope ends inside a
// chunk while its velocity is still gliding (a soft legato note, then a quick
// release) must sound the same whatever the block size, one sample included.
TEST_F (SynthEngineTest, ChunkedRenderingMatchesSampleBySample)
{
    // The shortest release, full velocity response and a filter envelope make the amplitude and
    // filter state change fast inside a chunk.
    settings.mainRelease = 0.0f; // the shortest release
    settings.envAmpVelocity = 1.0f;
    settings.filter1Enabled = true;
    settings.filter1EnvAmount = 0.6f;
    // The saturation's drive below its ceiling, following the punch and
    // spectral envelopes: a chunk's drive moves or holds, and held drives
    // differ from one chunk to the next.
    settings.gestureEdge = 0.0f;
    settings.gestureHarmonicExcitation = 0.0f;
    settings.gestureRosin = 0.0f;
    settings.envGestureAmount = 0.7f;
    settings.envSpectralAmount = -1.0f;
    // A loud note 40, then a soft legato 43 whose velocity is still gliding when both are released
    // at 2100. A second note follows at 9000, and all are silent by 15000.
    const std::vector<MidiEvent> events { noteOn (0, 40, 127), noteOn (2000, 43, 10), noteOff (2100, 40),
                                          noteOff (2100, 43), noteOn (9000, 33, 90), noteOff (9500, 33) };

    SynthEngine reference;
    reference.prepare (kRate, 2);
    const auto sampleBySample = play (reference, 16000, events, settings, 1);
    ASSERT_GT (sampleBySample.peak (0, 2100), 0.01f);
    ASSERT_EQ (sampleBySample.peak (15000, 16000), 0.0f) << "both notes end inside the render";

    // The block sizes bracket 64 and kVoiceChunk on each side, plus a large block and the whole
    // render in one block.
    for (const int blockSize : { 3, 63, 64, 65, kVoiceChunk - 1, kVoiceChunk, kVoiceChunk + 1, 1000, 16000 })
    {
        SynthEngine chunked;
        chunked.prepare (kRate, 2);
        EXPECT_TRUE (sameBits (sampleBySample, play (chunked, 16000, events, settings, blockSize)))
            << "block size " << blockSize;
    }
}

// A source switched off in the middle of a note (the growl core, the grain's
// high partials) leaves nothing behind in the voice's working arrays: the rest
// of the note sounds the same whatever the block size, one sample included.
TEST_F (SynthEngineTest, SourcesSwitchedOffMidNoteMatchSampleBySample)
{
    EngineSettings on = settings;
    on.mainKyrCore = kCoreGrowl;
    on.gestureGrain = 0.6f;
    EngineSettings off = settings;
    off.mainKyrCore = 0;
    off.gestureGrain = 0.0f;

    // Renders 3000 samples with the sources on, then 6000 more on the same engine with them off,
    // and joins the two recordings for comparison.
    const auto render = [&] (int blockSize)
    {
        SynthEngine engine;
        engine.prepare (kRate, 2);
        const auto first = play (engine, 3000, { noteOn (0, 36, 110) }, on, blockSize);
        const auto second = play (engine, 6000, {}, off, blockSize);
        Recording all = first;
        all.left.insert (all.left.end(), second.left.begin(), second.left.end());
        all.right.insert (all.right.end(), second.right.begin(), second.right.end());
        return all;
    };

    const auto sampleBySample = render (1);
    ASSERT_GT (sampleBySample.peak (3000, 9000), 0.01f) << "the note sounds on after the switch";
    for (const int blockSize : { 7, 64, kVoiceChunk, 1000 })
        EXPECT_TRUE (sameBits (sampleBySample, render (blockSize))) << "block size " << blockSize;
}

TEST_F (SynthEngineTest, ControlsWithoutEffectLeaveTheOutputBitIdentical)
{
    // The controls are moved before the macro layer, so fields the layer replaces are exercised
    // through its input too.
    EngineSettings raw; // as read from the parameters, before the macro layer
    raw.edgeNoise = 0.5f;
    raw.gestureGrain = 0.4f;
    raw.filter1Enabled = true;
    raw.filter2Enabled = true;
    const std::vector<MidiEvent> events { noteOn (0, 38), noteOn (7000, 45), noteOff (15000, 45), noteOff (22000, 38) };

    // Each render uses a fresh engine and reapplies the macro layer to the moved settings.
    auto renderWith = [&] (const EngineSettings& r)
    {
        EngineSettings s = r;
        s = applyMacroLayer (s, MacroInputs {});
        SynthEngine e;
        e.prepare (kRate, 2);
        return play (e, 30000, events, s);
    };
    const auto reference = renderWith (raw);

    using Field = float EngineSettings::*;
    const Field noEffect[] = {
        &EngineSettings::shapeInharmonicity, &EngineSettings::shapeHarmonicFocus, &EngineSettings::shapeMidBody,
        &EngineSettings::shapeHighBody, &EngineSettings::shapeCavity, &EngineSettings::shapeBodyDensity,
        &EngineSettings::shapeWood, &EngineSettings::shapeGlass, &EngineSettings::shapeMetal,
        &EngineSettings::shapeCrystal, &EngineSettings::shapeEdge, &EngineSettings::shapeAirLayer,
        &EngineSettings::shapeShimmer, &EngineSettings::shapeBreath, &EngineSettings::shapeFrost,
        &EngineSettings::shapeDamping,
        &EngineSettings::bassCoreSize, &EngineSettings::bassLowCore, &EngineSettings::bassMidCore,
        &EngineSettings::bassHighCore, &EngineSettings::bassRegisterSpread, &EngineSettings::bassTimingDivergence,
        &EngineSettings::bassAttackVariation, &EngineSettings::bassToneVariation, &EngineSettings::bassPhaseLife,
        &EngineSettings::bassResonanceVariation, &EngineSettings::upperPlayerSpread, &EngineSettings::monoCenterWeight,
        &EngineSettings::bassNearFarBalance, &EngineSettings::bassPositionRandomness, &EngineSettings::bassCohesion,
        &EngineSettings::bassFoundationMix, &EngineSettings::bassResonanceMix, &EngineSettings::bassAirMix,
        &EngineSettings::bassSectionMotion,
        // replaced by the macro layer
        &EngineSettings::bassOctaveDistribution, &EngineSettings::upperSectionWidth, &EngineSettings::upperStereoDepth,
        &EngineSettings::bassSectionWeight, &EngineSettings::gestureAttackTransient, &EngineSettings::gestureVelocity,
        &EngineSettings::envGestureDecay, &EngineSettings::envBodyDecay, &EngineSettings::envSpectralDecay,
        &EngineSettings::envGestureRelease, &EngineSettings::envBodyRelease, &EngineSettings::envSpectralRelease,
        &EngineSettings::envGestureAmount, &EngineSettings::envBodyAmount,
        &EngineSettings::filterEnvCurve,
    };

    int index = 0;
    for (Field field : noEffect)
    {
        // Out-of-range values -3 and 9 are included, so no clamp or wrap inside the engine may
        // reach these fields either.
        for (float value : { 0.0f, 1.0f, 0.37f, -3.0f, 9.0f })
        {
            EngineSettings moved = raw;
            moved.*field = value;
            EXPECT_TRUE (sameBits (reference, renderWith (moved))) << "control #" << index << " at " << value;
        }
        ++index;
    }
}

//==============================================================================
// Voice guard

TEST_F (SynthEngineTest, VoiceGuardSilencesARunawayAndRecoversWhileTheKeyIsHeld)
{
    run (4000, { noteOn (0, 45) });
    ASSERT_TRUE (engine.getVoice().isActive());

    EngineSettings broken = settings;
    // A NaN output gain drives the voice to non-finite output, which the guard must turn into a
    // whole block of zeros.
    broken.outputGain = std::numeric_limits<float>::quiet_NaN();
    const auto bad = play (engine, 512, {}, broken);
    for (size_t i = 0; i < bad.left.size(); ++i)
    {
        ASSERT_EQ (bad.left[i], 0.0f);
        ASSERT_EQ (bad.right[i], 0.0f);
    }
    EXPECT_EQ (engine.getNumHeldNotes(), 1) << "the guard resets the voice, not the note stack";

    // Back on valid settings, with key 45 still in the stack, the voice sounds again above 0.05
    // within these 4000 samples, and every sample is finite.
    const auto recovered = run (4000);
    EXPECT_TRUE (engine.getVoice().isActive());
    EXPECT_EQ (engine.getVoice().getNote(), 45);
    EXPECT_GT (recovered.peak (2000, 4000), 0.05f);
    for (float x : recovered.left)
        ASSERT_TRUE (std::isfinite (x));
}
