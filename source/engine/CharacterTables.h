#pragma once

#include <array>

namespace durovar
{

// The three seven-position character selectors: Depth (`mainGesture`),
// Force (`mainField`) and the Ziv core (`mainKyrCore`). Each position adds a
// fixed set of offsets to the user's controls; Force and the core also pick
// the waveforms of core oscillators B and A.

// Each column is named after the control it offsets (G0 ... G7, F0 ... F8,
// K0 ... K11 in the order of the tables' columns).

// Depth row (G0 ... G7).
struct DepthRow
{
    float sub;          // G0: sub weight (and a third of it to spread)
    float bodySend;     // G1
    float density;      // G2
    float scrape;       // G3
    float friction;     // G4
    float tremoloDepth; // G5
    float damping;      // G6
    float darkening;    // G7: darker filter, less air
};

// Force row (F0 ... F8).
struct ForceRow
{
    int wave;              // F0: core oscillator B waveform
    float dynamics;        // F1
    float brightness;      // F2
    float scrape;          // F3
    float friction;        // F4
    float damping;         // F5
    float attackTransient; // F6
    float subCut;          // F7: taken off the sub weight
    float air;             // F8: air and stereo width
};

// Core row (K0, K2 ... K11; there is no K1).
struct CoreRow
{
    int wave;             // K0: core oscillator A waveform
    float sub;            // K2: sub weight (and part of spread, body send, sub level)
    float coreALevel;     // K3: core A level (and part of the harmonic excitation)
    float coreBLevel;     // K4
    float tension;        // K5
    float brightness;     // K6
    float scrape;         // K7
    float friction;       // K8
    float tremoloDepth;   // K9
    float edge;           // K10
    float darkening;      // K11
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
