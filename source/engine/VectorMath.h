#pragma once

namespace durovar
{

// Batched transcendental functions for per-sample values that do not depend on
// each other (a block of samples through a memoryless curve). Four at a time
// through the SLEEF vector library (1-ULP accuracy); results may differ from
// the scalar std:: functions in the last bit.

// x[i] = tanh (x[i]) for i in 0 .. count-1.
void tanhInPlace (float* x, int count) noexcept;

} // namespace durovar
