// The render tool: its MIDI file reader, its streamed WAV writer, and the
// tool itself run as a user runs it.

#include "MidiFileLoader.h"
#include "WavWriter.h"

#include "processor/OfflineRenderer.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// Appends v as four bytes, most significant first, which is how chunk lengths are stored in a MIDI
// file; for example, 6 becomes 00 00 00 06.
void put32 (Bytes& b, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back ((std::uint8_t) (v >> shift));
}

// Encodes v as a MIDI variable-length number: 7-bit groups, most significant first, with the top
// bit set on every byte except the last; for example, 480 (3 * 128 + 96) becomes 0x83 0x60.
void putVarLength (Bytes& b, std::uint32_t v)
{
    std::uint8_t groups[4];
    int n = 0;
    // The do-while always writes at least one group, so a delta of 0 is the single byte 0x00; the
    // n < 4 bound caps the output at four bytes, which covers 28 bits (0x0fffffff, used below).
    do { groups[n++] = (std::uint8_t) (v & 0x7f); v >>= 7; } while (v != 0 && n < 4);
    // Groups were collected low first, so this loop walks them back; n > 0 marks every byte except
    // the final one as a continuation byte.
    while (n-- > 0)
        b.push_back ((std::uint8_t) (groups[n] | (n > 0 ? 0x80 : 0)));
}

// One track: events as (delta ticks, bytes); an end-of-track meta is added.
struct Track
{
    Bytes body;
    // Adds the delta, then the bytes exactly as given, with no status check, so tests can write
    // running status or broken data. It returns the track so calls can be chained.
    Track& at (std::uint32_t delta, Bytes bytes)
    {
        putVarLength (body, delta);
        body.insert (body.end(), bytes.begin(), bytes.end());
        return *this;
    }
};

// Builds the header chunk, then one track chunk per Track. tracks is taken by value, so the
// end-of-track meta added here never changes the caller's Track objects.
Bytes midiFile (std::uint16_t division, std::vector<Track> tracks, int format = 1)
{
    Bytes f { 'M', 'T', 'h', 'd' };
    put32 (f, 6);
    // Format, track count and division are each 16 bits, big-endian. The track count's high byte
    // is fixed at 0, so byte 11 of the file is the count, which the missing-track case below
    // overwrites.
    f.insert (f.end(), { 0, (std::uint8_t) format, 0, (std::uint8_t) tracks.size(), (std::uint8_t) (division >> 8), (std::uint8_t) division });
    for (auto& t : tracks)
    {
        // A delta of 0 puts end-of-track on the same tick as the track's last event.
        t.at (0, { 0xff, 0x2f, 0x00 });
        f.insert (f.end(), { 'M', 'T', 'r', 'k' });
        put32 (f, (std::uint32_t) t.body.size());
        f.insert (f.end(), t.body.begin(), t.body.end());
    }
    return f;
}

struct Parsed
{
    bool ok = false;
    durovar::MidiEventList events;
    double seconds = 0.0;
    juce::String error;
};

// Every file is parsed under the name "test.mid", which the refusal test expects to see in each
// error message. The 48000 Hz default is the rate used for the expected sample positions.
Parsed parse (const Bytes& file, double rate = 48000.0)
{
    Parsed p;
    p.ok = durovar::parseMidiFile (file.data(), file.size(), "test.mid", rate, p.events, p.seconds, p.error);
    return p;
}

int countOf (const durovar::MidiEventList& events, bool noteOns)
{
    int n = 0;
    for (const auto& e : events)
        n += (noteOns ? e.message.isNoteOn() : e.message.isNoteOff()) ? 1 : 0;
    return n;
}

// Note-on for key 36 at velocity 100 on the first channel, and the matching note-off.
const Bytes kNoteOn { 0x90, 36, 100 };
const Bytes kNoteOff { 0x80, 36, 0 };
} // namespace

// After press 31, the remaining nine iterations add only presses, so the last event must be a
// note-on.
TEST (MidiFileReader, PlaysTheEventsAsWrittenWithoutPairingNotes)
{
    // 40 presses and 31 releases of one key: nothing is added.
    Track t;
    for (int i = 0; i < 40; ++i)
    {
        t.at (48, kNoteOn);
        if (i < 31)
            t.at (48, kNoteOff);
    }
    const auto p = parse (midiFile (480, { t }));
    ASSERT_TRUE (p.ok) << p.error;
    EXPECT_EQ (countOf (p.events, true), 40);
    EXPECT_EQ (countOf (p.events, false), 31);
    EXPECT_TRUE (p.events.back().message.isNoteOn());
}

// The tempo meta must not appear in the output: only the two notes are counted. The second note is
// written as running status (0x90 reused) with velocity 0.
TEST (MidiFileReader, TimesFollowTheTempoMapAndSmpteDivision)
{
    // 480 ticks a quarter at 120 BPM, then 240 BPM from tick 480 (tempo in
    // the first track, notes in the second, running status on the second note).
    Track tempo;
    tempo.at (480, { 0xff, 0x51, 0x03, 0x03, 0xd0, 0x90 }); // 250000 us a quarter
    Track notes;
    notes.at (480, kNoteOn).at (480, { 36, 0 });
    const auto metrical = parse (midiFile (480, { tempo, notes }));
    ASSERT_TRUE (metrical.ok) << metrical.error;
    ASSERT_EQ (metrical.events.size(), 2u);
    // The default tempo is 120 BPM, so the first 480 ticks take 0.5 s, which is 24000 samples at
    // 48000 Hz. After that, 250000 us a quarter makes the next 480 ticks 0.25 s, or 12000 more
    // samples.
    EXPECT_EQ (metrical.events[0].sample, 24000); // 0.5 s
    EXPECT_EQ (metrical.events[1].sample, 36000); // 0.5 + 0.25 s
    // seconds equals the time of the last tick in any track, here tick 960 in the notes track.
    EXPECT_NEAR (metrical.seconds, 0.75, 1.0e-12);

    // 25 frames a second, 40 ticks a frame: 1000 ticks are one second.
    Track smpte;
    smpte.at (1000, kNoteOn);
    // The high byte holds the frame rate as a negative number (-25 stored in one byte) and the low
    // byte holds 40 ticks a frame; tick 1000 therefore lands at 1 s, which is 44100 samples.
    const auto timecode = parse (midiFile ((std::uint16_t) (((std::uint8_t) -25) << 8 | 40), { smpte }), 44100.0);
    ASSERT_TRUE (timecode.ok) << timecode.error;
    ASSERT_EQ (timecode.events.size(), 1u);
    EXPECT_EQ (timecode.events[0].sample, 44100);
}

TEST (MidiFileReader, MergesTracksInFileOrderAndSkipsSysexByItsLength)
{
    // A sysex without its closing byte still ends where its length says: the
    // rest of the track plays. Equal ticks keep track order.
    Track first;
    // The sysex declares a length of 3 and carries exactly three bytes with no closing byte. The
    // note-off 10 ticks later must still be read as a normal event.
    first.at (0, { 0xf0, 0x03, 0x7e, 0x7f, 0x01 }).at (10, kNoteOff);
    Track second;
    second.at (10, kNoteOn).at (10, { 0xb0, 1, 64 });
    const auto p = parse (midiFile (96, { first, second }));
    ASSERT_TRUE (p.ok) << p.error;
    ASSERT_EQ (p.events.size(), 3u);
    EXPECT_TRUE (p.events[0].message.isNoteOff());
    EXPECT_TRUE (p.events[1].message.isNoteOn());
    EXPECT_TRUE (p.events[2].message.isController());
    // Both events are at tick 10; the first track's note-off comes first because it is earlier in
    // file order.
    EXPECT_EQ (p.events[0].sample, p.events[1].sample);
    EXPECT_LT (p.events[1].sample, p.events[2].sample);
}

// Each case must fail, and its error must contain both a phrase describing the problem and the
// file name.
TEST (MidiFileReader, RefusesFilesThatCannotBePlayedAsWritten)
{
    Track note;
    note.at (0, kNoteOn);
    Track zeroTempo;
    zeroTempo.at (0, { 0xff, 0x51, 0x03, 0x00, 0x00, 0x00 }).at (10, kNoteOn);
    Track farAway; // the last event weeks after the first
    // At 96 ticks a quarter and 120 BPM, one delta of 0x0fffffff ticks is already about 1.4
    // million seconds, far past the 3600 s limit.
    farAway.at (0x0fffffff, kNoteOn).at (0x0fffffff, kNoteOff).at (0x0fffffff, kNoteOn);
    Track noStatus;
    // The track begins with a data byte, and there is no earlier status that running status could
    // reuse.
    noStatus.at (0, { 36, 100 });
    Track badData;
    // The velocity position holds a byte with its top bit set, which cannot be a data byte.
    badData.at (0, { 0x90, 36, 0x90 });

    auto truncated = midiFile (480, { note });
    // Dropping the last two bytes leaves the track chunk shorter than the length its header
    // declares.
    truncated.resize (truncated.size() - 2);
    auto missingTrack = midiFile (480, { note });
    // Byte 11 is the low byte of the header's track count; only one track chunk follows it.
    missingTrack[11] = 2; // says two tracks

    const struct { const char* name; Bytes file; const char* says; } cases[] = {
        { "SMPTE division of 0 ticks a frame", midiFile ((std::uint16_t) (((std::uint8_t) -25) << 8), { note }), "0 ticks per frame" },
        { "division of 0", midiFile (0, { note }), "division of 0" },
        { "tempo of 0", midiFile (480, { zeroTempo }), "tempo of 0" },
        { "last event after an hour", midiFile (96, { farAway }), "at most 3600 s" },
        { "data byte without status", midiFile (480, { noStatus }), "without a status" },
        { "status byte where data belongs", midiFile (480, { badData }), "invalid data byte" },
        { "truncated chunk", truncated, "truncated" },
        { "fewer tracks than declared", missingTrack, "1 of 2 tracks" },
        { "not a MIDI file", Bytes { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, "not a standard MIDI file" },
    };
    for (const auto& c : cases)
    {
        const auto p = parse (c.file);
        EXPECT_FALSE (p.ok) << c.name;
        EXPECT_TRUE (p.error.contains (c.says)) << c.name << ": " << p.error;
        EXPECT_TRUE (p.error.contains ("test.mid")) << c.name << ": " << p.error;
    }
}

TEST (MidiFileReader, ReadsEightyThousandEvents)
{
    Track t;
    // 80000 events at one tick apart, with 960 ticks a quarter at 120 BPM, are 25 samples apart at
    // 48000 Hz; the loop checks the merged list never goes backwards in time.
    for (int i = 0; i < 40000; ++i)
        t.at (1, kNoteOn).at (1, kNoteOff);
    const auto p = parse (midiFile (960, { t }));
    ASSERT_TRUE (p.ok) << p.error;
    ASSERT_EQ (p.events.size(), 80000u);
    for (size_t i = 1; i < p.events.size(); ++i)
        ASSERT_LE (p.events[i - 1].sample, p.events[i].sample);
}

//==============================================================================
TEST (FloatWavWriter, WritesRiffAndRf64ThatAWavReaderReadsBack)
{
    // The two channels use different frequencies, so swapped or interleaved channels would show up
    // in the exact comparison below.
    juce::AudioBuffer<float> audio (2, 1000);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 1000; ++i)
            audio.setSample (ch, i, std::sin (0.01f * (float) i * (float) (ch + 1)) * 0.5f);

    for (const bool forceRf64 : { false, true })
    {
        const juce::TemporaryFile temporary (".wav");
        const auto file = temporary.getFile();
        durovar::FloatWavWriter writer;
        juce::String error;
        // Passing a size limit of 1000 instead of kRiffSizeLimit makes even this small file take
        // the RF64 form; the test checks that the writer reports the form it chose.
        ASSERT_TRUE (writer.open (file, 44100.0, 2, 1000, error, forceRf64 ? 1000u : durovar::FloatWavWriter::kRiffSizeLimit)) << error;
        EXPECT_EQ (writer.isRf64(), forceRf64);
        EXPECT_FALSE (file.exists()); // moved into place only when complete
        // The audio is written in two pieces, 600 and then 400 frames, so the comparison also
        // checks that the join between writes adds or loses nothing.
        ASSERT_TRUE (writer.write (audio, 600, error)) << error;
        juce::AudioBuffer<float> rest (2, 400);
        for (int ch = 0; ch < 2; ++ch)
            rest.copyFrom (ch, 0, audio, ch, 600, 400);
        ASSERT_TRUE (writer.write (rest, 400, error)) << error;
        ASSERT_TRUE (writer.finish (error)) << error;

        juce::MemoryBlock head;
        file.loadFileAsData (head);
        // The first four bytes of the file name its container, RIFF or RF64.
        EXPECT_EQ (juce::String (static_cast<const char*> (head.getData()), 4), forceRf64 ? "RF64" : "RIFF");

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->lengthInSamples, 1000);
        EXPECT_EQ (reader->numChannels, 2u);
        EXPECT_EQ (reader->sampleRate, 44100.0);
        juce::AudioBuffer<float> back (2, 1000);
        ASSERT_TRUE (reader->read (&back, 0, 1000, 0, true, true));
        // ASSERT_EQ has no tolerance, so every read-back sample must equal the written float
        // exactly.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 1000; ++i)
                ASSERT_EQ (back.getSample (ch, i), audio.getSample (ch, i)) << forceRf64 << " " << ch << " " << i;
    }
}

TEST (FloatWavWriter, AnUnfinishedWriteLeavesTheTargetAsItWas)
{
    const juce::TemporaryFile target (".wav");
    ASSERT_TRUE (target.getFile().replaceWithText ("keep me"));
    {
        durovar::FloatWavWriter writer;
        juce::String error;
        ASSERT_TRUE (writer.open (target.getFile(), 48000.0, 1, 100, error)) << error;
        juce::AudioBuffer<float> audio (1, 50);
        audio.clear();
        ASSERT_TRUE (writer.write (audio, 50, error));
    }
    EXPECT_EQ (target.getFile().loadFileAsString(), "keep me");
}

//==============================================================================
namespace
{
struct ToolRun
{
    int exitCode = -1;
    juce::String output;
};

// DUROVAR_RENDER_TOOL gives the tool's path, placed first as the program name. If the process
// cannot start, exitCode stays -1. All output, stdout and stderr together, is read before waiting
// up to 120 s for the exit.
ToolRun runTool (juce::StringArray args)
{
    args.insert (0, DUROVAR_RENDER_TOOL);
    juce::ChildProcess process;
    ToolRun run;
    if (! process.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (120000);
    run.exitCode = (int) process.getExitCode();
    return run;
}

// An unreadable file gives an empty buffer, so size checks fail with a message instead of
// dereferencing a null reader.
juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}
} // namespace

TEST (RenderTool, StreamedRenderEqualsOneRenderInProcess)
{
    // Pieces of whole blocks (1000 samples a block here) must not change a sample.
    const juce::TemporaryFile out (".wav");
    // 1.125 s at 48000 Hz is 54000 samples, which is 54 blocks of 1000.
    const auto run = runTool ({ "--out", out.getFile().getFullPathName(), "--block", "1000", "--length", "1.125" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto rendered = readWav (out.getFile());
    ASSERT_EQ (rendered.getNumSamples(), 54000);

    // The in-process reference renders the same demo phrase with the same rate, block size and
    // channel count as the tool, so both sides should give the same samples.
    juce::ScopedJuceInitialiser_GUI runtime;
    ZuzaduzIruAudioProcessor processor;
    durovar::MidiEventList events;
    double seconds = 0.0;
    durovar::makeDemoPhrase (48000.0, events, seconds);
    juce::MidiBuffer midi;
    for (const auto& e : events)
        midi.addEvent (e.message, (int) e.sample);
    durovar::OfflineRenderer renderer (processor, 48000.0, 1000, 2);
    const auto expected = renderer.render (midi, 54000);
    // The reference must be clearly audible; otherwise two silent renders would pass the exact
    // comparison trivially.
    ASSERT_GT (expected.getMagnitude (0, 0, 54000), 0.05f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 54000; ++i)
            ASSERT_EQ (rendered.getSample (ch, i), expected.getSample (ch, i)) << ch << " " << i;
}

TEST (RenderTool, AKeyPressedMoreOftenThanReleasedKeepsSounding)
{
    Track t;
    for (int i = 0; i < 40; ++i)
    {
        t.at (12, kNoteOn);
        if (i < 31)
            t.at (12, kNoteOff);
    }
    // 71 events, 12 ticks apart at 96 ticks a quarter, last until tick 852, about 4.4 s, which is
    // well over the 44100 samples checked below.
    const auto bytes = midiFile (96, { t });
    const juce::TemporaryFile mid (".mid"), out (".wav");
    ASSERT_TRUE (mid.getFile().replaceWithData (bytes.data(), bytes.size()));
    const auto run = runTool ({ "--midi", mid.getFile().getFullPathName(), "--out", out.getFile().getFullPathName(), "--rate", "44100" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto audio = readWav (out.getFile());
    ASSERT_GT (audio.getNumSamples(), 44100);
    // The key is still held when the file ends: the last half second sounds.
    const int n = audio.getNumSamples();
    // At 44100 Hz, 22050 samples is the last half second.
    EXPECT_GT (audio.getRMSLevel (0, n - 22050, 22050), 0.01f);
    // Nine unreleased presses of one key must not pile up into a level of 4 or more.
    EXPECT_LT (audio.getMagnitude (0, 0, n), 4.0f);
}

TEST (RenderTool, AFileThatCannotBePlayedIsAnErrorWithNoOutput)
{
    Track note;
    note.at (0, kNoteOn);
    // An SMPTE division with 0 ticks a frame is the same refusal the reader test expects.
    const auto bytes = midiFile ((std::uint16_t) (((std::uint8_t) -25) << 8), { note });
    const juce::TemporaryFile mid (".mid"), out (".wav");
    ASSERT_TRUE (mid.getFile().replaceWithData (bytes.data(), bytes.size()));
    const auto run = runTool ({ "--midi", mid.getFile().getFullPathName(), "--out", out.getFile().getFullPathName() });
    EXPECT_EQ (run.exitCode, 1) << run.output;
    EXPECT_TRUE (run.output.contains ("0 ticks per frame")) << run.output;
    // The failed run must not leave even a partial output file.
    EXPECT_FALSE (out.getFile().exists());
}

namespace
{
// Notes what each block brings: the events at their positions in the render.
class EventRecorder final : public juce::AudioProcessor
{
public:
    // One stereo output bus and no input, matching the two-channel renderer used below.
    EventRecorder() : juce::AudioProcessor (BusesProperties().withOutput ("Out", juce::AudioChannelSet::stereo())) {}

    // sample is the position within the whole render, inBlock the offset inside the block that
    // carried the event, blockLength that block's size, and status the first MIDI byte.
    struct Heard { int sample; int inBlock; int blockLength; int status; };
    std::vector<Heard> heard;

    // The absolute position is the sum of all earlier block lengths plus the event's offset.
    // renderedSoFar is advanced only after the events are recorded, so it still marks the start of
    // this block.
    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) override
    {
        for (const auto event : midi)
            heard.push_back ({ renderedSoFar + event.samplePosition, event.samplePosition, audio.getNumSamples(), event.data[0] });
        renderedSoFar += audio.getNumSamples();
    }

    const juce::String getName() const override { return "recorder"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    // Starts at 0 for each recorder, so a recorder must be used for one render only.
    int renderedSoFar = 0;
};
} // namespace

TEST (OfflineRenderer, GivesEachEventOnceToTheBlockItFallsIn)
{
    // Events on both sides of block edges, two at one sample, one before the
    // render and two after it; blocks of uneven sizes, single samples among them.
    juce::MidiBuffer events;
    int status = 0x90;
    // Each event gets its own status byte, from 0x90 at -5 through 0x9b at 250, so each one is
    // identified by its status. The events at -5, 100 and 250 fall outside the 100-sample render.
    for (const int sample : { -5, 0, 0, 30, 31, 32, 33, 47, 48, 99, 100, 250 })
        events.addEvent (juce::MidiMessage (status++, 60, 100), sample);
    // The blocks end at 1, 31, 32, 33, 48, 65, 96 and 100, so the events at 30 through 33, 47 and
    // 48 sit on or beside block edges.
    const int sizes[] = { 1, 30, 1, 1, 15, 17, 31, 4 };   // (100 samples)

    EventRecorder recorder;
    durovar::OfflineRenderer renderer (recorder, 48000.0, 64, 2);
    juce::AudioBuffer<float> out (2, 100);
    int next = 0;
    // The callback ignores its argument and hands out the sizes in turn; they sum to exactly 100.
    renderer.renderInto (out, events, [&] (int) { return sizes[next++ % 8]; });

    // The expected list omits 0x90, which is before sample 0, and 0x9a and 0x9b, which are at or
    // past the end. Each remaining event appears once, in time order, and both events at sample 0
    // keep their insertion order.
    const std::vector<std::pair<int, int>> expected = { { 0, 0x91 }, { 0, 0x92 }, { 30, 0x93 }, { 31, 0x94 }, { 32, 0x95 },
                                                        { 33, 0x96 }, { 47, 0x97 }, { 48, 0x98 }, { 99, 0x99 } };
    ASSERT_EQ (recorder.heard.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k)
    {
        EXPECT_EQ (recorder.heard[k].sample, expected[k].first) << k;
        EXPECT_EQ (recorder.heard[k].status, expected[k].second) << k;
        EXPECT_GE (recorder.heard[k].inBlock, 0) << k;
        EXPECT_LT (recorder.heard[k].inBlock, recorder.heard[k].blockLength) << k;
    }
}
