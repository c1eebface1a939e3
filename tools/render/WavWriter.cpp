/*
 * Streams interleaved 32-bit float samples into a WAV file that is written first to a temporary
 * file, then moved over the target. open writes the whole header from a frame count declared up
 * front, switching to RF64 with a ds64 chunk when the RIFF size would exceed riffSizeLimit. write
 * appends frames, and finish checks the frame count before replacing the target. If finish does
 * not complete, the destructor deletes the temporary file.
 */
#include "WavWriter.h"

namespace durovar
{

FloatWavWriter::~FloatWavWriter()
{
    // The stream is closed before its file is deleted.
    out.reset();
    if (temporary != nullptr)
        temporary->deleteTemporaryFile();
}

bool FloatWavWriter::open (const juce::File& file, double sampleRate, int channels, std::uint64_t frames,
                           juce::String& error, std::uint64_t riffSizeLimit)
{
    target = file;
    // The channel count is clamped to 1..2.
    numChannels = juce::jlimit (1, 2, channels);
    framesDeclared = frames;
    framesWritten = 0;

    if (file.getParentDirectory().createDirectory().failed())
    {
        error = "cannot create the folder " + file.getParentDirectory().getFullPathName();
        return false;
    }
    temporary = std::make_unique<juce::TemporaryFile> (file);
    out = std::make_unique<juce::FileOutputStream> (temporary->getFile());
    if (out->failedToOpen())
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }

    const auto bytesPerFrame = (std::uint64_t) numChannels * 4u;
    const std::uint64_t dataBytes = frames * bytesPerFrame;
    const std::uint64_t ds64Chunk = 8u + 28u;
    // The RIFF size counts the "WAVE" tag, the 18-byte fmt body, the 4-byte fact body and the
    // data, each chunk with its 8-byte header. Stereo at 48000 Hz for 10 s gives 3840000 data
    // bytes and a riffSize of 3840050.
    const std::uint64_t riffSize = 4u + (8u + 18u) + (8u + 4u) + (8u + dataBytes);
    // In RF64 mode each 32-bit size field holds 0xffffffff, and the real sizes go in the ds64
    // chunk.
    rf64 = riffSize > riffSizeLimit;
    const auto u32 = [this] (std::uint32_t v) { out->writeInt ((int) v); };
    const auto u64 = [this] (std::uint64_t v) { out->writeInt64 ((juce::int64) v); };
    const auto u16 = [this] (std::uint16_t v) { out->writeShort ((short) v); };
    const auto low32 = [] (std::uint64_t v) { return (std::uint32_t) std::min<std::uint64_t> (v, 0xffffffffu); };

    out->write (rf64 ? "RF64" : "RIFF", 4);
    u32 (rf64 ? 0xffffffffu : (std::uint32_t) riffSize);
    out->write ("WAVE", 4);
    if (rf64)
    {
        out->write ("ds64", 4);
        u32 (28u);
        // The RF64 size includes the ds64 chunk, which the plain RIFF size leaves out.
        u64 (riffSize + ds64Chunk);
        u64 (dataBytes);
        u64 (frames);
        u32 (0u); // no table
    }
    out->write ("fmt ", 4);
    u32 (18u);
    u16 (3); // IEEE float
    u16 ((std::uint16_t) numChannels);
    u32 ((std::uint32_t) sampleRate);
    u32 ((std::uint32_t) sampleRate * (std::uint32_t) bytesPerFrame);
    u16 ((std::uint16_t) bytesPerFrame);
    u16 (32);
    // Extension size 0, which matches the fmt length of 18.
    u16 (0);
    out->write ("fact", 4);
    u32 (4u);
    u32 (rf64 ? 0xffffffffu : low32 (frames));
    out->write ("data", 4);
    u32 (rf64 ? 0xffffffffu : (std::uint32_t) dataBytes);
    if (out->getStatus().failed())
    {
        error = "cannot write " + file.getFullPathName() + ": " + out->getStatus().getErrorMessage();
        return false;
    }
    return true;
}

bool FloatWavWriter::write (const juce::AudioBuffer<float>& audio, int numFrames, juce::String& error)
{
    jassert (out != nullptr && audio.getNumChannels() >= numChannels);
    numFrames = std::max (0, std::min (numFrames, audio.getNumSamples()));
    interleaved.resize ((size_t) numFrames * (size_t) numChannels);
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const float* in = audio.getReadPointer (ch);
        for (int i = 0; i < numFrames; ++i)
            interleaved[(size_t) i * (size_t) numChannels + (size_t) ch] = in[i];
    }
   #if JUCE_BIG_ENDIAN
    // WAV samples are little-endian, so on a big-endian machine each float is byte-swapped.
    for (auto& x : interleaved)
        x = juce::ByteOrder::swap (x);
   #endif
    if (! out->write (interleaved.data(), interleaved.size() * sizeof (float)))
    {
        error = "cannot write " + target.getFullPathName() + ": " + out->getStatus().getErrorMessage();
        return false;
    }
    framesWritten += (std::uint64_t) numFrames;
    return true;
}

bool FloatWavWriter::finish (juce::String& error)
{
    jassert (framesWritten == framesDeclared);
    out->flush();
    // A render shorter or longer than declared fails here, because the header already states
    // framesDeclared.
    const bool ok = framesWritten == framesDeclared && out->getStatus().wasOk();
    out.reset();
    // The target is replaced only when everything was written; otherwise the temporary file stays
    // until the destructor deletes it.
    if (! ok || ! temporary->overwriteTargetFileWithTemporary())
    {
        error = "cannot write " + target.getFullPathName();
        return false;
    }
    // Reset so the destructor finds nothing to delete.
    temporary.reset();
    return true;
}

} // namespace durovar
