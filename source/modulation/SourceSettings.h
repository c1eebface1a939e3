#pragma once

#include "modulation/ParameterIdText.h"

#include <array>
#include <cstddef>
#include <cmath>

namespace durovar
{

constexpr int kNumLfos = 3;
constexpr int kNumRandoms = 2;
constexpr int kNumMotionEnvs = 4;

// Plain parameter values of one LFO for the current block (unclamped; the
// sources clamp and derive their coefficients once per block).
struct LfoSettings
{
    bool enabled = true;
    float rate = 0.08f;   // Hz (free-running)
    int sync = 0;         // 0 free, 1..11 tempo divisions (LFO 3 always 0)
    float depth = 0.1f;
    float phase = 0.0f;   // phase offset, 0..1
    float smooth = 0.08f;
    float bend = 0.5f;
    float bias = 0.5f;
    int shape = 0;        // 0 Sine, 1 Triangle, 2 Saw, 3 Stepped
};

struct RandomSettings
{
    bool enabled = true;
    float rate = 0.18f;   // Hz
    float depth = 0.2f;
    float smooth = 0.3f;
    float bias = 0.5f;
};

struct MotionEnvSettings
{
    bool enabled = true;
    float attack = 0.08f;  // seconds
    float decay = 0.42f;   // seconds
    float sustain = 0.62f;
    float release = 1.4f;  // seconds
    float curve = 0.5f;
    float velocity = 0.35f;
};

// Everything the modulation sources read per block.
struct SourceSettings
{
    std::array<LfoSettings, kNumLfos> lfo {};
    std::array<RandomSettings, kNumRandoms> random {};
    std::array<MotionEnvSettings, kNumMotionEnvs> env {};
    double tempo = 120.0;    // BPM, 20..300
    bool tempoValid = false; // the host reported a tempo
    bool bypass = false;     // every source counts as disabled
};

// The parameter defaults, used as fallbacks when a parameter is missing.
constexpr std::array<LfoSettings, kNumLfos> kDefaultLfoSettings {{
    { true, 0.08f, 0, 0.1f, 0.0f, 0.08f, 0.5f, 0.5f, 0 },
    { true, 0.1f, 0, 0.03f, 0.0f, 0.08f, 0.5f, 0.5f, 0 },
    { true, 0.16f, 0, 0.08f, 0.0f, 0.08f, 0.5f, 0.5f, 0 },
}};

constexpr std::array<RandomSettings, kNumRandoms> kDefaultRandomSettings {{
    { true, 0.18f, 0.2f, 0.3f, 0.5f },
    { true, 0.1f, 0.14f, 0.34f, 0.5f },
}};

constexpr std::array<MotionEnvSettings, kNumMotionEnvs> kDefaultMotionEnvSettings {{
    { true, 0.08f, 0.42f, 0.62f, 1.4f, 0.5f, 0.35f },
    { true, 0.45f, 1.2f, 0.74f, 3.2f, 0.42f, 0.2f },
    { true, 1.2f, 2.4f, 0.52f, 6.5f, 0.58f, 0.12f },
    { true, 3.2f, 4.8f, 0.68f, 12.0f, 0.5f, 0.08f },
}};

struct LfoParameterIds
{
    ParameterIdText enabled, rate, sync, depth, phase, smooth, bend, bias, shape;
};

struct RandomParameterIds
{
    ParameterIdText enabled, rate, depth, smooth, bias;
};

struct MotionEnvParameterIds
{
    ParameterIdText enabled, attack, decay, sustain, release, curve, velocity;
};

constexpr LfoParameterIds makeLfoParameterIds (const char* p) noexcept
{
    return { makeParameterId (p, "Enabled"), makeParameterId (p, "Rate"), makeParameterId (p, "Sync"),
             makeParameterId (p, "Depth"), makeParameterId (p, "Phase"), makeParameterId (p, "Smooth"),
             makeParameterId (p, "Bend"), makeParameterId (p, "Bias"), makeParameterId (p, "Shape") };
}

constexpr RandomParameterIds makeRandomParameterIds (const char* p) noexcept
{
    return { makeParameterId (p, "Enabled"), makeParameterId (p, "Rate"), makeParameterId (p, "Depth"),
             makeParameterId (p, "Smooth"), makeParameterId (p, "Bias") };
}

constexpr MotionEnvParameterIds makeMotionEnvParameterIds (const char* p) noexcept
{
    return { makeParameterId (p, "Enabled"), makeParameterId (p, "Attack"), makeParameterId (p, "Decay"),
             makeParameterId (p, "Sustain"), makeParameterId (p, "Release"), makeParameterId (p, "Curve"),
             makeParameterId (p, "Velocity") };
}

inline constexpr std::array<LfoParameterIds, kNumLfos> kLfoParameterIds {{
    makeLfoParameterIds ("lfo1"), makeLfoParameterIds ("lfo2"), makeLfoParameterIds ("lfo3"),
}};

inline constexpr std::array<RandomParameterIds, kNumRandoms> kRandomParameterIds {{
    makeRandomParameterIds ("rnd1"), makeRandomParameterIds ("rnd2"),
}};

inline constexpr std::array<MotionEnvParameterIds, kNumMotionEnvs> kMotionEnvParameterIds {{
    makeMotionEnvParameterIds ("modEnv1"), makeMotionEnvParameterIds ("modEnv2"),
    makeMotionEnvParameterIds ("modEnv3"), makeMotionEnvParameterIds ("modEnv4"),
}};

constexpr const char* kModulationBypassId = "modulationBypass";

namespace modulation_detail
{
    // A reader returning NaN or infinity counts as a missing parameter.
    template <typename Read>
    float readFinite (Read& read, const char* id, float fallback)
    {
        const float v = static_cast<float> (read (id, fallback));
        return std::isfinite (v) ? v : fallback;
    }

    template <typename Read>
    bool readSwitch (Read& read, const char* id, bool fallback)
    {
        return readFinite (read, id, fallback ? 1.0f : 0.0f) >= 0.5f;
    }

    // Choice and index parameters: nearest integer within lo..hi.
    inline int roundIndex (float v, int lo, int hi) noexcept
    {
        const float r = std::floor (v + 0.5f);
        if (! (r >= (float) lo))
            return lo;
        if (r >= (float) hi)
            return hi;
        return (int) r;
    }
} // namespace modulation_detail

// Host tempo: a value above 0 is clamped to 20..300 BPM and marked valid;
// anything else (no tempo from the host) means 120 BPM, not valid.
inline void setSourceTempo (SourceSettings& s, double hostBpm) noexcept
{
    if (hostBpm > 0.0 && std::isfinite (hostBpm))
    {
        s.tempo = hostBpm < 20.0 ? 20.0 : (hostBpm > 300.0 ? 300.0 : hostBpm);
        s.tempoValid = true;
    }
    else
    {
        s.tempo = 120.0;
        s.tempoValid = false;
    }
}

// Fills the block's source settings. Both readers have the signature
// (const char* id, float fallback) -> float and return plain parameter values:
// `readRaw` the parameter as it stands, `readModulated` the value moved by the
// matrix offsets currently held (those of the previous block). Switches, sync,
// shape and bypass are read raw; every continuous setting is read modulated.
// `hostBpm` is the host tempo, or a value <= 0 when the host gives none.
template <typename ReadRaw, typename ReadModulated>
void readSourceSettings (SourceSettings& s, ReadRaw&& readRaw, ReadModulated&& readModulated, double hostBpm)
{
    using namespace modulation_detail;

    s.bypass = readSwitch (readRaw, kModulationBypassId, false);
    setSourceTempo (s, hostBpm);

    for (int i = 0; i < kNumLfos; ++i)
    {
        const auto& ids = kLfoParameterIds[(std::size_t) i];
        const auto& d = kDefaultLfoSettings[(std::size_t) i];
        auto& l = s.lfo[(std::size_t) i];
        l.enabled = readSwitch (readRaw, ids.enabled.c_str(), true);
        l.rate = readFinite (readModulated, ids.rate.c_str(), d.rate);
        l.sync = i < 2 ? roundIndex (readFinite (readRaw, ids.sync.c_str(), 0.0f), 0, 11) : 0;
        l.depth = readFinite (readModulated, ids.depth.c_str(), d.depth);
        l.phase = readFinite (readModulated, ids.phase.c_str(), d.phase);
        l.smooth = readFinite (readModulated, ids.smooth.c_str(), d.smooth);
        l.bend = readFinite (readModulated, ids.bend.c_str(), d.bend);
        l.bias = readFinite (readModulated, ids.bias.c_str(), d.bias);
        l.shape = roundIndex (readFinite (readRaw, ids.shape.c_str(), 0.0f), 0, 3);
    }

    for (int i = 0; i < kNumRandoms; ++i)
    {
        const auto& ids = kRandomParameterIds[(std::size_t) i];
        const auto& d = kDefaultRandomSettings[(std::size_t) i];
        auto& r = s.random[(std::size_t) i];
        r.enabled = readSwitch (readRaw, ids.enabled.c_str(), true);
        r.rate = readFinite (readModulated, ids.rate.c_str(), d.rate);
        r.depth = readFinite (readModulated, ids.depth.c_str(), d.depth);
        r.smooth = readFinite (readModulated, ids.smooth.c_str(), d.smooth);
        r.bias = readFinite (readModulated, ids.bias.c_str(), d.bias);
    }

    for (int i = 0; i < kNumMotionEnvs; ++i)
    {
        const auto& ids = kMotionEnvParameterIds[(std::size_t) i];
        const auto& d = kDefaultMotionEnvSettings[(std::size_t) i];
        auto& e = s.env[(std::size_t) i];
        e.enabled = readSwitch (readRaw, ids.enabled.c_str(), true);
        e.attack = readFinite (readModulated, ids.attack.c_str(), d.attack);
        e.decay = readFinite (readModulated, ids.decay.c_str(), d.decay);
        e.sustain = readFinite (readModulated, ids.sustain.c_str(), d.sustain);
        e.release = readFinite (readModulated, ids.release.c_str(), d.release);
        e.curve = readFinite (readModulated, ids.curve.c_str(), d.curve);
        e.velocity = readFinite (readModulated, ids.velocity.c_str(), d.velocity);
    }
}

} // namespace durovar
