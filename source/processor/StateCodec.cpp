#include "processor/StateCodec.h"

#include "presets/SafeXml.h"
#include "processor/ParameterTable.h"
#include "processor/PluginProcessor.h"

#include <cstring>

#include <cmath>
#include <map>

namespace durovar
{

namespace
{
constexpr juce::uint32 kBlobMagic = 0x21324356; // "VC2!"
constexpr int kCurrentTargetCount = 158;

struct LegacyRange
{
    int first, last; // version-2 indices
    int current;     // current index of `first`; 0 maps the whole range to Off
};

// Version-2 numbering (207 targets) against the current table; ranges map
// in step, ranges without a counterpart map to Off.
constexpr LegacyRange kLegacyRanges[] {
    { 0, 0, 0 },      { 1, 5, 2 },      { 6, 6, 0 },      { 7, 7, 8 },      { 8, 8, 11 },
    { 9, 32, 0 },     { 33, 35, 14 },   { 36, 36, 24 },   { 37, 37, 17 },   { 38, 38, 25 },
    { 39, 39, 23 },   { 40, 40, 1 },    { 41, 43, 28 },   { 44, 44, 26 },   { 45, 45, 19 },
    { 46, 46, 7 },    { 47, 48, 20 },   { 49, 49, 18 },   { 50, 50, 22 },   { 51, 51, 31 },
    { 52, 52, 34 },   { 53, 53, 32 },   { 54, 54, 12 },   { 55, 55, 33 },   { 56, 56, 27 },
    { 57, 80, 0 },    { 81, 82, 9 },    { 83, 126, 35 },  { 127, 144, 129 }, { 145, 145, 13 },
    { 146, 156, 147 }, { 157, 206, 79 },
};

constexpr std::array<int, kNumLegacyTargets> makeLegacyTargetMap()
{
    std::array<int, kNumLegacyTargets> map {};
    for (const auto& range : kLegacyRanges)
        for (int i = range.first; i <= range.last; ++i)
            map[(size_t) i] = range.current == 0 ? 0 : range.current + (i - range.first);
    return map;
}

// Source switches that older versions did not store; missing means on.
const char* const kSourceSwitches[] { "lfo1Enabled", "lfo2Enabled", "lfo3Enabled", "rnd1Enabled", "rnd2Enabled",
                                      "modEnv1Enabled", "modEnv2Enabled", "modEnv3Enabled", "modEnv4Enabled" };

const juce::Identifier kParamType { "PARAM" };
const juce::Identifier kIdProperty { "id" };
const juce::Identifier kValueProperty { "value" };

juce::String routeId (int route, const char* suffix) { return "matrix" + juce::String (route) + suffix; }

// PARAM children by ID; with duplicates the last one counts, as it does for
// the framework when it connects the parameters.
std::map<juce::String, juce::ValueTree> paramsById (const juce::ValueTree& tree)
{
    std::map<juce::String, juce::ValueTree> found;
    for (const auto& child : tree)
        if (child.hasType (kParamType))
            found[child.getProperty (kIdProperty).toString()] = child;
    return found;
}

juce::ValueTree findParam (const std::map<juce::String, juce::ValueTree>& params, const juce::String& id)
{
    const auto it = params.find (id);
    return it != params.end() ? it->second : juce::ValueTree();
}

// A PARAM value that is a finite number even as a float.
bool finiteValueOf (const juce::ValueTree& param, double& value)
{
    if (! param.hasProperty (kValueProperty))
        return false;
    value = (double) param.getProperty (kValueProperty);
    return std::isfinite (value) && std::isfinite ((float) value);
}

// Host-notified, without a change gesture (restoring, not editing).
void setPlain (ZuzaduzIruAudioProcessor& processor, const char* id, float plain)
{
    if (auto* parameter = processor.getParameterByIndex (findParameterIndex (id)))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}
} // namespace

const std::array<int, kNumLegacyTargets> kLegacyTargetMap = makeLegacyTargetMap();

int migrateMatrixTarget (int t, int version) noexcept
{
    if (version >= 3)
        return juce::jlimit (0, kCurrentTargetCount - 1, t);
    if (version < 2)
    {
        if (t == 127)
            return 0;
        if (t > 127)
            --t;
    }
    const int mapped = kLegacyTargetMap[(size_t) juce::jlimit (0, kNumLegacyTargets - 1, t)];
    return juce::jlimit (0, kCurrentTargetCount - 1, mapped);
}

void writeProcessorState (ZuzaduzIruAudioProcessor& processor, juce::MemoryBlock& destination)
{
    auto state = processor.getValueTreeState().copyState();
    state.setProperty ("currentPresetName", processor.getCurrentPresetName(), nullptr);
    state.setProperty ("currentPresetCategory", processor.getCurrentPresetCategory(), nullptr);
    state.setProperty ("currentPresetIsFactory", processor.isCurrentPresetFactory(), nullptr);
    state.setProperty ("matrixTargetSchemaVersion", kMatrixTargetSchemaVersion, nullptr);

    destination.reset();
    if (auto xml = state.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destination);
}

bool readProcessorState (ZuzaduzIruAudioProcessor& processor, const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return false;

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != kBlobMagic)
        return false;

    // A length field larger than the data: parse what is there. The text ends
    // at its first zero byte; text cut short inside the root's opening tag is refused.
    const auto declared = (size_t) juce::ByteOrder::littleEndianInt (bytes + 4);
    const auto xml = parseXmlSafely (bytes + 8, std::min (declared, (size_t) sizeInBytes - 8));
    auto& parameters = processor.getValueTreeState();
    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType().toString()))
        return false;

    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return false;

    const auto name = tree.getProperty ("currentPresetName", processor.getCurrentPresetName()).toString();
    const auto category = tree.getProperty ("currentPresetCategory", processor.getCurrentPresetCategory()).toString();
    const bool isFactory = (bool) tree.getProperty ("currentPresetIsFactory", false);
    const int version = (int) tree.getProperty ("matrixTargetSchemaVersion", 1);

    // A value that is missing or not a finite number would reset or poison
    // its parameter: such entries count as absent.
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        const auto child = tree.getChild (i);
        double value = 0.0;
        if (child.hasType (kParamType) && ! finiteValueOf (child, value))
            tree.removeChild (i, nullptr);
    }

    const auto params = paramsById (tree);

    std::array<bool, 12> forceRouteOff {};
    if (version < kMatrixTargetSchemaVersion)
    {
        for (int n = 1; n <= 12; ++n)
        {
            auto param = findParam (params, routeId (n, "Target"));
            double value = 0.0;
            if (! param.isValid() || ! finiteValueOf (param, value))
                continue;
            const int t = (int) std::llround (juce::jlimit (-1.0e6, 1.0e6, value));
            forceRouteOff[(size_t) n - 1] = version < 2 && t == 127;
            param.setProperty (kValueProperty, migrateMatrixTarget (t, version), nullptr);
        }
        tree.setProperty ("matrixTargetSchemaVersion", kMatrixTargetSchemaVersion, nullptr);
    }

    std::array<bool, std::size (kSourceSwitches)> sourceMissing {};
    for (size_t i = 0; i < sourceMissing.size(); ++i)
        sourceMissing[i] = ! findParam (params, kSourceSwitches[i]).isValid();
    std::array<bool, 12> routeSwitchMissing {};
    for (int n = 1; n <= 12; ++n)
        routeSwitchMissing[(size_t) n - 1] = ! findParam (params, routeId (n, "Enabled")).isValid();

    // The framework resets parameters without a PARAM child to their
    // defaults; they keep their current values instead.
    for (const auto& record : kParameterTable)
        if (params.count (record.id) == 0)
        {
            juce::ValueTree param (kParamType);
            param.setProperty (kIdProperty, record.id, nullptr);
            param.setProperty (kValueProperty, processor.readParameter (record.id, record.defaultValue), nullptr);
            tree.appendChild (param, nullptr);
        }

    parameters.replaceState (tree);
    processor.setCurrentPreset (name, category, isFactory);

    for (size_t i = 0; i < sourceMissing.size(); ++i)
        if (sourceMissing[i])
            setPlain (processor, kSourceSwitches[i], 1.0f);

    for (int n = 1; n <= 12; ++n)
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
        if (forceRouteOff[(size_t) n - 1])
            setPlain (processor, enabledId.toRawUTF8(), 0.0f);
    }
    return true;
}

} // namespace durovar
