#include "processor/ParameterTable.h"

#include "modulation/ModulationTargets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace durovar
{

namespace
{

const char* const kKyrCoreChoices[] { "Sub Seed", "Deep Line", "Dark Pulse", "Ziv Body", "Growl Core", "Abyssal", "Otherworld" };
const char* const kOscWaveChoices[] { "Modal", "Square", "Tri", "Saw", "Pulse" };
const char* const kLfoShapeChoices[] { "Sine", "Triangle", "Saw", "Stepped" };
const char* const kEngine1ModeChoices[] { "Sub Core", "Dark Saw", "Pulse", "Growl", "Hybrid" };
const char* const kEngine2ModeChoices[] { "Soft", "Tight", "Punch", "Grit", "Crush" };
const char* const kEngine3ModeChoices[] { "Sub", "Deep", "Weight", "Abyss", "Doom" };
const char* const kLegacyFilter1Choices[] { "Off", "Silk", "Ladder", "Ripple" };
const char* const kLegacyFilter2Choices[] { "Off", "Low Pass", "Band Pass", "High Pass" };
const char* const kLegacyFilter3Choices[] { "Off", "Clip", "Ladder Tone", "Allpass" };
const char* const kPerformanceModeChoices[] { "Full", "Optimal", "CPU Saver", "Ultra Saver" };
const char* const kOldFilterModeChoices[] { "LP", "BP", "HP" };
const char* const kOldFilterModelChoices[] { "SVF", "Ladder" };
const char* const kSlopeChoices[] { "12 dB", "24 dB" };
const char* const kAuraCharacterChoices[] { "Octave Body", "Subharmonic Body", "Glass Third", "Metal Fifth" };
const char* const kReverbTypeChoices[] { "Room", "Chamber", "Hall", "Plate", "Cathedral", "Cloud" };
const char* const kDelayTypeChoices[] { "Stereo", "Tape", "Ping Pong", "Diffuse", "Dub", "Cloud" };
const char* const kFilterRoutingChoices[] { "Serial", "Parallel", "Split" };
const char* const kFilterModelChoices[] { "Silk", "Ladder", "Ripple" };
const char* const kFilterModeChoices[] { "Low Pass", "Band Pass", "High Pass", "Notch" };

struct ChoiceListView
{
    const char* const* names;
    int count;
};

ChoiceListView choiceList (ChoiceSet set) noexcept
{
    switch (set)
    {
        case ChoiceSet::KyrCore: return { kKyrCoreChoices, (int) std::size (kKyrCoreChoices) };
        case ChoiceSet::OscWave: return { kOscWaveChoices, (int) std::size (kOscWaveChoices) };
        case ChoiceSet::LfoShape: return { kLfoShapeChoices, (int) std::size (kLfoShapeChoices) };
        case ChoiceSet::Engine1Mode: return { kEngine1ModeChoices, (int) std::size (kEngine1ModeChoices) };
        case ChoiceSet::Engine2Mode: return { kEngine2ModeChoices, (int) std::size (kEngine2ModeChoices) };
        case ChoiceSet::Engine3Mode: return { kEngine3ModeChoices, (int) std::size (kEngine3ModeChoices) };
        case ChoiceSet::LegacyFilter1: return { kLegacyFilter1Choices, (int) std::size (kLegacyFilter1Choices) };
        case ChoiceSet::LegacyFilter2: return { kLegacyFilter2Choices, (int) std::size (kLegacyFilter2Choices) };
        case ChoiceSet::LegacyFilter3: return { kLegacyFilter3Choices, (int) std::size (kLegacyFilter3Choices) };
        case ChoiceSet::PerformanceMode: return { kPerformanceModeChoices, (int) std::size (kPerformanceModeChoices) };
        case ChoiceSet::OldFilterMode: return { kOldFilterModeChoices, (int) std::size (kOldFilterModeChoices) };
        case ChoiceSet::OldFilterModel: return { kOldFilterModelChoices, (int) std::size (kOldFilterModelChoices) };
        case ChoiceSet::Slope: return { kSlopeChoices, (int) std::size (kSlopeChoices) };
        case ChoiceSet::AuraCharacter: return { kAuraCharacterChoices, (int) std::size (kAuraCharacterChoices) };
        case ChoiceSet::ReverbType: return { kReverbTypeChoices, (int) std::size (kReverbTypeChoices) };
        case ChoiceSet::DelayType: return { kDelayTypeChoices, (int) std::size (kDelayTypeChoices) };
        case ChoiceSet::FilterRouting: return { kFilterRoutingChoices, (int) std::size (kFilterRoutingChoices) };
        case ChoiceSet::FilterModel: return { kFilterModelChoices, (int) std::size (kFilterModelChoices) };
        case ChoiceSet::FilterMode: return { kFilterModeChoices, (int) std::size (kFilterModeChoices) };
        case ChoiceSet::ModulationSources: return { kModulationSources.data(), kNumModulationSources };
        case ChoiceSet::ModulationTargets:
        case ChoiceSet::None: break;
    }
    return { nullptr, 0 };
}

} // namespace

// clang-format off
const std::array<ParameterRecord, kNumParameters> kParameterTable {{
    /*   1 */ { "mainGesture", "Depth", ParameterKind::Float, 0.0f, 1.0f, (1.0f / 6.0f), 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /*   2 */ { "mainField", "Force", ParameterKind::Float, 0.0f, 1.0f, (1.0f / 6.0f), 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /*   3 */ { "mainDynamics", "Punch", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.58f, ChoiceSet::None, ParameterUse::Engine },
    /*   4 */ { "mainDensity", "Weight", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.66f, ChoiceSet::None, ParameterUse::Engine },
    /*   5 */ { "mainSpread", "Depth", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.72f, ChoiceSet::None, ParameterUse::Engine },
    /*   6 */ { "mainTension", "Ziv Tension", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.38f, ChoiceSet::None, ParameterUse::Engine },
    /*   7 */ { "mainBrightness", "Bite", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.62f, ChoiceSet::None, ParameterUse::Engine },
    /*   8 */ { "mainAir", "Main Air", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.48f, ChoiceSet::None, ParameterUse::Engine },
    /*   9 */ { "mainAttack", "Main Attack", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.28f, ChoiceSet::None, ParameterUse::Engine },
    /*  10 */ { "mainRelease", "Main Release", ParameterKind::Float, 0.0f, 1.5f, 0.001f, 0.0f, 0.62f, ChoiceSet::None, ParameterUse::Engine },
    /*  11 */ { "mainKyrCore", "Ziv Core", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 3.0f, ChoiceSet::KyrCore, ParameterUse::Engine },
    /*  12 */ { "output", "Output", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.8181818f, ChoiceSet::None, ParameterUse::Engine },
    /*  13 */ { "chorusAmount", "Chorus Amount", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.64f, ChoiceSet::None, ParameterUse::Engine },
    /*  14 */ { "upperWidthFxAmount", "Upper Width Amount", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.56f, ChoiceSet::None, ParameterUse::Engine },
    /*  15 */ { "dimensionAmount", "Dimension Amount", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.54f, ChoiceSet::None, ParameterUse::Engine },
    /*  16 */ { "reverbAmount", "Reverb Amount", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.68f, ChoiceSet::None, ParameterUse::Engine },
    /*  17 */ { "sparkleAmount", "Growl Amount", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.22f, ChoiceSet::None, ParameterUse::Engine },
    /*  18 */ { "glowAmount", "Low Glow Amount", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.28f, ChoiceSet::None, ParameterUse::Engine },
    /*  19 */ { "waveType", "Ziv Osc Wave", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::OscWave, ParameterUse::PresetOnly },
    /*  20 */ { "osc2WaveType", "Force Osc Wave", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 2.0f, ChoiceSet::OscWave, ParameterUse::PresetOnly },
    /*  21 */ { "osc2Coarse", "Force Osc Coarse", ParameterKind::Float, -24.0f, 24.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::PresetOnly },
    /*  22 */ { "osc1Fine", "Ziv Osc Fine", ParameterKind::Float, -12.0f, 12.0f, 0.01f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Idle },
    /*  23 */ { "osc2Fine", "Force Osc Fine", ParameterKind::Float, -12.0f, 12.0f, 0.01f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Idle },
    /*  24 */ { "oscMix", "Osc Mix", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.52f, ChoiceSet::None, ParameterUse::PresetOnly },
    /*  25 */ { "gain", "Core Gain", ParameterKind::Float, 0.0f, 1.5f, 0.001f, 0.0f, 1.0f, ChoiceSet::None, ParameterUse::Idle },
    /*  26 */ { "whiteNoiseMix", "White Mix", ParameterKind::Float, 0.0f, 1.0f, 0.0001f, 0.0f, 0.02f, ChoiceSet::None, ParameterUse::Idle },
    /*  27 */ { "pinkNoiseMix", "Pink Mix", ParameterKind::Float, 0.0f, 1.0f, 0.0001f, 0.0f, 0.04f, ChoiceSet::None, ParameterUse::Idle },
    /*  28 */ { "noiseColor", "Noise Material", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Idle },
    /*  29 */ { "noiseFilterCutoff", "Noise Damping", ParameterKind::Float, 20.0f, 20000.0f, 1.0f, 0.0f, 9000.0f, ChoiceSet::None, ParameterUse::Idle },
    /*  30 */ { "unisonVoices", "Unison Voices", ParameterKind::Float, 1.0f, 16.0f, 1.0f, 0.0f, 4.0f, ChoiceSet::None, ParameterUse::PresetOnly },
    /*  31 */ { "unisonSpread", "Upper Spread", ParameterKind::Float, 0.0f, 34.0f, 0.01f, 0.0f, 14.0f, ChoiceSet::None, ParameterUse::PresetOnly },
    /*  32 */ { "attack", "Amp Attack", ParameterKind::Float, 0.001f, 12.0f, 0.001f, 0.0f, 0.006f, ChoiceSet::None, ParameterUse::Idle },
    /*  33 */ { "decay", "Amp Decay", ParameterKind::Float, 0.001f, 12.0f, 0.001f, 0.0f, 0.38f, ChoiceSet::None, ParameterUse::Idle },
    /*  34 */ { "sustain", "Amp Sustain", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.16f, ChoiceSet::None, ParameterUse::Idle },
    /*  35 */ { "release", "Amp Release", ParameterKind::Float, 0.01f, 20.0f, 0.001f, 0.0f, 0.72f, ChoiceSet::None, ParameterUse::Idle },
    /*  36 */ { "velocityToAmp", "Vel->Amp", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Idle },
    /*  37 */ { "velocityToFilter", "Vel->Filter", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Idle },
    /*  38 */ { "cutoff", "Filter Cutoff", ParameterKind::Float, 20.0f, 20000.0f, 1.0f, 0.0f, 3200.0f, ChoiceSet::None, ParameterUse::PresetOnly },
    /*  39 */ { "resonance", "Body Resonance", ParameterKind::Float, 0.01f, 2.0f, 0.001f, 0.0f, 0.16f, ChoiceSet::None, ParameterUse::PresetOnly },
    /*  40 */ { "filterEnvAmount", "Filter Env Amount", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.12f, ChoiceSet::None, ParameterUse::Idle },
    /*  41 */ { "filterDrive", "Filter Drive", ParameterKind::Float, 0.0f, 5.0f, 0.001f, 0.0f, 0.24f, ChoiceSet::None, ParameterUse::PresetOnly },
    /*  42 */ { "filterKeyTrack", "Filter Keytrack", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.25f, ChoiceSet::None, ParameterUse::Idle },
    /*  43 */ { "delayTime", "Delay Time", ParameterKind::Float, 0.02f, 1.2f, 0.001f, 0.0f, 0.46f, ChoiceSet::None, ParameterUse::Engine },
    /*  44 */ { "delayFeedback", "Delay Feedback", ParameterKind::Float, 0.0f, 0.9f, 0.001f, 0.0f, 0.28f, ChoiceSet::None, ParameterUse::Engine },
    /*  45 */ { "delayMix", "Delay Mix", ParameterKind::Float, 0.0f, 0.7f, 0.001f, 0.0f, 0.12f, ChoiceSet::None, ParameterUse::Engine },
    /*  46 */ { "chorusRate", "Chorus Rate", ParameterKind::Float, 0.01f, 1.2f, 0.001f, 0.0f, 0.16f, ChoiceSet::None, ParameterUse::Engine },
    /*  47 */ { "chorusDepth", "Chorus Depth", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.44f, ChoiceSet::None, ParameterUse::Engine },
    /*  48 */ { "chorusMix", "Chorus Mix", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.26f, ChoiceSet::None, ParameterUse::Engine },
    /*  49 */ { "reverbSize", "Reverb Size", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.78f, ChoiceSet::None, ParameterUse::Engine },
    /*  50 */ { "reverbDamp", "Reverb Damp", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.48f, ChoiceSet::None, ParameterUse::Engine },
    /*  51 */ { "reverbMix", "Reverb Mix", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.32f, ChoiceSet::None, ParameterUse::Engine },
    /*  52 */ { "lfo1Rate", "LFO1 Rate", ParameterKind::Quadratic, 0.001f, 20.0f, 0.0001f, 0.0f, 0.08f, ChoiceSet::None, ParameterUse::Modulation },
    /*  53 */ { "lfo1Sync", "LFO1 Sync", ParameterKind::Float, 0.0f, 11.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Modulation },
    /*  54 */ { "lfo1Depth", "LFO1 Depth", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.1f, ChoiceSet::None, ParameterUse::Modulation },
    /*  55 */ { "lfo1Phase", "LFO1 Phase", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Modulation },
    /*  56 */ { "lfo1Smooth", "LFO1 Smooth", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.08f, ChoiceSet::None, ParameterUse::Modulation },
    /*  57 */ { "lfo1Bend", "LFO1 Bend", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Modulation },
    /*  58 */ { "lfo1Bias", "LFO1 Bias", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Modulation },
    /*  59 */ { "lfo1Shape", "LFO1 Shape", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::LfoShape, ParameterUse::Modulation },
    /*  60 */ { "lfo2Rate", "LFO2 Rate", ParameterKind::Quadratic, 0.001f, 20.0f, 0.0001f, 0.0f, 0.1f, ChoiceSet::None, ParameterUse::Modulation },
    /*  61 */ { "lfo2Sync", "LFO2 Sync", ParameterKind::Float, 0.0f, 11.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Modulation },
    /*  62 */ { "lfo2Depth", "LFO2 Depth", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.03f, ChoiceSet::None, ParameterUse::Modulation },
    /*  63 */ { "lfo2Phase", "LFO2 Phase", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Modulation },
    /*  64 */ { "lfo2Smooth", "LFO2 Smooth", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.08f, ChoiceSet::None, ParameterUse::Modulation },
    /*  65 */ { "lfo2Bend", "LFO2 Bend", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Modulation },
    /*  66 */ { "lfo2Bias", "LFO2 Bias", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Modulation },
    /*  67 */ { "lfo2Shape", "LFO2 Shape", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::LfoShape, ParameterUse::Modulation },
    /*  68 */ { "lfo3Rate", "LFO3 Rate", ParameterKind::Quadratic, 0.001f, 20.0f, 0.0001f, 0.0f, 0.16f, ChoiceSet::None, ParameterUse::Modulation },
    /*  69 */ { "lfo3Depth", "LFO3 Depth", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.08f, ChoiceSet::None, ParameterUse::Modulation },
    /*  70 */ { "lfo3Phase", "LFO3 Phase", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Modulation },
    /*  71 */ { "lfo3Smooth", "LFO3 Smooth", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.08f, ChoiceSet::None, ParameterUse::Modulation },
    /*  72 */ { "lfo3Bend", "LFO3 Bend", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Modulation },
    /*  73 */ { "lfo3Bias", "LFO3 Bias", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Modulation },
    /*  74 */ { "lfo3Shape", "LFO3 Shape", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::LfoShape, ParameterUse::Modulation },
    /*  75 */ { "env2Attack", "ENV2 Attack", ParameterKind::Float, 0.001f, 24.0f, 0.001f, 0.0f, 0.35f, ChoiceSet::None, ParameterUse::Idle },
    /*  76 */ { "env2Decay", "ENV2 Decay", ParameterKind::Float, 0.001f, 24.0f, 0.001f, 0.0f, 0.6f, ChoiceSet::None, ParameterUse::Idle },
    /*  77 */ { "env2Sustain", "ENV2 Sustain", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.72f, ChoiceSet::None, ParameterUse::Idle },
    /*  78 */ { "env2Release", "ENV2 Release", ParameterKind::Float, 0.001f, 30.0f, 0.001f, 0.0f, 1.8f, ChoiceSet::None, ParameterUse::Idle },
    /*  79 */ { "env3Attack", "ENV3 Attack", ParameterKind::Float, 0.02f, 24.0f, 0.001f, 0.0f, 1.2f, ChoiceSet::None, ParameterUse::Idle },
    /*  80 */ { "env3Decay", "ENV3 Decay", ParameterKind::Float, 0.03f, 24.0f, 0.001f, 0.0f, 0.9f, ChoiceSet::None, ParameterUse::Idle },
    /*  81 */ { "env3Sustain", "ENV3 Sustain", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.66f, ChoiceSet::None, ParameterUse::Idle },
    /*  82 */ { "env3Release", "ENV3 Release", ParameterKind::Float, 0.08f, 30.0f, 0.001f, 0.0f, 2.9f, ChoiceSet::None, ParameterUse::Idle },
    /*  83 */ { "engine1Mode", "Ziv Core Mode", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, ChoiceSet::Engine1Mode, ParameterUse::PresetOnly },
    /*  84 */ { "engine2Mode", "Force Core Mode", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 2.0f, ChoiceSet::Engine2Mode, ParameterUse::PresetOnly },
    /*  85 */ { "engine3Mode", "Depth Core Mode", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, ChoiceSet::Engine3Mode, ParameterUse::PresetOnly },
    /*  86 */ { "engine1Mix", "ENG1 Mix", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.44f, ChoiceSet::None, ParameterUse::Idle },
    /*  87 */ { "engine2Mix", "ENG2 Mix", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.34f, ChoiceSet::None, ParameterUse::Idle },
    /*  88 */ { "engine3Mix", "ENG3 Mix", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.22f, ChoiceSet::None, ParameterUse::Idle },
    /*  89 */ { "rnd1Rate", "Random 1 Rate", ParameterKind::Float, 0.001f, 6.0f, 0.001f, 0.0f, 0.18f, ChoiceSet::None, ParameterUse::Modulation },
    /*  90 */ { "rnd2Rate", "Random 2 Rate", ParameterKind::Float, 0.001f, 6.0f, 0.001f, 0.0f, 0.1f, ChoiceSet::None, ParameterUse::Modulation },
    /*  91 */ { "rnd1Depth", "Random 1 Depth", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.2f, ChoiceSet::None, ParameterUse::Modulation },
    /*  92 */ { "rnd2Depth", "Random 2 Depth", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.14f, ChoiceSet::None, ParameterUse::Modulation },
    /*  93 */ { "rnd1Smooth", "Random 1 Smooth", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.3f, ChoiceSet::None, ParameterUse::Modulation },
    /*  94 */ { "rnd2Smooth", "Random 2 Smooth", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.34f, ChoiceSet::None, ParameterUse::Modulation },
    /*  95 */ { "rnd1Bias", "Random 1 Bias", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Modulation },
    /*  96 */ { "rnd2Bias", "Random 2 Bias", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Modulation },
    /*  97 */ { "legacyFilter1Mode", "Filter One Engine", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 3.0f, ChoiceSet::LegacyFilter1, ParameterUse::Idle },
    /*  98 */ { "legacyFilter2Mode", "Filter Two Engine", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, ChoiceSet::LegacyFilter2, ParameterUse::Idle },
    /*  99 */ { "filter3Mode", "Filter Three Engine", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 2.0f, ChoiceSet::LegacyFilter3, ParameterUse::Idle },
    /* 100 */ { "modulationBypass", "Modulation Bypass", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Modulation },
    /* 101 */ { "chorus", "Chorus", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 102 */ { "upperWidthFx", "Upper Width", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 103 */ { "dimension", "Dimension", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 104 */ { "reverb", "Reverb", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 105 */ { "delayEnabled", "Delay Enabled", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 106 */ { "cpuSaver", "CPU Saver", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Mirror },
    /* 107 */ { "performanceMode", "Performance Mode", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, ChoiceSet::PerformanceMode, ParameterUse::Engine },
    /* 108 */ { "filterBypass", "Filter Bypass", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Idle },
    /* 109 */ { "softClipEnabled", "Soft Clip", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, ChoiceSet::None, ParameterUse::Idle },
    /* 110 */ { "pulseWidth", "Pulse Width", ParameterKind::Float, 0.05f, 0.95f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Idle },
    /* 111 */ { "pwmEnabled", "PWM Enabled", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Idle },
    /* 112 */ { "glideTime", "Glide Time", ParameterKind::Float, 0.0f, 0.4f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::PresetOnly },
    /* 113 */ { "unisonPhaseWidth", "Phase Width", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.42f, ChoiceSet::None, ParameterUse::Idle },
    /* 114 */ { "unisonRandomPhaseEnabled", "Unison Random Phase", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, ChoiceSet::None, ParameterUse::Idle },
    /* 115 */ { "filterMode", "Filter Mode", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::OldFilterMode, ParameterUse::Idle },
    /* 116 */ { "filterModel", "Filter Model", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::OldFilterModel, ParameterUse::Idle },
    /* 117 */ { "filterSlope", "Filter Slope", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, ChoiceSet::Slope, ParameterUse::Idle },
    /* 118 */ { "matrix1Source", "Matrix 1 Source", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::ModulationSources, ParameterUse::Modulation },
    /* 119 */ { "matrix1Target", "Matrix 1 Target", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::ModulationTargets, ParameterUse::Modulation },
    /* 120 */ { "matrix1Amount", "Matrix 1 Amount", ParameterKind::Float, -1.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Modulation },
    /* 121 */ { "matrix2Source", "Matrix 2 Source", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::ModulationSources, ParameterUse::Modulation },
    /* 122 */ { "matrix2Target", "Matrix 2 Target", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::ModulationTargets, ParameterUse::Modulation },
    /* 123 */ { "matrix2Amount", "Matrix 2 Amount", ParameterKind::Float, -1.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Modulation },
    /* 124 */ { "matrix3Source", "Matrix 3 Source", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::ModulationSources, ParameterUse::Modulation },
    /* 125 */ { "matrix3Target", "Matrix 3 Target", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::ModulationTargets, ParameterUse::Modulation },
    /* 126 */ { "matrix3Amount", "Matrix 3 Amount", ParameterKind::Float, -1.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Modulation },
    /* 127 */ { "matrix4Source", "Matrix 4 Source", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::ModulationSources, ParameterUse::Modulation },
    /* 128 */ { "matrix4Target", "Matrix 4 Target", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::ModulationTargets, ParameterUse::Modulation },
    /* 129 */ { "matrix4Amount", "Matrix 4 Amount", ParameterKind::Float, -1.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Modulation },
    /* 130 */ { "matrix5Source", "Matrix 5 Source", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::ModulationSources, ParameterUse::Modulation },
    /* 131 */ { "matrix5Target", "Matrix 5 Target", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::ModulationTargets, ParameterUse::Modulation },
    /* 132 */ { "matrix5Amount", "Matrix 5 Amount", ParameterKind::Float, -1.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Modulation },
    /* 133 */ { "matrix6Source", "Matrix 6 Source", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::ModulationSources, ParameterUse::Modulation },
    /* 134 */ { "matrix6Target", "Matrix 6 Target", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::ModulationTargets, ParameterUse::Modulation },
    /* 135 */ { "matrix6Amount", "Matrix 6 Amount", ParameterKind::Float, -1.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Modulation },
    /* 136 */ { "matrix7Source", "Matrix 7 Source", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::ModulationSources, ParameterUse::Modulation },
    /* 137 */ { "matrix7Target", "Matrix 7 Target", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::ModulationTargets, ParameterUse::Modulation },
    /* 138 */ { "matrix7Amount", "Matrix 7 Amount", ParameterKind::Float, -1.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Modulation },
    /* 139 */ { "matrix8Source", "Matrix 8 Source", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::ModulationSources, ParameterUse::Modulation },
    /* 140 */ { "matrix8Target", "Matrix 8 Target", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::ModulationTargets, ParameterUse::Modulation },
    /* 141 */ { "matrix8Amount", "Matrix 8 Amount", ParameterKind::Float, -1.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Modulation },
    /* 142 */ { "matrix9Source", "Matrix 9 Source", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::ModulationSources, ParameterUse::Modulation },
    /* 143 */ { "matrix9Target", "Matrix 9 Target", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::ModulationTargets, ParameterUse::Modulation },
    /* 144 */ { "matrix9Amount", "Matrix 9 Amount", ParameterKind::Float, -1.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Modulation },
    /* 145 */ { "matrix10Source", "Matrix 10 Source", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::ModulationSources, ParameterUse::Modulation },
    /* 146 */ { "matrix10Target", "Matrix 10 Target", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::ModulationTargets, ParameterUse::Modulation },
    /* 147 */ { "matrix10Amount", "Matrix 10 Amount", ParameterKind::Float, -1.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Modulation },
    /* 148 */ { "matrix11Source", "Matrix 11 Source", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::ModulationSources, ParameterUse::Modulation },
    /* 149 */ { "matrix11Target", "Matrix 11 Target", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::ModulationTargets, ParameterUse::Modulation },
    /* 150 */ { "matrix11Amount", "Matrix 11 Amount", ParameterKind::Float, -1.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Modulation },
    /* 151 */ { "matrix12Source", "Matrix 12 Source", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::ModulationSources, ParameterUse::Modulation },
    /* 152 */ { "matrix12Target", "Matrix 12 Target", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::ModulationTargets, ParameterUse::Modulation },
    /* 153 */ { "matrix12Amount", "Matrix 12 Amount", ParameterKind::Float, -1.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Modulation },
    /* 154 */ { "auraCharacter", "Resonance Character", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::AuraCharacter, ParameterUse::Idle },
    /* 155 */ { "auraAmount", "Resonance Amount", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.18f, ChoiceSet::None, ParameterUse::Idle },
    /* 156 */ { "auraMorph", "Resonance Shape", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.18f, ChoiceSet::None, ParameterUse::Idle },
    /* 157 */ { "auraRate", "Resonance Rate", ParameterKind::Float, 0.008f, 0.22f, 0.001f, 0.0f, 0.045f, ChoiceSet::None, ParameterUse::Idle },
    /* 158 */ { "harmonicGlowAmount", "Harmonic Glow Amount", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.12f, ChoiceSet::None, ParameterUse::Idle },
    /* 159 */ { "harmonicTilt", "Harmonic Tilt", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Idle },
    /* 160 */ { "airTextureAmount", "Air Texture Amount", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.14f, ChoiceSet::None, ParameterUse::Idle },
    /* 161 */ { "airTextureColor", "Air Texture Color", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.44f, ChoiceSet::None, ParameterUse::Idle },
    /* 162 */ { "env2Amount", "Filter Env Amount", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.22f, ChoiceSet::None, ParameterUse::Idle },
    /* 163 */ { "env2Rate", "Filter Env Rate", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.26f, ChoiceSet::None, ParameterUse::Idle },
    /* 164 */ { "env3Amount", "Resonance Env Amount", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.18f, ChoiceSet::None, ParameterUse::Idle },
    /* 165 */ { "env3Rate", "Resonance Env Rate", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.15f, ChoiceSet::None, ParameterUse::Idle },
    /* 166 */ { "voiceVariation", "Voice Variation", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.12f, ChoiceSet::None, ParameterUse::Idle },
    /* 167 */ { "osc1Coarse", "Ziv Osc Coarse", ParameterKind::Float, -24.0f, 24.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::PresetOnly },
    /* 168 */ { "reverbType", "Reverb Type", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 2.0f, ChoiceSet::ReverbType, ParameterUse::Engine },
    /* 169 */ { "delayType", "Delay Type", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::DelayType, ParameterUse::Engine },
    /* 170 */ { "upperWidthFxRate", "Upper Width Rate", ParameterKind::Float, 0.01f, 1.2f, 0.001f, 0.0f, 0.11f, ChoiceSet::None, ParameterUse::Engine },
    /* 171 */ { "upperWidthFxDepth", "Upper Width Depth", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.58f, ChoiceSet::None, ParameterUse::Engine },
    /* 172 */ { "upperWidthFxSpread", "Upper Width Spread", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.72f, ChoiceSet::None, ParameterUse::Engine },
    /* 173 */ { "upperWidthFxMix", "Upper Width Mix", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.34f, ChoiceSet::None, ParameterUse::Engine },
    /* 174 */ { "dimensionRate", "Dimension Rate", ParameterKind::Float, 0.01f, 1.2f, 0.001f, 0.0f, 0.18f, ChoiceSet::None, ParameterUse::Engine },
    /* 175 */ { "dimensionDepth", "Dimension Depth", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.44f, ChoiceSet::None, ParameterUse::Engine },
    /* 176 */ { "dimensionSpread", "Dimension Spread", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.72f, ChoiceSet::None, ParameterUse::Engine },
    /* 177 */ { "dimensionTone", "Dimension Tone", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.62f, ChoiceSet::None, ParameterUse::Engine },
    /* 178 */ { "dimensionMix", "Dimension Mix", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.26f, ChoiceSet::None, ParameterUse::Engine },
    /* 179 */ { "sparkleColor", "Glass Color", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.62f, ChoiceSet::None, ParameterUse::Engine },
    /* 180 */ { "sparkleMotion", "Glass Motion", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.28f, ChoiceSet::None, ParameterUse::Engine },
    /* 181 */ { "sparkleMix", "Glass Mix", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.24f, ChoiceSet::None, ParameterUse::Engine },
    /* 182 */ { "glowWarmth", "Glow Warmth", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.6f, ChoiceSet::None, ParameterUse::Engine },
    /* 183 */ { "glowBloom", "Glow Bloom", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.38f, ChoiceSet::None, ParameterUse::Engine },
    /* 184 */ { "glowMix", "Glow Mix", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.24f, ChoiceSet::None, ParameterUse::Engine },
    /* 185 */ { "sparkleGlowEnabled", "Glass & Glow Enabled", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 186 */ { "bassCoreSize", "Section Size", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.66f, ChoiceSet::None, ParameterUse::Engine },
    /* 187 */ { "bassLowCore", "Low Section", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.55f, ChoiceSet::None, ParameterUse::Engine },
    /* 188 */ { "bassMidCore", "Mid Section", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.72f, ChoiceSet::None, ParameterUse::Engine },
    /* 189 */ { "bassHighCore", "High Section", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.48f, ChoiceSet::None, ParameterUse::Engine },
    /* 190 */ { "bassRegisterSpread", "Register Spread", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.45f, ChoiceSet::None, ParameterUse::Engine },
    /* 191 */ { "bassOctaveDistribution", "Octave Distribution", ParameterKind::Float, -1.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 192 */ { "bassTimingDivergence", "Timing Divergence", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 193 */ { "bassAttackVariation", "Attack Variation", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 194 */ { "bassToneVariation", "Tone Variation", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 195 */ { "bassPhaseLife", "Phase Divergence", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 1.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 196 */ { "bassResonanceVariation", "Resonance Variation", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 197 */ { "bassControlledDetune", "Controlled Detune", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Engine },
    /* 198 */ { "upperSectionWidth", "Upper Section Width", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.18f, ChoiceSet::None, ParameterUse::Engine },
    /* 199 */ { "upperPlayerSpread", "Upper Player Spread", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.16f, ChoiceSet::None, ParameterUse::Engine },
    /* 200 */ { "monoCenterWeight", "Center Weight", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 201 */ { "bassNearFarBalance", "Near Far Balance", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Engine },
    /* 202 */ { "upperStereoDepth", "Upper Stereo Depth", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.1f, ChoiceSet::None, ParameterUse::Engine },
    /* 203 */ { "bassPositionRandomness", "Seat Randomness", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 204 */ { "bassCohesion", "Bass Cohesion", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.9f, ChoiceSet::None, ParameterUse::Engine },
    /* 205 */ { "bassFoundationMix", "Foundation Layer", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.82f, ChoiceSet::None, ParameterUse::Engine },
    /* 206 */ { "bassResonanceMix", "Resonance Layer", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.48f, ChoiceSet::None, ParameterUse::Engine },
    /* 207 */ { "bassAirMix", "Air Layer", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.22f, ChoiceSet::None, ParameterUse::Engine },
    /* 208 */ { "bassSectionMotion", "Section Motion", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.22f, ChoiceSet::None, ParameterUse::Engine },
    /* 209 */ { "bassSectionWeight", "Section Weight", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.58f, ChoiceSet::None, ParameterUse::Engine },
    /* 210 */ { "subWeight", "Sub Weight", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.34f, ChoiceSet::None, ParameterUse::Engine },
    /* 211 */ { "subMotion", "Sub Motion", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 212 */ { "gestureContactPosition", "Phase Focus", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Engine },
    /* 213 */ { "gestureRosin", "Low Grit", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.35f, ChoiceSet::None, ParameterUse::Engine },
    /* 214 */ { "gestureFriction", "Sub Drive", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.2f, ChoiceSet::None, ParameterUse::Engine },
    /* 215 */ { "edgeNoise", "Noise Edge", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 216 */ { "gestureAttackTransient", "Attack Punch", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.35f, ChoiceSet::None, ParameterUse::Engine },
    /* 217 */ { "gestureBloomTime", "Glide Time", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.45f, ChoiceSet::None, ParameterUse::Engine },
    /* 218 */ { "gestureSwellDepth", "Low Swell", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 219 */ { "gestureTremoloRate", "Pulse Rate", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Engine },
    /* 220 */ { "gestureTremoloDepth", "Pulse Depth", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 221 */ { "gesturePulseShape", "Pulse Shape", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Engine },
    /* 222 */ { "gestureScrape", "Growl", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 223 */ { "gestureHarmonicExcitation", "Harmonics", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Engine },
    /* 224 */ { "gestureEdge", "Bass Edge", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Engine },
    /* 225 */ { "gestureGrain", "Bass Grain", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 226 */ { "gestureBodySend", "Low Body", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.58f, ChoiceSet::None, ParameterUse::Engine },
    /* 227 */ { "gestureDamping", "Tightness", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.52f, ChoiceSet::None, ParameterUse::Engine },
    /* 228 */ { "gestureRetrigger", "Retrigger Behaviour", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Engine },
    /* 229 */ { "gestureHumanize", "Phase Life", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 230 */ { "gestureWeight", "Bass Mass", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Engine },
    /* 231 */ { "gestureWidth", "Upper Width", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.18f, ChoiceSet::None, ParameterUse::Engine },
    /* 232 */ { "gestureMotion", "Bass Motion", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 233 */ { "gestureVelocity", "Velocity Punch", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.58f, ChoiceSet::None, ParameterUse::Engine },
    /* 234 */ { "shapeFundamental", "Shape Fundamental", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Engine },
    /* 235 */ { "shapeEvenHarmonics", "Shape Even Harmonics", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Engine },
    /* 236 */ { "shapeOddHarmonics", "Shape Odd Harmonics", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Engine },
    /* 237 */ { "shapeSpectralTilt", "Shape Spectral Tilt", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Engine },
    /* 238 */ { "shapeInharmonicity", "Shape Inharmonicity", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 239 */ { "shapeHarmonicFocus", "Shape Harmonic Focus", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Engine },
    /* 240 */ { "shapeLowBody", "Shape Low Body", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Engine },
    /* 241 */ { "shapeMidBody", "Shape Mid Body", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Engine },
    /* 242 */ { "shapeHighBody", "Shape High Body", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Engine },
    /* 243 */ { "shapeBodyWeight", "Shape Body Weight", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Engine },
    /* 244 */ { "shapeCavity", "Shape Cavity", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 245 */ { "shapeBodyDensity", "Shape Body Density", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Engine },
    /* 246 */ { "shapeWood", "Shape Wood", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 247 */ { "shapeGlass", "Shape Glass", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 248 */ { "shapeMetal", "Shape Metal", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 249 */ { "shapeCrystal", "Shape Crystal", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 250 */ { "shapeGrain", "Shape Grain", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 251 */ { "shapeEdge", "Shape Edge", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Engine },
    /* 252 */ { "shapeAirLayer", "Shape Air Layer", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Engine },
    /* 253 */ { "shapeShimmer", "Shape Shimmer", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 254 */ { "shapeBreath", "Shape Breath", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 255 */ { "shapeFrost", "Shape Frost", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 256 */ { "shapeDamping", "Shape Damping", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Engine },
    /* 257 */ { "shapeDrive", "Shape Drive", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 258 */ { "envAmpDecay", "Amp Decay", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 259 */ { "envAmpSustain", "Amp Sustain", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 1.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 260 */ { "envAmpCurve", "Amp Curve", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Engine },
    /* 261 */ { "envAmpVelocity", "Amp Velocity", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Engine },
    /* 262 */ { "envGestureAttack", "Punch Env Attack", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.08f, ChoiceSet::None, ParameterUse::Engine },
    /* 263 */ { "envGestureDecay", "Punch Env Decay", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.22f, ChoiceSet::None, ParameterUse::Engine },
    /* 264 */ { "envGestureSustain", "Punch Env Sustain", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.72f, ChoiceSet::None, ParameterUse::Engine },
    /* 265 */ { "envGestureRelease", "Punch Env Release", ParameterKind::Float, 0.0f, 1.5f, 0.001f, 0.0f, 0.3f, ChoiceSet::None, ParameterUse::Engine },
    /* 266 */ { "envGestureAmount", "Punch Env Amount", ParameterKind::Float, -1.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 267 */ { "envGestureVelocity", "Punch Env Velocity", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Engine },
    /* 268 */ { "envBodyAttack", "Body Env Attack", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.18f, ChoiceSet::None, ParameterUse::Engine },
    /* 269 */ { "envBodyDecay", "Body Env Decay", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.38f, ChoiceSet::None, ParameterUse::Engine },
    /* 270 */ { "envBodySustain", "Body Env Sustain", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.78f, ChoiceSet::None, ParameterUse::Engine },
    /* 271 */ { "envBodyRelease", "Body Env Release", ParameterKind::Float, 0.0f, 1.5f, 0.001f, 0.0f, 0.58f, ChoiceSet::None, ParameterUse::Engine },
    /* 272 */ { "envBodyAmount", "Body Env Amount", ParameterKind::Float, -1.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 273 */ { "envBodyVelocity", "Body Env Velocity", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Engine },
    /* 274 */ { "envSpectralAttack", "Growl Env Attack", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.1f, ChoiceSet::None, ParameterUse::Engine },
    /* 275 */ { "envSpectralDecay", "Growl Env Decay", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.3f, ChoiceSet::None, ParameterUse::Engine },
    /* 276 */ { "envSpectralSustain", "Growl Env Sustain", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.68f, ChoiceSet::None, ParameterUse::Engine },
    /* 277 */ { "envSpectralRelease", "Growl Env Release", ParameterKind::Float, 0.0f, 1.5f, 0.001f, 0.0f, 0.42f, ChoiceSet::None, ParameterUse::Engine },
    /* 278 */ { "envSpectralAmount", "Growl Env Amount", ParameterKind::Float, -1.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 279 */ { "envSpectralVelocity", "Growl Env Velocity", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Engine },
    /* 280 */ { "filter1Enabled", "Filter One Enabled", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 281 */ { "filter2Enabled", "Filter Two Enabled", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 282 */ { "filterRouting", "Filter Routing", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::FilterRouting, ParameterUse::Engine },
    /* 283 */ { "filter1Model", "Filter One Model", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::FilterModel, ParameterUse::Engine },
    /* 284 */ { "filter1Mode", "Filter One Mode", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::FilterMode, ParameterUse::Engine },
    /* 285 */ { "filter1Slope", "Filter One Slope", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::Slope, ParameterUse::Engine },
    /* 286 */ { "filter1Cutoff", "Filter One Cutoff", ParameterKind::Skewed, 20.0f, 20000.0f, 1.0f, 1000.0f, 10000.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 287 */ { "filter1Resonance", "Filter One Resonance", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.12f, ChoiceSet::None, ParameterUse::Engine },
    /* 288 */ { "filter1Drive", "Filter One Drive", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.05f, ChoiceSet::None, ParameterUse::Engine },
    /* 289 */ { "filter1KeyTrack", "Filter One Key Track", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.25f, ChoiceSet::None, ParameterUse::Engine },
    /* 290 */ { "filter1EnvAmount", "Filter One Envelope", ParameterKind::Float, -1.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 291 */ { "filter1Velocity", "Filter One Velocity", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.2f, ChoiceSet::None, ParameterUse::Engine },
    /* 292 */ { "filter2Model", "Filter Two Model", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::FilterModel, ParameterUse::Engine },
    /* 293 */ { "filter2Mode", "Filter Two Mode", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::FilterMode, ParameterUse::Engine },
    /* 294 */ { "filter2Slope", "Filter Two Slope", ParameterKind::Choice, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::Slope, ParameterUse::Engine },
    /* 295 */ { "filter2Cutoff", "Filter Two Cutoff", ParameterKind::Skewed, 20.0f, 20000.0f, 1.0f, 1000.0f, 6500.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 296 */ { "filter2Resonance", "Filter Two Resonance", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.08f, ChoiceSet::None, ParameterUse::Engine },
    /* 297 */ { "filter2Drive", "Filter Two Drive", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 298 */ { "filter2KeyTrack", "Filter Two Key Track", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.15f, ChoiceSet::None, ParameterUse::Engine },
    /* 299 */ { "filter2EnvAmount", "Filter Two Envelope", ParameterKind::Float, -1.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 300 */ { "filterBalance", "Filter Balance", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.35f, ChoiceSet::None, ParameterUse::Engine },
    /* 301 */ { "filterEnvAttack", "Filter Envelope Attack", ParameterKind::Skewed, 0.001f, 10.0f, 0.001f, 0.4f, 0.05f, ChoiceSet::None, ParameterUse::Engine },
    /* 302 */ { "filterEnvDecay", "Filter Envelope Decay", ParameterKind::Skewed, 0.001f, 20.0f, 0.001f, 0.8f, 0.6f, ChoiceSet::None, ParameterUse::Engine },
    /* 303 */ { "filterEnvSustain", "Filter Envelope Sustain", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.72f, ChoiceSet::None, ParameterUse::Engine },
    /* 304 */ { "filterEnvRelease", "Filter Envelope Release", ParameterKind::Skewed, 0.001f, 45.0f, 0.001f, 1.2f, 2.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 305 */ { "filterEnvCurve", "Filter Envelope Curve", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Engine },
    /* 306 */ { "filterEnvVelocity", "Filter Envelope Velocity", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.25f, ChoiceSet::None, ParameterUse::Engine },
    /* 307 */ { "filterFormantShift", "Filter Formant Shift", ParameterKind::Float, -24.0f, 24.0f, 0.01f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 308 */ { "filterAirDamping", "Filter Air Damping", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 309 */ { "filterLowFocus", "Filter Low End Focus", ParameterKind::Float, -1.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 310 */ { "filterHarmonicTracking", "Filter Harmonic Tracking", ParameterKind::Float, -1.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 311 */ { "filterStereo", "Filter Stereo", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 312 */ { "filterMotion", "Filter Motion", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Engine },
    /* 313 */ { "modEnv1Attack", "Motion Env 1 Attack", ParameterKind::Float, 0.001f, 30.0f, 0.001f, 0.0f, 0.08f, ChoiceSet::None, ParameterUse::Modulation },
    /* 314 */ { "modEnv1Decay", "Motion Env 1 Decay", ParameterKind::Float, 0.001f, 30.0f, 0.001f, 0.0f, 0.42f, ChoiceSet::None, ParameterUse::Modulation },
    /* 315 */ { "modEnv1Sustain", "Motion Env 1 Sustain", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.62f, ChoiceSet::None, ParameterUse::Modulation },
    /* 316 */ { "modEnv1Release", "Motion Env 1 Release", ParameterKind::Float, 0.001f, 45.0f, 0.001f, 0.0f, 1.4f, ChoiceSet::None, ParameterUse::Modulation },
    /* 317 */ { "modEnv1Curve", "Motion Env 1 Curve", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Modulation },
    /* 318 */ { "modEnv1Velocity", "Motion Env 1 Velocity", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.35f, ChoiceSet::None, ParameterUse::Modulation },
    /* 319 */ { "modEnv2Attack", "Motion Env 2 Attack", ParameterKind::Float, 0.001f, 30.0f, 0.001f, 0.0f, 0.45f, ChoiceSet::None, ParameterUse::Modulation },
    /* 320 */ { "modEnv2Decay", "Motion Env 2 Decay", ParameterKind::Float, 0.001f, 30.0f, 0.001f, 0.0f, 1.2f, ChoiceSet::None, ParameterUse::Modulation },
    /* 321 */ { "modEnv2Sustain", "Motion Env 2 Sustain", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.74f, ChoiceSet::None, ParameterUse::Modulation },
    /* 322 */ { "modEnv2Release", "Motion Env 2 Release", ParameterKind::Float, 0.001f, 45.0f, 0.001f, 0.0f, 3.2f, ChoiceSet::None, ParameterUse::Modulation },
    /* 323 */ { "modEnv2Curve", "Motion Env 2 Curve", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.42f, ChoiceSet::None, ParameterUse::Modulation },
    /* 324 */ { "modEnv2Velocity", "Motion Env 2 Velocity", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.2f, ChoiceSet::None, ParameterUse::Modulation },
    /* 325 */ { "modEnv3Attack", "Motion Env 3 Attack", ParameterKind::Float, 0.001f, 30.0f, 0.001f, 0.0f, 1.2f, ChoiceSet::None, ParameterUse::Modulation },
    /* 326 */ { "modEnv3Decay", "Motion Env 3 Decay", ParameterKind::Float, 0.001f, 30.0f, 0.001f, 0.0f, 2.4f, ChoiceSet::None, ParameterUse::Modulation },
    /* 327 */ { "modEnv3Sustain", "Motion Env 3 Sustain", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.52f, ChoiceSet::None, ParameterUse::Modulation },
    /* 328 */ { "modEnv3Release", "Motion Env 3 Release", ParameterKind::Float, 0.001f, 45.0f, 0.001f, 0.0f, 6.5f, ChoiceSet::None, ParameterUse::Modulation },
    /* 329 */ { "modEnv3Curve", "Motion Env 3 Curve", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.58f, ChoiceSet::None, ParameterUse::Modulation },
    /* 330 */ { "modEnv3Velocity", "Motion Env 3 Velocity", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.12f, ChoiceSet::None, ParameterUse::Modulation },
    /* 331 */ { "modEnv4Attack", "Motion Env 4 Attack", ParameterKind::Float, 0.001f, 30.0f, 0.001f, 0.0f, 3.2f, ChoiceSet::None, ParameterUse::Modulation },
    /* 332 */ { "modEnv4Decay", "Motion Env 4 Decay", ParameterKind::Float, 0.001f, 30.0f, 0.001f, 0.0f, 4.8f, ChoiceSet::None, ParameterUse::Modulation },
    /* 333 */ { "modEnv4Sustain", "Motion Env 4 Sustain", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.68f, ChoiceSet::None, ParameterUse::Modulation },
    /* 334 */ { "modEnv4Release", "Motion Env 4 Release", ParameterKind::Float, 0.001f, 45.0f, 0.001f, 0.0f, 12.0f, ChoiceSet::None, ParameterUse::Modulation },
    /* 335 */ { "modEnv4Curve", "Motion Env 4 Curve", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.5f, ChoiceSet::None, ParameterUse::Modulation },
    /* 336 */ { "modEnv4Velocity", "Motion Env 4 Velocity", ParameterKind::Float, 0.0f, 1.0f, 0.001f, 0.0f, 0.08f, ChoiceSet::None, ParameterUse::Modulation },
    /* 337 */ { "lfo1Enabled", "LFO 1 Enabled", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, ChoiceSet::None, ParameterUse::Modulation },
    /* 338 */ { "lfo2Enabled", "LFO 2 Enabled", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, ChoiceSet::None, ParameterUse::Modulation },
    /* 339 */ { "lfo3Enabled", "LFO 3 Enabled", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, ChoiceSet::None, ParameterUse::Modulation },
    /* 340 */ { "rnd1Enabled", "Random 1 Enabled", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, ChoiceSet::None, ParameterUse::Modulation },
    /* 341 */ { "rnd2Enabled", "Random 2 Enabled", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, ChoiceSet::None, ParameterUse::Modulation },
    /* 342 */ { "modEnv1Enabled", "Motion Env 1 Enabled", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, ChoiceSet::None, ParameterUse::Modulation },
    /* 343 */ { "modEnv2Enabled", "Motion Env 2 Enabled", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, ChoiceSet::None, ParameterUse::Modulation },
    /* 344 */ { "modEnv3Enabled", "Motion Env 3 Enabled", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, ChoiceSet::None, ParameterUse::Modulation },
    /* 345 */ { "modEnv4Enabled", "Motion Env 4 Enabled", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, ChoiceSet::None, ParameterUse::Modulation },
    /* 346 */ { "matrix1Enabled", "Matrix 1 Enabled", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Modulation },
    /* 347 */ { "matrix2Enabled", "Matrix 2 Enabled", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Modulation },
    /* 348 */ { "matrix3Enabled", "Matrix 3 Enabled", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Modulation },
    /* 349 */ { "matrix4Enabled", "Matrix 4 Enabled", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Modulation },
    /* 350 */ { "matrix5Enabled", "Matrix 5 Enabled", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Modulation },
    /* 351 */ { "matrix6Enabled", "Matrix 6 Enabled", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Modulation },
    /* 352 */ { "matrix7Enabled", "Matrix 7 Enabled", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Modulation },
    /* 353 */ { "matrix8Enabled", "Matrix 8 Enabled", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Modulation },
    /* 354 */ { "matrix9Enabled", "Matrix 9 Enabled", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Modulation },
    /* 355 */ { "matrix10Enabled", "Matrix 10 Enabled", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Modulation },
    /* 356 */ { "matrix11Enabled", "Matrix 11 Enabled", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Modulation },
    /* 357 */ { "matrix12Enabled", "Matrix 12 Enabled", ParameterKind::Bool, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, ChoiceSet::None, ParameterUse::Modulation },
}};
// clang-format on
int numChoices (ChoiceSet set) noexcept
{
    if (set == ChoiceSet::ModulationTargets)
        return kNumModulationTargets;
    return choiceList (set).count;
}

const char* choiceName (ChoiceSet set, int index) noexcept
{
    if (index < 0 || index >= numChoices (set))
        return "";
    if (set == ChoiceSet::ModulationTargets)
        return kModulationTargets[(size_t) index].name;
    return choiceList (set).names[index];
}

namespace
{
// Parameter indices by a hash of their ID, built once, so lookups by ID on
// the audio thread cost one hash and one string compare, with no allocation.
struct IdTable
{
    static constexpr std::uint32_t kSlots = 1024; // a power of two, well above the parameter count
    std::array<int, kSlots> slots {};

    static std::uint32_t hashOf (const char* id) noexcept
    {
        std::uint32_t h = 2166136261u;
        for (; *id != 0; ++id)
            h = (h ^ static_cast<unsigned char> (*id)) * 16777619u;
        return h;
    }

    IdTable()
    {
        slots.fill (-1);
        for (int i = 0; i < kNumParameters; ++i)
        {
            std::uint32_t slot = hashOf (kParameterTable[(size_t) i].id) & (kSlots - 1);
            while (slots[slot] >= 0)
                slot = (slot + 1) & (kSlots - 1);
            slots[slot] = i;
        }
    }

    int find (const char* id) const noexcept
    {
        for (std::uint32_t slot = hashOf (id) & (kSlots - 1);; slot = (slot + 1) & (kSlots - 1))
        {
            const int index = slots[slot];
            if (index < 0 || std::strcmp (kParameterTable[(size_t) index].id, id) == 0)
                return index;
        }
    }
};

const IdTable& idTable()
{
    static const IdTable table;
    return table;
}

float clampf (float v, float lo, float hi) noexcept { return v < lo ? lo : (v > hi ? hi : v); }
} // namespace

int findParameterIndex (const char* id) noexcept
{
    return id == nullptr ? -1 : idTable().find (id);
}

const ParameterRecord* findParameter (const char* id) noexcept
{
    const int index = findParameterIndex (id);
    return index < 0 ? nullptr : &kParameterTable[(size_t) index];
}

float parameterMinimum (const ParameterRecord& r) noexcept
{
    return (r.kind == ParameterKind::Choice || r.kind == ParameterKind::Bool) ? 0.0f : r.minimum;
}

float parameterMaximum (const ParameterRecord& r) noexcept
{
    if (r.kind == ParameterKind::Choice)
        return (float) (numChoices (r.choices) - 1);
    if (r.kind == ParameterKind::Bool)
        return 1.0f;
    return r.maximum;
}

float skewForCentre (const ParameterRecord& r) noexcept
{
    if (r.kind != ParameterKind::Skewed)
        return 1.0f;
    return std::log (0.5f) / std::log ((r.centre - r.minimum) / (r.maximum - r.minimum));
}

float legalise (const ParameterRecord& r, float v) noexcept
{
    const float lo = parameterMinimum (r), hi = parameterMaximum (r);
    if (! std::isfinite (v))
        v = r.defaultValue;
    switch (r.kind)
    {
        case ParameterKind::Quadratic:
            v = clampf (v, lo, hi);
            v = std::round (v / r.step) * r.step;
            return clampf (v, lo, hi);
        case ParameterKind::Choice:
            // ties go to the even index, as the framework's choice parameters do
            return std::nearbyint (clampf (v, lo, hi));
        case ParameterKind::Bool:
        case ParameterKind::Float:
        case ParameterKind::Skewed:
            break;
    }
    const float step = r.kind == ParameterKind::Bool ? 1.0f : r.step;
    if (step > 0.0f)
        v = lo + step * std::floor ((v - lo) / step + 0.5f);
    return (v <= lo || hi <= lo) ? lo : (v >= hi ? hi : v);
}

float normalise (const ParameterRecord& r, float plain) noexcept
{
    const float lo = parameterMinimum (r), hi = parameterMaximum (r);
    const float v = legalise (r, plain);
    if (hi <= lo)
        return 0.0f;
    if (r.kind == ParameterKind::Quadratic)
        return clampf (std::sqrt ((v - lo) / (hi - lo)), 0.0f, 1.0f);
    const float proportion = clampf ((v - lo) / (hi - lo), 0.0f, 1.0f);
    const float skew = skewForCentre (r);
    return skew == 1.0f ? proportion : std::pow (proportion, skew);
}

float denormalise (const ParameterRecord& r, float p) noexcept
{
    const float lo = parameterMinimum (r), hi = parameterMaximum (r);
    p = clampf (std::isfinite (p) ? p : 0.0f, 0.0f, 1.0f);
    float v;
    if (r.kind == ParameterKind::Quadratic)
        v = lo + (hi - lo) * p * p;
    else
    {
        const float skew = skewForCentre (r);
        if (skew != 1.0f && p > 0.0f)
            p = std::exp (std::log (p) / skew);
        v = lo + (hi - lo) * p;
    }
    return legalise (r, v);
}

} // namespace durovar
