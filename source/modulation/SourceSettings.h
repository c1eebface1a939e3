#pragma once

#include "common/Parameters.h"

#include <array>
#include <cstddef>
#include <cmath>

namespace durovar
{

constexpr int kNumLfos = 3;
constexpr int kNumRandoms = 2;
constexpr int kNumMotionEnvs = 4;

// Plain parameter values of one LFO for the current block (unclamped; the
// sources clamp and derive their coefficients once per block). A record on
// its own starts at LFO 1's defaults, as the random and motion-envelope
// records start at their first source's; kDefault...Settings has every one.
struct LfoSettings
{
    bool enabled = defaultSwitch (Param::lfo1Enabled);
    float rate = parameterDefault (Param::lfo1Rate);   // Hz (free-running)
    int sync = defaultChoice (Param::lfo1Sync);         // 0 free, 1..11 tempo divisions (LFO 3 always 0)
    float depth = parameterDefault (Param::lfo1Depth);
    float phase = parameterDefault (Param::lfo1Phase);   // phase offset, 0..1
    float smooth = parameterDefault (Param::lfo1Smooth);
    float bend = parameterDefault (Param::lfo1Bend);
    float bias = parameterDefault (Param::lfo1Bias);
    int shape = defaultChoice (Param::lfo1Shape);        // 0 Sine, 1 Triangle, 2 Saw, 3 Stepped
};

struct RandomSettings
{
    bool enabled = defaultSwitch (Param::rnd1Enabled);
    float rate = parameterDefault (Param::rnd1Rate);   // Hz
    float depth = parameterDefault (Param::rnd1Depth);
    float smooth = parameterDefault (Param::rnd1Smooth);
    float bias = parameterDefault (Param::rnd1Bias);
};

struct MotionEnvSettings
{
    bool enabled = defaultSwitch (Param::modEnv1Enabled);
    float attack = parameterDefault (Param::modEnv1Attack);  // seconds
    float decay = parameterDefault (Param::modEnv1Decay);   // seconds
    float sustain = parameterDefault (Param::modEnv1Sustain);
    float release = parameterDefault (Param::modEnv1Release);  // seconds
    float curve = parameterDefault (Param::modEnv1Curve);
    float velocity = parameterDefault (Param::modEnv1Velocity);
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

// The parameters of each source.
struct LfoParameters
{
    Param enabled, rate, depth, phase, smooth, bend, bias, shape;
};

struct RandomParameters
{
    Param enabled, rate, depth, smooth, bias;
};

struct MotionEnvParameters
{
    Param enabled, attack, decay, sustain, release, curve, velocity;
};

inline constexpr std::array<LfoParameters, kNumLfos> kLfoParameters {{
    { Param::lfo1Enabled, Param::lfo1Rate, Param::lfo1Depth, Param::lfo1Phase, Param::lfo1Smooth, Param::lfo1Bend, Param::lfo1Bias, Param::lfo1Shape },
    { Param::lfo2Enabled, Param::lfo2Rate, Param::lfo2Depth, Param::lfo2Phase, Param::lfo2Smooth, Param::lfo2Bend, Param::lfo2Bias, Param::lfo2Shape },
    { Param::lfo3Enabled, Param::lfo3Rate, Param::lfo3Depth, Param::lfo3Phase, Param::lfo3Smooth, Param::lfo3Bend, Param::lfo3Bias, Param::lfo3Shape },
}};

// Only LFOs 1 and 2 follow the tempo; LFO 3 always runs free.
constexpr int kNumSyncedLfos = 2;
inline constexpr std::array<Param, kNumSyncedLfos> kLfoSyncParameters { Param::lfo1Sync, Param::lfo2Sync };

inline constexpr std::array<RandomParameters, kNumRandoms> kRandomParameters {{
    { Param::rnd1Enabled, Param::rnd1Rate, Param::rnd1Depth, Param::rnd1Smooth, Param::rnd1Bias },
    { Param::rnd2Enabled, Param::rnd2Rate, Param::rnd2Depth, Param::rnd2Smooth, Param::rnd2Bias },
}};

inline constexpr std::array<MotionEnvParameters, kNumMotionEnvs> kMotionEnvParameters {{
    { Param::modEnv1Enabled, Param::modEnv1Attack, Param::modEnv1Decay, Param::modEnv1Sustain, Param::modEnv1Release, Param::modEnv1Curve, Param::modEnv1Velocity },
    { Param::modEnv2Enabled, Param::modEnv2Attack, Param::modEnv2Decay, Param::modEnv2Sustain, Param::modEnv2Release, Param::modEnv2Curve, Param::modEnv2Velocity },
    { Param::modEnv3Enabled, Param::modEnv3Attack, Param::modEnv3Decay, Param::modEnv3Sustain, Param::modEnv3Release, Param::modEnv3Curve, Param::modEnv3Velocity },
    { Param::modEnv4Enabled, Param::modEnv4Attack, Param::modEnv4Decay, Param::modEnv4Sustain, Param::modEnv4Release, Param::modEnv4Curve, Param::modEnv4Velocity },
}};

// Every source's settings at its parameters' defaults.
constexpr std::array<LfoSettings, kNumLfos> makeDefaultLfoSettings() noexcept
{
    std::array<LfoSettings, kNumLfos> d {};
    for (std::size_t i = 0; i < d.size(); ++i)
    {
        const auto& p = kLfoParameters[i];
        d[i] = { defaultSwitch (p.enabled), parameterDefault (p.rate),
                 i < (std::size_t) kNumSyncedLfos ? defaultChoice (kLfoSyncParameters[i]) : 0,
                 parameterDefault (p.depth), parameterDefault (p.phase), parameterDefault (p.smooth),
                 parameterDefault (p.bend), parameterDefault (p.bias), defaultChoice (p.shape) };
    }
    return d;
}

constexpr std::array<RandomSettings, kNumRandoms> makeDefaultRandomSettings() noexcept
{
    std::array<RandomSettings, kNumRandoms> d {};
    for (std::size_t i = 0; i < d.size(); ++i)
    {
        const auto& p = kRandomParameters[i];
        d[i] = { defaultSwitch (p.enabled), parameterDefault (p.rate), parameterDefault (p.depth),
                 parameterDefault (p.smooth), parameterDefault (p.bias) };
    }
    return d;
}

constexpr std::array<MotionEnvSettings, kNumMotionEnvs> makeDefaultMotionEnvSettings() noexcept
{
    std::array<MotionEnvSettings, kNumMotionEnvs> d {};
    for (std::size_t i = 0; i < d.size(); ++i)
    {
        const auto& p = kMotionEnvParameters[i];
        d[i] = { defaultSwitch (p.enabled), parameterDefault (p.attack), parameterDefault (p.decay),
                 parameterDefault (p.sustain), parameterDefault (p.release), parameterDefault (p.curve),
                 parameterDefault (p.velocity) };
    }
    return d;
}

inline constexpr std::array<LfoSettings, kNumLfos> kDefaultLfoSettings = makeDefaultLfoSettings();
inline constexpr std::array<RandomSettings, kNumRandoms> kDefaultRandomSettings = makeDefaultRandomSettings();
inline constexpr std::array<MotionEnvSettings, kNumMotionEnvs> kDefaultMotionEnvSettings = makeDefaultMotionEnvSettings();

namespace modulation_detail
{
    // A reading that is not a finite number stands for the parameter's default.
    template <typename Read>
    float readValue (Read& read, Param p)
    {
        return finiteOrDefault (p, static_cast<float> (read (p)));
    }

    template <typename Read>
    bool readSwitch (Read& read, Param p)
    {
        return readValue (read, p) >= 0.5f;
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
// (Param) -> float and return plain parameter values: `readRaw` the parameter
// as it stands, `readModulated` the value moved by the matrix offsets
// currently held (those of the previous block). Switches, sync, shape and
// bypass are read raw; every continuous setting is read modulated.
// `hostBpm` is the host tempo, or a value <= 0 when the host gives none.
template <typename ReadRaw, typename ReadModulated>
void readSourceSettings (SourceSettings& s, ReadRaw&& readRaw, ReadModulated&& readModulated, double hostBpm)
{
    using namespace modulation_detail;

    s.bypass = readSwitch (readRaw, Param::modulationBypass);
    setSourceTempo (s, hostBpm);

    for (std::size_t i = 0; i < (std::size_t) kNumLfos; ++i)
    {
        const auto& p = kLfoParameters[i];
        auto& l = s.lfo[i];
        l.enabled = readSwitch (readRaw, p.enabled);
        l.rate = readValue (readModulated, p.rate);
        l.sync = i < (std::size_t) kNumSyncedLfos ? roundIndex (readValue (readRaw, kLfoSyncParameters[i]), 0, 11) : 0;
        l.depth = readValue (readModulated, p.depth);
        l.phase = readValue (readModulated, p.phase);
        l.smooth = readValue (readModulated, p.smooth);
        l.bend = readValue (readModulated, p.bend);
        l.bias = readValue (readModulated, p.bias);
        l.shape = roundIndex (readValue (readRaw, p.shape), 0, 3);
    }

    for (std::size_t i = 0; i < (std::size_t) kNumRandoms; ++i)
    {
        const auto& p = kRandomParameters[i];
        auto& r = s.random[i];
        r.enabled = readSwitch (readRaw, p.enabled);
        r.rate = readValue (readModulated, p.rate);
        r.depth = readValue (readModulated, p.depth);
        r.smooth = readValue (readModulated, p.smooth);
        r.bias = readValue (readModulated, p.bias);
    }

    for (std::size_t i = 0; i < (std::size_t) kNumMotionEnvs; ++i)
    {
        const auto& p = kMotionEnvParameters[i];
        auto& e = s.env[i];
        e.enabled = readSwitch (readRaw, p.enabled);
        e.attack = readValue (readModulated, p.attack);
        e.decay = readValue (readModulated, p.decay);
        e.sustain = readValue (readModulated, p.sustain);
        e.release = readValue (readModulated, p.release);
        e.curve = readValue (readModulated, p.curve);
        e.velocity = readValue (readModulated, p.velocity);
    }
}

} // namespace durovar
