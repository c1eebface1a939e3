#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#if defined(__SSE2__) || defined(_M_X64)
 #include <xmmintrin.h>
#endif

namespace durovar
{

// Denormals flushed to zero (in and out) for the scope, as juce::ScopedNoDenormals
// does, but the control register is written only when the thread does not
// flush them already: a host that runs its audio thread that way pays no
// register write (on x86 two serialising writes a block), and one that does
// not gets its own mode back at the end.
class FlushDenormals
{
public:
#if defined(__SSE2__) || defined(_M_X64)
    static constexpr unsigned int kFlushBits = 0x8040; // flush-to-zero and denormals-are-zero

    FlushDenormals() noexcept : saved (_mm_getcsr())
    {
        if ((saved & kFlushBits) != kFlushBits)
            _mm_setcsr (saved | kFlushBits);
    }

    ~FlushDenormals()
    {
        if ((saved & kFlushBits) != kFlushBits)
            _mm_setcsr (saved);
    }

private:
    const unsigned int saved;
#else
private:
    juce::ScopedNoDenormals scoped;
#endif

    FlushDenormals (const FlushDenormals&) = delete;
    FlushDenormals& operator= (const FlushDenormals&) = delete;
};

} // namespace durovar
