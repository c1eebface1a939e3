#pragma once

// DUROVAR_VECTOR_CLONES before a function with long vectorisable loops builds
// it three times where the compiler picks one at load time: for the baseline
// instruction set, for AVX2, and for the AVX-512 level (x86-64-v4: sixteen-lane
// loops and 32 vector registers; about 10 % off the whole instrument's time on
// such a processor, which the math kernels already run in sixteen lanes).
// Floating-point contraction is off for every file built with it (the build
// says -ffp-contract=off), so all copies give the same bits. Elsewhere it is empty.
// (GCC only: Clang wants the attribute on every declaration of a member function.)
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && defined(__linux__) && ! defined(__INTEL_COMPILER)
 #define DUROVAR_VECTOR_CLONES __attribute__ ((target_clones ("arch=x86-64-v4", "avx2", "default")))
 #define DUROVAR_HAS_VECTOR_CLONES 1
#else
 #define DUROVAR_VECTOR_CLONES
#endif
