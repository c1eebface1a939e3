// The host state blob: layout, round trip, older versions, bad blobs.

#include "PresetTestSupport.h"

#include "processor/StateCodec.h"

#include <set>

using namespace durovar;
using durovar::test::PresetTest;
using durovar::test::ProcessorPicture;

namespace
{
// A blob around hand-made XML, as an older version would have written it.
juce::MemoryBlock blobOf (const juce::XmlElement& xml)
{
    // copyXmlToBinary writes the same header, length and trailing zero that BlobLayoutAndRoundTrip
    // checks, so these blobs take the same reading path as the instrument's own.
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (xml, blob);
    return blob;
}

std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& blob)
{
    // Gives null when the blob is not a framework XML blob.
    return juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
}

// Updates the first PARAM with this ID, or appends a new one, so a test can also add IDs that an
// older blob lacked.
void setParam (juce::XmlElement& root, const juce::String& id, double value)
{
    for (auto* child : root.getChildWithTagNameIterator ("PARAM"))
        if (child->getStringAttribute ("id") == id)
        {
            child->setAttribute ("value", value);
            return;
        }
    auto* child = root.createNewChildElement ("PARAM");
    child->setAttribute ("id", id);
    child->setAttribute ("value", value);
}

// Removes only the first match. Returning at once also avoids going on iterating after a child has
// been deleted.
void removeParam (juce::XmlElement& root, const juce::String& id)
{
    for (auto* child : root.getChildWithTagNameIterator ("PARAM"))
        if (child->getStringAttribute ("id") == id)
        {
            root.removeChildElement (child, true);
            return;
        }
}
} // namespace

TEST (LegacyTargetMap, EveryCurrentTargetIsReachedAndKnownRowsMapAsListed)
{
    // With no negative entry, 158 distinct values topped by 157 can only be 0 through 157, each
    // reached by at least one legacy row.
    std::set<int> reached (kLegacyTargetMap.begin(), kLegacyTargetMap.end());
    EXPECT_EQ (reached.size(), 158u);
    EXPECT_EQ (*reached.rbegin(), 157);

    const std::pair<int, int> rows[] { { 0, 0 }, { 1, 2 }, { 5, 6 }, { 6, 0 }, { 7, 8 }, { 8, 11 }, { 9, 0 }, { 32, 0 },
                                       { 33, 14 }, { 35, 16 }, { 40, 1 }, { 48, 21 }, { 56, 27 }, { 57, 0 }, { 81, 9 },
                                       { 83, 35 }, { 126, 78 }, { 127, 129 }, { 144, 146 }, { 145, 13 }, { 146, 147 },
                                       { 156, 157 }, { 157, 79 }, { 199, 121 }, { 206, 128 } };
    for (const auto& [from, to] : rows)
        EXPECT_EQ (kLegacyTargetMap[(size_t) from], to) << from;
}

TEST (LegacyTargetMap, MigrationByVersion)
{
    // Read from these cases, version 2 looks the value up directly (40 gives map[40] = 1). Version
    // 1 keeps 126 (map[126] = 78), drops 127 to 0 and moves higher values down one before the
    // lookup (128 gives map[127] = 129, 200 gives map[199] = 121). Values past the map land on 128
    // and negatives on 0. Version 3 and later keep the value, clamped to 0 to 157.
    const std::tuple<int, int, int> cases[] {
        // stored, version, current
        { 128, 1, 129 }, { 127, 1, 0 }, { 200, 1, 121 }, { 126, 1, 78 }, { 500, 1, 128 }, { -4, 1, 0 },
        { 40, 2, 1 }, { 127, 2, 129 }, { 206, 2, 128 }, { 300, 2, 128 },
        { 40, 3, 40 }, { 157, 3, 157 }, { 158, 3, 157 }, { -1, 3, 0 }, { 12, 9, 12 },
    };
    for (const auto& [stored, version, expected] : cases)
        EXPECT_EQ (migrateMatrixTarget (stored, version), expected) << stored << " v" << version;
}

TEST_F (PresetTest, BlobLayoutAndRoundTrip)
{
    // Preset 13 is a factory preset in Dark Pulse. The writes below add a route, a mode, an attack
    // and a name that needs escaping.
    browser().loadPresetAt (13);
    processor().writeParameter ("matrix2Enabled", 1.0f);
    processor().writeParameter ("matrix2Source", 3.0f);
    processor().writeParameter ("matrix2Target", 77.0f);
    processor().writeParameter ("matrix2Amount", -0.25f);
    processor().writeParameter ("performanceMode", 3.0f);
    processor().writeParameter ("attack", 3.5f);
    processor().changeProgramName (0, "Renamed <&\"> Preset");

    juce::MemoryBlock blob;
    // Filling with 0xee first shows that getStateInformation replaces the block's contents instead
    // of writing around them.
    blob.fillWith (0xee);
    processor().getStateInformation (blob);
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    // The layout is four header bytes, a 32-bit little-endian text length, the UTF-8 text and one
    // zero byte, so the length equals the size minus nine.
    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes, 4), "VC2!");
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (bytes + 4), blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);
    const auto text = juce::String::fromUTF8 ((const char*) bytes + 8, (int) blob.getSize() - 9);
    EXPECT_TRUE (text.startsWith ("<?xml"));
    // Single-line output: no CR or LF anywhere in the text.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto xml = xmlOf (blob);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("ZuzaduzIruParameters"));
    EXPECT_EQ (xml->getStringAttribute ("currentPresetName"), "Renamed <&\"> Preset");
    EXPECT_EQ (xml->getStringAttribute ("currentPresetCategory"), "Dark Pulse");
    EXPECT_EQ (xml->getStringAttribute ("currentPresetIsFactory"), "1");
    EXPECT_EQ (xml->getStringAttribute ("matrixTargetSchemaVersion"), "3");
    // The child count pins down what is saved, so adding or removing a saved parameter changes it.
    EXPECT_EQ (xml->getNumChildElements(), 357);

    const auto saved = ProcessorPicture::of (processor());

    // Restore into a fresh instance: every parameter and the preset fields.
    durovar::test::Player other;
    // A second Player gives an independent processor to restore into.
    other.processor().setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (ProcessorPicture::of (other.processor()).differenceFrom (saved), "");

    // Writing does not change the processor; restoring its own blob changes nothing.
    processor().setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (ProcessorPicture::of (processor()).differenceFrom (saved), "");
    juce::MemoryBlock again;
    processor().getStateInformation (again);
    // Byte-for-byte equality: the same state always writes the same blob.
    EXPECT_EQ (again, blob);

    // Restoring leaves the preset lists and the index alone.
    EXPECT_EQ (browser().getCurrentIndex(), 13);
}

TEST_F (PresetTest, OlderBlobsMigrateTargetsAndFillInSwitches)
{
    juce::MemoryBlock current;
    processor().getStateInformation (current);
    const auto base = xmlOf (current);
    ASSERT_NE (base, nullptr);

    struct Case
    {
        const char* what;
        int version; // 0: attribute absent
        int storedTarget;
        int expectedTarget;
        float expectedEnabled;
    };
    // Version 0 removes the attribute and is read like version 1, matching the version 1 cases in
    // MigrationByVersion. A target dropped in migration also switches its route off.
    const Case cases[] {
        { "v1 128", 0, 128, 129, 1.0f },
        { "v1 127 dropped", 0, 127, 0, 0.0f },
        { "v1 200", 0, 200, 121, 1.0f },
        { "v2 40", 2, 40, 1, 1.0f },
        { "v2 127", 2, 127, 129, 1.0f },
        { "v3 as is", 3, 77, 77, 1.0f },
    };
    for (const auto& c : cases)
    {
        // Each case starts from a fresh copy of the current XML, so one case never carries over
        // into the next.
        juce::XmlElement xml (*base);
        if (c.version == 0)
            xml.removeAttribute ("matrixTargetSchemaVersion");
        else
            xml.setAttribute ("matrixTargetSchemaVersion", c.version);
        setParam (xml, "matrix4Enabled", 1.0);
        setParam (xml, "matrix4Source", 2.0);
        setParam (xml, "matrix4Target", c.storedTarget);
        setParam (xml, "matrix4Amount", 0.5);

        const auto blob = blobOf (xml);
        processor().setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (value ("matrix4Target"), (float) c.expectedTarget) << c.what;
        EXPECT_EQ (value ("matrix4Enabled"), c.expectedEnabled) << c.what;

        juce::MemoryBlock rewritten;
        processor().getStateInformation (rewritten);
        // Whatever version was read, the blob written afterwards is version 3.
        EXPECT_EQ (xmlOf (rewritten)->getStringAttribute ("matrixTargetSchemaVersion"), "3");
    }

    // Missing switches: source switches on, route switches from the route.
    struct SwitchCase
    {
        const char* what;
        double amount;
        float expectedRoute;
    };
    for (const auto& c : { SwitchCase { "active route", 0.5, 1.0f }, SwitchCase { "zero amount", 0.0, 0.0f } })
    {
        // The live switches are turned off first, so a 1 afterwards can only come from the fill-in
        // and not from the earlier state.
        processor().writeParameter ("lfo2Enabled", 0.0f);
        processor().writeParameter ("modEnv4Enabled", 0.0f);
        juce::XmlElement xml (*base);
        removeParam (xml, "matrix1Enabled");
        removeParam (xml, "lfo2Enabled");
        removeParam (xml, "modEnv4Enabled");
        setParam (xml, "lfo1Enabled", 0.0);
        setParam (xml, "matrix1Source", 1.0);
        setParam (xml, "matrix1Target", 2.0);
        // With no matrix1Enabled stored, the route switch follows the amount: 0.5 switches it on
        // and 0.0 leaves it off.
        setParam (xml, "matrix1Amount", c.amount);
        const auto blob = blobOf (xml);
        processor().setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (value ("matrix1Enabled"), c.expectedRoute) << c.what;
        EXPECT_EQ (value ("lfo2Enabled"), 1.0f) << c.what;
        EXPECT_EQ (value ("modEnv4Enabled"), 1.0f) << c.what;
        EXPECT_EQ (value ("lfo1Enabled"), 0.0f) << c.what; // present: as stored
    }
}

TEST_F (PresetTest, RootAttributesAndTheirDefaults)
{
    juce::MemoryBlock current;
    processor().getStateInformation (current);
    auto xml = xmlOf (current);
    // With the three preset attributes gone, the name stays as shown before, the category reads
    // Soft Foundations and the factory flag is false, while the parameters still load.
    xml->removeAttribute ("currentPresetName");
    xml->removeAttribute ("currentPresetCategory");
    xml->removeAttribute ("currentPresetIsFactory");
    setParam (*xml, "mainDynamics", 0.91);

    // The rename comes after the blob was captured, so a kept name can be told apart from the
    // blob's.
    processor().changeProgramName (0, "Shown Before");
    const auto blob = blobOf (*xml);
    processor().setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (processor().getCurrentPresetName(), "Shown Before");
    EXPECT_EQ (processor().getCurrentPresetCategory(), "Soft Foundations");
    EXPECT_FALSE (processor().isCurrentPresetFactory());
    EXPECT_FLOAT_EQ (value ("mainDynamics"), 0.91f);

    // Parameters without a PARAM child keep their values.
    processor().writeParameter ("glowMix", 0.77f);
    removeParam (*xml, "glowMix");
    const auto partial = blobOf (*xml);
    processor().setStateInformation (partial.getData(), (int) partial.getSize());
    EXPECT_FLOAT_EQ (value ("glowMix"), 0.77f);
}

TEST_F (PresetTest, UnusableBlobsChangeNothing)
{
    juce::MemoryBlock good;
    processor().getStateInformation (good);
    processor().writeParameter ("mainDynamics", 0.33f);
    const auto before = ProcessorPicture::of (processor());

    // The same layout as getStateInformation's: header word, UTF-8 length, text, zero byte. Only
    // the text varies between cases.
    const auto withText = [] (const juce::String& text)
    {
        juce::MemoryBlock blob;
        juce::MemoryOutputStream out (blob, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) text.getNumBytesAsUTF8());
        out << text;
        out.writeByte (0);
        return blob;
    };

    std::vector<std::pair<const char*, juce::MemoryBlock>> blobs;
    blobs.push_back ({ "empty", {} });
    blobs.push_back ({ "eight bytes", juce::MemoryBlock (good.getData(), 8) });
    auto wrongMagic = good;
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    blobs.push_back ({ "wrong magic", wrongMagic });
    blobs.push_back ({ "truncated", juce::MemoryBlock (good.getData(), good.getSize() / 2) });
    blobs.push_back ({ "not xml", withText ("just some words") });
    blobs.push_back ({ "wrong root", withText ("<SomethingElse><PARAM id=\"mainDynamics\" value=\"0.9\"/></SomethingElse>") });
    blobs.push_back ({ "preset file", withText ("<ZuzaduzIruPreset mainDynamics=\"0.9\"/>") });
    // The text stops inside an attribute value. The byte before the trailing zero is then
    // overwritten with 0xff, which never occurs in valid UTF-8.
    blobs.push_back ({ "invalid utf-8", withText (juce::String ("<ZuzaduzIruParameters currentPresetName=\"")) });
    {
        auto& bad = blobs.back().second;
        auto* b = static_cast<char*> (bad.getData());
        b[bad.getSize() - 2] = (char) 0xff;
    }
    const auto deep = "<ZuzaduzIruParameters>" + juce::String::repeatedString ("<a>", 200000);
    blobs.push_back ({ "deep nesting", withText (deep) });
    // A stray quote ahead of unclosed tags: passed the former nesting guard,
    // then the framework's parser recursed once per tag until the stack ran out.
    blobs.push_back ({ "stray quote then deep nesting", withText ("<ZuzaduzIruParameters><a b=x\"" + juce::String::repeatedString ("<c>", 100000)) });
    // A recursive entity declared in a document type, which the bounded reader refuses outright.
    blobs.push_back ({ "entity bomb", withText ("<!DOCTYPE z [<!ENTITY a \"&a;&a;\">]><ZuzaduzIruParameters currentPresetName=\"&a;\"/>") });
    // The framework stops reading attributes quietly at a value without its
    // opening quote: the rest of the state would be lost.
    {
        // The good blob's text, taken with the layout's offsets: skip the eight header bytes and
        // drop the trailing zero.
        auto text = juce::String::fromUTF8 (static_cast<const char*> (good.getData()) + 8, (int) good.getSize() - 9);
        blobs.push_back ({ "damaged quote", withText (text.replaceFirstOccurrenceOf ("currentPresetName=\"", "currentPresetName=b")) });
        // The root tag name must match exactly, letter case included.
        blobs.push_back ({ "root name in another case", withText (text.replace ("ZuzaduzIruParameters", "zuzaduzIRUPARAMETERS")) });
    }
    // A length field beyond the data, as the framework's own reader sees it:
    // unusable, even when what follows is a whole document.
    auto longLength = good;
    // Every byte of the length field set to 0xff.
    for (int i = 4; i < 8; ++i)
        static_cast<juce::uint8*> (longLength.getData())[i] = 0xff;
    blobs.push_back ({ "length beyond the data", longLength });
    {
        juce::MemoryBlock blob;
        juce::MemoryOutputStream out (blob, false);
        out.writeInt (0x21324356);
        // 2^31 does not fit a signed 32-bit int and reads as negative, so the blob is refused
        // although a whole empty root follows.
        out.writeInt ((int) 0x80000000u);
        out << "<ZuzaduzIruParameters/>";
        out.writeByte (0);
        blobs.push_back ({ "length 2^31 around an empty root", blob });
    }

    for (const auto& [what, blob] : blobs)
    {
        juce::String problem;
        // Both entry points are checked. readProcessorState reports the problem directly;
        // setStateInformation leaves every parameter and preset field as before and records a load
        // problem.
        EXPECT_FALSE (readProcessorState (processor(), blob.getData(), (int) blob.getSize(), &problem)) << what;
        EXPECT_NE (problem, "") << what;
        processor().setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (ProcessorPicture::of (processor()).differenceFrom (before), "") << what;
        EXPECT_NE (processor().getStateLoadProblem(), "") << what;
    }
    // Null data with a non-zero length changes nothing either.
    processor().setStateInformation (nullptr, 100);
    EXPECT_EQ (ProcessorPicture::of (processor()).differenceFrom (before), "");

    // A good blob afterwards loads and clears the recorded problem.
    processor().setStateInformation (good.getData(), (int) good.getSize());
    EXPECT_FLOAT_EQ (value ("mainDynamics"), 0.15f); // Velvet Root's, from the good blob
    EXPECT_EQ (processor().getStateLoadProblem(), "");
}

TEST_F (PresetTest, OnlyWhatTheInstrumentOwnsIsKeptFromABlob)
{
    juce::MemoryBlock clean;
    processor().getStateInformation (clean);

    // Foreign root attributes, elements and IDs, and extra PARAM attributes.
    auto xml = xmlOf (clean);
    // A thousand foreign root attributes, then 200 children, half PARAM with unknown IDs and half
    // with another tag.
    for (int i = 0; i < 1000; ++i)
        xml->setAttribute ("foreign" + juce::String (i), i);
    for (int i = 0; i < 200; ++i)
    {
        auto* child = xml->createNewChildElement (i % 2 == 0 ? "PARAM" : "Other");
        child->setAttribute ("id", "unknown" + juce::String (i));
        child->setAttribute ("value", 0.5);
    }
    xml->getChildByAttribute ("id", "mainDynamics")->setAttribute ("extra", "x");
    const auto crowded = blobOf (*xml);
    ASSERT_TRUE (readProcessorState (processor(), crowded.getData(), (int) crowded.getSize()));

    juce::MemoryBlock saved;
    processor().getStateInformation (saved);
    // The next save equals the clean one, so none of the foreign content is carried into it.
    EXPECT_EQ (saved, clean);
}

TEST_F (PresetTest, JunkValuesNeverPoisonParameters)
{
    juce::MemoryBlock current;
    processor().getStateInformation (current);
    auto xml = xmlOf (current);
    // Live values are set first, so the cases that keep a value can be told apart from the values
    // in the blob.
    processor().writeParameter ("mainTension", 0.44f);
    processor().writeParameter ("mainDynamics", 0.33f);
    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
    {
        const auto id = child->getStringAttribute ("id");
        if (id == "mainTension") child->setAttribute ("value", "nan");
        if (id == "mainDynamics") child->setAttribute ("value", "1e2147483648"); // wrapped to 1e-2147483648 (0) in the text reader
        if (id == "mainAir") child->setAttribute ("value", "1e999");
        if (id == "mainAttack") child->setAttribute ("value", "-1e30");
        if (id == "mainKyrCore") child->setAttribute ("value", "banana");
        if (id == "matrix2Target") child->setAttribute ("value", "inf");
    }
    // A schema version that is not a number at all.
    xml->setAttribute ("matrixTargetSchemaVersion", "lots");
    const auto blob = blobOf (*xml);
    processor().setStateInformation (blob.getData(), (int) blob.getSize());

    // Whatever the text, every parameter ends finite and within its own range, including the 1e999
    // and inf cases that have no check of their own below.
    for (const auto& record : kParameterTable)
    {
        const float v = value (record.id);
        ASSERT_TRUE (std::isfinite (v)) << record.id;
        EXPECT_GE (v, parameterMinimum (record)) << record.id;
        EXPECT_LE (v, parameterMaximum (record)) << record.id;
    }
    EXPECT_FLOAT_EQ (value ("mainTension"), 0.44f); // not a number: kept
    EXPECT_FLOAT_EQ (value ("mainDynamics"), 0.33f); // beyond any float: kept
    EXPECT_FLOAT_EQ (value ("mainAttack"), 0.0f);   // clamped
    EXPECT_FLOAT_EQ (value ("mainKyrCore"), 0.0f);  // text reads as 0
}
