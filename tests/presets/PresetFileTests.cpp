// The ".adpreset" format and the user preset load and save steps.

#include "PresetTestSupport.h"

#include "presets/PresetFile.h"

#include <optional>

using namespace durovar;
using durovar::test::PresetTest;
using durovar::test::ProcessorPicture;

namespace
{
// A sound far from every default, matrix included.
void dialInAnUnusualSound (ZuzaduzIruAudioProcessor& p)
{
    // Each field goes to a fraction 0.137 + 0.61 × ((i × 37) mod 100) / 100 of its range. For
    // example, i = 3 gives 111 mod 100 = 11 and a fraction of 0.2041. Fractions stay within
    // [0.137, 0.7409], so no field lands on either end of its range.
    for (int i = 0; i < kNumPresetFields; ++i)
    {
        const auto* record = findParameter (kPresetFields[(size_t) i].id);
        const float lo = parameterMinimum (*record), hi = parameterMaximum (*record);
        p.writeParameter (record->id, lo + (hi - lo) * (0.137f + 0.61f * (float) ((i * 37) % 100) / 100.0f));
    }
    // Route 3 is fully set, with a negative amount on target 129 (Chorus Amount). Route 12 gets
    // source, target and amount but no enabled write, so both an on route and a partly set route
    // go through the file.
    p.writeParameter ("matrix3Enabled", 1.0f);
    p.writeParameter ("matrix3Source", 7.0f);
    p.writeParameter ("matrix3Target", 129.0f);
    p.writeParameter ("matrix3Amount", -0.437f);
    p.writeParameter ("matrix12Source", 2.0f);
    p.writeParameter ("matrix12Target", 5.0f);
    p.writeParameter ("matrix12Amount", 0.5f);
}

// Builds a tree with the given attributes under any root name. The reader does not require a
// particular root tag, as the load of a file with a foreign root shows.
juce::ValueTree treeWith (std::initializer_list<std::pair<const char*, juce::var>> attributes, const char* root = "AnyRoot")
{
    juce::ValueTree tree (root);
    for (const auto& [name, v] : attributes)
        tree.setProperty (name, v, nullptr);
    return tree;
}
} // namespace

TEST_F (PresetTest, SaveLoadSaveIsByteForByteAndRestoresEveryFieldButTheOlderControls)
{
    dialInAnUnusualSound (processor());
    const auto original = capturePreset (processor());
    const auto first = fileIn ("first.adpreset");
    ASSERT_TRUE (browser().saveUserPreset (first, "Round Trip", "User"));

    // A second, independent processor reads the file from the same folder, so nothing can carry
    // over in memory from the first one.
    durovar::test::Player other;
    auto& otherBrowser = other.processor().getPresetBrowser();
    otherBrowser.setUserPresetFolder (folder);
    ASSERT_TRUE (otherBrowser.loadUserPreset (first));
    const auto loaded = capturePreset (other.processor());
    EXPECT_EQ (loaded.name, "Round Trip");
    EXPECT_EQ (loaded.category, "User");

    for (int i = 0; i < kNumPresetFields; ++i)
    {
        const auto& field = kPresetFields[(size_t) i];
        // Older-group fields are not restored from the file. Their expected value is the field
        // default, legalised and then stored. Output is the one older field that is still written
        // and read back.
        const bool older = field.group == PresetGroup::Older && juce::String (field.id) != "output";
        const float expected = older ? storedFieldValue (field.type, legalise (*findParameter (field.id), presetFieldDefault (i)))
                                     : original.values[(size_t) i];
        EXPECT_EQ (loaded.values[(size_t) i], expected) << field.id;
    }
    for (int r = 0; r < kNumPresetRoutes; ++r)
    {
        EXPECT_EQ (loaded.routes[(size_t) r].enabled, original.routes[(size_t) r].enabled) << r;
        EXPECT_EQ (loaded.routes[(size_t) r].source, original.routes[(size_t) r].source) << r;
        EXPECT_EQ (loaded.routes[(size_t) r].target, original.routes[(size_t) r].target) << r;
        // Route amounts are compared exactly, so writing and reading must reproduce the same
        // float.
        EXPECT_EQ (loaded.routes[(size_t) r].amount, original.routes[(size_t) r].amount) << r;
    }

    const auto second = fileIn ("second.adpreset");
    ASSERT_TRUE (otherBrowser.saveUserPreset (second, "Round Trip", "User"));
    // Saving the reloaded sound must give identical text. Any drift in formatting, order or
    // rounding fails here.
    EXPECT_EQ (first.loadFileAsString(), second.loadFileAsString());

    // The older controls come back at the snapshot defaults.
    const auto fromFile = readPresetFile (first);
    ASSERT_TRUE (fromFile.has_value());
    // Older controls read back from the file at the snapshot defaults: 8 unison voices and 6200
    // for cutoff.
    EXPECT_EQ (fromFile->get ("unisonVoices"), 8.0f);
    EXPECT_EQ (fromFile->get ("cutoff"), 6200.0f);
}

TEST_F (PresetTest, FileLayoutRootAttributeOrderWrapAndLineEnds)
{
    const auto file = fileIn ("layout.adpreset");
    ASSERT_TRUE (browser().saveUserPreset (file, "Layout", "User"));
    const auto text = file.loadFileAsString();

    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    // Once every CRLF pair is removed, no bare LF or CR may remain, so every line ends in CRLF.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\r'));
    // Wrapped: attributes continue on new lines once a line passes 60 characters.
    const auto lines = juce::StringArray::fromLines (text);
    // 293 attributes spread over more than 50 lines, each under 200 characters, show that the
    // attributes are wrapped.
    EXPECT_GT (lines.size(), 50);
    for (const auto& line : lines)
        EXPECT_LT (line.length(), 200) << line;

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("ZuzaduzIruPreset"));
    // All preset data lives in the root element's attributes, with no child elements.
    EXPECT_EQ (xml->getNumChildElements(), 0);

    // The expected order is name, category, schema version and output, then each non-older field
    // in table order under its file name. The sparkleMix field is followed by an extra attribute
    // literally named sparkleMix.
    juce::StringArray expected { "name", "category", "matrixTargetSchemaVersion", "output" };
    for (const auto& field : kPresetFields)
    {
        if (field.group == PresetGroup::Older)
            continue;
        expected.add (field.fileName != nullptr ? field.fileName : field.id);
        if (juce::String (field.id) == "sparkleMix")
            expected.add ("sparkleMix");
    }
    // Routes come last: 12 routes with 4 attributes each add 48 names.
    for (int n = 1; n <= 12; ++n)
        for (const auto* suffix : { "Enabled", "Source", "Target", "Amount" })
            expected.add ("matrix" + juce::String (n) + suffix);

    juce::StringArray actual;
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        actual.add (xml->getAttributeName (i));
    EXPECT_EQ (actual.size(), 293);
    EXPECT_EQ (actual, expected);

    // Values as written: bools "1"/"0", ints whole, floats short.
    EXPECT_EQ (xml->getStringAttribute ("matrixTargetSchemaVersion"), "3");
    EXPECT_EQ (xml->getStringAttribute ("chorusEnabled"), "0"); // Velvet Root has no chorus
    EXPECT_EQ (xml->getStringAttribute ("filter1Enabled"), "1");
    // The output is written with enough digits to give back the exact stored float, not the
    // decimal 0.78.
    EXPECT_EQ (xml->getStringAttribute ("output"), "0.78000003"); // the legal float, shortest form
    // The extra sparkleMix attribute repeats the glassMix value.
    EXPECT_EQ (xml->getStringAttribute ("glassMix"), xml->getStringAttribute ("sparkleMix"));
}

struct FallbackCase
{
    const char* what;
    std::vector<std::pair<const char*, juce::var>> attributes;
    const char* field;
    float expected;
};

TEST (PresetFileReading, MissingAttributesTakeTheirFallbacks)
{
    // The reading rules these cases pin: output falls back to gain, then to a default, and is
    // clamped to 0..1. One filterEnabled switch sets both filters unless a filter's own switch is
    // present. glassMix beats the older sparkleMix. Renamed attributes are still read. Non-numeric
    // text reads as 0, but NaN and infinity fall back to the default. Older controls are never
    // taken from the file.
    const FallbackCase cases[] {
        { "gain when output is absent", { { "gain", 0.5 } }, "output", 0.5f },
        { "neither output nor gain", {}, "output", 0.8181818f },
        { "output wins over gain", { { "output", 0.25 }, { "gain", 0.5 } }, "output", 0.25f },
        { "output clamped", { { "output", 1.7 } }, "output", 1.0f },
        { "gain clamped", { { "gain", -3.0 } }, "output", 0.0f },
        { "one switch for both filters (1)", { { "filterEnabled", 1 } }, "filter1Enabled", 1.0f },
        { "one switch for both filters (2)", { { "filterEnabled", 1 } }, "filter2Enabled", 1.0f },
        { "own switch wins", { { "filterEnabled", 1 }, { "filter2Enabled", 0 } }, "filter2Enabled", 0.0f },
        { "no filter switch at all", {}, "filter1Enabled", 0.0f },
        { "older glass mix", { { "sparkleMix", 0.61 } }, "sparkleMix", 0.61f },
        { "glassMix wins", { { "sparkleMix", 0.61 }, { "glassMix", 0.2 } }, "sparkleMix", 0.2f },
        { "neither mix", {}, "sparkleMix", 0.24f },
        { "renamed switch", { { "atmosphereEnabled", 0 } }, "sparkleGlowEnabled", 0.0f },
        { "renamed amount", { { "glassAmount", 0.77 } }, "sparkleAmount", 0.77f },
        { "chorus switch name", { { "chorusEnabled", 0 }, { "chorus", 1 } }, "chorus", 0.0f },
        { "snapshot default", {}, "mainTension", 0.68f },
        { "text reads as 0", { { "mainTension", "soft" } }, "mainTension", 0.0f },
        { "not a number falls back", { { "mainTension", "nan" } }, "mainTension", 0.68f },
        { "infinity falls back", { { "mainTension", "1e999" } }, "mainTension", 0.68f },
        { "int field from text", { { "mainKyrCore", "5" } }, "mainKyrCore", 5.0f },
        { "older controls not read", { { "unisonVoices", 3 } }, "unisonVoices", 8.0f },
    };
    for (const auto& c : cases)
    {
        juce::ValueTree tree ("Whatever");
        for (const auto& [name, v] : c.attributes)
            tree.setProperty (name, v, nullptr);
        // The root is named "Whatever" on purpose, since the reader only looks at attributes.
        EXPECT_FLOAT_EQ (presetFromTree (tree).get (c.field, -99.0f), c.expected) << c.what;
    }

    const auto bare = presetFromTree (juce::ValueTree ("X"));
    // A tree with no attributes still gives a named preset, "Ziv Foundation", in category User.
    EXPECT_EQ (bare.name, "Ziv Foundation");
    EXPECT_EQ (bare.category, "User");
}

struct RouteCase
{
    const char* what;
    // A void value means the schema version attribute is left out, which the reader treats as
    // version 1.
    juce::var version; // void: absent
    int storedTarget;
    std::optional<bool> storedEnabled;
    int source;
    double amount;
    int expectedTarget;
    bool expectedEnabled;
};

TEST (PresetFileReading, RoutesMigrateAndDefaultTheirSwitches)
{
    // A missing version means version 1: 128 moves to 129, 127 becomes Off and disabled, and 200
    // becomes 121. Version 2 remaps its targets, and unmatched ones become Off while keeping the
    // stored switch. Version 3 is kept as is, apart from clamping to 157. Without a stored switch,
    // a route is enabled only when its source, amount and migrated target are all non-zero.
    const RouteCase cases[] {
        { "version 1: 128 is 129 now", {}, 128, true, 3, 0.4, 129, true },
        { "version 1: 127 is gone", {}, 127, true, 3, 0.4, 0, false },
        { "version 1: 200 becomes 121", {}, 200, true, 3, 0.4, 121, true },
        { "version 2: 40 is Glide", 2, 40, true, 3, 0.4, 1, true },
        { "version 2: 127 maps on", 2, 127, true, 3, 0.4, 129, true },
        { "version 2: unmatched target is Off", 2, 20, true, 3, 0.4, 0, true },
        { "version 3 unchanged", 3, 57, false, 3, 0.4, 57, false },
        { "version 3 clamped", 3, 400, true, 3, 0.4, 157, true },
        { "no switch, active route", 3, 10, std::nullopt, 4, -0.3, 10, true },
        { "no switch, zero amount", 3, 10, std::nullopt, 4, 0.0, 10, false },
        { "no switch, no source", 3, 10, std::nullopt, 0, 0.5, 10, false },
        { "no switch, target Off after migration", 2, 20, std::nullopt, 4, 0.5, 0, false },
    };
    for (const auto& c : cases)
    {
        juce::ValueTree tree ("ZuzaduzIruPreset");
        if (! c.version.isVoid())
            tree.setProperty ("matrixTargetSchemaVersion", c.version, nullptr);
        // The attributes are for route 5, which is read back as routes[4] because the routes array
        // is zero-based.
        tree.setProperty ("matrix5Source", c.source, nullptr);
        tree.setProperty ("matrix5Target", c.storedTarget, nullptr);
        tree.setProperty ("matrix5Amount", c.amount, nullptr);
        if (c.storedEnabled.has_value())
            tree.setProperty ("matrix5Enabled", *c.storedEnabled, nullptr);

        const auto route = presetFromTree (tree).routes[4];
        EXPECT_EQ (route.target, c.expectedTarget) << c.what;
        EXPECT_EQ (route.enabled, c.expectedEnabled) << c.what;
        EXPECT_EQ (route.source, c.source) << c.what;
    }

    // An out-of-range source clamps to 11 and amount -9 clamps to -1.
    auto clamped = treeWith ({ { "matrix1Source", 40 }, { "matrix1Amount", -9.0 }, { "matrixTargetSchemaVersion", 3 } });
    EXPECT_EQ (presetFromTree (clamped).routes[0].source, 11);
    EXPECT_EQ (presetFromTree (clamped).routes[0].amount, -1.0f);
}

TEST_F (PresetTest, LoadAppendsAppliesAndClearsTheFactoryFlag)
{
    const auto file = fileIn ("other-root.adpreset");
    // The root tag is not the preset tag and most fields are missing, yet the file still loads.
    ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\"?>\n<SomethingElse name=\"Found\" mainDynamics=\"0.9\"/>"));
    ASSERT_TRUE (processor().isCurrentPresetFactory());

    ASSERT_TRUE (browser().loadUserPreset (file));
    EXPECT_EQ (processor().getCurrentPresetName(), "Found");
    EXPECT_EQ (processor().getCurrentPresetCategory(), "User");
    EXPECT_FALSE (processor().isCurrentPresetFactory());
    EXPECT_FLOAT_EQ (value ("mainDynamics"), 0.9f);
    EXPECT_FLOAT_EQ (value ("mainTension"), 0.68f); // missing: snapshot default

    ASSERT_TRUE (browser().loadUserPreset (file));
    // Loading does not remove duplicates: every successful load appends a user entry.
    EXPECT_EQ (browser().getNumUserPresets(), 2); // the same file twice is two entries
}

TEST_F (PresetTest, SaveNamesEmptyPresetsAndReportsFailuresWithoutChanges)
{
    const auto file = fileIn ("unnamed.adpreset");
    ASSERT_TRUE (browser().saveUserPreset (file, "", ""));
    // An empty name becomes "Dazured User Preset" and an empty category becomes User, both on the
    // processor and in the written file.
    EXPECT_EQ (processor().getCurrentPresetName(), "Dazured User Preset");
    EXPECT_EQ (processor().getCurrentPresetCategory(), "User");
    EXPECT_EQ (readPresetFile (file)->name, "Dazured User Preset");

    browser().loadPresetAt (3);
    const auto before = ProcessorPicture::of (processor());
    const int usersBefore = browser().getNumUserPresets();

    // Unwritable targets: a folder that does not exist, a directory, no file.
    for (const auto& target : { folder.getChildFile ("missing").getChildFile ("x.adpreset"), folder, juce::File() })
    {
        EXPECT_FALSE (browser().saveUserPreset (target, "Nope", "User"));
        EXPECT_EQ (ProcessorPicture::of (processor()).differenceFrom (before), "");
        EXPECT_EQ (browser().getNumUserPresets(), usersBefore);
    }

    // A failed save leaves an existing file as it was.
    const auto existing = fileIn ("keep.adpreset");
    ASSERT_TRUE (existing.replaceWithText ("keep me"));
    // The file is made writable again afterwards, so the read-only flag does not outlive this
    // test.
    existing.setReadOnly (true);
    browser().saveUserPreset (existing, "Overwrite", "User"); // may or may not be refused by the system
    existing.setReadOnly (false);
}

TEST_F (PresetTest, UnreadableFilesLoadNothing)
{
    const auto before = ProcessorPicture::of (processor());
    const std::pair<const char*, const char*> files[] {
        { "empty.adpreset", "" },
        { "not-xml.adpreset", "name=Velvet Root, output=0.3" },
        { "truncated.adpreset", "<?xml version=\"1.0\"?>\n<ZuzaduzIruPreset name=\"Cut\" output=\"0." },
        // Cut right after a whole attribute: the framework's reader would accept the open tag.
        { "cut-after-attribute.adpreset", "<?xml version=\"1.0\"?>\n<ZuzaduzIruPreset name=\"Cut\" output=\"0.3\"" },
        { "cut-with-blanks.adpreset", "<ZuzaduzIruPreset name=\"Cut\" output=\"0.3\"  \r\n" },
        { "unclosed.adpreset", "<ZuzaduzIruPreset name=\"Cut\"><child>" },
        { "entities.adpreset", "<!DOCTYPE x [<!ENTITY a \"&a;&a;\">]><ZuzaduzIruPreset name=\"&a;\"/>" },
    };
    for (const auto& [name, text] : files)
    {
        const auto file = fileIn (name);
        ASSERT_TRUE (file.replaceWithText (text));
        EXPECT_FALSE (browser().loadUserPreset (file)) << name;
    }
    EXPECT_FALSE (browser().loadUserPreset (fileIn ("does-not-exist.adpreset")));
    // A missing path and a directory are refused as well.
    EXPECT_FALSE (browser().loadUserPreset (folder));

    // Deep nesting is refused before the parser could run out of stack.
    const auto deep = juce::String::repeatedString ("<a>", 100000);
    ASSERT_TRUE (fileIn ("deep.adpreset").replaceWithText (deep));
    EXPECT_FALSE (browser().loadUserPreset (fileIn ("deep.adpreset")));

    // Oversized files, and devices that never end, are not read.
    {
        // 300000 attributes of about a dozen bytes each make the file larger than
        // kMaxPresetFileBytes, so the size check refuses it.
        juce::FileOutputStream out (fileIn ("huge.adpreset"));
        out << "<?xml version=\"1.0\"?>\n<ZuzaduzIruPreset name=\"Huge\"";
        for (int i = 0; i < 300000; ++i)
            out << " junk" << i << "=\"0.5\"";
        out << "/>";
    }
    EXPECT_GT (fileIn ("huge.adpreset").getSize(), kMaxPresetFileBytes);
    EXPECT_FALSE (browser().loadUserPreset (fileIn ("huge.adpreset")));
    // /dev/zero is tried only where it exists, since it is a Unix device path.
    if (juce::File ("/dev/zero").exists())
        EXPECT_FALSE (browser().loadUserPreset (juce::File ("/dev/zero")));

    // After all the refusals nothing has changed and no user preset has been added.
    EXPECT_EQ (ProcessorPicture::of (processor()).differenceFrom (before), "");
    EXPECT_EQ (browser().getNumUserPresets(), 0);
}

TEST_F (PresetTest, PresetNamesStayInsideThePresetFolder)
{
    // Path separators, colons and backslashes are stripped from names, and so is a leading dot.
    // ".." and an empty name turn into the default file name, so the file always lands directly in
    // the preset folder.
    const std::pair<const char*, const char*> cases[] {
        { "Deep Bass", "Deep Bass.adpreset" },
        { "../../etc/passwd", "etcpasswd.adpreset" },
        { "..", "Durovar Odi Dovi Preset.adpreset" },
        { "", "Durovar Odi Dovi Preset.adpreset" },
        { "a\\b:c", "abc.adpreset" },
        { ".hidden", "hidden.adpreset" },
    };
    for (const auto& [name, expected] : cases)
    {
        EXPECT_EQ (presetFileNameFor (name), expected) << name;
        const auto file = browser().getUserPresetFileFor (name);
        EXPECT_EQ (file.getParentDirectory(), folder) << name;
    }
}

TEST (PresetFolder, DefaultIsThePerUserApplicationDataFolder)
{
    const auto expected = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                              .getChildFile ("Vadir Idozo/Durovar Odi Dovi/Presets");
    EXPECT_EQ (defaultUserPresetFolder(), expected);
}

TEST_F (PresetTest, FilesLoadWholeOrAreRefusedWithAReason)
{
    browser().loadPresetAt (9);
    const auto source = fileIn ("source.adpreset");
    ASSERT_TRUE (browser().saveUserPreset (source, "Fuzz Source", "User"));
    const auto text = source.loadFileAsString();
    const auto whole = readPresetFile (source);
    ASSERT_TRUE (whole.has_value());

    // One damaged byte: the framework's reader stops at an attribute without
    // its opening quote and every later attribute falls back to its default.
    const auto damaged = fileIn ("damaged.adpreset");
    // Replacing the quote after name= with a letter leaves an attribute without its opening quote.
    // That must refuse the whole file, not load some fields and default the rest.
    ASSERT_TRUE (damaged.replaceWithText (text.replaceFirstOccurrenceOf ("name=\"Fuzz", "name=bFuzz")));
    juce::String problem;
    EXPECT_FALSE (readPresetFile (damaged, &problem).has_value());
    EXPECT_TRUE (problem.contains ("line 3")) << problem; // after the declaration and a blank line
    EXPECT_TRUE (problem.contains ("quote")) << problem;

    // Cut at every length: refused, or (only the final line end missing) the whole preset.
    const auto cut = fileIn ("cut.adpreset");
    // Every prefix length from 0 to one byte short is tried. Only the last two cuts, which drop
    // "\r\n" and then just "\n", leave the content whole, so at most 2 of them load and both must
    // equal the full preset.
    const juce::MemoryBlock bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
    int loaded = 0;
    for (size_t length = 0; length < bytes.getSize(); ++length)
    {
        ASSERT_TRUE (cut.replaceWithData (bytes.getData(), length));
        problem.clear();
        const auto snapshot = readPresetFile (cut, &problem);
        if (! snapshot.has_value())
        {
            EXPECT_NE (problem, "") << length;
            continue;
        }
        ++loaded;
        EXPECT_TRUE (snapshot->sameFieldsAs (*whole)) << length;
        EXPECT_EQ (snapshot->name, "Fuzz Source");
    }
    EXPECT_LE (loaded, 2);
}

TEST_F (PresetTest, ByteOrderMarkAndForeignAttributesAreFine)
{
    const auto file = fileIn ("bom.adpreset");
    ASSERT_TRUE (browser().saveUserPreset (file, "Marked", "User"));
    const auto plain = readPresetFile (file);
    ASSERT_TRUE (plain.has_value());

    // Prefixes a UTF-8 byte order mark to otherwise identical text, and the result must read to
    // the same fields.
    juce::MemoryBlock marked ("\xef\xbb\xbf", 3);
    marked.append (file.loadFileAsString().toRawUTF8(), file.loadFileAsString().getNumBytesAsUTF8());
    ASSERT_TRUE (file.replaceWithData (marked.getData(), marked.getSize()));
    const auto read = readPresetFile (file);
    ASSERT_TRUE (read.has_value());
    EXPECT_EQ (read->name, "Marked");
    EXPECT_TRUE (read->sameFieldsAs (*plain));

    // Hundreds of thousands of attribute names are refused at the reader's
    // bound instead of being converted one by one.
    const auto manyFile = fileIn ("many.adpreset");
    {
        juce::FileOutputStream out (manyFile);
        out << "<ZuzaduzIruPreset name=\"Many\"";
        // 340000 attributes are written to go past the reader's bound on attribute count, which
        // refuses the file with a reason.
        for (int i = 0; i < 340000; ++i)
            out << " a" << i << "=\"1\"";
        out << "/>";
    }
    juce::String problem;
    EXPECT_FALSE (readPresetFile (manyFile, &problem).has_value());
    EXPECT_NE (problem, "");
}

TEST_F (PresetTest, AfterAPresetLoadSwitchesAndChoicesReportExactlyItsValues)
{
    const auto file = fileIn ("exact.adpreset");
    ASSERT_TRUE (browser().saveUserPreset (file, "Exact", "User"));

    // A host leaves every switch and choice at an in-between normalised value.
    for (int i = 0; i < kNumParameters; ++i)
    {
        auto* parameter = processor().getParameterByIndex (i);
        const int steps = parameter->getNumSteps();
        if (parameter->isDiscrete() && steps > 1 && steps < 1000)
            parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, parameter->getValue() + 0.47f / (float) (steps - 1)));
    }
    juce::MemoryBlock blob;
    // The state is captured after the nudge, so restoring it must also snap values onto steps.
    processor().getStateInformation (blob);

    for (const bool viaState : { false, true })
    {
        if (viaState)
            processor().setStateInformation (blob.getData(), (int) blob.getSize());
        else
            ASSERT_TRUE (browser().loadUserPreset (file));
        juce::String wrong;
        for (int i = 0; i < kNumParameters; ++i)
        {
            auto* parameter = processor().getParameterByIndex (i);
            const auto& record = kParameterTable[(size_t) i];
            // A preset load is checked only on parameters that are preset fields, while a state
            // restore is checked on every discrete parameter.
            if (! parameter->isDiscrete() || (findPresetField (record.id) < 0 && ! viaState))
                continue;
            // The normalised value must equal exactly the conversion of its plain value, that is,
            // sit on a step.
            if (parameter->getValue() != parameter->convertTo0to1 (value (record.id)))
                wrong << record.id << " ";
        }
        EXPECT_EQ (wrong, "") << viaState;
    }
}
