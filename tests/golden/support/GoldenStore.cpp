/*
 * Stores golden renders and compares new renders against them. writeRender and quantised both pass
 * samples through the same quantise step, so a file read back by readRender holds exactly what
 * quantised produces for the same audio. On disk a render is gzip data: a "DGLD" header, then each
 * channel's values as zig-zag varint differences. readIndex and writeIndex handle the text index
 * of per-scenario hash, size and peak under one build line. hashOf pins exact bits, while snrDb
 * and blockStats measure how far a render strays from a stored one.
 */
#include "golden/support/GoldenStore.h"

#include "common/VectorClones.h"
#include "engine/VectorMath.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

#if defined(__GLIBC__)
 #include <gnu/libc-version.h>
#endif

namespace durovar::golden
{
namespace
{
    // readRender rejects any file whose stored version differs, so a change to the layout must
    // raise this number.
    constexpr std::uint32_t kFormatVersion = 1;

    // Counts steps of kSampleStep, rounding to the nearest step (ties to even in the default
    // rounding mode); e.g. 0.5 becomes 0.5 * 2^22 = 2097152. Values beyond about ±512 clamp to
    // ±INT32_MAX.
    std::int64_t quantise (float x) noexcept
    {
        const double q = std::nearbyint ((double) x / kSampleStep);
        const double limit = (double) std::numeric_limits<std::int32_t>::max();
        // The negated test also catches NaN, which fails both comparisons and so lands on -limit.
        if (! (q > -limit)) // NaN too
            return q > 0.0 ? (std::int64_t) limit : (std::int64_t) -limit;
        return (std::int64_t) std::min (q, limit);
    }

    void writeVarint (juce::MemoryOutputStream& out, std::int64_t value)
    {
        // Zig-zag folds the sign into the low bit so small magnitudes of either sign stay short:
        // 0→0, -1→1, 1→2, -2→3.
        auto z = (std::uint64_t) ((value << 1) ^ (value >> 63)); // zig-zag
        // Seven bits per byte, low bits first, with the high bit marking that more bytes follow;
        // e.g. 300 is written as 0xAC 0x02.
        while (z >= 0x80)
        {
            out.writeByte ((char) ((z & 0x7f) | 0x80));
            z >>= 7;
        }
        out.writeByte ((char) z);
    }

    // Advances p past one value. Fails when the buffer ends mid-value or no terminating byte comes
    // within ten bytes.
    bool readVarint (const std::uint8_t*& p, const std::uint8_t* end, std::int64_t& value)
    {
        std::uint64_t z = 0;
        for (int shift = 0; shift < 64; shift += 7)
        {
            if (p == end)
                return false;
            const std::uint8_t b = *p++;
            z |= (std::uint64_t) (b & 0x7f) << shift;
            if ((b & 0x80) == 0)
            {
                // Undoes the zig-zag; e.g. z = 3 gives 1 ^ -1 = -2.
                value = (std::int64_t) (z >> 1) ^ -(std::int64_t) (z & 1);
                return true;
            }
        }
        return false;
    }
} // namespace

// Fields are joined with " | ". The compiler and CPU family are fixed when this file is compiled,
// while the glibc version, kernel name and clone level are queried at run time.
std::string buildDescription()
{
    std::ostringstream s;
#if defined(__clang__)
    s << "clang " << __clang_major__ << '.' << __clang_minor__ << '.' << __clang_patchlevel__;
#elif defined(__GNUC__)
    s << "gcc " << __GNUC__ << '.' << __GNUC_MINOR__ << '.' << __GNUC_PATCHLEVEL__;
#elif defined(_MSC_VER)
    s << "msvc " << _MSC_FULL_VER;
#else
    s << "unknown-compiler";
#endif
#if defined(__x86_64__) || defined(_M_X64)
    s << " | x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
    s << " | arm64";
#else
    s << " | other-cpu";
#endif
#if defined(__GLIBC__)
    s << " | glibc " << gnu_get_libc_version();
#else
    s << " | other-libc";
#endif
    s << " | kernels " << durovar::vectorMathKernelName();
#if defined(DUROVAR_HAS_VECTOR_CLONES)
    s << " | clones " << (__builtin_cpu_supports ("x86-64-v4") ? "x86-64-v4" : __builtin_cpu_supports ("avx2") ? "avx2" : "default");
#else
    s << " | clones none";
#endif
    return s.str();
}

std::uint64_t hashOf (const juce::AudioBuffer<float>& audio)
{
    // 64-bit FNV-1a offset basis; the multiplier below is the matching prime. Bytes are taken
    // least significant first by shifting, so the result does not depend on host byte order.
    // Because the hash covers bit patterns, 0.0 and -0.0 hash differently.
    std::uint64_t h = 14695981039346656037ull;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            std::uint32_t bits;
            const float x = audio.getSample (ch, i);
            std::memcpy (&bits, &x, sizeof bits);
            for (int b = 0; b < 4; ++b)
            {
                h ^= (bits >> (8 * b)) & 0xffu;
                h *= 1099511628211ull;
            }
        }
    return h;
}

juce::File dataFolder()
{
    return juce::File (DUROVAR_GOLDEN_DATA);
}

// Skips blank and '#' lines and takes the "build:" line as the build. Every other line must hold
// five fields; the first bad line stops the read with an error and keeps the entries already read.
// A repeated name appears twice in order, but the later line wins in entries.
Index readIndex (const juce::File& folder)
{
    Index index;
    const auto file = folder.getChildFile ("index.txt");
    if (! file.existsAsFile())
    {
        index.error = "no golden index at " + file.getFullPathName().toStdString();
        return index;
    }
    juce::StringArray lines;
    file.readLines (lines);
    for (const auto& raw : lines)
    {
        const auto line = raw.trim();
        if (line.isEmpty() || line.startsWithChar ('#'))
            continue;
        if (line.startsWith ("build:"))
        {
            index.build = line.fromFirstOccurrenceOf ("build:", false, false).trim().toStdString();
            continue;
        }
        std::istringstream in (line.toStdString());
        std::string name, hex;
        IndexEntry e;
        if (! (in >> name >> hex >> e.frames >> e.channels >> e.peak))
        {
            index.error = "unreadable golden index line: " + line.toStdString();
            return index;
        }
        e.hash = std::stoull (hex, nullptr, 16);
        index.order.push_back (name);
        index.entries[name] = e;
    }
    // Entries are still returned, but the missing build line is reported as an error.
    if (index.build.empty())
        index.error = "the golden index does not say which build made it";
    return index;
}

bool writeIndex (const juce::File& folder, const Index& index)
{
    std::ostringstream out;
    out << "# Golden renders (see tests/golden/support/GoldenStore.h); written by durovar-golden-write.\n"
        << "# A build that matches this line must reproduce every hash exactly.\n"
        << "build: " << index.build << '\n'
        << "# name fnv1a-hash frames channels peak\n";
    for (const auto& name : index.order)
    {
        const auto& e = index.entries.at (name);
        char hex[17];
        // Sixteen zero-padded hex digits, which readIndex parses back with base 16.
        std::snprintf (hex, sizeof hex, "%016llx", (unsigned long long) e.hash);
        out << name << ' ' << hex << ' ' << e.frames << ' ' << e.channels << ' ' << juce::String (e.peak, 9) << '\n';
    }
    // The header lines start with '#' or "build:", so readIndex skips or consumes them.
    return folder.getChildFile ("index.txt").replaceWithText (out.str(), false, false, "\n");
}

juce::AudioBuffer<float> quantised (const juce::AudioBuffer<float>& audio)
{
    juce::AudioBuffer<float> out (audio.getNumChannels(), audio.getNumSamples());
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            out.setSample (ch, i, (float) ((double) quantise (audio.getSample (ch, i)) * kSampleStep));
    return out;
}

bool writeRender (const juce::File& file, const juce::AudioBuffer<float>& audio)
{
    juce::MemoryOutputStream raw;
    raw.write ("DGLD", 4);
    raw.writeInt ((int) kFormatVersion);
    raw.writeInt (audio.getNumSamples());
    raw.writeInt (audio.getNumChannels());
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
    {
        // Each channel's difference chain restarts from zero, so channels decode independently;
        // e.g. quantised samples 0, 5, 3 give differences 0, 5, -2 and the bytes 0x00, 0x0A, 0x03.
        std::int64_t previous = 0;
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const auto q = quantise (audio.getSample (ch, i));
            writeVarint (raw, q - previous);
            previous = q;
        }
    }

    // FileOutputStream appends to an existing file, so the old render is removed first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (! out.openedOk())
        return false;
    {
        // zipped writes into out, so it is flushed and destroyed in this scope before out's own
        // flush and status check.
        juce::GZIPCompressorOutputStream zipped (out, 9);
        zipped.write (raw.getData(), raw.getDataSize());
        zipped.flush();
    }
    out.flush();
    return out.getStatus().wasOk();
}

bool readRender (const juce::File& file, juce::AudioBuffer<float>& audio, std::string& error)
{
    juce::FileInputStream in (file);
    if (! in.openedOk())
    {
        error = "missing " + file.getFullPathName().toStdString();
        return false;
    }
    juce::GZIPDecompressorInputStream unzipped (in);
    juce::MemoryBlock block;
    unzipped.readIntoMemoryBlock (block);
    juce::MemoryInputStream raw (block, false);

    char magic[4] {};
    // The header ints are read the same way writeRender wrote them with writeInt.
    if (raw.read (magic, 4) != 4 || std::memcmp (magic, "DGLD", 4) != 0 || (std::uint32_t) raw.readInt() != kFormatVersion)
    {
        error = file.getFileName().toStdString() + " is not a golden render";
        return false;
    }
    const int frames = raw.readInt(), channels = raw.readInt();
    // Zero frames is accepted and yields an empty buffer; channel counts outside 1 to 8 are
    // refused.
    if (frames < 0 || channels < 1 || channels > 8)
    {
        error = file.getFileName().toStdString() + " has a damaged header";
        return false;
    }
    audio.setSize (channels, frames);
    // Varint data starts right after the header in the same decompressed block; bytes left after
    // the last sample are ignored.
    const auto* p = static_cast<const std::uint8_t*> (block.getData()) + raw.getPosition();
    const auto* end = static_cast<const std::uint8_t*> (block.getData()) + block.getSize();
    for (int ch = 0; ch < channels; ++ch)
    {
        std::int64_t q = 0;
        for (int i = 0; i < frames; ++i)
        {
            std::int64_t delta = 0;
            if (! readVarint (p, end, delta))
            {
                error = file.getFileName().toStdString() + " ends early";
                return false;
            }
            q += delta;
            audio.setSample (ch, i, (float) ((double) q * kSampleStep));
        }
    }
    return true;
}

double snrDb (const juce::AudioBuffer<float>& reference, const juce::AudioBuffer<float>& actual)
{
    double signal = 0.0, noise = 0.0;
    const int channels = std::min (reference.getNumChannels(), actual.getNumChannels());
    const int frames = std::min (reference.getNumSamples(), actual.getNumSamples());
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < frames; ++i)
        {
            const double r = reference.getSample (ch, i);
            const double d = (double) actual.getSample (ch, i) - r;
            signal += r * r;
            noise += d * d;
        }
    // Noise is checked first, so two silent buffers count as equal (infinite) rather than as minus
    // infinity.
    if (noise == 0.0)
        return std::numeric_limits<double>::infinity();
    if (signal == 0.0)
        return -std::numeric_limits<double>::infinity();
    return 10.0 * std::log10 (signal / noise);
}

// At 48 kHz, 1.2 s is 57600 frames per channel: 56 full blocks and a last block of 256 frames. All
// of channel 0's blocks come before channel 1's. An empty buffer gives no blocks, so the division
// by block length never sees zero.
std::vector<BlockStats> blockStats (const juce::AudioBuffer<float>& audio)
{
    std::vector<BlockStats> stats;
    const int frames = audio.getNumSamples();
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int start = 0; start < frames; start += kStatsBlockFrames)
        {
            const int end = std::min (frames, start + kStatsBlockFrames);
            double sum = 0.0;
            float peak = 0.0f;
            for (int i = start; i < end; ++i)
            {
                const float x = audio.getSample (ch, i);
                peak = std::max (peak, std::abs (x));
                sum += (double) x * x;
            }
            stats.push_back ({ peak, (float) std::sqrt (sum / (end - start)) });
        }
    return stats;
}

} // namespace durovar::golden
