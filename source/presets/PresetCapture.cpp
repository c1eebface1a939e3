#include "presets/PresetSnapshot.h"

#include "modulation/ModulationTargets.h"
#include "processor/ParameterTable.h"
#include "state/PresetParameterAccess.h"

#include <cmath>

// Capture and apply: the two operations between a snapshot and the live
// parameters (the record itself needs no parameters; see PresetSnapshot.cpp).

namespace durovar
{

namespace
{
// The parameter table row of every field and of each route's four
// parameters (-1 where the table has no such parameter: reads give the
// fallback, writes are dropped).
struct ParameterRows
{
    std::array<int, kNumPresetFields> fields {};
    struct Route
    {
        int enabled, source, target, amount;
    };
    std::array<Route, kNumPresetRoutes> routes {};
};

const ParameterRows& parameterRows()
{
    static const ParameterRows rows = []
    {
        ParameterRows r;
        for (int i = 0; i < kNumPresetFields; ++i)
            r.fields[(size_t) i] = findParameterIndex (kPresetFields[(size_t) i].id);

        const auto row = [] (int route, const char* suffix)
        { return findParameterIndex (("matrix" + juce::String (route + 1) + suffix).toRawUTF8()); };
        for (int n = 0; n < kNumPresetRoutes; ++n)
            r.routes[(size_t) n] = { row (n, "Enabled"), row (n, "Source"), row (n, "Target"), row (n, "Amount") };
        return r;
    }();
    return rows;
}
} // namespace

PresetSnapshot capturePreset (const PresetParameterAccess& parameters)
{
    const auto& rows = parameterRows();
    PresetSnapshot snapshot;
    snapshot.name = parameters.getCurrentPresetName();
    snapshot.category = parameters.getCurrentPresetCategory();

    for (int i = 0; i < kNumPresetFields; ++i)
    {
        auto& value = snapshot.values[(size_t) i];
        value = storedFieldValue (kPresetFields[(size_t) i].type, parameters.readParameterAt (rows.fields[(size_t) i], value));
    }

    for (int r = 0; r < kNumPresetRoutes; ++r)
    {
        const auto& at = rows.routes[(size_t) r];
        auto& route = snapshot.routes[(size_t) r];
        route.enabled = parameters.readParameterAt (at.enabled, 0.0f) >= 0.5f;
        route.source = (int) std::lround (parameters.readParameterAt (at.source, 0.0f));
        route.target = (int) std::lround (parameters.readParameterAt (at.target, 0.0f));
        route.amount = parameters.readParameterAt (at.amount, 0.0f);
    }
    return snapshot;
}

void applyPreset (PresetParameterAccess& parameters, const PresetSnapshot& snapshot)
{
    const auto& rows = parameterRows();
    parameters.setCurrentPreset (snapshot.name, snapshot.category, parameters.isCurrentPresetFactory());

    const auto writeFields = [&] (bool beforeMatrix)
    {
        for (int i = 0; i < kNumPresetFields; ++i)
        {
            const auto& field = kPresetFields[(size_t) i];
            if ((field.group < PresetGroup::Matrix) != beforeMatrix)
                continue;
            // A value that is not a number would leave the parameter behind:
            // the field's default takes its place.
            const float value = snapshot.values[(size_t) i];
            parameters.writeParameterAt (rows.fields[(size_t) i],
                                         storedFieldValue (field.type, std::isfinite (value) ? value : presetFieldDefault (i)));
        }
    };

    writeFields (true);

    // The matrix, array by array: switches, sources, targets, amounts.
    const auto& routes = snapshot.routes;
    for (int r = 0; r < kNumPresetRoutes; ++r)
        parameters.writeParameterAt (rows.routes[(size_t) r].enabled, routes[(size_t) r].enabled ? 1.0f : 0.0f);
    for (int r = 0; r < kNumPresetRoutes; ++r)
        parameters.writeParameterAt (rows.routes[(size_t) r].source,
                                     (float) juce::jlimit (0, kNumModulationSources - 1, routes[(size_t) r].source));
    for (int r = 0; r < kNumPresetRoutes; ++r)
        parameters.writeParameterAt (rows.routes[(size_t) r].target,
                                     (float) juce::jlimit (0, kNumModulationTargets - 1, routes[(size_t) r].target));
    for (int r = 0; r < kNumPresetRoutes; ++r)
    {
        const float amount = routes[(size_t) r].amount;
        parameters.writeParameterAt (rows.routes[(size_t) r].amount,
                                     std::isfinite (amount) ? juce::jlimit (-1.0f, 1.0f, amount) : 0.0f);
    }

    writeFields (false);
}

} // namespace durovar
