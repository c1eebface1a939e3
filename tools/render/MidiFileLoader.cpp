#include "MidiFileLoader.h"

namespace durovar
{

bool loadMidiFile (const juce::File& file, double sampleRate, juce::MidiBuffer& events, double& lengthSeconds, juce::String& error)
{
    if (! file.existsAsFile())
    {
        error = "MIDI file not found: " + file.getFullPathName();
        return false;
    }
    juce::FileInputStream stream (file);
    if (! stream.openedOk())
    {
        error = "cannot open MIDI file: " + file.getFullPathName();
        return false;
    }
    juce::MidiFile midiFile;
    int fileType = 0;
    if (! midiFile.readFrom (stream, true, &fileType))
    {
        error = "not a readable standard MIDI file: " + file.getFullPathName();
        return false;
    }
    midiFile.convertTimestampTicksToSeconds();

    lengthSeconds = 0.0;
    for (int t = 0; t < midiFile.getNumTracks(); ++t)
    {
        const auto* track = midiFile.getTrack (t);
        for (const auto* holder : *track)
        {
            const auto& message = holder->message;
            const double seconds = std::max (0.0, message.getTimeStamp());
            if (message.isMetaEvent() || message.isSysEx())
                continue;
            lengthSeconds = std::max (lengthSeconds, seconds);
            events.addEvent (message, (int) std::llround (seconds * sampleRate));
        }
    }
    return true;
}

void makeDemoPhrase (double sampleRate, juce::MidiBuffer& events, double& lengthSeconds)
{
    struct Step { double beat; double length; int note; int velocity; };
    // Beats at 120 BPM (0.5 s each).
    static const Step phrase[] = {
        { 0.0, 0.75, 33, 112 }, { 1.0, 0.4, 33, 84 }, { 1.5, 0.4, 45, 96 },
        { 2.0, 0.9, 31, 118 }, { 3.0, 0.35, 36, 90 }, { 3.5, 0.6, 38, 100 },
        { 4.0, 0.75, 28, 120 }, { 5.0, 0.4, 28, 80 }, { 5.5, 0.4, 40, 92 },
        { 6.0, 0.6, 29, 110 }, { 6.5, 1.0, 31, 104 }, // overlapping pair: legato glide
    };
    const double secondsPerBeat = 0.5;
    double end = 0.0;
    for (int pass = 0; pass < 2; ++pass)
    {
        const double offset = pass * 8.0;
        for (const auto& s : phrase)
        {
            const double on = (offset + s.beat) * secondsPerBeat;
            const double off = (offset + s.beat + s.length) * secondsPerBeat;
            events.addEvent (juce::MidiMessage::noteOn (1, s.note, (juce::uint8) s.velocity), (int) std::llround (on * sampleRate));
            events.addEvent (juce::MidiMessage::noteOff (1, s.note), (int) std::llround (off * sampleRate));
            end = std::max (end, off);
        }
    }
    // A long low note to close.
    const double closeOn = 16.0 * secondsPerBeat, closeOff = 19.0 * secondsPerBeat;
    events.addEvent (juce::MidiMessage::noteOn (1, 26, (juce::uint8) 110), (int) std::llround (closeOn * sampleRate));
    events.addEvent (juce::MidiMessage::noteOff (1, 26), (int) std::llround (closeOff * sampleRate));
    lengthSeconds = std::max (end, closeOff);
}

} // namespace durovar
