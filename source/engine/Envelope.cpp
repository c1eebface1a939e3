#include "engine/Envelope.h"

#include <cmath>

namespace durovar
{

namespace
{
    constexpr float kMinimumSeconds = 0.0005f;

    // Times are raised to 0.5 ms; a non-finite time also becomes 0.5 ms.
    float atLeastMinimum (float seconds) noexcept
    {
        return seconds >= kMinimumSeconds ? seconds : kMinimumSeconds;
    }

    struct TimeBounds
    {
        float attackMin, attackMax, decayMin, decayMax, releaseMin, releaseMax;
    };

    // Square-law bounds of each envelope's time controls, in EnvelopeIndex order.
    constexpr TimeBounds kTimeBounds[kNumEnvelopes] = {
        { 0.004f, 0.85f, 0.012f, 2.2f, 0.028f, 5.0f },  // amplitude
        { 0.0008f, 0.4f, 0.018f, 1.4f, 0.01f, 2.8f },   // punch
        { 0.002f, 1.2f, 0.03f, 3.0f, 0.02f, 5.5f },     // body
        { 0.001f, 0.8f, 0.02f, 2.4f, 0.02f, 4.5f },     // spectral
        { 0.001f, 0.9f, 0.018f, 2.8f, 0.02f, 5.0f },    // filter
    };
} // namespace

float envelopeSeconds (float control, float minSeconds, float maxSeconds) noexcept
{
    const float x = clamp01 (control);
    return minSeconds * std::pow (maxSeconds / minSeconds, x * x);
}

EnvelopeRates EnvelopeRates::fromTimes (float attack, float decay, float sustainLevel,
                                        float release, double sampleRate) noexcept
{
    const float sr = sampleRate > 0.0 ? static_cast<float> (sampleRate) : 44100.0f;

    EnvelopeRates r;
    r.attackSeconds = atLeastMinimum (attack);
    r.decaySeconds = atLeastMinimum (decay);
    r.sustain = clamp01 (sustainLevel);
    r.releaseSeconds = atLeastMinimum (release);
    r.attackStep = 1.0f / (r.attackSeconds * sr);
    r.decayStep = (1.0f - r.sustain) / (r.decaySeconds * sr);
    r.releaseSamples = r.releaseSeconds * sr;
    return r;
}

float advanceEnvelope (EnvelopeState& e, const EnvelopeRates& r) noexcept
{
    switch (e.stage)
    {
        case kEnvelopeIdle:
            e.level = 0.0f;
            break;

        case kEnvelopeAttack:
            e.level += r.attackStep;
            if (e.level >= 1.0f)
            {
                e.level = 1.0f;
                e.stage = kEnvelopeDecay;
            }
            break;

        case kEnvelopeDecay:
            e.level -= r.decayStep;
            if (r.sustain >= e.level)
            {
                e.level = r.sustain;
                e.stage = kEnvelopeSustain;
            }
            break;

        case kEnvelopeSustain:
            e.level = r.sustain;
            break;

        case kEnvelopeRelease:
            e.level -= (e.releaseLevel > 0.02f ? e.releaseLevel : 0.02f) / r.releaseSamples;
            if (e.level <= 0.0f)
            {
                e.stage = kEnvelopeIdle;
                e.level = 0.0f;
            }
            break;

        default: // unknown stage: treat as a stopped envelope
            e.reset();
            break;
    }

    if (! std::isfinite (e.level))
        e.reset();

    return clamp01 (e.level);
}

float stepEnvelope (EnvelopeState& state, float attackSeconds, float decaySeconds, float sustain,
                    float releaseSeconds, double sampleRate) noexcept
{
    return advanceEnvelope (state, EnvelopeRates::fromTimes (attackSeconds, decaySeconds, sustain,
                                                             releaseSeconds, sampleRate));
}

//==============================================================================
void EnvelopeBlock::prepare (const EngineSettings& s, float dyn, double sampleRate) noexcept
{
    struct Controls
    {
        float attack, decay, sustain, release;
    };

    const Controls controls[kNumEnvelopes] = {
        { s.mainAttack, s.envAmpDecay, s.envAmpSustain, s.mainRelease },
        { s.envGestureAttack, s.envGestureDecay, s.envGestureSustain, s.envGestureRelease },
        { s.envBodyAttack, s.envBodyDecay, s.envBodySustain, s.envBodyRelease },
        { s.envSpectralAttack, s.envSpectralDecay, s.envSpectralSustain, s.envSpectralRelease },
        { s.filterEnvAttack, s.filterEnvDecay, s.filterEnvSustain, s.filterEnvRelease },
    };

    for (int i = 0; i < kNumEnvelopes; ++i)
    {
        const auto& b = kTimeBounds[i];
        const auto& c = controls[i];
        float attack = envelopeSeconds (c.attack, b.attackMin, b.attackMax);

        if (i == kAmpEnvelope) // a harder Force position shortens the amplitude attack by up to 22 %
            attack *= 1.0f - 0.22f * clamp01 (dyn);

        rates[(size_t) i] = EnvelopeRates::fromTimes (attack,
                                                      envelopeSeconds (c.decay, b.decayMin, b.decayMax),
                                                      c.sustain,
                                                      envelopeSeconds (c.release, b.releaseMin, b.releaseMax),
                                                      sampleRate);
    }

    ampCurveExponent = std::pow (2.0f, (0.5f - clamp01 (s.envAmpCurve)) * 1.55f);
    punchAmount = clamp11 (s.envGestureAmount);
    punchVelocityDepth = 1.15f * clamp01 (s.envGestureVelocity);
    bodyAmount = clamp11 (0.65f * clamp01 (s.gestureSwellDepth) + clamp11 (s.envBodyAmount));
    bodyVelocityDepth = 0.95f * clamp01 (s.envBodyVelocity);
    spectralAmount = clamp11 (s.envSpectralAmount);
    spectralVelocityDepth = 1.05f * clamp01 (s.envSpectralVelocity);
    filterVelocityDepth = 0.95f * clamp01 (s.filterEnvVelocity);
}

float ampCurve (float level, float exponent) noexcept
{
    const float x = clamp01 (level);
    return exponent == 1.0f ? x : std::pow (x, exponent); // pow (x, 1) is x
}

EnvelopeOutputs computeEnvelopeOutputs (const EnvelopeBlock& b,
                                        const std::array<float, kNumEnvelopes>& levels,
                                        float vel) noexcept
{
    return computeEnvelopeOutputs (b, levels, vel, ampCurve (levels[kAmpEnvelope], b.ampCurveExponent));
}

EnvelopeOutputs computeEnvelopeOutputs (const EnvelopeBlock& b,
                                        const std::array<float, kNumEnvelopes>& levels,
                                        float vel, float ampEnv) noexcept
{
    const float u = vel - 0.62f;

    EnvelopeOutputs out;
    out.levels = levels;
    out.ampEnv = ampEnv;
    out.punchMod = b.punchAmount * levels[kPunchEnvelope]
                 * clampFinite (1.0f + b.punchVelocityDepth * u, 0.2f, 1.7f);
    out.bodyMod = b.bodyAmount * levels[kBodyEnvelope]
                * clampFinite (1.0f + b.bodyVelocityDepth * u, 0.2f, 1.65f);
    out.specMod = b.spectralAmount * levels[kSpectralEnvelope]
                * clampFinite (1.0f + b.spectralVelocityDepth * u, 0.2f, 1.7f);
    out.filterEnv = levels[kFilterEnvelope]
                  * clampFinite (1.0f + b.filterVelocityDepth * u, 0.2f, 1.7f);
    return out;
}

//==============================================================================
void EnvelopeSet::reset() noexcept
{
    for (auto& e : states)
        e.reset();
}

void EnvelopeSet::startNote() noexcept
{
    for (auto& e : states)
        e.start();
}

void EnvelopeSet::retrigger() noexcept
{
    for (auto& e : states)
        e.retrigger();
}

void EnvelopeSet::release() noexcept
{
    for (auto& e : states)
        e.release();
}

EnvelopeOutputs EnvelopeSet::advance (const EnvelopeBlock& block, float vel) noexcept
{
    std::array<float, kNumEnvelopes> levels {};
    for (size_t i = 0; i < states.size(); ++i)
        levels[i] = advanceEnvelope (states[i], block.rates[i]);

    if (! (block.ampCurveExponent == ampCurveExponent))
    {
        ampCurveExponent = block.ampCurveExponent;
        ampCurveOfLevel.forget();
    }
    const float exponent = ampCurveExponent;
    const float ampEnv = ampCurveOfLevel (levels[kAmpEnvelope], [exponent] (float level) { return ampCurve (level, exponent); });
    return computeEnvelopeOutputs (block, levels, vel, ampEnv);
}

} // namespace durovar
