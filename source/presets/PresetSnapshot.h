#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace durovar
{

class PresetParameterAccess;

enum class PresetFieldType
{
    Float,
    Int,  // a choice index or a whole number
    Bool  // 1 or 0
};

// Where a field sits in the record; the record order is the order of
// capture and apply (the matrix routes come between motion envelopes and
// effects).
enum class PresetGroup
{
    Macros = 3,
    Section,
    Gesture,
    Shaping,
    Envelopes,
    Filters,
    Lfos,
    Random,
    MotionEnvelopes,
    Matrix,
    Effects,
    Older // older controls: never written to preset files
};

struct PresetFieldRecord
{
    const char* id;         // parameter ID of the same name
    PresetFieldType type;
    PresetGroup group;
    const char* fileName;   // attribute name in ".adpreset" files; nullptr: the ID
};

constexpr int kNumPresetFields = 255;
constexpr int kNumPresetRoutes = 12;

// Every field of a snapshot in record order.
extern const std::array<PresetFieldRecord, kNumPresetFields> kPresetFields;

// Index into kPresetFields, or -1.
int findPresetField (const char* id) noexcept;

// A fresh snapshot's value of a field (the parameter default unless the
// snapshot has its own).
float presetFieldDefault (int fieldIndex) noexcept;

struct PresetRoute
{
    bool enabled = false;
    int source = 0;
    int target = 0;
    float amount = 0.0f;
};

// Name, category, one value for every sound-defining parameter and the
// twelve matrix routes: the unit of every preset operation.
struct PresetSnapshot
{
    PresetSnapshot(); // the fresh-snapshot defaults

    juce::String name { "Ziv Foundation" };
    juce::String category { "Deep Lines" };
    std::array<float, kNumPresetFields> values {};
    std::array<PresetRoute, kNumPresetRoutes> routes {};

    // By field ID; an unknown ID reads as the fallback and ignores writes.
    float get (const char* id, float fallback = 0.0f) const noexcept;
    void set (const char* id, float value) noexcept;
    bool isOn (const char* id) const noexcept { return get (id) >= 0.5f; }

    // Field values only (name and category aside).
    bool sameFieldsAs (const PresetSnapshot& other) const noexcept;
};

// Stores a value as its field type holds it (ints rounded, bools 0 or 1).
float storedFieldValue (PresetFieldType type, float value) noexcept;

// Fills a snapshot from the current parameters (name and category: the
// current preset's).
PresetSnapshot capturePreset (const PresetParameterAccess& parameters);

// Writes every field into the parameters in record order (each write its own
// change gesture) and makes the snapshot's name and category current. The
// factory flag is left to the caller.
void applyPreset (PresetParameterAccess& parameters, const PresetSnapshot& snapshot);

} // namespace durovar
