#pragma once

// DUROVAR_VECTOR_CLONES before a function with long vectorisable loops builds
// it twice where the compiler can pick at load time: once for the baseline
// instruction set and once for AVX2. Floating-point contraction stays off
// (ISO C++ mode), so both copies give the same bits. Elsewhere it is empty.
// (GCC only: Clang wants the attribute on every declaration of a member function.)
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && defined(__linux__) && ! defined(__INTEL_COMPILER)
 #define DUROVAR_VECTOR_CLONES __attribute__ ((target_clones ("avx2", "default")))
 #define DUROVAR_HAS_VECTOR_CLONES 1
#else
 #define DUROVAR_VECTOR_CLONES
#endif
