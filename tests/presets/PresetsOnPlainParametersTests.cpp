// The presets against a plain parameter store instead of the processor:
// loading, stepping, saving and generating need nothing but the parameter
// access, and what they write is visible write by write.

#include "presets/FactoryLibrary.h"
#include "presets/PresetBrowser.h"
#include "presets/PresetGenerators.h"
#include "presets/PresetSnapshot.h"
#include "processor/ParameterTable.h"
#include "state/PresetParameterAccess.h"
#include "support/PrivateFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using namespace durovar;

namespace
{
// Every parameter as a plain value, made legal as the host's parameters make
// it, and the order of the writes.
class PlainParameters final : public PresetParameterAccess
{
public:
    // Starts every row at its table default, so a fresh instance is the baseline that applyPreset
    // results are compared against in the tests below.
    PlainParameters()
    {
        for (int i = 0; i < kNumParameters; ++i)
            values[(size_t) i] = kParameterTable[(size_t) i].defaultValue;
    }

    // Any row outside the table, such as a failed ID lookup, returns the caller's fallback instead
    // of reading out of bounds.
    float readParameterAt (int row, float fallback) const noexcept override
    {
        return juce::isPositiveAndBelow (row, kNumParameters) ? values[(size_t) row] : fallback;
    }

    // A write with a bad row or a NaN or infinite value is dropped before anything is stored or
    // logged, so writes lists only rows that were actually set. Accepted values go through
    // legalise with the row's table record, as the host's parameters would clamp them.
    void writeParameterAt (int row, float plainValue) override
    {
        if (! juce::isPositiveAndBelow (row, kNumParameters) || ! std::isfinite (plainValue))
            return;
        values[(size_t) row] = legalise (kParameterTable[(size_t) row], plainValue);
        writes.push_back (row);
    }

    juce::String getCurrentPresetName() const override { return name; }
    juce::String getCurrentPresetCategory() const override { return category; }
    bool isCurrentPresetFactory() const noexcept override { return isFactory; }
    // Stores the three fields as given; the factory flag is whatever the caller passes, and
    // applyPreset alone never sets it (see the first test).
    void setCurrentPreset (const juce::String& n, const juce::String& c, bool f) override
    {
        name = n;
        category = c;
        isFactory = f;
    }

    // Counts panic requests so a test can tell which operations ask for one, for example
    // resetToFirstPreset.
    void requestPanic() noexcept override { ++panics; }

    // Lookup by ID with a sentinel fallback, so an unknown ID reads as -12345 rather than as a
    // plausible value.
    float value (const char* id) const { return readParameterAt (findParameterIndex (id), -12345.0f); }

    std::array<float, kNumParameters> values {};
    std::vector<int> writes;
    juce::String name { "Nothing Loaded" }, category { "None" };
    bool isFactory = false;
    int panics = 0;
};

// Goes through UTF-8 because findParameterIndex takes a C string.
int row (const juce::String& id) { return findParameterIndex (id.toRawUTF8()); }

// A browser over plain parameters with a private user preset folder.
struct PlainPresets : ::testing::Test
{
    // Points the browser at a fresh private folder before the factory library is built, so no test
    // reads or writes the real user folder.
    PlainPresets()
    {
        folder = durovar::test::makePrivateFolder ("durovar-plain-presets-test");
        browser.setUserPresetFolder (folder);
        browser.buildFactoryLibrary();
    }
    ~PlainPresets() override { folder.deleteRecursively(); }

    PlainParameters parameters;
    // Declared after parameters so that, with members built in declaration order, the browser gets
    // a store that is already constructed.
    PresetBrowser browser { parameters };
    juce::File folder;
};
} // namespace

TEST (PresetsOnPlainParameters, ApplyWritesEachParameterOnceInRecordOrderWithTheRoutesBeforeTheEffects)
{
    PlainParameters parameters;
    // Recipe 5 is only a sample: the expected order below is built from the field table and the
    // route names alone.
    applyPreset (parameters, makeFactorySnapshot (kFactoryRecipes[5]));

    std::vector<int> expected;
    // Route rows are added field-major: every route's Enabled row from 1 to kNumPresetRoutes, then
    // every Source row, then Target, then Amount.
    const auto addRoutes = [&]
    {
        for (const auto* suffix : { "Enabled", "Source", "Target", "Amount" })
            for (int n = 1; n <= kNumPresetRoutes; ++n)
                expected.push_back (row ("matrix" + juce::String (n) + suffix));
    };
    bool routesAdded = false;
    // The route rows go in once, just before the first field of the Effects group, and each table
    // field follows in table order.
    for (const auto& field : kPresetFields)
    {
        if (field.group == PresetGroup::Effects && ! routesAdded)
        {
            addRoutes();
            routesAdded = true;
        }
        expected.push_back (row (field.id));
    }

    EXPECT_EQ (parameters.writes, expected);
    EXPECT_EQ (std::count (parameters.writes.begin(), parameters.writes.end(), -1), 0);
    EXPECT_EQ (parameters.name, kFactoryRecipes[5].name);
    EXPECT_FALSE (parameters.isFactory); // the caller's to set
}

TEST_F (PlainPresets, LoadStepResetAndFavouritesGoThroughTheParameters)
{
    // Loading by index sets the name and the factory flag and writes exactly the values that
    // applyPreset writes into a fresh store, which the comparison with fresh checks.
    browser.loadPresetAt (12);
    EXPECT_EQ (parameters.name, "Black Pulse");
    EXPECT_TRUE (parameters.isFactory);
    EXPECT_EQ (browser.getCurrentIndex(), 12);
    PlainParameters fresh;
    applyPreset (fresh, browser.getFactoryPresets()[12]);
    EXPECT_EQ (parameters.values, fresh.values);
    EXPECT_FLOAT_EQ (parameters.value ("lfo1Enabled"), 1.0f);

    // Stepping within a bank, wrapping, from the selected row.
    EXPECT_EQ (browser.stepPreset ("Deep Lines", 4, +1), 1);
    EXPECT_EQ (parameters.name, "Ziv Foundation");
    EXPECT_EQ (parameters.category, "Deep Lines");
    EXPECT_EQ (browser.stepPreset ("Deep Lines", 0, -1), 4); // from the current preset's row
    EXPECT_EQ (parameters.name, "Heavy Root");

    browser.toggleCurrentFavourite();
    EXPECT_TRUE (browser.isFavourite ("Heavy Root"));

    // A hand-made change, so the reset below has to bring mainDynamics back from 0.99 to the first
    // preset's 0.15.
    parameters.writeParameterAt (row ("mainDynamics"), 0.99f);
    EXPECT_EQ (parameters.panics, 0);
    // Reset requests exactly one panic and loads the first factory preset, Velvet Root.
    browser.resetToFirstPreset();
    EXPECT_EQ (parameters.panics, 1);
    EXPECT_EQ (parameters.name, "Velvet Root");
    EXPECT_FLOAT_EQ (parameters.value ("mainDynamics"), 0.15f);
}

TEST_F (PlainPresets, SavedPresetLoadsIntoOtherParametersAsTheSameSound)
{
    // Loading row 21 first means the saved file holds a factory sound with two edits on top.
    browser.loadPresetAt (21);
    parameters.writeParameterAt (row ("filter1Cutoff"), 432.0f);
    parameters.writeParameterAt (row ("matrix3Target"), 40.0f);

    const auto file = folder.getChildFile ("mine.adpreset");
    // The empty category argument comes back as "User" in the preset fields.
    ASSERT_TRUE (browser.saveUserPreset (file, "Mine", ""));
    EXPECT_EQ (parameters.name, "Mine");
    EXPECT_EQ (parameters.category, "User");
    EXPECT_FALSE (parameters.isFactory);
    ASSERT_EQ (browser.getNumUserPresets(), 1);

    PlainParameters other;
    // A second browser on its own store, with no factory library built, shows that a user file
    // loads without one.
    PresetBrowser otherBrowser { other };
    ASSERT_TRUE (otherBrowser.loadUserPreset (file));
    EXPECT_EQ (other.name, "Mine");
    EXPECT_FALSE (other.isFactory);
    for (const auto& field : kPresetFields) // files keep no older controls but the output
        if (field.group != PresetGroup::Older || juce::String (field.id) == "output")
            EXPECT_EQ (other.value (field.id), parameters.value (field.id)) << field.id;
    // Route rows are not in kPresetFields, so they are compared by building their names here.
    for (int n = 1; n <= kNumPresetRoutes; ++n)
        for (const auto* suffix : { "Enabled", "Source", "Target", "Amount" })
        {
            const auto id = "matrix" + juce::String (n) + suffix;
            EXPECT_EQ (other.value (id.toRawUTF8()), parameters.value (id.toRawUTF8())) << id;
        }
    EXPECT_FLOAT_EQ (other.value ("filter1Cutoff"), 432.0f);
    EXPECT_FLOAT_EQ (other.value ("matrix3Target"), 40.0f);

    // A file that is not a preset changes nothing.
    const auto before = other.values;
    const auto junk = folder.getChildFile ("junk.adpreset");
    // A root tag that is never finished: loading must fail and leave the values and the name from
    // before.
    ASSERT_TRUE (junk.replaceWithText ("<ZuzaduzIruPreset"));
    EXPECT_FALSE (otherBrowser.loadUserPreset (junk));
    EXPECT_EQ (other.values, before);
    EXPECT_EQ (other.name, "Mine");
}

TEST_F (PlainPresets, CuratedVariationWritesItsBaseIntoTheParameters)
{
    // Each call seeds its own generator with the same value, so both browsers draw the same random
    // sequence.
    const auto vary = [] (PresetBrowser& b)
    {
        juce::Random random (20240611);
        return makeCuratedVariation (b, "Acid Bite", random);
    };
    const auto result = vary (browser);

    // The base is a factory preset of the shown bank, now in the parameters.
    const int base = browser.findPresetIndex ("Acid Bite", parameters.name);
    ASSERT_TRUE (browser.isFactoryIndex (base)) << parameters.name;
    PlainParameters expected;
    applyPreset (expected, browser.getFactoryPresets()[(size_t) base]);
    EXPECT_EQ (parameters.values, expected.values);
    EXPECT_EQ (result.name, "Variation - " + parameters.name);
    EXPECT_EQ (result.category, "Acid Bite");
    // The returned preset differs from what the parameters now hold: only the base is applied, and
    // the variation itself is returned.
    EXPECT_FALSE (result.sameFieldsAs (capturePreset (parameters)));

    // The same seed on other parameters gives the same preset.
    PlainParameters other;
    PresetBrowser otherBrowser { other };
    // The second browser needs its own factory library to pick a base from.
    otherBrowser.buildFactoryLibrary();
    const auto again = vary (otherBrowser);
    EXPECT_EQ (again.name, result.name);
    EXPECT_TRUE (again.sameFieldsAs (result));
}
