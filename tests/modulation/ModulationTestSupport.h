#pragma once

#include "common/MidiEvent.h"
#include "modulation/ModulationMatrix.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace durovar::test
{

inline MidiEvent noteOn (int note, int velocity, int offset = 0)
{
    return { offset, 0x90, (std::uint8_t) note, (std::uint8_t) velocity, 3 };
}

inline MidiEvent noteOff (int note, int offset = 0)
{
    return { offset, 0x80, (std::uint8_t) note, 0, 3 };
}

inline MidiEvent controller (int number, int value, int offset = 0)
{
    return { offset, 0xb0, (std::uint8_t) number, (std::uint8_t) value, 3 };
}

inline MidiEvent channelPressure (int value, int offset = 0)
{
    return { offset, 0xd0, (std::uint8_t) value, 0, 2 };
}

inline MidiEvent polyPressure (int note, int value, int offset = 0)
{
    return { offset, 0xa0, (std::uint8_t) note, (std::uint8_t) value, 3 };
}

// Settings with every source switched off; tests switch on what they look at.
inline SourceSettings quietSettings()
{
    SourceSettings s;
    for (auto& l : s.lfo) l.enabled = false;
    for (auto& r : s.random) r.enabled = false;
    for (auto& e : s.env) e.enabled = false;
    return s;
}

// A tiny stand-in for the processor's parameter tree: plain values with linear
// stepped ranges, read raw or through the matrix offsets the way the
// processor's modulated read works.
class ParameterStore
{
public:
    struct Entry
    {
        const char* id;
        float value;
        float min = 0.0f;
        float max = 1.0f;
        float step = 0.001f;
    };

    void set (const char* id, float value, float min = 0.0f, float max = 1.0f, float step = 0.001f)
    {
        ++changes;
        for (auto& e : entries)
            if (std::strcmp (e.id, id) == 0)
            {
                e = { id, value, min, max, step };
                return;
            }
        entries.push_back ({ id, value, min, max, step });
    }

    const Entry* find (const char* id) const
    {
        for (const auto& e : entries)
            if (std::strcmp (e.id, id) == 0)
                return &e;
        return nullptr;
    }

    float raw (const char* id, float fallback) const
    {
        const Entry* e = find (id);
        return e != nullptr ? e->value : fallback;
    }

    float modulated (const ModulationMatrix& matrix, const char* id, float fallback) const
    {
        const Entry* e = find (id);
        if (e == nullptr)
            return fallback;
        const float a = matrix.accumulatorForRow (findModulationTargetRow (id));
        if (std::fabs (a) <= ModulationMatrix::kNegligibleOffset)
            return e->value;
        const float n = ModulationMatrix::moveNormalised ((e->value - e->min) / (e->max - e->min), a);
        const float plain = e->min + n * (e->max - e->min);
        const float snapped = e->min + std::round ((plain - e->min) / e->step) * e->step;
        return snapped < e->min ? e->min : (snapped > e->max ? e->max : snapped);
    }

    // Quiet sources: all switched off, so offsets come only from the wheel and pressure.
    void switchOffSources()
    {
        for (const auto& ids : kLfoParameters) set (parameterId (ids.enabled), 0.0f, 0.0f, 1.0f, 1.0f);
        for (const auto& ids : kRandomParameters) set (parameterId (ids.enabled), 0.0f, 0.0f, 1.0f, 1.0f);
        for (const auto& ids : kMotionEnvParameters) set (parameterId (ids.enabled), 0.0f, 0.0f, 1.0f, 1.0f);
    }

    void setRoute (int route, int source, int target, float amount, bool enabled = true)
    {
        const auto& ids = kMatrixRouteParameters[(std::size_t) (route - 1)];
        set (parameterId (ids.enabled), enabled ? 1.0f : 0.0f, 0.0f, 1.0f, 1.0f);
        set (parameterId (ids.source), (float) source, 0.0f, 11.0f, 1.0f);
        set (parameterId (ids.target), (float) target, 0.0f, 157.0f, 1.0f);
        set (parameterId (ids.amount), amount, -1.0f, 1.0f, 0.000001f);
    }

    // One block. With `tellChanges` the matrix is given the store's change
    // count (which every set() moves), so it may keep what it read before.
    void evaluate (ModulationMatrix& matrix, int numSamples, const MidiEvent* events = nullptr, int numEvents = 0,
                   double bpm = 0.0, bool tellChanges = false) const
    {
        matrix.evaluate (
            numSamples, events, numEvents,
            [this] (Param p) { ++reads; return raw (parameterId (p), parameterDefault (p)); },
            [this, &matrix] (Param p) { ++reads; return modulated (matrix, parameterId (p), parameterDefault (p)); },
            bpm, tellChanges ? std::optional<std::uint32_t> (changes) : std::nullopt);
    }

    // Parameter values read so far (raw or modulated).
    int valuesRead() const noexcept { return reads; }

private:
    std::vector<Entry> entries;
    std::uint32_t changes = 0;
    mutable int reads = 0;
};

} // namespace durovar::test
