#pragma once

namespace durovar
{

// Batched transcendental functions for per-sample values that do not depend on
// each other (a block of samples through a memoryless curve), through the
// SLEEF vector library: eight at a time where the processor has AVX2 and FMA,
// four at a time otherwise. Results may differ from the scalar std:: functions
// in the last bits (the 3.5-ULP variants where SLEEF has one, 1 ULP
// otherwise). Every value of a batch, the tail included, goes through the same
// vector routine, so a value's result never depends on its position.

// x[i] = tanh (x[i]) for i in 0 .. count-1.
void tanhInPlace (float* x, int count) noexcept;

// x[i] = sin (x[i]).
void sinInPlace (float* x, int count) noexcept;

// s[i] = sin (x[i]), c[i] = cos (x[i]).
void sinCos (const float* x, float* s, float* c, int count) noexcept;

// x[i] = exp (x[i]); arguments below about -104 give exactly 0.
void expInPlace (float* x, int count) noexcept;

// x[i] = 2^x[i].
void exp2InPlace (float* x, int count) noexcept;

// x[i] = x[i]^exponent for x[i] >= 0.
void powInPlace (float* x, float exponent, int count) noexcept;

// x[i] = tan (x[i]).
void tanInPlace (float* x, int count) noexcept;

// The kernel set in use: "avx512", "avx2", "portable" (four SSE2 lanes) or
// "scalar" (builds without SSE2). Fixed at load time; DUROVAR_VECTOR_MATH=avx2
// or =portable in the environment asks for a narrower set.
const char* vectorMathKernelName() noexcept;

// Single values through the same kernels, for code that works out a value
// once where a batch would otherwise compute it per sample: a held value and a
// moving one then come from the same curve, whatever the block size.
float tanOf (float x) noexcept;
float exp2Of (float x) noexcept;
float powOf (float x, float exponent) noexcept;

} // namespace durovar
