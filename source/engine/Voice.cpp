#include "engine/Voice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/FloatBits.h"
#include "engine/CharacterTables.h"
#include "common/KeptLoop.h"
#include "engine/LastResult.h"
#include "common/VectorClones.h"
#include "engine/VectorMath.h"

namespace durovar
{

namespace
{
    // 1 - exp(-1 / (tau * sr)): one-pole coefficient for a time constant in
    // seconds, worked out in double (the rate is one) and rounded once.
    float timeConstantCoef (float tau, double sr) noexcept
    {
        return static_cast<float> (1.0 - std::exp (-1.0 / (tau * sr)));
    }

    constexpr float kOutputClipAmount = 0.06f;
    constexpr float kSilentLevel = 0.00001f;
    constexpr float kSoundingLevel = 0.0008f;
    constexpr float kTailEndLevel = 0.0006f;
    constexpr float kRunawayLevel = 8.0f;

    // exp(x) is exactly 0 in single precision for every x below this (it is
    // under half the smallest subnormal), so a click decayed this far is over.
    constexpr float kExpUnderflow = -104.5f;
}

//==============================================================================
void VoiceBlockConstants::prepare (const EngineSettings& s, double sampleRate) noexcept
{
    depth = selectorPosition (s.mainGesture);
    forcePosition = selectorPosition (s.mainField);
    core = coreIndex (s.mainKyrCore);

    const auto& G = kDepthTable[(size_t) depth];
    const auto& F = kForceTable[(size_t) forcePosition];
    const auto& K = kCoreTable[(size_t) core];
    const bool isGrowl = core == kCoreGrowl;
    const bool isAbyssal = core == kCoreAbyssal;

    // ---- derived controls
    retrig = clamp01 (s.gestureRetrigger);
    dyn = clamp01 (F.dynamics + s.mainDynamics);
    dens = clamp01 (G.density + s.mainDensity);
    spread = clamp01 (0.34f * G.sub + s.mainSpread + 0.18f * K.sub);
    tension = clamp01 (K.tension + s.mainTension);
    bright = clamp01 (F.brightness + s.mainBrightness + K.brightness);
    air = clamp01 (s.mainAir - 0.12f * G.darkening + F.air);
    sub = clamp01 (G.sub + s.subWeight + K.sub - F.subCut);
    friction = clamp01 (G.friction + s.gestureFriction + F.friction + K.friction);
    scrape = clamp01 (G.scrape + s.gestureScrape + F.scrape + K.scrape);
    bodySend = clamp01 (G.bodySend + s.gestureBodySend + 0.2f * K.sub);
    damping = clamp01 (G.damping + s.gestureDamping + F.damping);
    width = clamp01 (F.air + s.gestureWidth);
    attackTransient = clamp01 (F.attackTransient + s.gestureAttackTransient + 0.1f * retrig);
    tremDepth = clamp01 (G.tremoloDepth + s.gestureTremoloDepth + K.tremoloDepth);
    harm = clamp01 (0.24f * K.coreALevel + 1.14f * clamp01 (s.gestureHarmonicExcitation) + 0.13f * F.brightness);
    edge = clamp01 (0.72f * K.edge + 1.18f * clamp01 (s.gestureEdge) + 0.15f * F.friction);
    grain = clamp01 (1.35f * clamp01 (s.gestureGrain));
    force = clamp01 (s.mainField);
    humanize = clamp01 (s.gestureHumanize);
    weight = clamp01 (s.gestureWeight);
    motion = clamp01 (s.gestureMotion);
    velPunch = clamp01 (s.gestureVelocity);
    contact = clamp01 (s.gestureContactPosition);
    subMotion = clamp01 (s.subMotion);
    swell = clamp01 (s.gestureSwellDepth);
    rosin = clamp01 (s.gestureRosin);
    tremRate = clamp01 (s.gestureTremoloRate);
    even = clamp01 (s.shapeEvenHarmonics);
    odd = clamp01 (s.shapeOddHarmonics);
    lowBody = clamp01 (s.shapeLowBody);
    bodyWeight = clamp01 (s.shapeBodyWeight);

    sh = clamp01 (0.2f * (s.shapeSpectralTilt - 0.5f) + s.gesturePulseShape + 0.34f * edge + 0.28f * harm
                  + 0.1f * rosin + 0.2f * grain);

    // ---- rate-dependent coefficients
    sr = sampleRate;
    invSr = 1.0 / sr;
    quarterRate = static_cast<float> (sr / 4.0);
    velocityCoef = timeConstantCoef (0.004f, sr);
    const float bloom = clamp01 (s.gestureBloomTime);
    glideCoef = timeConstantCoef (0.0045f + 0.36f * (bloom * bloom), sr);
    dcCoef = static_cast<float> (1.0 - std::exp (-(kTwoPi * 18.0f) / sr));
    gateRiseCoef = timeConstantCoef (0.009f, sr);
    gateFallCoef = timeConstantCoef (0.014f, sr);
    outputSmoothCoef = timeConstantCoef (0.005f, sr);
    tailSmoothCoef = timeConstantCoef (0.0045f, sr);

    // ---- motion oscillator
    motionIncrement = (0.34f * tremRate + 0.012f + 0.16f * subMotion + 0.3f * motion) / sr;
    const float coreA = isGrowl ? 1.0f : (isAbyssal ? 0.42f : 1.0f);
    const float coreB = isGrowl ? 0.2f : 0.0f;
    tremAmount = (0.28f * tremDepth + 0.06f + 0.22f * motion + 0.18f * subMotion) * ((tremDepth + coreB) * coreA);
    subTremAmount = 0.18f * tremDepth + 0.055f + 0.08f * motion;

    // ---- pitch and phases
    subOctave = s.bassOctaveDistribution < -0.18f ? 0.5f : 1.0f;
    const float det = clamp01 (s.bassControlledDetune);
    detuneHz = (0.35f * humanize + 0.08f + 0.06f * scrape) * 2.0f * (det - 0.5f);
    phaseOffset = (0.02f * humanize + 0.03f + 0.01f * motion) * (0.5f - contact);
    secondOffset = 0.028f * humanize;
    secondPhaseShift = 1.45f * phaseOffset;

    subShape = makeSubWaveShape (depth, sh, force);
    waveA = makeCoreWaveShape (kCoreTable[(size_t) core].wave, sh, bright, scrape);
    waveB = makeCoreWaveShape (kForceTable[(size_t) forcePosition].wave, sh, bright, scrape);
    growlShape = makeCoreWaveShape (5, clamp01 (sh + 0.18f), bright, scrape);

    // ---- harmonics, fold, high partials
    h2 = 0.08f + 0.3f * harm;
    h3 = 0.05f + 0.24f * harm;
    foldDrive = (0.16f * rosin + 0.72f * edge) * 4.0f + 1.0f;
    highRatio = 0.35f * static_cast<float> (core) + 6.0f;
    highMotion = 0.7f * tremRate + 0.32f;
    coreFold = 0.46f * edge;
    this->coreA = 1.0f - 0.22f * harm - 0.12f * edge;
    coreH = 0.4f + 0.36f * harm;
    coreHigh = grain * (0.06f * edge + 0.03f + 0.025f * harm);

    // ---- noise
    en = clamp01 (s.edgeNoise);
    noiseGate = clamp01 (0.78f * s.edgeNoise + 0.1f * air + 0.64f * grain + 0.2f * edge);
    noiseAmount = 0.135f * en + 0.018f + 0.105f * grain + 0.03f * edge;
    const float noiseLevel = clampFinite (0.22f * en + 0.16f * grain + 0.06f * air + 0.06f * s.shapeGrain
                                          + (isGrowl ? 0.06f : 0.0f), 0.0f, 0.44f);
    noiseMix = 2.05f * noiseLevel + 0.72f;

    // ---- level laws
    damp = clampFinite (1.0f - (0.1f * harm + 0.42f + 0.07f * edge) * damping, 0.42f, 1.06f);
    spectralDepth = 0.34f * bright + 0.3f + 0.3f * scrape + 0.14f * tension + 0.12f * edge;
    bodyDepth = 0.28f * bodySend + 0.32f + 0.34f * swell + 0.18f * spread + 0.12f * weight;
    darkening = 1.0f - clampFinite (0.3f * K.darkening + 0.28f * G.darkening, 0.0f, 0.46f);
    const float bias = isAbyssal ? 0.22f : (isGrowl ? -0.1f : 0.0f);
    subLevelSum = 0.34f * spread + 0.42f + 0.42f * sub + 0.28f * bodySend + 0.34f * weight + 0.14f * contact
                + 0.16f * lowBody + 0.12f * bodyWeight + 0.22f * swell + 0.16f * K.sub + bias;
    coreALevelSum = 0.3f * tension + 0.16f + 0.2f * dens + 0.1f * s.shapeFundamental + 0.14f * even
                  + 0.46f * harm + 0.12f * edge + 0.11f * rosin + 0.17f * grain + K.coreALevel;
    coreBLevelSum = 0.42f * scrape + 0.05f + 0.22f * bright + 0.18f * odd + 0.32f * edge + 0.22f * harm
                  + 0.11f * rosin + 0.12f * grain + K.coreBLevel;
    punchDepth = 0.65f * attackTransient + 1.15f + 0.3f * velPunch;
    brightDepth = 0.22f * bright + 0.32f + 0.22f * scrape + 0.12f * edge;

    // ---- attack click
    clickDecay = 58.0f * attackTransient + 30.0f + 24.0f * damping;
    clickRise = 260.0f * attackTransient + 520.0f;
    clickLevel = 0.026f * dyn + 0.002f + 0.044f * attackTransient + 0.018f * velPunch;
    clickRetrig = 0.58f * retrig + 0.42f;

    // ---- growl, upper signal, mix, saturation, velocity, stereo
    growl = isGrowl;
    growlJ = isAbyssal ? 0.72f : 1.0f;
    upperDamp = clampFinite (1.0f - 0.54f * damping, 0.38f, 1.05f);
    mixUpperA = 0.12f * dens + 0.16f + 0.08f * (1.0f - contact);
    mixBody = 0.34f * swell + 0.3f + 0.18f * bodySend;
    mixUpperB = 0.22f * tension + 0.3f + 0.28f * scrape;
    mixUpperGrain = 0.06f * grain;
    driveSum = 0.22f * s.shapeDrive + 0.54f * friction + 0.18f * bright + 0.2f * force + 0.18f * scrape
             + 0.24f * rosin + 0.3f * harm + 0.3f * edge + 0.16f * grain + 0.06f * en;
    cleanSub = 0.18f * spread + 0.18f + 0.18f * bodySend + 0.1f * weight;
    velGainA = 0.28f * velPunch + 0.34f;
    ampVelocity = clamp01 (s.envAmpVelocity);
    velGainB = 0.1f * velPunch + 0.72f;
    monoDamp = 1.0f - 0.28f * damping;
    stereoWidth = clampFinite ((0.48f * width + 0.24f * clamp01 (s.upperSectionWidth) + 0.18f * clamp01 (s.upperStereoDepth))
                                   * (0.68f * air + 0.32f) * (0.3f * (1.0f - contact) + 0.7f),
                               0.0f, 0.78f);

    // ---- output stage
    outputGain = (0.72f + 0.28f * s.bassSectionWeight) * s.outputGain;
    filterDarkening = clamp01 (K.darkening + G.darkening);
}

//==============================================================================
Voice::Voice()
{
    outputClip.setAmount (kOutputClipAmount);
    prepare (44100.0);
}

void Voice::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 1000.0 ? newSampleRate : 44100.0;
    preparedFrom.forget(); // the block constants depend on the rate too
    beginBlock (EngineSettings {});
    preparedFrom.forget(); // (the defaults are not what a caller gave: its first block derives them again)
    reset();
}

void Voice::reset() noexcept
{
    active = false;
    gate = false;
    note = -1;
    smoothedVelocity = 1.0f;
    velocity = 1.0f;
    currentFrequency = 55.0f;
    targetFrequency = 55.0f;
    timeSinceNoteOn = 0.0f;
    timeSinceRelease = 0.0f;
    motionValue = 0.0f;
    motionPhase = 0.0f;
    subPhase = 0.0f;
    mainPhase = 0.0f;
    secondPhase = 0.19f;
    noiseState = kNoiseSeed;
    envelopes.reset();
    filterStates.reset();
    dcLeft = dcRight = 0.0f;
    outLeft = outRight = 0.0f;
    gateLevel = 0.0f;
    gateTarget = 0.0f;
}

void Voice::beginBlock (const EngineSettings& settings, bool sameAsLastBlock) noexcept
{
    // They depend on nothing else: unchanged settings leave them as they are.
    if (! preparedFrom.check (settings, sameAsLastBlock))
    {
        bc.prepare (settings, sampleRate);
        envelopeBlock.prepare (settings, bc.dyn, sampleRate);
        filters.prepareBlock (settings, sampleRate);
    }
    contactPosition = std::isfinite (settings.gestureContactPosition) ? settings.gestureContactPosition : 0.0f;
}

bool Voice::isAmpEnvelopeRunning() const noexcept
{
    const auto& amp = envelopes.amp();
    return ! amp.isIdle() || amp.level > kSilentLevel;
}

void Voice::noteOn (int newNote, float newVelocity, bool legato) noexcept
{
    const bool sounding = active
                       && (envelopes.amp().level > kSoundingLevel || gateLevel > kSoundingLevel
                           || std::fabs (outLeft) > kSoundingLevel || std::fabs (outRight) > kSoundingLevel);

    note = std::clamp (newNote, 0, 127);
    velocity = clamp01 (newVelocity);
    targetFrequency = 440.0f * std::pow (2.0f, static_cast<float> (note - 69) / 12.0f);
    timeSinceRelease = 0.0f;

    if (legato || sounding)
    {
        // glide path: the pitch moves from where it is
        if (bc.retrig > 0.06f)
        {
            timeSinceNoteOn = 0.0f;
            envelopes.retrigger();
        }
        else
        {
            timeSinceNoteOn = std::max (timeSinceNoteOn, 0.18f);
        }
    }
    else
    {
        currentFrequency = targetFrequency;
        smoothedVelocity = velocity;
        timeSinceNoteOn = 0.0f;
        gateLevel = std::max (gateLevel, 0.001f);
        envelopes.startNote();

        if (contactPosition >= 0.0f && std::min (contactPosition, 1.0f) > 0.52f)
        {
            subPhase = 0.0f;
            secondPhase = (1.0f - std::min (contactPosition, 1.0f)) * 0.19f;
        }
    }

    gateTarget = 1.0f;
    active = true;
    gate = true;
}

void Voice::release() noexcept
{
    gate = false;
    gateTarget = 0.0f;
    envelopes.release();
}

//==============================================================================
namespace
{
    // The output gain into the soft clip, for the m samples of a chunk from
    // `from`: left at clipped[2 from, 2 from + m), right after it; returns the
    // right side (the left one when every left and right input has the same
    // bits: a centred voice clips once). Out of line: both halves of a chunk
    // run the one copy of it.
#if defined(__GNUC__)
    __attribute__ ((noinline))
#endif
    DUROVAR_VECTOR_CLONES const float* clipOutput (VoiceChunkBuffers& b, float drive, float normaliser, int from, int m) noexcept
    {
        const int at = 2 * from; // (indices into the array itself: it aliases nothing the loop reads)
        std::uint32_t sides = 0; // bits in which some left and right clip inputs differ
        DUROVAR_KEPT_LOOP
        for (int i = 0; i < m; ++i)
        {
            const float clipL = drive * (b.gain[from + i] * b.left[from + i]), clipR = drive * (b.gain[from + i] * b.right[from + i]);
            b.clipped[at + i] = clipL;
            b.clipped[at + m + i] = clipR;
            sides |= floatBits (clipL) ^ floatBits (clipR);
        }
        const bool centred = sides == 0;
        const int clipped = centred ? m : 2 * m;
        tanhInPlace (b.clipped + at, clipped);
        DUROVAR_KEPT_LOOP
        for (int i = 0; i < clipped; ++i)
            b.clipped[at + i] /= normaliser;
        return b.clipped + at + (centred ? 0 : m);
    }
} // namespace

//==============================================================================
void Voice::tailOut (float& left, float& right) noexcept
{
    gateTarget = 0.0f;
    gateLevel += (0.0f - gateLevel) * bc.gateRiseCoef;
    outLeft += (0.0f - outLeft) * bc.tailSmoothCoef;
    outRight += (0.0f - outRight) * bc.tailSmoothCoef;
    left = outLeft;
    right = outRight;

    if (std::fabs (gateLevel) < kTailEndLevel && std::fabs (outLeft) < kTailEndLevel && std::fabs (outRight) < kTailEndLevel)
        active = false;
}

float Voice::nextVelocity() noexcept
{
    smoothedVelocity = velocityStep (smoothedVelocity);
    return clampFinite (smoothedVelocity, 0.05f, 1.0f);
}

void Voice::stepVelocity (int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        buffers.vel[i] = nextVelocity();
}

void Voice::stepEnvelopes (int first, int numSamples) noexcept
{
    const int single = first > kPunchEnvelope ? kNumEnvelopes : kPunchEnvelope;
    for (int e = first; e < single; ++e)
        advanceEnvelope (envelopes[e], envelopeBlock.rates[(size_t) e], buffers.levels[e], numSamples);
    if (single == kNumEnvelopes)
        return;

    // punch, body, spectral and filter side by side
    static_assert (kNumEnvelopes - kPunchEnvelope == 4, "four envelopes after the amplitude envelope");
    EnvelopeState* states[4];
    const EnvelopeRates* rates[4];
    float* levels[4];
    for (int k = 0; k < 4; ++k)
    {
        states[k] = &envelopes[kPunchEnvelope + k];
        rates[k] = &envelopeBlock.rates[(size_t) (kPunchEnvelope + k)];
        levels[k] = buffers.levels[kPunchEnvelope + k];
    }
    advanceEnvelopes (states, rates, levels, numSamples);
}

void Voice::renderTail (float* left, float* right, int from, int numSamples) noexcept
{
    int end = from;
    for (; end < numSamples && active; ++end)
    {
        float l = 0.0f, r = 0.0f;
        tailOut (l, r);
        if (left != nullptr)
            left[end] += l;
        if (right != nullptr)
            right[end] += r;
    }

    // the first tail sample was stepped with the frame; the others step the
    // velocity and the envelopes here (the amplitude envelope stays finished)
    const int stepped = end - from - 1;
    if (stepped > 0)
    {
        stepVelocity (stepped);
        stepEnvelopes (kAmpEnvelope, stepped);
    }
}

//==============================================================================
// (built into runControls: its instruction set, and no call per chunk)
template <bool velocityMoves, bool glideMoves, bool gateMoves>
#if defined(__GNUC__)
__attribute__ ((always_inline))
#endif
inline void Voice::runControlFrames (int frames) noexcept
{
    auto& b = buffers;

    // (locals: the recursions stay in registers while the loops store
    // samples, and their constants are not read again for every sample)
    float smoothed = smoothedVelocity, frequency = currentFrequency, level = gateLevel;
    const float velocityTarget = velocity, velocityCoef = bc.velocityCoef;
    const float glideTarget = targetFrequency, glideCoef = bc.glideCoef, quarterRate = bc.quarterRate;
    const float gateTo = gateTarget, gateRise = bc.gateRiseCoef, gateFall = bc.gateFallCoef, outputGain = bc.outputGain;

    if (! velocityMoves || ! gateMoves)
    {
        const float vel = clampFinite (smoothed, 0.05f, 1.0f);
        const float gain = outputGain * level;
        DUROVAR_KEPT_LOOP
        for (int i = 0; i < frames; ++i) // (one pass for both)
        {
            if (! velocityMoves)
                b.vel[i] = vel;
            if (! gateMoves)
                b.gain[i] = gain;
        }
    }

    // glide first: the phase increments follow from its pitch (a held pitch:
    // only the first is read)
    if (glideMoves)
        DUROVAR_KEPT_LOOP
        for (int i = 0; i < frames; ++i)
        {
            frequency = settleStep (frequency, glideTarget, glideCoef);
            b.frequency[i] = limitedFrequency (frequency, quarterRate);
        }
    else
        b.frequency[0] = limitedFrequency (frequency, quarterRate);
    currentFrequency = frequency;

    // the phase increments of the chunk in one vectorised pass (double lanes:
    // f / sr is a double; a held pitch has the same ones throughout)
    const double sr = bc.sr;
    const auto stepsOf = [&] (int i)
    {
        const float fc = b.frequency[i];
        b.subStep[i] = std::max (bc.subOctave * fc, 10.0f) / sr;
        b.mainStep[i] = fc / sr;
        b.secondStep[i] = std::clamp (fc + bc.detuneHz, 10.0f, bc.quarterRate) / sr;
    };
    if (glideMoves)
        DUROVAR_KEPT_LOOP
        for (int i = 0; i < frames; ++i)
            stepsOf (i);
    else
        stepsOf (0);
    const auto stepAt = [&b] (const double* steps, int i) { return steps[glideMoves ? i : 0]; };

    // The recursions that run throughout share one loop, so that their
    // latencies overlap: the clocks, the noise, the three phases and the
    // motion oscillator (and the velocity and gate level while they move).
    // (locals: the recursions stay in registers while the loop stores samples)
    const double invSr = bc.invSr, motionIncrement = bc.motionIncrement;
    float sinceNoteOn = timeSinceNoteOn, sinceRelease = timeSinceRelease;
    double noise = isNoiseState (noiseState) ? noiseState : kNoiseSeed; // (always the former)
    const bool released = ! gate;
#if DUROVAR_PHASE_LANES
    // each phase rounded once from its double sum and wrapped, sub and main in
    // one register, the second phase and the motion oscillator in another;
    // while every rounded sum lies in 0 ... 2 this is wrapPhase, and a chunk
    // with any other sum is summed again below by the general formulas
    __m128d subMain = _mm_setr_pd (subPhase, mainPhase), secondMotion = _mm_setr_pd (secondPhase, motionPhase);
    const __m128d heldSubMain = _mm_setr_pd (b.subStep[0], b.mainStep[0]);
    const __m128d heldSecondMotion = _mm_setr_pd (b.secondStep[0], motionIncrement);
    __m128 sums = _mm_setzero_ps();
#endif

    DUROVAR_KEPT_LOOP
    for (int i = 0; i < frames; ++i)
    {
        // velocity smoothing
        if (velocityMoves) // (limited after the loop, in one vectorised pass)
            b.vel[i] = smoothed = settleStep (smoothed, velocityTarget, velocityCoef);

        // clocks (float += double: one rounding)
        sinceNoteOn += invSr;
        if (released)
            sinceRelease += invSr;
        b.time[i] = sinceNoteOn;

#if DUROVAR_PHASE_LANES
        // phases and the motion oscillator
        const auto firstPair = stepPhasePair (subMain, glideMoves ? _mm_setr_pd (b.subStep[i], b.mainStep[i]) : heldSubMain);
        const auto secondPair = stepPhasePair (secondMotion, glideMoves ? _mm_loadl_pd (heldSecondMotion, b.secondStep + i)
                                                                        : heldSecondMotion);
        subMain = firstPair.next;
        secondMotion = secondPair.next;
        sums = _mm_or_ps (sums, _mm_or_ps (firstPair.rounded, secondPair.rounded));
        const __m128 phases = _mm_movelh_ps (_mm_cvtpd_ps (subMain), _mm_cvtpd_ps (secondMotion));
        _mm_store_ss (b.subPhase + i, phases);
        _mm_store_ss (b.mainPhase + i, _mm_shuffle_ps (phases, phases, 1));
        _mm_store_ss (b.secondPhase + i, _mm_movehl_ps (phases, phases));
        _mm_store_ss (b.motionPhase + i, _mm_shuffle_ps (phases, phases, 3));
#endif

        // noise
        b.white[i] = nextNoiseOfValidState (noise);

        // gate level and the output gain that follows it
        if (gateMoves)
        {
            level = settleStep (level, gateTo, gateCoef (level, gateTo, gateRise, gateFall));
            b.gain[i] = outputGain * level;
        }
    }
    smoothedVelocity = smoothed;
    gateLevel = level;
    timeSinceNoteOn = sinceNoteOn;
    timeSinceRelease = sinceRelease;
    noiseState = noise;

#if DUROVAR_PHASE_LANES
    if (phaseSumsInRange (sums))
    {
        // (each lane holds exactly a float)
        subPhase = static_cast<float> (_mm_cvtsd_f64 (subMain));
        mainPhase = static_cast<float> (_mm_cvtsd_f64 (_mm_unpackhi_pd (subMain, subMain)));
        secondPhase = static_cast<float> (_mm_cvtsd_f64 (secondMotion));
        motionPhase = static_cast<float> (_mm_cvtsd_f64 (_mm_unpackhi_pd (secondMotion, secondMotion)));
    }
    else
#endif
    {
        // the general formulas: each sum rounded once to the float phase, then wrapped
        float sub = subPhase, main = mainPhase, second = secondPhase, motion = motionPhase;
        DUROVAR_KEPT_LOOP
        for (int i = 0; i < frames; ++i)
        {
            b.subPhase[i] = sub = wrapPhase (static_cast<float> (sub + stepAt (b.subStep, i)));
            b.mainPhase[i] = main = wrapPhase (static_cast<float> (main + stepAt (b.mainStep, i)));
            b.secondPhase[i] = second = wrapPhase (static_cast<float> (second + stepAt (b.secondStep, i)));
            motion += motionIncrement;
            if (motion >= 1.0f)
                motion -= 1.0f;
            b.motionPhase[i] = motion;
        }
        subPhase = sub, mainPhase = main, secondPhase = second, motionPhase = motion;
    }

    if (velocityMoves) // (as nextVelocity limits it)
        DUROVAR_KEPT_LOOP
        for (int i = 0; i < frames; ++i)
            b.vel[i] = clampFinite (b.vel[i], 0.05f, 1.0f);
}

DUROVAR_VECTOR_CLONES int Voice::runControls (int numSamples) noexcept
{
    auto& b = buffers;

    // the amplitude envelope first: the frame stops where it finishes
    const int frames = advanceEnvelope (envelopes[kAmpEnvelope], envelopeBlock.rates[kAmpEnvelope],
                                        b.levels[kAmpEnvelope], numSamples);
    // the sample at which it finishes still steps the velocity and the other envelopes
    const int stepped = std::min (frames + 1, numSamples);
    stepEnvelopes (kPunchEnvelope, stepped);

    // velocity smoothing, glide and gate level settle: once a step leaves one
    // where it is, it stays there (the step is a function of that value alone),
    // and its samples are filled without the serial steps
    const bool velocityMoves = ! sameBits (velocityStep (smoothedVelocity), smoothedVelocity);
    const bool glideMoves = ! sameBits (glideStep (currentFrequency), currentFrequency);
    const bool gateMoves = ! sameBits (gateStep (gateLevel), gateLevel);
    switch ((velocityMoves ? 4 : 0) + (glideMoves ? 2 : 0) + (gateMoves ? 1 : 0))
    {
        case 0: runControlFrames<false, false, false> (frames); break;
        case 1: runControlFrames<false, false, true> (frames); break;
        case 2: runControlFrames<false, true, false> (frames); break;
        case 3: runControlFrames<false, true, true> (frames); break;
        case 4: runControlFrames<true, false, false> (frames); break;
        case 5: runControlFrames<true, false, true> (frames); break;
        case 6: runControlFrames<true, true, false> (frames); break;
        default: runControlFrames<true, true, true> (frames); break;
    }
    if (stepped > frames)
        nextVelocity();

    if (frames == 0)
        return 0;

    const float* levels[kNumEnvelopes] = { b.levels[0], b.levels[1], b.levels[2], b.levels[3], b.levels[4] };
    computeEnvelopeOutputs (envelopeBlock, levels, b.vel, frames, { b.ampEnv, b.punchMod, b.bodyMod, b.specMod, b.filterEnv });

    return frames;
}

DUROVAR_VECTOR_CLONES void Voice::runOscillators (int n) noexcept
{
    auto& b = buffers;

    // sub and core oscillators
    subWaveBlock (b.subPhase, b.sub, b.scratch, n, bc.subShape);

    // Buffers that serve a second purpose once their first is done, under the
    // name of that purpose: theta lives in the scratch buffer, the growl's
    // phase in core B's phase buffer, and the harmonics in the cos buffer
    // (cos is not needed once they are worked out).
    auto& theta = b.scratch;
    auto& growlPhase = b.phaseB;
    auto& harmonics = b.cosA;

    // both cores' phases in one pass
    DUROVAR_KEPT_LOOP
    for (int i = 0; i < n; ++i)
    {
        b.phaseA[i] = b.mainPhase[i] + bc.phaseOffset;
        theta[i] = kTwoPi * b.phaseA[i];
        b.phaseB[i] = bc.secondOffset + b.secondPhase[i] - bc.secondPhaseShift;
    }
    sinCos (theta, b.sinA, b.cosA, n);
    coreWaveBlock (b.phaseA, b.sinA, b.coreA, b.scratch, n, bc.waveA);
    coreWaveBlock (b.phaseB, nullptr, b.coreB, b.scratch, n, bc.waveB);

    if (bc.growl)
    {
        DUROVAR_KEPT_LOOP
        for (int i = 0; i < n; ++i)
            growlPhase[i] = b.mainPhase[i] + 0.125f;
        coreWaveBlock (growlPhase, nullptr, b.growl, b.scratch, n, bc.growlShape);
        DUROVAR_KEPT_LOOP
        for (int i = 0; i < n; ++i)
            b.growl[i] *= 0.18f;
        b.growlZeros = 0;
    }
    else if (b.growlZeros < n)
    {
        std::fill (b.growl, b.growl + n, 0.0f);
        b.growlZeros = n;
    }

    // harmonics 2, 3 and 5 from sin and cos of theta, the wave fold, and the
    // motion oscillator's argument
    const float h5 = 0.15f * bc.harm;
    DUROVAR_KEPT_LOOP
    for (int i = 0; i < n; ++i)
    {
        const float s = b.sinA[i], c = b.cosA[i], s2 = s * s;
        const float H = (2.0f * s * c) * bc.h2 + (s * (3.0f - 4.0f * s2)) * bc.h3
                      + (s * ((16.0f * s2 - 20.0f) * s2 + 5.0f)) * h5;
        harmonics[i] = H;
        b.sines[i] = bc.foldDrive * (0.34f * H + b.coreA[i]) * kHalfPi;
        b.sines[n + i] = kTwoPi * b.motionPhase[i];
    }

    // high partials (their weight is exactly 0 without grain)
    const bool highPartials = bc.coreHigh != 0.0f;
    if (highPartials)
    {
        DUROVAR_KEPT_LOOP
        for (int i = 0; i < n; ++i)
            b.sines[2 * n + i] = bc.highRatio * (kTwoPi * b.phaseA[i]) + kTwoPi * b.motionPhase[i] * bc.highMotion;
        b.highZerosFor = 0;
    }
    else if (b.highZerosFor != n) // (the chunk's other sines, at [0, 2n), leave [2n, 3n) alone)
    {
        std::fill (b.sines + 2 * n, b.sines + 3 * n, 0.0f);
        b.highZerosFor = n;
    }

    // fold, motion and high partials: one batch call
    sinInPlace (b.sines, highPartials ? 3 * n : 2 * n);
    motionValue = bc.tremAmount * b.sines[2 * n - 1];

    // attack click: its decay reaches exactly 0 about a second or two into the note
    const bool click = -bc.clickDecay * b.time[0] >= kExpUnderflow && bc.clickLevel != 0.0f;
    if (click)
    {
        DUROVAR_KEPT_LOOP
        for (int i = 0; i < n; ++i)
        {
            b.click[i] = -bc.clickDecay * b.time[i];
            b.click[n + i] = -bc.clickRise * b.time[i];
        }
        expInPlace (b.click, 2 * n);
        b.clickZeros = 0;
    }
    else if (b.clickZeros < 2 * n)
    {
        std::fill (b.click, b.click + 2 * n, 0.0f);
        b.clickZeros = 2 * n;
    }

    // level laws, upper signal and voice mix, up to the saturation's input
    DUROVAR_KEPT_LOOP
    for (int i = 0; i < n; ++i)
    {
        const float m = b.sines[n + i]; // motion
        const float tremGain = clampFinite (1.0f + bc.tremAmount * m, 0.52f, 1.42f);
        const float subTrem = clampFinite (1.0f + bc.subTremAmount * m * bc.subMotion, 0.82f, 1.26f);

        const float partial = bc.coreFold * b.sines[i] + bc.coreA * b.coreA[i] + bc.coreH * harmonics[i];
        const float core = clampFinite (partial + bc.coreHigh * b.sines[2 * n + i], -1.65f, 1.65f);
        const float noise = bc.noiseAmount * b.white[i] * bc.noiseGate;

        const float specMod = b.specMod[i], bodyMod = b.bodyMod[i], punchMod = b.punchMod[i];
        const float Sg = clampFinite (1.0f + bc.spectralDepth * specMod, 0.34f, 2.4f);
        const float Bg = clampFinite (1.0f + bc.bodyDepth * bodyMod, 0.36f, 2.35f);
        const float Ls = clampFinite (bc.subLevelSum * Bg * tremGain * subTrem, 0.05f, 2.15f);
        const float La = clampFinite (bc.coreALevelSum * Sg * bc.darkening, 0.0f, 2.1f);
        const float Lb = clampFinite (bc.coreBLevelSum * Sg * bc.darkening, 0.0f, 1.92f);
        const float Pg = clampFinite (1.0f + bc.punchDepth * punchMod, 0.2f, 2.65f);
        const float Zg = clampFinite (1.0f + bc.brightDepth * specMod, 0.44f, 2.35f);

        const float clickValue = b.click[i] * (1.0f - b.click[n + i]) * Pg * bc.clickLevel * bc.clickRetrig
                               * (0.7f * b.vel[i] + 0.3f);

        const float U = ((bc.damp * core * La + Lb * b.coreB[i] + b.growl[i]) * Zg + bc.noiseMix * noise) * bc.growlJ * bc.upperDamp;
        b.upper[i] = U;

        const float subSignal = Ls * b.sub[i];
        b.sub[i] = subSignal;
        const float M = bc.mixUpperA * U + (1.0f + bc.mixBody * bodyMod) * subSignal
                      + (bc.mixUpperB + 0.22f * specMod + bc.mixUpperGrain) * U + clickValue;

        const float r = clamp01 (bc.driveSum + 0.12f * punchMod + 0.15f * specMod);
        const float driveK = 8.0f * r + 1.0f;
        b.drive[i] = r;
        b.driveNorm[i] = driveK;
        b.left[i] = driveK * M;
    }

    // saturation: tanh (k M) / tanh (k), with a clean copy of the sub put back
    tanhInPlace (b.left, n);
    // (the drive is 1 ... 9: equal bits are equal values)
    const bool driveHeld = allSameBits (b.driveNorm, n);
    if (driveHeld)
        b.driveNorm[0] = heldDriveNorm (b.driveNorm[0], [] (float k) { tanhInPlace (&k, 1); return k; });
    else
        tanhInPlace (b.driveNorm, n);

    DUROVAR_KEPT_LOOP
    for (int i = 0; i < n; ++i)
    {
        const float norm = b.driveNorm[driveHeld ? 0 : i];
        const float r = b.drive[i];
        const float M = b.left[i] / norm * (0.76f + 0.13f * r) + b.sub[i] * bc.cleanSub;

        // velocity, amplitude and stereo
        const float vg = bc.velGainA * (b.vel[i] - 0.65f) * bc.ampVelocity + bc.velGainB;
        const float ampEnv = b.ampEnv[i];
        const float U = b.upper[i];
        const float mono = bc.monoDamp * M * ampEnv * vg;
        const float side = 0.46f * vg * U * ampEnv * bc.stereoWidth;
        b.left[i] = mono + side;
        b.right[i] = mono - side;
        b.upperEnveloped[i] = U * ampEnv;
    }
}

DUROVAR_VECTOR_CLONES void Voice::runOutput (float* left, float* right, int n) noexcept
{
    auto& b = buffers;
    // (locals: the recursions stay in registers while the loops store samples)
    const float dcCoef = bc.dcCoef, smoothCoef = bc.outputSmoothCoef, drive = outputClip.k, normaliser = outputClip.n;
    float dcL = dcLeft, dcR = dcRight;
    float outL = outLeft, outR = outRight;

    // 18 Hz DC blocker, one sample
    const auto blockDc = [&] (int i)
    {
        dcL += (b.left[i] - dcL) * dcCoef;
        b.left[i] -= dcL;
        dcR += (b.right[i] - dcR) * dcCoef;
        b.right[i] -= dcR;
    };

    // the output gain into the soft clip (one copy for both halves of a chunk)
    const auto clip = [&] (int from, int m) { return clipOutput (b, drive, normaliser, from, m); };

    // 5 ms smoother, one sample of a clipped piece from `from`
    const auto smooth = [&] (int i, int from, const float* clipRight)
    {
        outL += (b.clipped[2 * from + (i - from)] - outL) * smoothCoef;
        outR += (clipRight[i - from] - outR) * smoothCoef;
        b.left[i] = outL;
        b.right[i] = outR;
    };

    // The two recursions in two halves, so that the DC blocker of the second
    // half runs in one loop with the smoother of the first and their
    // latencies overlap (the clip between them is a batch call; a short
    // chunk, where a second call costs more than the overlap gains, is one piece).
    const int half = n >= 32 ? n / 2 : 0;
    DUROVAR_KEPT_LOOP
    for (int i = 0; i < half; ++i)
        blockDc (i);
    const float* const firstRight = half > 0 ? clip (0, half) : nullptr;
    DUROVAR_KEPT_LOOP
    for (int i = 0; i < half; ++i)
    {
        blockDc (half + i);
        smooth (i, 0, firstRight);
    }
    DUROVAR_KEPT_LOOP
    for (int i = 2 * half; i < n; ++i)
        blockDc (i);
    const float* const secondRight = clip (half, n - half);
    DUROVAR_KEPT_LOOP
    for (int i = half; i < n; ++i)
        smooth (i, half, secondRight);
    dcLeft = dcL;
    dcRight = dcR;

    // the voice guard: a sample that runs away (not finite, or beyond the
    // runaway level) resets the voice, which adds only the samples before it
    // (the largest magnitude's bits in one vectorised pass: as unsigned
    // integers they order the finite magnitudes, then infinity, then NaN)
    const auto magnitudeBits = [] (float x) { return floatBits (x) & 0x7fffffffu; };
    std::uint32_t largest = 0;
    DUROVAR_KEPT_LOOP
    for (int i = 0; i < n; ++i)
        largest = std::max (largest, std::max (magnitudeBits (b.left[i]), magnitudeBits (b.right[i])));
    const bool runaway = largest > magnitudeBits (kRunawayLevel);
    const auto runsAway = [] (float x) { return ! (std::fabs (x) <= kRunawayLevel); };
    int end = n;
    if (runaway)
        for (end = 0; ! runsAway (b.left[end]) && ! runsAway (b.right[end]); ++end) {}

    // (the caller's buffers are never the voice's own)
    const auto addTo = [end] (float* __restrict out, const float* __restrict samples)
    {
        DUROVAR_KEPT_LOOP
        for (int i = 0; i < end; ++i)
            out[i] += samples[i];
    };
    if (left != nullptr)
        addTo (left, b.left);
    if (right != nullptr)
        addTo (right, b.right);

    if (runaway)
    {
        reset();
        return;
    }
    outLeft = outL;
    outRight = outR;
}

// (built into render)
#if defined(__GNUC__)
__attribute__ ((always_inline))
#endif
inline void Voice::renderChunk (float* left, float* right, int numSamples) noexcept
{
    const int frames = runControls (numSamples);

    if (frames > 0)
    {
        runOscillators (frames);

        if (filters.isActive())
        {
            FilterBlockInputs inputs;
            inputs.vel = buffers.vel;
            inputs.filterEnv = buffers.filterEnv;
            inputs.motionPhase = buffers.motionPhase;
            inputs.motionSine = buffers.sines + frames;
            inputs.upperEnveloped = buffers.upperEnveloped;
            inputs.darkening = bc.filterDarkening;
            inputs.note = note;
            filters.processBlock (buffers.left, buffers.right, frames, inputs, filterStates);
        }

        runOutput (left, right, frames);
    }

    if (frames < numSamples && active) // the amplitude envelope finished at sample `frames`
        renderTail (left, right, frames, numSamples);
}

void Voice::render (float* left, float* right, int numSamples) noexcept
{
    for (int done = 0; done < numSamples && active;)
    {
        const int n = std::min (numSamples - done, kVoiceChunk);
        renderChunk (left != nullptr ? left + done : nullptr, right != nullptr ? right + done : nullptr, n);
        done += n;
    }
}

//==============================================================================
void Voice::fillDisplayRecord (VoiceDisplayRecord& record) const noexcept
{
    record.active = active && isAmpEnvelopeRunning();
    record.gate = gate;
    record.releasing = envelopes.amp().isReleasing();
    record.note = note;
    record.timeSinceNoteOn = timeSinceNoteOn;
    record.timeSinceRelease = timeSinceRelease;
    for (int i = 0; i < kNumEnvelopes; ++i)
        record.envelopeLevels[(size_t) i] = envelopes[i].level;
    record.smoothedVelocity = smoothedVelocity;
    record.motionValue = motionValue;
}

} // namespace durovar
