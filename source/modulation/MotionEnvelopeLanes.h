#pragma once

// The four motion envelopes stepped sample by sample, side by side.

#include "modulation/SourceSettings.h"

#include <array>

namespace durovar
{

/** What one motion envelope steps with during a block. */
struct MotionEnvSteps
{
    float attackStep = 0.0f;    // added while rising, up to 1
    float decayStep = 0.0f;     // taken while falling, down to the sustain level
    float sustain = 0.0f;
    float releaseFactor = 0.0f; // multiplied while releasing, until below 0.00001
};

/** One sample of one envelope, by stage (MotionEnvStage): the rules every
    form below follows. */
void stepMotionEnvelope (const MotionEnvSteps& e, float& level, int& stage) noexcept;

/** `count` samples of the four envelopes: stepMotionEnvelope on each, sample
    after sample, with the same result bit for bit. The four run in vector
    lanes (one multiply-add a sample: add the step, subtract it, multiply by
    the release factor, or hold the sustain level) and stop stepping once none
    is rising, falling or releasing. */
void runMotionEnvelopes (const std::array<MotionEnvSteps, kNumMotionEnvs>& steps,
                         std::array<float, kNumMotionEnvs>& level, std::array<int, kNumMotionEnvs>& stage,
                         int count) noexcept;

/** The same, one envelope after the other through stepMotionEnvelope: the
    reference the lane form is checked against. */
void runMotionEnvelopesScalar (const std::array<MotionEnvSteps, kNumMotionEnvs>& steps,
                               std::array<float, kNumMotionEnvs>& level, std::array<int, kNumMotionEnvs>& stage,
                               int count) noexcept;

} // namespace durovar
