/*
 * Drives one monophonic voice from MIDI. renderBlock zeroes the outputs, cuts the block at each
 * event's clamped offset, renders the voice over each stretch through renderRun and applies the
 * events between stretches. Note events keep noteStack (held keys, newest last, each key once) and
 * heldCounts (presses per key) in step, so releasing the sounding key falls back to the newest key
 * still held. After every block and every reset, the voice's state is copied into the display
 * record.
 */
#include "engine/SynthEngine.h"

#include <algorithm>

namespace durovar
{

SynthEngine::SynthEngine()
{
    prepare (44100.0, 2);
}

void SynthEngine::prepare (double newSampleRate, int numChannels)
{
    sampleRate = newSampleRate > 1000.0 ? newSampleRate : 44100.0;
    channelCount = std::max (numChannels, 1);
    voice.prepare (sampleRate);
    reset();
}

void SynthEngine::reset()
{
    voice.reset();
    stackSize = 0;
    noteStack.fill (0);
    heldCounts.fill (0);
    for (auto& r : displayRecords) // only the first ever shows a voice
        r = VoiceDisplayRecord {};
    publishDisplayRecord();
}

void SynthEngine::renderBlock (float* const* channels, int numChannels, int numSamples,
                               const MidiEvent* events, int numEvents,
                               const EngineSettings& settings, bool sameSettingsAsLastBlock)
{
    if (channels == nullptr)
        numChannels = 0;
    // Negative sample counts render nothing, and a null channel or event array acts as empty.
    numSamples = std::max (numSamples, 0);
    if (events == nullptr)
        numEvents = 0;

    for (int c = 0; c < numChannels; ++c)
        if (channels[c] != nullptr)
            std::fill (channels[c], channels[c] + numSamples, 0.0f);

    int numOutputs = 0;
    if (numChannels > 0 && channels[0] != nullptr)
        numOutputs = (numChannels >= 2 && channelCount >= 2 && channels[1] != nullptr) ? 2 : 1;

    voice.beginBlock (settings, sameSettingsAsLastBlock);

    int position = 0;
    for (int i = 0; i < numEvents; ++i)
    {
        // Offsets are clamped, not rejected: with 64 samples, an offset of -5 acts at 0 and one of
        // 100 acts at 64, after all of the block's audio. Events at the same offset run back to
        // back with no audio between them.
        const int at = std::clamp (events[i].sampleOffset, 0, numSamples);
        if (at > position)
        {
            renderRun (channels, numOutputs, position, at);
            position = at;
        }
        handleEvent (events[i]);
    }

    if (position < numSamples)
        renderRun (channels, numOutputs, position, numSamples);

    publishDisplayRecord();
}

void SynthEngine::renderRun (float* const* channels, int numOutputs, int start, int end)
{
    // A voice whose tail has died while keys are still held restarts on the newest held key, with
    // the last velocity and no glide.
    if (! voice.isActive() && stackSize > 0)
        voice.noteOn (noteStack[(size_t) (stackSize - 1)], voice.getVelocity(), false);

    if (! voice.isActive())
        return;

    float* left = numOutputs > 0 ? channels[0] + start : nullptr;
    float* right = numOutputs > 1 ? channels[1] + start : nullptr;
    voice.render (left, right, end - start);
}

void SynthEngine::handleEvent (const MidiEvent& event)
{
    if (event.isNoteOn())
        handleNoteOn (event.note(), event.value());
    else if (event.isNoteOff())
        handleNoteOff (event.note());
    else if (event.isController())
    {
        const int cc = event.controllerNumber();
        // MIDI controllers 120 and 123 (all sound off, all notes off) both clear the held keys and
        // release the voice, whose release tail still plays.
        if (cc == 120 || cc == 123)
            allNotesOff();
    }
}

void SynthEngine::removeFromStack (int note) noexcept
{
    int out = 0;
    for (int i = 0; i < stackSize; ++i)
        if (noteStack[(size_t) i] != note)
            noteStack[(size_t) out++] = noteStack[(size_t) i];
    stackSize = out;
}

void SynthEngine::handleNoteOn (int note, int velocity)
{
    note = std::clamp (note, 0, 127);
    auto& count = heldCounts[(size_t) note];
    // The cap keeps repeated note-ons without note-offs from growing the count without bound.
    count = std::min (count + 1, kMaxHeldPerKey);

    // Removing the key first keeps each key in the stack once, so a repeated key moves to the top
    // and the push always fits in the 128 slots.
    removeFromStack (note);
    if (stackSize < (int) noteStack.size())
        noteStack[(size_t) stackSize++] = note;

    // The note is legato only while the gate is held and the amplitude envelope still sounds;
    // otherwise the voice starts fresh.
    const bool legato = voice.isActive() && voice.isGateOn() && voice.isAmpEnvelopeRunning();
    voice.noteOn (note, (float) velocity / 127.0f, legato);
}

void SynthEngine::handleNoteOff (int note)
{
    note = std::clamp (note, 0, 127);
    auto& count = heldCounts[(size_t) note];
    // A note-off with no matching note-on is ignored. With a key pressed twice (count 2), the
    // first release only drops the count to 1 and the note keeps sounding.
    if (count == 0)
        return;
    if (--count > 0)
        return;

    removeFromStack (note);
    // Releasing a key other than the one sounding only takes it out of the stack.
    if (note != voice.getNote())
        return;

    // The voice falls back to the newest held key, legato and with the previous velocity; it is
    // released only when no key is held.
    if (stackSize > 0)
        voice.noteOn (noteStack[(size_t) (stackSize - 1)], voice.getVelocity(), true);
    else
        voice.release();
}

void SynthEngine::allNotesOff()
{
    stackSize = 0;
    heldCounts.fill (0);
    voice.release();
}

// The one voice's record; fillDisplayRecord writes every field of it.
void SynthEngine::publishDisplayRecord() noexcept
{
    voice.fillDisplayRecord (displayRecords[0]);
}

} // namespace durovar
