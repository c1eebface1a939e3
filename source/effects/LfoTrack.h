#pragma once

namespace durovar
{

// An effect's LFO as the chain's LFO pass steps it: the phase it carries from
// run to run, the phase increment of each sample of a run (of its first sample
// only while the rates hold still), and where the phase of each sample goes.
struct LfoTrack
{
    float* phase = nullptr;
    const double* increments = nullptr;
    float* phases = nullptr;
};

} // namespace durovar
