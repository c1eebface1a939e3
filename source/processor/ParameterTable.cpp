/*
 * Answers questions about the parameter table: choice names per set, lookup of a record by ID, and
 * conversion of values between plain and normalised form. Lookups go through an open-addressing
 * hash table that is built on first use and then only read. normalise and denormalise both pass
 * through legalise, so every value they return is clamped to the record's range and snapped to its
 * step or choice index. The quadratic and skewed mappings here match the ones makeRange gives the
 * framework.
 */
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

// A borrowed name array and its length; { nullptr, 0 } stands for a set with no list here.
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
        // Modulation source names are borrowed straight from kModulationSources.
        case ChoiceSet::ModulationSources: return { kModulationSources.data(), kNumModulationSources };
        // Modulation targets have no list here; numChoices and choiceName read them from
        // kModulationTargets instead.
        case ChoiceSet::ModulationTargets:
        case ChoiceSet::None: break;
    }
    return { nullptr, 0 };
}

} // namespace


int numChoices (ChoiceSet set) noexcept
{
    if (set == ChoiceSet::ModulationTargets)
        return kNumModulationTargets;
    return choiceList (set).count;
}

const char* choiceName (ChoiceSet set, int index) noexcept
{
    // An out-of-range index returns an empty string instead of reading past the list.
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
    // Because kSlots is a power of two, masking with kSlots - 1 replaces a modulo.
    static constexpr std::uint32_t kSlots = 1024; // a power of two, well above the parameter count
    std::array<int, kSlots> slots {};

    static std::uint32_t hashOf (const char* id) noexcept
    {
        // This is the 32-bit FNV-1a hash over the ID's bytes.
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
            // This is linear probing: a taken slot moves the entry to the next one, wrapping at
            // the end. The loop ends once a free slot turns up.
            std::uint32_t slot = hashOf (kParameterTable[(size_t) i].id) & (kSlots - 1);
            while (slots[slot] >= 0)
                slot = (slot + 1) & (kSlots - 1);
            slots[slot] = i;
        }
    }

    int find (const char* id) const noexcept
    {
        // The probe follows the same chain as insertion and stops at the first empty slot (-1,
        // unknown ID) or the first matching ID. If two records shared an ID, the lower table index
        // would always be found.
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
    // Built once on first call; a function-local static's initialisation is thread-safe in C++11.
    static const IdTable table;
    return table;
}

float clampf (float v, float lo, float hi) noexcept { return v < lo ? lo : (v > hi ? hi : v); }
} // namespace

int findParameterIndex (const char* id) noexcept
{
    // A null ID returns -1 without hashing.
    return id == nullptr ? -1 : idTable().find (id);
}

const ParameterRecord* findParameter (const char* id) noexcept
{
    const int index = findParameterIndex (id);
    return index < 0 ? nullptr : &kParameterTable[(size_t) index];
}

float parameterMinimum (const ParameterRecord& r) noexcept
{
    // Choice and Bool count from 0 whatever minimum the record stores.
    return (r.kind == ParameterKind::Choice || r.kind == ParameterKind::Bool) ? 0.0f : r.minimum;
}

float parameterMaximum (const ParameterRecord& r) noexcept
{
    // The last choice index: for a set of four names the maximum is 3.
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
    // Solves proportion^skew = 0.5 at the centre. Example: 0..100 with centre 25 gives log 0.5 /
    // log 0.25 = 0.5, and 0.25^0.5 = 0.5.
    return std::log (0.5f) / std::log ((r.centre - r.minimum) / (r.maximum - r.minimum));
}

float legalise (const ParameterRecord& r, float v) noexcept
{
    const float lo = parameterMinimum (r), hi = parameterMaximum (r);
    // NaN or infinite input is replaced by the default before any clamping.
    if (! std::isfinite (v))
        v = r.defaultValue;
    switch (r.kind)
    {
        // The same clamp, round and clamp as the quadratic snap in makeRange.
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
    // Bool snaps to 0 or 1. Steps are counted from lo with ties rounding up: lo 1, step 2, v 4
    // gives 1 + 2 * floor(1.5 + 0.5) = 5.
    const float step = r.kind == ParameterKind::Bool ? 1.0f : r.step;
    if (step > 0.0f)
        v = lo + step * std::floor ((v - lo) / step + 0.5f);
    // An empty or inverted range always yields lo.
    return (v <= lo || hi <= lo) ? lo : (v >= hi ? hi : v);
}

float normalise (const ParameterRecord& r, float plain) noexcept
{
    const float lo = parameterMinimum (r), hi = parameterMaximum (r);
    const float v = legalise (r, plain);
    // A degenerate range normalises to 0 rather than dividing by zero.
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
    // A non-finite p is treated as 0.
    p = clampf (std::isfinite (p) ? p : 0.0f, 0.0f, 1.0f);
    float v;
    if (r.kind == ParameterKind::Quadratic)
        v = lo + (hi - lo) * p * p;
    else
    {
        const float skew = skewForCentre (r);
        // Inverts p^skew as p^(1/skew). The p > 0 guard keeps log(0) out. Example: skew 0.5, p 0.5
        // gives 0.25, which is 25 on 0..100.
        if (skew != 1.0f && p > 0.0f)
            p = std::exp (std::log (p) / skew);
        v = lo + (hi - lo) * p;
    }
    // The result is legalised, so it always lies on the record's step grid.
    return legalise (r, v);
}

} // namespace durovar
