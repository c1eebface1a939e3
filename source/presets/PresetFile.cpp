/*
 * Converts preset snapshots to and from XML preset files. Writing goes from snapshot to ValueTree
 * to XML text in a fixed layout, with every float written as the shortest decimal that reads back
 * to the same value. Reading checks the size, parses the XML and builds a snapshot from the tree.
 * Every attribute is optional there: absent or non-numeric values fall back to defaults, older
 * attribute names are accepted, and matrix targets are migrated by the stored schema version. The
 * file-name and default-folder helpers decide where user presets live.
 */
#include "presets/PresetFile.h"

#include "state/AttributeNumber.h"
#include "state/MatrixTargetMigration.h"
#include "state/SafeXml.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace durovar
{

namespace
{
// The output level a preset without one gets: the parameter's default.
float defaultOutput() noexcept { return presetFieldDefault (findPresetField ("output")); }

// Routes are zero-based while the names are one-based: route 0 with "Source" gives
// "matrix1Source".
juce::String routeAttribute (int route, const char* suffix) { return "matrix" + juce::String (route + 1) + suffix; }

// The double whose shortest decimal text reads back as exactly this float,
// so files show 0.42 rather than 0.41999998688697815.
double cleanDouble (float value)
{
    char text[32];
    // Nine significant digits always round-trip a float, so the loop breaks by then; 0.42f already
    // reads back equal at precision 6 as "0.42".
    for (int precision = 6; precision <= 9; ++precision)
    {
        std::snprintf (text, sizeof (text), "%.*g", precision, (double) value);
        if (std::strtof (text, nullptr) == value)
            break;
    }
    return std::strtod (text, nullptr);
}

// The file layout: XML declaration, attributes wrapped at 60 characters, CRLF.
juce::XmlElement::TextFormat presetTextFormat()
{
    juce::XmlElement::TextFormat format;
    format.addDefaultHeader = true;
    format.lineWrapLength = 60;
    format.newLineChars = "\r\n";
    return format;
}

juce::var fieldVar (PresetFieldType type, float value)
{
    switch (type)
    {
        // lround rounds halves away from zero, so 2.5 is written as 3; Bool uses the same 0.5
        // threshold as capture.
        case PresetFieldType::Int: return (int) std::lround (value);
        case PresetFieldType::Bool: return value >= 0.5f;
        case PresetFieldType::Float: break;
    }
    return cleanDouble (value);
}

const char* attributeName (const PresetFieldRecord& field) noexcept
{
    // fileName overrides id for fields whose attribute name in the file differs from the parameter
    // id.
    return field.fileName != nullptr ? field.fileName : field.id;
}

// A present attribute that reads as a finite number (as the framework
// converts text: a non-number reads as 0).
bool readNumber (const juce::ValueTree& tree, const juce::Identifier& name, double& value)
{
    const auto* v = tree.getPropertyPointer (name);
    return v != nullptr && finiteNumberOf (*v, value);
}

int readInt (const juce::ValueTree& tree, const juce::Identifier& name, int fallback)
{
    double value = 0.0;
    if (! readNumber (tree, name, value))
        return fallback;
    // Clamping before the cast keeps a huge value from overflowing int; the cast truncates toward
    // zero, so 3.9 gives 3 and -3.9 gives -3.
    return (int) juce::jlimit (-1.0e6, 1.0e6, value); // whole part, as integer text reads
}

bool readBool (const juce::ValueTree& tree, const juce::Identifier& name, bool fallback)
{
    const auto* v = tree.getPropertyPointer (name);
    return v == nullptr ? fallback : (bool) *v;
}

// One field of groups 3 to 13 from its attribute; false when absent or junk.
bool readField (const juce::ValueTree& tree, const PresetFieldRecord& field, const juce::Identifier& name, float& value)
{
    if (! tree.hasProperty (name))
        return false;
    switch (field.type)
    {
        // A Bool field counts as read whenever its attribute exists, while numeric fields fail on
        // non-numeric text.
        case PresetFieldType::Bool: value = readBool (tree, name, false) ? 1.0f : 0.0f; return true;
        case PresetFieldType::Int:
        {
            double d = 0.0;
            if (! readNumber (tree, name, d))
                return false;
            // Reading through readInt applies its clamp and truncation, so an Int field stored as
            // 2.7 loads as 2.
            value = (float) readInt (tree, name, 0);
            return true;
        }
        case PresetFieldType::Float:
        {
            double d = 0.0;
            if (! readNumber (tree, name, d))
                return false;
            value = (float) d;
            return true;
        }
    }
    return false;
}
} // namespace

juce::ValueTree presetToTree (const PresetSnapshot& snapshot)
{
    juce::ValueTree tree (kPresetRootName);
    tree.setProperty ("name", snapshot.name, nullptr);
    tree.setProperty ("category", snapshot.category, nullptr);
    // The schema version is written so a reader knows how to migrate the stored target numbers.
    tree.setProperty (kMatrixTargetSchemaAttribute, kMatrixTargetSchemaVersion, nullptr);
    tree.setProperty ("output", cleanDouble (snapshot.get ("output", defaultOutput())), nullptr);

    for (int i = 0; i < kNumPresetFields; ++i)
    {
        const auto& field = kPresetFields[(size_t) i];
        // Fields of the Older group are neither written nor read.
        if (field.group == PresetGroup::Older)
            continue;
        const auto value = fieldVar (field.type, snapshot.values[(size_t) i]);
        tree.setProperty (attributeName (field), value, nullptr);
        if (std::strcmp (field.id, "sparkleMix") == 0)
            tree.setProperty ("sparkleMix", value, nullptr); // read by older versions
    }

    for (int r = 0; r < kNumPresetRoutes; ++r)
    {
        const auto& route = snapshot.routes[(size_t) r];
        tree.setProperty (routeAttribute (r, "Enabled"), route.enabled, nullptr);
        tree.setProperty (routeAttribute (r, "Source"), route.source, nullptr);
        tree.setProperty (routeAttribute (r, "Target"), route.target, nullptr);
        tree.setProperty (routeAttribute (r, "Amount"), cleanDouble (route.amount), nullptr);
    }
    return tree;
}

PresetSnapshot presetFromTree (const juce::ValueTree& tree)
{
    PresetSnapshot snapshot;
    snapshot.name = tree.getProperty ("name", "Ziv Foundation").toString();
    snapshot.category = tree.getProperty ("category", "User").toString();

    for (int i = 0; i < kNumPresetFields; ++i)
    {
        const auto& field = kPresetFields[(size_t) i];
        if (field.group == PresetGroup::Older)
            continue;

        auto& value = snapshot.values[(size_t) i];
        // A present, valid attribute wins; otherwise the value keeps the snapshot's initial value,
        // apart from the two legacy cases below.
        if (readField (tree, field, attributeName (field), value))
            continue;

        // Older files: one switch for both filters, the glass mix under its
        // former name.
        if (std::strcmp (field.id, "filter1Enabled") == 0 || std::strcmp (field.id, "filter2Enabled") == 0)
            value = readBool (tree, "filterEnabled", false) ? 1.0f : 0.0f;
        else if (std::strcmp (field.id, "sparkleMix") == 0)
            readField (tree, field, "sparkleMix", value);
    }

    double output = defaultOutput();
    // "output" is tried first, then "gain", then the default; the clamp below turns a stored 1.5
    // into 1.
    if (! readNumber (tree, "output", output) && ! readNumber (tree, "gain", output))
        output = defaultOutput();
    snapshot.set ("output", juce::jlimit (0.0f, 1.0f, (float) output));

    // A file without the schema attribute counts as version 1.
    const int version = readInt (tree, kMatrixTargetSchemaAttribute, 1);
    for (int r = 0; r < kNumPresetRoutes; ++r)
    {
        auto& route = snapshot.routes[(size_t) r];
        // Sources are clamped to 0..11 here, whatever the engine's source count.
        route.source = juce::jlimit (0, 11, readInt (tree, routeAttribute (r, "Source"), 0));

        const int stored = readInt (tree, routeAttribute (r, "Target"), 0);
        // In files before version 2, target 127 is cleared to 0 and forces the route off, whatever
        // its Enabled attribute says.
        const bool droppedTarget = version < 2 && stored == 127;
        route.target = droppedTarget ? 0 : migrateMatrixTarget (stored, version);

        double amount = 0.0;
        if (! readNumber (tree, routeAttribute (r, "Amount"), amount))
            amount = 0.0;
        route.amount = juce::jlimit (-1.0f, 1.0f, (float) amount);

        // Without an Enabled attribute a route is on only when source and target are non-zero and
        // the amount is not near zero: Source 3, Target 5, Amount 0.2 loads enabled.
        const bool active = route.source > 0 && route.target > 0 && std::abs (route.amount) > 0.000001f;
        route.enabled = ! droppedTarget && readBool (tree, routeAttribute (r, "Enabled"), active);
    }
    return snapshot;
}

juce::String presetToXmlText (const PresetSnapshot& snapshot)
{
    const auto xml = presetToTree (snapshot).createXml();
    return xml != nullptr ? xml->toString (presetTextFormat()) : juce::String();
}

std::optional<PresetSnapshot> readPresetText (const void* data, size_t size, juce::String* problem)
{
    // The size is checked before any parsing, so oversized input is never handed to the XML
    // reader.
    if (size > (size_t) kMaxPresetFileBytes)
    {
        if (problem != nullptr)
            *problem = "the file is larger than a preset can be";
        return std::nullopt;
    }
    const auto document = readXmlDocument (static_cast<const char*> (data), size);
    if (document.root == nullptr)
    {
        if (problem != nullptr)
            *problem = "the file is not a whole preset (" + document.error + ")";
        return std::nullopt;
    }
    // The problem text is cleared on success so a caller reusing the string sees no stale message.
    if (problem != nullptr)
        *problem = {};
    // presetFromTree does not check the root element's name, and any attribute it needs but lacks
    // gets a default.
    return presetFromTree (juce::ValueTree::fromXml (*document.root));
}

std::optional<PresetSnapshot> readPresetFile (const juce::File& file, juce::String* problem)
{
    const auto refuse = [problem] (const juce::String& why) -> std::optional<PresetSnapshot>
    {
        if (problem != nullptr)
            *problem = why;
        return std::nullopt;
    };

    if (! file.existsAsFile())
        return refuse ("the file does not exist");
    // This size test is only an early refusal; the bounded read below keeps the limit even when
    // the reported size is wrong.
    if (file.getSize() > kMaxPresetFileBytes)
        return refuse ("the file is larger than a preset can be");

    // Read at most one byte past the limit (a device or a growing file may
    // report a size that says nothing).
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return refuse ("the file cannot be opened");
    juce::MemoryBlock data;
    // One byte past the limit is enough for readPresetText to see the data as too large.
    in.readIntoMemoryBlock (data, kMaxPresetFileBytes + 1);
    return readPresetText (data.getData(), data.getSize(), problem);
}

bool writePresetFile (const juce::File& file, const PresetSnapshot& snapshot)
{
    // A default-constructed File or a directory is refused before any XML is built.
    if (file == juce::File() || file.isDirectory())
        return false;
    const auto xml = presetToTree (snapshot).createXml();
    if (xml == nullptr)
        return false;
    return xml->writeTo (file, presetTextFormat());
}

juce::String presetFileNameFor (const juce::String& presetName)
{
    // Separators and colons go first, then the framework's legal-name pass, then leading and
    // trailing dots and spaces: " ../Bass: Low. " becomes "Bass Low".
    auto name = juce::File::createLegalFileName (presetName.removeCharacters ("/\\:").trim());
    name = name.trimCharactersAtStart (". ").trimCharactersAtEnd (". ").trim();
    // A name with nothing left after cleaning, such as "...", gets a fixed fallback name.
    if (name.isEmpty())
        name = "Durovar Odi Dovi Preset";
    return name + kPresetFileExtension;
}

juce::File defaultUserPresetFolder()
{
    // The folder is only named here, not created.
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Vadir Idozo")
        .getChildFile ("Durovar Odi Dovi")
        .getChildFile ("Presets");
}

} // namespace durovar
