#pragma once

// The batch kernels behind VectorMath, one set per instruction set. The
// portable set (four lanes, SSE2) always exists on x86-64; the AVX2 set (eight
// lanes, FMA) and the AVX-512 set (sixteen lanes) are compiled separately and
// picked at run time when the processor and the system support them.

namespace durovar::vectormath
{

struct Kernels
{
    void (*tanh) (float*, int) noexcept;
    void (*sin) (float*, int) noexcept;
    void (*sinCos) (const float*, float*, float*, int) noexcept;
    void (*exp) (float*, int) noexcept;
    void (*exp2) (float*, int) noexcept;
    void (*pow) (float*, float, int) noexcept;
    void (*tan) (float*, int) noexcept;
    const char* name;
};

// Null when this build has no kernels for that instruction set.
const Kernels* avx2Kernels() noexcept;
const Kernels* avx512Kernels() noexcept;

} // namespace durovar::vectormath
