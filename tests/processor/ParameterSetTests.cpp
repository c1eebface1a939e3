// The parameter set as a host and the rest of the instrument see it.

#include "processor/ParameterLayout.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace durovar;

namespace
{
// A fresh processor is built for every test. Members are constructed in declaration order, so the
// runtime exists before the processor is made and outlives it on teardown.
class ParameterSet : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI runtime;
    ZuzaduzIruAudioProcessor processor;

    // Gives the value a host sees, normalised to 0..1. The mapping tests compare it against plain
    // values set with writeParameter.
    float normalisedOf (const char* id)
    {
        return processor.getValueTreeState().getParameter (id)->getValue();
    }
};
} // namespace

// Parameter i in the host list must carry the ID and name of table row i and report i as its
// index. Any reordering of the table fails here. getName (100) allows up to 100 characters, so
// names are compared in full.
TEST_F (ParameterSet, HostListsAll357InTableOrderWithNamesAndDefaults)
{
    const auto& list = processor.getParameters();
    ASSERT_EQ (list.size(), 357);
    for (int i = 0; i < list.size(); ++i)
    {
        // Every host parameter must be a ranged parameter, because getParameterID and the range
        // checks below need that type.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (list[i]);
        ASSERT_NE (p, nullptr);
        const auto& record = kParameterTable[(size_t) i];
        EXPECT_EQ (p->getParameterID(), juce::String (record.id)) << i;
        EXPECT_EQ (p->getName (100), juce::String (record.name)) << i;
        EXPECT_EQ (p->getParameterIndex(), i);
    }
    EXPECT_EQ (list.getFirst()->getName (100), "Depth");
    EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (list.getFirst())->getParameterID(), "mainGesture");
    EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (list.getLast())->getParameterID(), "matrix12Enabled");
    EXPECT_EQ (processor.getValueTreeState().state.getType().toString(), "ZuzaduzIruParameters");
}

TEST_F (ParameterSet, KindsRangesAndChoicesMatchTheTable)
{
    // choices is 0 for plain values. For a choice, the range runs from 0 to choices - 1:
    // matrix7Target spans 0..157 with 158 entries.
    struct Case { const char* id; float min; float max; int choices; };
    const Case cases[] = {
        { "mainRelease", 0.0f, 1.5f, 0 },
        { "osc2Coarse", -24.0f, 24.0f, 0 },
        { "filterEnvRelease", 0.001f, 45.0f, 0 },
        { "mainKyrCore", 0.0f, 6.0f, 7 },
        { "performanceMode", 0.0f, 3.0f, 4 },
        { "matrix7Source", 0.0f, 11.0f, 12 },
        { "matrix7Target", 0.0f, 157.0f, 158 },
        { "reverbType", 0.0f, 5.0f, 6 },
    };
    for (const auto& c : cases)
    {
        auto* p = processor.getValueTreeState().getParameter (c.id);
        ASSERT_NE (p, nullptr) << c.id;
        EXPECT_FLOAT_EQ (p->getNormalisableRange().start, c.min) << c.id;
        EXPECT_FLOAT_EQ (p->getNormalisableRange().end, c.max) << c.id;
        if (c.choices > 0)
        {
            auto* choice = dynamic_cast<juce::AudioParameterChoice*> (p);
            ASSERT_NE (choice, nullptr) << c.id;
            EXPECT_EQ (choice->choices.size(), c.choices) << c.id;
        }
    }
    // Labels are spot-checked at the end of each list: index 6 is the last of mainKyrCore's seven
    // entries and index 157 is the last target.
    auto* core = dynamic_cast<juce::AudioParameterChoice*> (processor.getValueTreeState().getParameter ("mainKyrCore"));
    EXPECT_EQ (core->choices[6], "Otherworld");
    auto* target = dynamic_cast<juce::AudioParameterChoice*> (processor.getValueTreeState().getParameter ("matrix1Target"));
    EXPECT_EQ (target->choices[79], "LFO 1 Rate");
    EXPECT_EQ (target->choices[157], "Glow Mix");
    // getDefaultValue is normalised, so a switch that defaults to on reads 1 and one that defaults
    // to off reads 0.
    EXPECT_EQ (processor.getValueTreeState().getParameter ("lfo1Enabled")->getDefaultValue(), 1.0f);
    EXPECT_EQ (processor.getValueTreeState().getParameter ("matrix1Enabled")->getDefaultValue(), 0.0f);
}

// Each write is made legal before it is stored: snapped to its step, clamped to its range, rounded
// to a choice index, or thresholded as a switch. With positions every 1/6, 0.55 lies nearest 3/6
// and 0.9 lies nearest 5/6.
TEST_F (ParameterSet, WritesAreMadeLegal)
{
    struct Case { const char* id; float written; float stored; };
    const Case cases[] = {
        { "mainGesture", 0.55f, 0.5f },        // nearest of seven positions
        { "mainField", 0.9f, 5.0f / 6.0f },
        { "mainGesture", -3.0f, 0.0f },
        { "lfo1Rate", 25.0f, 20.0f },          // clamped to the range
        { "lfo1Rate", 0.0f, 0.001f },
        { "lfo2Rate", 1.23456f, 1.2346f },     // nearest 0.0001
        { "mainKyrCore", 2.6f, 3.0f },         // choice rounds
        { "mainKyrCore", 42.0f, 6.0f },
        { "reverb", 0.5f, 1.0f },              // bool on at 0.5
        { "reverb", 0.49f, 0.0f },
        { "filter1Cutoff", 1000.4f, 1000.0f },
        { "osc2Coarse", 3.4f, 3.0f },
        { "mainDynamics", 0.12345f, 0.123f },
    };
    for (const auto& c : cases)
    {
        processor.writeParameter (c.id, c.written);
        // The fallback of -99 lies outside every range here, so a failed lookup cannot pass. The
        // 1e-5 tolerance absorbs values such as 5/6.
        EXPECT_NEAR (processor.readParameter (c.id, -99.0f), c.stored, 1.0e-5f) << c.id << " <- " << c.written;
    }
}

// lfo1Rate maps through a square root of its position in 0.001..20. For 5 Hz that gives sqrt
// (4.999 / 19.999), about 0.49996. Cutoff 1000 and release 1.2 must sit at the middle, which pins
// each range's skew.
TEST_F (ParameterSet, NormalisedMappings)
{
    processor.writeParameter ("lfo1Rate", 5.0f);
    EXPECT_NEAR (normalisedOf ("lfo1Rate"), std::sqrt ((5.0f - 0.001f) / (20.0f - 0.001f)), 1.0e-6f);

    processor.writeParameter ("filter1Cutoff", 1000.0f);
    EXPECT_NEAR (normalisedOf ("filter1Cutoff"), 0.5f, 1.0e-5f);
    processor.writeParameter ("filterEnvRelease", 1.2f);
    EXPECT_NEAR (normalisedOf ("filterEnvRelease"), 0.5f, 1.0e-4f);

    // The plain mirror of the ranges agrees with the framework for every parameter.
    for (int i = 0; i < kNumParameters; ++i)
    {
        // At both ends and three inner points, the table's own denormalise and normalise must
        // match the framework's conversions. The tolerance has an absolute floor of 1e-4 and grows
        // with the value, so wide ranges are not held to absolute precision.
        const auto& r = kParameterTable[(size_t) i];
        auto* p = processor.getParameterByIndex (i);
        for (float x : { 0.0f, 0.13f, 0.5f, 0.77f, 1.0f })
        {
            const float plain = p->convertFrom0to1 (x);
            EXPECT_NEAR (denormalise (r, x), plain, std::max (1.0e-4f, std::abs (plain) * 1.0e-4f)) << r.id << " at " << x;
            EXPECT_NEAR (normalise (r, plain), p->convertTo0to1 (plain), 1.0e-4f) << r.id << " at " << x;
        }
    }
}

// An unknown ID returns the caller's fallback on reads, and a write to it changes nothing.
TEST_F (ParameterSet, UnknownIdsFallBackOrAreIgnored)
{
    EXPECT_EQ (processor.readParameter ("lfo3Sync", 7.5f), 7.5f); // LFO 3 has no sync
    EXPECT_EQ (processor.readParameter ("", -1.0f), -1.0f);
    EXPECT_EQ (processor.getModulatedValue ("noSuchThing", 0.25f), 0.25f);
    const float before = processor.readParameter ("mainGesture", -1.0f);
    processor.writeParameter ("lfo3Sync", 3.0f);
    // The value is chosen on the far side of the current one, so a write that did reach
    // mainGesture would show.
    processor.writeParameter ("MAINGESTURE", before > 0.5f ? 0.0f : 1.0f); // IDs are case sensitive
    EXPECT_EQ (processor.readParameter ("mainGesture", -1.0f), before);
}

// A non-finite write must leave the last finite value, 0.4, in place.
TEST_F (ParameterSet, NonFiniteWritesAreIgnored)
{
    processor.writeParameter ("mainDensity", 0.4f);
    processor.writeParameter ("mainDensity", std::numeric_limits<float>::quiet_NaN());
    processor.writeParameter ("mainDensity", std::numeric_limits<float>::infinity());
    EXPECT_NEAR (processor.readParameter ("mainDensity", -1.0f), 0.4f, 1.0e-6f);
}

// writeParameter must wrap its single change in one begin/end gesture pair. The write to an
// unknown ID must send nothing at all.
TEST_F (ParameterSet, EachWriteIsOneChangeGesture)
{
    struct Recorder : juce::AudioProcessorListener
    {
        int begins = 0, ends = 0, changes = 0, lastIndex = -1;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { ++changes; lastIndex = index; }
        // Required override of the listener interface; it is not counted here.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }
    } recorder;

    processor.addListener (&recorder);
    processor.writeParameter ("glowMix", 0.7f);
    processor.writeParameter ("unknownId", 0.7f);
    // The recorder is a local that dies before the fixture's processor, so it is removed while it
    // still exists.
    processor.removeListener (&recorder);

    EXPECT_EQ (recorder.begins, 1);
    EXPECT_EQ (recorder.ends, 1);
    EXPECT_EQ (recorder.changes, 1);
    EXPECT_EQ (recorder.lastIndex, findParameterIndex ("glowMix"));
}

// Each Param is the position of the row with its own name as ID, so reads by
// index and look-ups by ID meet on the same parameter.
TEST (ParameterTable, IndicesNameTheirRows)
{
    // The check runs in both directions: looking up a row's ID gives back its index, and the Param
    // with that index resolves to the same row.
    for (int i = 0; i < kNumParameters; ++i)
    {
        const auto& row = kParameterTable[(size_t) i];
        EXPECT_EQ (findParameterIndex (row.id), i) << row.id;
        EXPECT_EQ (&parameterRecord (static_cast<Param> (i)), &row);
    }
    EXPECT_EQ (kNumParameters, 357);
    EXPECT_STREQ (parameterId (Param::mainGesture), "mainGesture");
    EXPECT_STREQ (parameterId (Param::mainDynamics), "mainDynamics");
    EXPECT_STREQ (parameterId (Param::matrix12Enabled), "matrix12Enabled");
    // These helpers return plain defaults rather than normalised ones; reverbType defaults to
    // choice index 2.
    EXPECT_EQ (parameterDefault (Param::mainDynamics), 0.58f);
    EXPECT_EQ (defaultChoice (Param::reverbType), 2);
    EXPECT_TRUE (defaultSwitch (Param::lfo1Enabled));
}
