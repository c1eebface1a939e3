// The host's state blob reader. An input that starts with "VC2!" is taken as
// a whole blob; any other input as the blob's XML text, wrapped with a
// correct header, so that mutations of the text are not all stopped by the
// length field. Checks: a refusal always says why, and an accepted blob only
// ever yields finite values.

#include "state/StateBlob.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t) std::numeric_limits<int>::max() - 16)
        return 0;

    juce::MemoryBlock blob;
    if (size >= 4 && std::memcmp (data, "VC2!", 4) == 0)
        blob.append (data, size);
    else
    {
        juce::MemoryOutputStream out (blob, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) size);
        out.write (data, size);
        out.writeByte (0);
    }

    juce::String problem;
    const auto contents = durovar::decodeStateBlob (blob.getData(), (int) blob.getSize(), &problem);
    if (! contents.has_value())
    {
        if (problem.isEmpty())
            __builtin_trap();
        return 0;
    }
    for (int i = 0; i < durovar::kNumParameters; ++i)
        if (contents->stored[(size_t) i] && ! std::isfinite ((float) contents->values[(size_t) i]))
            __builtin_trap();
    return 0;
}
