#pragma once

#include <array>

#include "engine/EngineSettings.h"
#include "common/MidiEvent.h"
#include "engine/Voice.h"
#include "engine/VoiceDisplayRecord.h"

namespace durovar
{

// The monophonic engine: one Voice, a stack of held keys (most recent last) and
// a held count per MIDI note. Splits every block at its MIDI events and renders
// the voice between them. Nothing here allocates after construction.
class SynthEngine
{
public:
    static constexpr int kMaxHeldPerKey = 32;

    SynthEngine();

    // Sample rates of 1000 Hz or less run at 44100; channels are at least 1. Resets.
    void prepare (double sampleRate, int numChannels);
    void reset();

    // Clears the channels, handles the events (in time order; offsets are clamped to
    // 0..numSamples) and ADDS the voice into channel 0 (left) and channel 1 (right);
    // only channel 0 is written when either side has fewer than two channels.
    // sameSettingsAsLastBlock: the caller knows that `settings` has the values
    // it gave the last block (which spares comparing them).
    void renderBlock (float* const* channels, int numChannels, int numSamples,
                      const MidiEvent* events, int numEvents,
                      const EngineSettings& settings, bool sameSettingsAsLastBlock = false);

    const std::array<VoiceDisplayRecord, kNumVoiceDisplayRecords>& getVoiceDisplayRecords() const noexcept { return displayRecords; }

    double getSampleRate() const noexcept { return sampleRate; }
    int getNumChannels() const noexcept { return channelCount; }
    const Voice& getVoice() const noexcept { return voice; }
    int getNumHeldNotes() const noexcept { return stackSize; }
    int getHeldCount (int note) const noexcept { return (note >= 0 && note < 128) ? heldCounts[(size_t) note] : 0; }

private:
    void handleEvent (const MidiEvent& event);
    void handleNoteOn (int note, int velocity);
    void handleNoteOff (int note);
    void allNotesOff();
    void removeFromStack (int note) noexcept;
    void renderRun (float* const* channels, int numOutputs, int start, int end);
    void publishDisplayRecord() noexcept;

    double sampleRate = 44100.0;
    int channelCount = 2;
    Voice voice;
    std::array<int, 128> noteStack {};
    int stackSize = 0;
    std::array<int, 128> heldCounts {};
    std::array<VoiceDisplayRecord, kNumVoiceDisplayRecords> displayRecords {};
};

} // namespace durovar
