#include "WavWriter.h"

namespace durovar
{

bool writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, juce::String& error)
{
    const auto channels = (juce::uint32) audio.getNumChannels();
    const auto frames = (juce::uint32) audio.getNumSamples();
    const juce::uint32 dataBytes = frames * channels * 4u;

    juce::MemoryOutputStream out;
    const auto u32 = [&out] (juce::uint32 v) { out.writeInt ((int) v); };
    const auto u16 = [&out] (juce::uint16 v) { out.writeShort ((short) v); };

    out.write ("RIFF", 4);
    u32 (4u + (8u + 18u) + (8u + 4u) + (8u + dataBytes));
    out.write ("WAVE", 4);
    out.write ("fmt ", 4);
    u32 (18u);
    u16 (3); // IEEE float
    u16 ((juce::uint16) channels);
    u32 ((juce::uint32) sampleRate);
    u32 ((juce::uint32) sampleRate * channels * 4u);
    u16 ((juce::uint16) (channels * 4u));
    u16 (32);
    u16 (0);
    out.write ("fact", 4);
    u32 (4u);
    u32 (frames);
    out.write ("data", 4);
    u32 (dataBytes);
    for (juce::uint32 i = 0; i < frames; ++i)
        for (juce::uint32 ch = 0; ch < channels; ++ch)
            out.writeFloat (audio.getSample ((int) ch, (int) i));

    if (file.getParentDirectory().createDirectory().failed())
    {
        error = "cannot create the folder " + file.getParentDirectory().getFullPathName();
        return false;
    }
    if (! file.replaceWithData (out.getData(), out.getDataSize()))
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }
    return true;
}

} // namespace durovar
