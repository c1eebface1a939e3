#pragma once

#include <array>

namespace durovar
{

// What the envelope graphs show about a voice. Written by the audio thread at
// the end of every block and read by the editor without a lock; every field is
// a single 8- or 32-bit word.
struct VoiceDisplayRecord
{
    bool active = false;    // running, and its amplitude envelope not finished
    bool gate = false;      // a key is down
    bool releasing = false; // amplitude envelope in its release stage
    int note = -1;
    float timeSinceNoteOn = 0.0f;
    float timeSinceRelease = 0.0f;
    std::array<float, 5> envelopeLevels {}; // amplitude, punch, body, spectral, filter
    float smoothedVelocity = 0.0f;
    float motionValue = 0.0f;
};

constexpr int kNumVoiceDisplayRecords = 24;

} // namespace durovar
