#pragma once

#include <array>

namespace durovar
{

// The three seven-position character selectors: Depth (`mainGesture`),
// Force (`mainField`) and the Ziv core (`mainKyrCore`). Each position adds a
// fixed set of offsets to the user's controls; Force and the core also pick
// the waveforms of core oscillators B and A.

// Depth row: columns G0 ... G7.
struct DepthRow
{
    float g[8];
};

// Force row: wave (F0, core oscillator B waveform), offsets F1 ... F8 in f[1] ... f[8]
// (f[0] unused so the indices read like the column names).
struct ForceRow
{
    int wave;
    float f[9];
};

// Core row: wave (K0, core oscillator A waveform), offsets K2 ... K11 in k[2] ... k[11]
// (k[0], k[1] unused).
struct CoreRow
{
    int wave;
    float k[12];
};

constexpr int kNumCharacterPositions = 7;

extern const std::array<DepthRow, kNumCharacterPositions> kDepthTable;
extern const std::array<ForceRow, kNumCharacterPositions> kForceTable;
extern const std::array<CoreRow, kNumCharacterPositions> kCoreTable;

// Position of a 0..1 selector value: 6 * clamp01(value) rounded (non-finite -> 0).
int selectorPosition (float value) noexcept;

// Core index: value rounded to the nearest integer, limited to 0..6.
int coreIndex (int value) noexcept;

constexpr int kCoreGrowl = 4;   // "Growl Core"
constexpr int kCoreAbyssal = 5; // "Abyssal"

} // namespace durovar
