#include "presets/PresetSnapshot.h"

#include "processor/ParameterTable.h"
#include "processor/PluginProcessor.h"

#include <cmath>

// Capture and apply: the two operations between a snapshot and the live
// parameters (the record itself needs no processor; see PresetSnapshot.cpp).

namespace durovar
{

namespace
{
juce::String routeId (int route, const char* suffix)
{
    return "matrix" + juce::String (route + 1) + suffix;
}
} // namespace

PresetSnapshot capturePreset (const ZuzaduzIruAudioProcessor& processor)
{
    PresetSnapshot snapshot;
    snapshot.name = processor.getCurrentPresetName();
    snapshot.category = processor.getCurrentPresetCategory();

    for (int i = 0; i < kNumPresetFields; ++i)
    {
        const auto& field = kPresetFields[(size_t) i];
        auto& value = snapshot.values[(size_t) i];
        value = storedFieldValue (field.type, processor.readParameter (field.id, value));
    }

    for (int r = 0; r < kNumPresetRoutes; ++r)
    {
        auto& route = snapshot.routes[(size_t) r];
        route.enabled = processor.readParameter (routeId (r, "Enabled"), 0.0f) >= 0.5f;
        route.source = (int) std::lround (processor.readParameter (routeId (r, "Source"), 0.0f));
        route.target = (int) std::lround (processor.readParameter (routeId (r, "Target"), 0.0f));
        route.amount = processor.readParameter (routeId (r, "Amount"), 0.0f);
    }
    return snapshot;
}

void applyPreset (ZuzaduzIruAudioProcessor& processor, const PresetSnapshot& snapshot)
{
    processor.setCurrentPreset (snapshot.name, snapshot.category, processor.isCurrentPresetFactory());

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
            processor.writeParameter (field.id, storedFieldValue (field.type, std::isfinite (value) ? value : presetFieldDefault (i)));
        }
    };

    writeFields (true);

    // The matrix, array by array: switches, sources, targets, amounts.
    for (int r = 0; r < kNumPresetRoutes; ++r)
        processor.writeParameter (routeId (r, "Enabled"), snapshot.routes[(size_t) r].enabled ? 1.0f : 0.0f);
    for (int r = 0; r < kNumPresetRoutes; ++r)
        processor.writeParameter (routeId (r, "Source"), (float) juce::jlimit (0, 11, snapshot.routes[(size_t) r].source));
    for (int r = 0; r < kNumPresetRoutes; ++r)
        processor.writeParameter (routeId (r, "Target"), (float) juce::jlimit (0, 157, snapshot.routes[(size_t) r].target));
    for (int r = 0; r < kNumPresetRoutes; ++r)
    {
        const float amount = snapshot.routes[(size_t) r].amount;
        processor.writeParameter (routeId (r, "Amount"), std::isfinite (amount) ? juce::jlimit (-1.0f, 1.0f, amount) : 0.0f);
    }

    writeFields (false);
}

} // namespace durovar
