#pragma once

class ZuzaduzIruAudioProcessor;

// The one route from the matrix to a knob's modulation ring, for the main
// view's knobs and the pages' knobs alike. A knob looks its target row up once,
// when it is made (durovar::findModulationTargetRow: 0 when its parameter is no
// target); each tick then reads that row's offset from the snapshot the audio
// thread publishes, one atomic word per row.
namespace modulationrings
{
// The offset last published for a target row; 0 for row 0, for a row outside
// the target table and for a non-finite value.
float publishedOffset (const ZuzaduzIruAudioProcessor&, int row) noexcept;
} // namespace modulationrings
