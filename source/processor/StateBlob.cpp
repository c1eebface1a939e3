/*
 * Decodes a saved state: an 8-byte little-endian header (magic, then the length of the text that
 * follows) and XML whose root must be kStateRootName. It reads the preset name, category, factory
 * flag and matrix-target schema version, then fills values and stored for each parameter table row
 * from the PARAM children. For older schema versions it renumbers matrix targets through
 * migrateMatrixTarget and a legacy map built at compile time. A refusal returns nullopt with the
 * reason in problem; success clears problem.
 */
#include "processor/StateBlob.h"

#include "presets/SafeXml.h"
#include "processor/AttributeNumber.h"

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

// Each range maps in step, so {1, 5, 2} sends index 3 to 2 + (3 - 1) = 4; a range whose current is
// 0 sends every index to 0, and an index no range covers stays 0 from the value-initialised array.
constexpr std::array<int, kNumLegacyTargets> makeLegacyTargetMap()
{
    std::array<int, kNumLegacyTargets> map {};
    for (const auto& range : kLegacyRanges)
        for (int i = range.first; i <= range.last; ++i)
            map[(size_t) i] = range.current == 0 ? 0 : range.current + (i - range.first);
    return map;
}

const juce::Identifier kParamType { "PARAM" };
const juce::Identifier kIdProperty { "id" };
const juce::Identifier kValueProperty { "value" };

// A PARAM value that is a finite number even as a float.
bool finiteValueOf (const juce::ValueTree& param, double& value)
{
    const auto* v = param.getPropertyPointer (kValueProperty);
    return v != nullptr && finiteNumberOf (*v, value);
}
} // namespace

const std::array<int, kNumLegacyTargets> kLegacyTargetMap = makeLegacyTargetMap();

// Version 3 and later only clamp. Below version 2, target 127 becomes Off and every target above
// it moves down one, giving version-2 numbering before the table look-up. Example: version 1, t =
// 130 becomes 129, which falls in {127, 144, 129}, so the result is 129 + (129 - 127) = 131.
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
    // The index is clamped first, so an out-of-range stored target reads the first or last table
    // entry rather than past the array.
    const int mapped = kLegacyTargetMap[(size_t) juce::jlimit (0, kNumLegacyTargets - 1, t)];
    return juce::jlimit (0, kCurrentTargetCount - 1, mapped);
}

bool StateBlobContents::has (const char* id) const noexcept
{
    const int i = findParameterIndex (id);
    return i >= 0 && stored[(size_t) i];
}

std::optional<StateBlobContents> decodeStateBlob (const void* data, int sizeInBytes, juce::String* problem)
{
    const auto refuse = [problem] (const juce::String& why) -> std::optional<StateBlobContents>
    {
        if (problem != nullptr)
            *problem = why;
        return std::nullopt;
    };

    // Eight bytes are only the header, so a state with no text at all is refused too.
    if (data == nullptr || sizeInBytes <= 8)
        return refuse ("the state is too short");

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != kBlobMagic)
        return refuse ("the state does not start with this instrument's header");

    // The framework's own reader treats a length that does not fit as unusable.
    const auto declared = (size_t) juce::ByteOrder::littleEndianInt (bytes + 4);
    // sizeInBytes is above 8 here, so the subtraction cannot go negative, and declared is never
    // added to anything that could wrap. Example: 100 bytes declaring 95 is refused, since only 92
    // follow the header.
    if (declared > (size_t) sizeInBytes - 8)
        return refuse ("the state says it holds " + juce::String ((juce::int64) declared) + " bytes of text but has only "
                       + juce::String (sizeInBytes - 8));

    const auto document = readXmlDocument (bytes + 8, declared);
    if (document.root == nullptr)
        return refuse ("the state's text cannot be read (" + document.error + ")");
    if (document.root->getTagName() != kStateRootName)
        return refuse ("the state's root element is <" + document.root->getTagName() + ">, not <" + kStateRootName + ">");

    const auto tree = juce::ValueTree::fromXml (*document.root);
    if (! tree.isValid())
        return refuse ("the state's text cannot be read");

    StateBlobContents contents;
    if (tree.hasProperty ("currentPresetName"))
        contents.name = tree.getProperty ("currentPresetName").toString();
    if (tree.hasProperty ("currentPresetCategory"))
        contents.category = tree.getProperty ("currentPresetCategory").toString();
    contents.isFactory = (bool) tree.getProperty ("currentPresetIsFactory", false);
    // A state with no version reads as version 1, the oldest target numbering.
    contents.version = (int) tree.getProperty ("matrixTargetSchemaVersion", 1);

    // PARAM children by ID; with duplicates the last one counts, as it does
    // for the framework when it connects the parameters.
    std::map<juce::String, juce::ValueTree> params;
    for (const auto& child : tree)
        if (child.hasType (kParamType))
            params[child.getProperty (kIdProperty).toString()] = child;

    for (int i = 0; i < kNumParameters; ++i)
    {
        const auto it = params.find (kParameterTable[(size_t) i].id);
        // A row counts as stored only when its PARAM exists and holds a finite number; has() reads
        // this flag.
        contents.stored[(size_t) i] = it != params.end() && finiteValueOf (it->second, contents.values[(size_t) i]);
    }

    // Only target parameters actually stored are renumbered; the rest keep their defaults
    // elsewhere.
    if (contents.version < kMatrixTargetSchemaVersion)
        for (int n = 1; n <= kNumStateRoutes; ++n)
        {
            const int i = findParameterIndex (("matrix" + juce::String (n) + "Target").toRawUTF8());
            if (i < 0 || ! contents.stored[(size_t) i])
                continue;
            auto& value = contents.values[(size_t) i];
            // The value is clamped before rounding so a huge stored number cannot overflow the
            // integer conversion.
            const int t = (int) std::llround (juce::jlimit (-1.0e6, 1.0e6, value));
            // Version-1 target 127 marks its route to be switched off, besides mapping to Off.
            contents.forceRouteOff[(size_t) n - 1] = contents.version < 2 && t == 127;
            value = migrateMatrixTarget (t, contents.version);
        }

    if (problem != nullptr)
        *problem = {};
    return contents;
}

} // namespace durovar
