/*
 * Turns a host state blob into StateBlobContents without applying anything. decodeStateBlob checks
 * the eight-byte header (magic, then the declared text length), hands that text to
 * readXmlDocument, rebuilds a ValueTree, looks each table parameter up among the PARAM children
 * and renumbers the matrix targets of older blobs. Every failure goes through one refuse lambda,
 * so problem and the returned nullopt always agree; on success problem is cleared.
 */
#include "state/StateBlob.h"

#include "state/AttributeNumber.h"
#include "state/SafeXml.h"

#include <cmath>
#include <map>

namespace durovar
{

namespace
{
constexpr juce::uint32 kBlobMagic = 0x21324356; // "VC2!"
const juce::Identifier kParamType { kStateParamTag };
const juce::Identifier kIdProperty { kStateParamId };
const juce::Identifier kValueProperty { kStateParamValue };

// A PARAM value that is a finite number even as a float.
bool finiteValueOf (const juce::ValueTree& param, double& value)
{
    // getPropertyPointer gives null when the attribute is missing, so a PARAM without a value
    // counts as not stored rather than as zero.
    const auto* v = param.getPropertyPointer (kValueProperty);
    return v != nullptr && finiteNumberOf (*v, value);
}
} // namespace

bool StateBlobContents::has (const char* id) const noexcept
{
    // An unknown ID gives a negative index and so false, never a read outside stored.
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

    // Eight bytes is the header alone, so a blob of exactly 8 bytes has no text and is refused as
    // well.
    if (data == nullptr || sizeInBytes <= 8)
        return refuse ("the state is too short");

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != kBlobMagic)
        return refuse ("the state does not start with this instrument's header");

    // The framework's own reader treats a length that does not fit as unusable.
    const auto declared = (size_t) juce::ByteOrder::littleEndianInt (bytes + 4);
    // sizeInBytes is known to be above 8 here, so the subtraction cannot wrap. Example: a 100-byte
    // blob allows at most 92 declared bytes.
    if (declared > (size_t) sizeInBytes - 8)
        return refuse ("the state says it holds " + juce::String ((juce::int64) declared) + " bytes of text but has only "
                       + juce::String (sizeInBytes - 8));

    // Only the declared bytes are parsed, so anything after the text (such as the trailing zero
    // byte) stays out of the document.
    const auto document = readXmlDocument (bytes + 8, declared);
    if (document.root == nullptr)
        return refuse ("the state's text cannot be read (" + document.error + ")");
    if (document.root->getTagName() != kStateRootName)
        return refuse ("the state's root element is <" + document.root->getTagName() + ">, not <" + kStateRootName + ">");

    const auto tree = juce::ValueTree::fromXml (*document.root);
    if (! tree.isValid())
        return refuse ("the state's text cannot be read");

    StateBlobContents contents;
    if (tree.hasProperty (kStatePresetName))
        contents.name = tree.getProperty (kStatePresetName).toString();
    if (tree.hasProperty (kStatePresetCategory))
        contents.category = tree.getProperty (kStatePresetCategory).toString();
    // A missing flag reads as false and a missing version as 1, the oldest numbering.
    contents.isFactory = (bool) tree.getProperty (kStatePresetIsFactory, false);
    contents.version = (int) tree.getProperty (kMatrixTargetSchemaAttribute, 1);

    // PARAM children by ID; with duplicates the last one counts, as it does
    // for the framework when it connects the parameters.
    std::map<juce::String, juce::ValueTree> params;
    // Assigning into the map overwrites, which is what makes the last duplicate win.
    for (const auto& child : tree)
        if (child.hasType (kParamType))
            params[child.getProperty (kIdProperty).toString()] = child;

    for (int i = 0; i < kNumParameters; ++i)
    {
        const auto it = params.find (kParameterTable[(size_t) i].id);
        // stored is false both when the ID has no PARAM child and when its value is not a finite
        // number.
        contents.stored[(size_t) i] = it != params.end() && finiteValueOf (it->second, contents.values[(size_t) i]);
    }

    // Only blobs older than kMatrixTargetSchemaVersion are renumbered, and routes whose target was
    // not stored are left alone.
    if (contents.version < kMatrixTargetSchemaVersion)
        for (int n = 1; n <= kNumStateRoutes; ++n)
        {
            const int i = findParameterIndex (("matrix" + juce::String (n) + "Target").toRawUTF8());
            if (i < 0 || ! contents.stored[(size_t) i])
                continue;
            auto& value = contents.values[(size_t) i];
            // Clamping before llround keeps a huge stored double from overflowing the integer
            // conversion; 3e9, for instance, becomes 1000000.
            const int t = (int) std::llround (juce::jlimit (-1.0e6, 1.0e6, value));
            // Decided from the old number before migration overwrites value: only version-1 blobs
            // with target 127 get the route switched off.
            contents.forceRouteOff[(size_t) n - 1] = contents.version < 2 && t == 127;
            value = migrateMatrixTarget (t, contents.version);
        }

    if (problem != nullptr)
        *problem = {};
    return contents;
}

} // namespace durovar
