#include "processor/StateCodec.h"

#include "processor/ParameterTable.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace durovar
{

namespace
{
// Source switches that older versions did not store; missing means on.
const char* const kSourceSwitches[] { "lfo1Enabled", "lfo2Enabled", "lfo3Enabled", "rnd1Enabled", "rnd2Enabled",
                                      "modEnv1Enabled", "modEnv2Enabled", "modEnv3Enabled", "modEnv4Enabled" };

const juce::Identifier kParamType { kStateParamTag };
const juce::Identifier kIdProperty { kStateParamId };
const juce::Identifier kValueProperty { kStateParamValue };

juce::String routeId (int route, const char* suffix) { return "matrix" + juce::String (route) + suffix; }

// Host-notified, without a change gesture (restoring, not editing).
void setPlain (ZuzaduzIruAudioProcessor& processor, const char* id, float plain)
{
    if (auto* parameter = processor.getParameterByIndex (findParameterIndex (id)))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

// The framework's reader skips a parameter whose stored value equals its
// current plain value, so a switch or choice a host had left at an in-between
// normalised value (0.47 reads as off) would go on reporting that value.
// Every parameter is made to report exactly the value it now holds.
void reportRestoredValuesToHost (ZuzaduzIruAudioProcessor& processor)
{
    for (int i = 0; i < kNumParameters; ++i)
        if (auto* parameter = processor.getParameterByIndex (i))
        {
            const float normalised = parameter->convertTo0to1 (processor.readParameter (kParameterTable[(size_t) i].id, 0.0f));
            if (parameter->getValue() != normalised)
                parameter->setValueNotifyingHost (normalised);
        }
}
} // namespace

void writeProcessorState (ZuzaduzIruAudioProcessor& processor, juce::MemoryBlock& destination)
{
    auto state = processor.getValueTreeState().copyState();
    for (auto child : state)
        if (child.hasType (kParamType))
            if (const auto* record = findParameter (child.getProperty (kIdProperty).toString().toRawUTF8()))
            {
                const double value = child.getProperty (kValueProperty);
                if (! std::isfinite (value) || ! std::isfinite ((float) value))
                    child.setProperty (kValueProperty, processor.readParameter (record->id, record->defaultValue), nullptr);
            }

    state.setProperty (kStatePresetName, processor.getCurrentPresetName(), nullptr);
    state.setProperty (kStatePresetCategory, processor.getCurrentPresetCategory(), nullptr);
    state.setProperty (kStatePresetIsFactory, processor.isCurrentPresetFactory(), nullptr);
    state.setProperty (kMatrixTargetSchemaAttribute, kMatrixTargetSchemaVersion, nullptr);

    destination.reset();
    if (auto xml = state.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destination);
}

bool readProcessorState (ZuzaduzIruAudioProcessor& processor, const void* data, int sizeInBytes, juce::String* problem)
{
    const auto contents = decodeStateBlob (data, sizeInBytes, problem);
    if (! contents.has_value())
        return false;

    std::array<bool, std::size (kSourceSwitches)> sourceMissing {};
    for (size_t i = 0; i < sourceMissing.size(); ++i)
        sourceMissing[i] = ! contents->has (kSourceSwitches[i]);
    std::array<bool, kNumStateRoutes> routeSwitchMissing {};
    for (int n = 1; n <= kNumStateRoutes; ++n)
        routeSwitchMissing[(size_t) n - 1] = ! contents->has (routeId (n, "Enabled").toRawUTF8());

    // Only the instrument's own parameters, so what is kept (and written by
    // every save) never grows with the blob. Parameters without a usable
    // stored value keep their current values (the framework would reset
    // them to their defaults).
    // The children keep the order of the current tree (the framework's),
    // so that restoring a blob and saving again gives the same bytes.
    auto& parameters = processor.getValueTreeState();
    juce::ValueTree clean (parameters.state.getType());
    std::array<bool, kNumParameters> placed {};
    const auto place = [&] (int i)
    {
        if (i < 0 || placed[(size_t) i])
            return;
        placed[(size_t) i] = true;
        const auto& record = kParameterTable[(size_t) i];
        juce::ValueTree param (kParamType);
        param.setProperty (kIdProperty, record.id, nullptr);
        param.setProperty (kValueProperty,
                           contents->stored[(size_t) i] ? juce::var (contents->values[(size_t) i])
                                                        : juce::var (processor.readParameter (record.id, record.defaultValue)),
                           nullptr);
        clean.appendChild (param, nullptr);
    };
    for (const auto& child : parameters.state)
        place (findParameterIndex (child.getProperty (kIdProperty).toString().toRawUTF8()));
    for (int i = 0; i < kNumParameters; ++i)
        place (i);

    parameters.replaceState (clean);
    processor.setCurrentPreset (contents->name.value_or (processor.getCurrentPresetName()),
                                contents->category.value_or (processor.getCurrentPresetCategory()), contents->isFactory);

    for (size_t i = 0; i < sourceMissing.size(); ++i)
        if (sourceMissing[i])
            setPlain (processor, kSourceSwitches[i], 1.0f);

    for (int n = 1; n <= kNumStateRoutes; ++n)
    {
        const auto enabledId = routeId (n, "Enabled");
        if (routeSwitchMissing[(size_t) n - 1])
        {
            const int source = (int) std::lround (processor.readParameter (routeId (n, "Source"), 0.0f));
            const int target = (int) std::lround (processor.readParameter (routeId (n, "Target"), 0.0f));
            const float amount = processor.readParameter (routeId (n, "Amount"), 0.0f);
            const bool on = source > 0 && target > 0 && std::abs (amount) > 0.000001f;
            setPlain (processor, enabledId.toRawUTF8(), on ? 1.0f : 0.0f);
        }
        if (contents->forceRouteOff[(size_t) n - 1])
            setPlain (processor, enabledId.toRawUTF8(), 0.0f);
    }

    reportRestoredValuesToHost (processor);
    return true;
}

} // namespace durovar
