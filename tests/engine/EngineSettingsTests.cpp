/*
 * Tests the engine settings record and its reader. readEngineSettings asks a callback for one
 * value per parameter. kEngineSettingsFields ties each parameter to one float, int or bool member
 * of EngineSettings through member pointers. The tests check the reading order and count, that
 * fields and members pair one to one with matching defaults, how choices round and bools switch,
 * and the output gain law. They also check how the clamp helpers treat non-finite, signed-zero and
 * crossed-limit inputs.
 */
#include "engine/EngineSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <set>
#include <string>
#include <vector>

using namespace durovar;

namespace
{
    // Compares one table field of two records (NaN-aware for floats).
    bool sameField (const EngineSettings& a, const EngineSettings& b, const EngineSettingsField& f)
    {
        // A field sets one member pointer; float and int are tried first, and a field with neither
        // is read as a bool.
        if (f.floatMember != nullptr)
        {
            const float x = a.*(f.floatMember), y = b.*(f.floatMember);
            // Equality alone would report a NaN field as differing from itself, so two NaNs count
            // as the same.
            return x == y || (std::isnan (x) && std::isnan (y));
        }
        if (f.intMember != nullptr)
            return a.*(f.intMember) == b.*(f.intMember);
        return a.*(f.boolMember) == b.*(f.boolMember);
    }
} // namespace

TEST (EngineSettings, ReadsEveryIdOnceInOrderWithItsDefault)
{
    std::vector<std::string> ids;
    EngineSettings s;
    // Both start away from their defaults (3 and 1.0, checked below), so the comparison after
    // reading shows that the reader wrote them.
    s.mainKyrCore = 0;      // overwritten by the reader
    s.envAmpSustain = 0.0f;
    readEngineSettings (s, [&] (Param p)
    {
        ids.emplace_back (parameterId (p));
        return parameterDefault (p);
    });

    ASSERT_EQ (ids.size(), 138u);
    // A set shorter than the list means some ID was read twice.
    EXPECT_EQ (std::set<std::string> (ids.begin(), ids.end()).size(), ids.size()) << "an ID is read twice";

    // Landmarks of the reading order.
    const std::pair<size_t, const char*> landmarks[] = {
        { 0, "mainGesture" }, { 1, "mainKyrCore" }, { 2, "mainField" }, { 11, "bassCoreSize" },
        { 37, "gestureContactPosition" }, { 59, "shapeFundamental" }, { 83, "envAmpDecay" },
        { 105, "filter1Enabled" }, { 107, "filterRouting" }, { 120, "filter2Cutoff" }, { 137, "filterMotion" },
    };
    for (const auto& [index, id] : landmarks)
        EXPECT_EQ (ids[index], id) << "position " << index;

    // Reading every default gives exactly the default-constructed record.
    const EngineSettings defaults;
    for (const auto& f : kEngineSettingsFields)
        EXPECT_TRUE (sameField (s, defaults, f)) << parameterId (f.param);

    EXPECT_EQ (defaults.mainKyrCore, 3);
    EXPECT_FLOAT_EQ (defaults.filter1Cutoff, 10000.0f);
    EXPECT_FLOAT_EQ (defaults.filterEnvRelease, 2.0f);
    EXPECT_FLOAT_EQ (defaults.envAmpSustain, 1.0f);
    EXPECT_FALSE (defaults.filter1Enabled);
    EXPECT_EQ (defaults.performanceMode, 1);
    // The default control 0.8181818 gives +3 dB through the gain law tested below.
    EXPECT_NEAR (defaults.outputGain, outputGainFromControl (0.8181818f), 1.0e-5f);
}

// Every field has its own table row: an engine parameter, read once, whose
// default is the member's initial value; and every member but the two the
// processor sets is in the reading table.
TEST (EngineSettings, EveryFieldIsTiedToItsTableRow)
{
    const EngineSettings defaults;
    std::set<int> params;
    std::set<std::ptrdiff_t> members;
    // Member addresses minus the record's base give offsets, so two rows pointing at one member
    // show up as a repeated offset.
    const auto* base = reinterpret_cast<const char*> (&defaults);
    for (const auto& f : kEngineSettingsFields)
    {
        const auto& row = parameterRecord (f.param);
        EXPECT_EQ (row.use, ParameterUse::Engine) << row.id;
        EXPECT_TRUE (params.insert ((int) f.param).second) << row.id << " read twice";
        const void* member = f.floatMember != nullptr ? (const void*) &(defaults.*(f.floatMember))
                           : f.intMember != nullptr   ? (const void*) &(defaults.*(f.intMember))
                                                      : (const void*) &(defaults.*(f.boolMember));
        EXPECT_TRUE (members.insert (reinterpret_cast<const char*> (member) - base).second) << row.id << ": member read twice";

        if (f.floatMember != nullptr)
            EXPECT_EQ (defaults.*(f.floatMember), row.defaultValue) << row.id;
        else if (f.intMember != nullptr)
            EXPECT_EQ (defaults.*(f.intMember), (int) row.defaultValue) << row.id;
        else
            EXPECT_EQ (defaults.*(f.boolMember), row.defaultValue >= 0.5f) << row.id;
    }

    // Members in the table plus outputGain and performanceMode fill the record.
    size_t bytes = 2 * sizeof (float);
    // Ints are counted at sizeof (float), and the two floats counted above cover outputGain and
    // performanceMode.
    for (const auto& f : kEngineSettingsFields)
        bytes += f.boolMember != nullptr ? sizeof (bool) : sizeof (float);
    EXPECT_LE (bytes, sizeof (EngineSettings));
    // Up to 15 bytes of padding are allowed; a larger gap means a member that the table does not
    // read.
    EXPECT_GT (bytes + 16, sizeof (EngineSettings)) << "a member is missing from the reading table";
    EXPECT_EQ (defaults.performanceMode, defaultChoice (Param::performanceMode));
}

TEST (EngineSettings, ChoicesRoundAndBoolsSwitchAtHalf)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { float value; int choice; bool on; };
    // Choices round half away from zero (1.5 to 2, -2.6 to -3) and 1.0e12 is held to 1000000;
    // bools are on from 0.5 up; NaN leaves the defaults.
    const Case cases[] = {
        { 2.6f, 3, true }, { 2.4f, 2, true }, { 1.5f, 2, true }, { 0.5f, 1, true },
        { 0.49f, 0, false }, { -0.4f, 0, false }, { -2.6f, -3, false },
        { nan, 0, false },     // non-finite: the default (routing "Serial", filter off)
        { 1.0e12f, 1000000, true },
    };

    for (const auto& c : cases)
    {
        EngineSettings s;
        // Every parameter gets the same value, so one read sets both the routing choice and filter
        // 1's switch.
        readEngineSettings (s, [&] (Param) { return c.value; });
        EXPECT_EQ (s.filterRouting, c.choice) << c.value;
        EXPECT_EQ (s.filter1Enabled, c.on) << c.value;
        if (std::isnan (c.value))
        {
            EXPECT_EQ (s.mainKyrCore, 3); // its own default, not 0
            EXPECT_EQ (s.filter1Cutoff, 10000.0f); // floats too: a bad value never reaches the voice
        }
    }

    // Float fields keep what they are given, untouched.
    EngineSettings s;
    // Only mainRelease differs from its default, and it must come back bit for bit.
    readEngineSettings (s, [] (Param p) { return p == Param::mainRelease ? 1.37f : parameterDefault (p); });
    EXPECT_EQ (s.mainRelease, 1.37f);
}

TEST (EngineSettings, OutputGainLaw)
{
    // The control spans -24 dB at 0 to +9 dB at 1, 33 dB in all: 0.8181818 is 27/33 of the way, so
    // -24 + 27 = +3 dB.
    EXPECT_NEAR (outputGainFromControl (0.8181818f), std::pow (10.0f, 3.0f / 20.0f), 1.0e-4f);
    EXPECT_NEAR (outputGainFromControl (0.0f), std::pow (10.0f, -24.0f / 20.0f), 1.0e-6f); // -24 dB, not silence
    EXPECT_NEAR (outputGainFromControl (1.0f), std::pow (10.0f, 9.0f / 20.0f), 1.0e-4f);
    // At -3 the line reaches -24 - 99 = -123 dB, and the result is expected to be exactly 0.
    EXPECT_EQ (outputGainFromControl (-3.0f), 0.0f); // -123 dB
    EXPECT_EQ (outputGainFromControl (std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST (EngineSettings, LimitingHelpersMapNonFiniteToZero)
{
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ (clamp01 (std::nanf ("")), 0.0f);
    EXPECT_EQ (clamp01 (inf), 0.0f);
    EXPECT_EQ (clamp01 (1.5f), 1.0f);
    EXPECT_EQ (clamp11 (-inf), 0.0f);
    EXPECT_EQ (clamp11 (-3.0f), -1.0f);
    // NaN becomes 0 and is then limited, so with a floor of 0.2 the answer is 0.2.
    EXPECT_EQ (clampFinite (std::nanf (""), 0.2f, 1.7f), 0.2f);
}

// clampFinite: non-finite gives 0 (then limited), every finite value keeps its
// bits (-0 included), and crossed limits answer lo below lo and hi above it.
TEST (EngineSettings, ClampFiniteKeepsBitsAndSendsNonFiniteToZero)
{
    const float inf = std::numeric_limits<float>::infinity(), big = std::numeric_limits<float>::max();
    struct Case { float x, lo, hi, expected; };
    // Infinity inside -1 ... 1 gives 0; -1.0e-40 is below a floor of 0 and gives +0; -0 is not
    // below 0 and stays -0; with crossed limits 1 and 0, 0.5 gives 1 and 3 gives 0.
    const Case cases[] = { { std::nanf (""), 0.2f, 1.7f, 0.2f }, { inf, 0.2f, 1.7f, 0.2f }, { -inf, 0.2f, 1.7f, 0.2f },
                           { inf, -1.0f, 1.0f, 0.0f }, { -inf, -1.0f, 1.0f, 0.0f }, { big, 0.2f, 1.7f, 1.7f },
                           { -big, 0.2f, 1.7f, 0.2f }, { 0.5f, 0.2f, 1.7f, 0.5f }, { 2.0f, 0.2f, 1.7f, 1.7f },
                           { -0.0f, 0.0f, 2.1f, -0.0f }, { -1.0e-40f, 0.0f, 2.1f, 0.0f }, { 1.0e-40f, 0.0f, 2.1f, 1.0e-40f },
                           { 0.5f, 1.0f, 0.0f, 1.0f }, { 3.0f, 1.0f, 0.0f, 0.0f } };
    for (const auto& c : cases)
    {
        const float limited = clampFinite (c.x, c.lo, c.hi);
        EXPECT_EQ (limited, c.expected) << c.x;
        // EXPECT_EQ treats 0 and -0 as equal, so the sign bit is checked separately.
        EXPECT_EQ (std::signbit (limited), std::signbit (c.expected)) << c.x;
    }
}

// The voice's clamp01 treats every non-finite value as bad (0); the effects'
// clamp01Saturating and clampTo send infinities to their edge. Both keep -0.
TEST (EngineSettings, ClampRulesDifferOnlyForInfinities)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { float x, voice, saturating; };
    // The columns are the voice's clamp01 result, then the result shared by clamp01Saturating and
    // clampTo on 0 ... 1; only +infinity differs between them.
    const Case cases[] = { { nan, 0.0f, 0.0f }, { inf, 0.0f, 1.0f }, { -inf, 0.0f, 0.0f }, { 1.5f, 1.0f, 1.0f },
                           { -0.25f, 0.0f, 0.0f }, { 0.375f, 0.375f, 0.375f }, { 1.0f, 1.0f, 1.0f } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (clamp01 (c.x), c.voice) << c.x;
        EXPECT_EQ (clamp01Saturating (c.x), c.saturating) << c.x;
        EXPECT_EQ (clampTo (c.x, 0.0f, 1.0f), c.saturating) << c.x;
    }
    EXPECT_TRUE (std::signbit (clamp01 (-0.0f)));
    EXPECT_TRUE (std::signbit (clamp01Saturating (-0.0f)));
    // clampTo sends NaN and -infinity to its lower limit, here -2.
    EXPECT_EQ (clampTo (nan, -2.0f, 3.0f), -2.0f);
    EXPECT_EQ (clampTo (-inf, -2.0f, 3.0f), -2.0f);
    // clampTo also takes ints.
    EXPECT_EQ (clampTo (17, 0, 11), 11);
}
