// Golden renders: a fixed set of scenarios that between them run every sound
// path of the instrument (factory presets with and without their effects,
// every delay and reverb type, every filter model, mode, slope and routing,
// every performance mode, legato, glide and retrigger, matrix routes from
// every source, three sample rates, odd block sizes and a mono bus) are
// compared with renders frozen in tests/golden/data/:
//
//   index.txt     one line per scenario: name, FNV-1a hash of every output
//                 float (bit pattern), frame count, channel count, peak
//   excerpts.f32  per scenario, in index order: kWindows windows of
//                 kWindowFrames frames spread evenly over the render, each
//                 channel after the other (little-endian float32)
//
// A render must either be bit-identical to the frozen one (same hash) or,
// where the code deliberately changes arithmetic, stay at least 100 dB above
// the difference on the stored excerpts. With DUROVAR_EXACT_GOLDEN=1 in the
// environment only bit-identical renders pass.
//
// Regenerate the data (only after a deliberate change of the sound):
//   DUROVAR_GOLDEN_WRITE=1 ./golden_tests --gtest_filter='GoldenData.Write'

#include "support/Player.h"
#include "presets/FactoryLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using durovar::test::Player;

constexpr int kWindows = 8;
constexpr int kWindowFrames = 32;
constexpr double kMinimumSnrDb = 100.0;

std::string dataFolder()
{
    std::string here = __FILE__;
    return here.substr (0, here.find_last_of ("/\\") + 1) + "data/";
}

bool envFlag (const char* name)
{
    const char* v = std::getenv (name);
    return v != nullptr && v[0] != '\0' && v[0] != '0';
}

//==============================================================================
struct Scenario
{
    std::string name;
    double rate = 48000.0;
    int blockSize = 256;
    int channels = 2;
    double seconds = 1.2;
    std::function<void (Player&)> setup;         // parameters
    std::function<void (Player&)> play;          // events; the default phrase when empty
    std::function<int (int)> blockSizeFor;       // variable block sizes when set
};

const char* const kEffectSwitches[] = { "chorus", "upperWidthFx", "dimension", "delayEnabled", "reverb", "sparkleGlowEnabled" };

// Every effect switch on or off; switched on, every effect also gets an
// audible amount and mix (the factory presets start from zero amounts).
void effects (Player& p, bool on)
{
    for (const char* id : kEffectSwitches)
        p.set (id, on ? 1.0f : 0.0f);
    if (! on)
        return;
    for (const char* id : { "chorusAmount", "upperWidthFxAmount", "dimensionAmount", "reverbAmount", "sparkleAmount", "glowAmount" })
        p.set (id, 0.6f);
    for (const char* id : { "chorusMix", "upperWidthFxMix", "dimensionMix", "delayMix", "reverbMix", "sparkleMix", "glowMix" })
        p.set (id, 0.4f);
    p.set ("delayFeedback", 0.45f);
}

// A short line: a plain note, an overlapping (legato) note, a rest and an accented note.
void phrase (Player& p)
{
    p.note (0.02, 0.30, 36, 100);
    p.note (0.28, 0.22, 43, 70);
    p.note (0.62, 0.23, 29, 124);
}

void filterOne (Player& p, int model, int mode, int slope)
{
    p.set ("filter1Enabled", 1.0f);
    p.set ("filter1Model", (float) model);
    p.set ("filter1Mode", (float) mode);
    p.set ("filter1Slope", (float) slope);
    p.set ("filter1Cutoff", 700.0f);
    p.set ("filter1Resonance", 0.62f);
    p.set ("filter1Drive", 0.45f);
    p.set ("filter1KeyTrack", 0.5f);
    p.set ("filter1EnvAmount", 0.55f);
    p.set ("filter1Velocity", 0.4f);
    p.set ("filterLowFocus", 0.3f);
    p.set ("filterMotion", 0.35f);
}

void filterTwo (Player& p, int model, int mode, int slope)
{
    p.set ("filter2Enabled", 1.0f);
    p.set ("filter2Model", (float) model);
    p.set ("filter2Mode", (float) mode);
    p.set ("filter2Slope", (float) slope);
    p.set ("filter2Cutoff", 2400.0f);
    p.set ("filter2Resonance", 0.4f);
    p.set ("filter2Drive", 0.3f);
    p.set ("filter2KeyTrack", 0.2f);
    p.set ("filter2EnvAmount", -0.3f);
    p.set ("filterStereo", 0.6f);
    p.set ("filterFormantShift", 0.3f);
    p.set ("filterHarmonicTracking", 0.4f);
    p.set ("filterAirDamping", 0.5f);
    p.set ("filterBalance", 0.45f);
}

void route (Player& p, int index, int source, int target, float amount)
{
    const std::string n = "matrix" + std::to_string (index);
    p.set ((n + "Enabled").c_str(), 1.0f);
    p.set ((n + "Source").c_str(), (float) source);
    p.set ((n + "Target").c_str(), (float) target);
    p.set ((n + "Amount").c_str(), amount);
}

std::vector<Scenario> buildScenarios()
{
    std::vector<Scenario> list;
    const auto add = [&list] (std::string name, std::function<void (Player&)> setup) -> Scenario&
    {
        Scenario s;
        s.name = std::move (name);
        s.setup = std::move (setup);
        list.push_back (s);
        return list.back();
    };

    // Every factory preset as stored, with every effect on and with every effect off.
    for (int i = 0; i < durovar::kNumFactoryPresets; ++i)
    {
        const auto apply = [i] (Player& p)
        { durovar::applyPreset (p.processor(), durovar::makeFactorySnapshot (durovar::kFactoryRecipes[(size_t) i])); };
        add ("preset" + std::to_string (i) + "_own_fx", apply);
        add ("preset" + std::to_string (i) + "_all_fx", [apply] (Player& p) { apply (p); effects (p, true); });
        add ("preset" + std::to_string (i) + "_dry", [apply] (Player& p) { apply (p); effects (p, false); });
    }

    // Character selectors: every Depth (sub shape), Force and core position.
    for (int i = 0; i < 7; ++i)
        add ("character" + std::to_string (i), [i] (Player& p)
        {
            effects (p, false);
            p.set ("mainGesture", (float) i / 6.0f);
            p.set ("mainField", (float) ((i + 3) % 7) / 6.0f);
            p.set ("mainKyrCore", (float) i);
            p.set ("gestureGrain", i % 2 == 0 ? 0.6f : 0.0f);
            p.set ("edgeNoise", 0.3f);
            p.set ("gestureTremoloDepth", 0.5f);
        });

    add ("voice_sub_octave_contact", [] (Player& p)
    {
        effects (p, false);
        p.set ("bassOctaveDistribution", -0.6f);
        p.set ("gestureContactPosition", 0.9f);
        p.set ("bassControlledDetune", 0.9f);
        p.set ("envAmpCurve", 0.9f);
        p.set ("gestureHumanize", 0.8f);
    });
    add ("voice_plain_amp_curve", [] (Player& p)
    {
        effects (p, false);
        p.set ("envAmpCurve", 0.5f);
        p.set ("envAmpSustain", 0.0f);
        p.set ("gestureGrain", 0.0f);
    });

    // Each delay and reverb type alone.
    for (int t = 0; t < 6; ++t)
        add ("delay_type" + std::to_string (t), [t] (Player& p)
        {
            effects (p, true);
            for (const char* id : kEffectSwitches)
                p.set (id, 0.0f);
            p.set ("delayEnabled", 1.0f);
            p.set ("delayType", (float) t);
            p.set ("delayTime", 0.13f);
            p.set ("delayFeedback", 0.6f);
            p.set ("delayMix", 0.45f);
        });
    for (int t = 0; t < 6; ++t)
        add ("reverb_type" + std::to_string (t), [t] (Player& p)
        {
            effects (p, true);
            for (const char* id : kEffectSwitches)
                p.set (id, 0.0f);
            p.set ("reverb", 1.0f);
            p.set ("reverbSize", 0.7f);
            p.set ("reverbDamp", 0.4f);
            p.set ("reverbType", (float) t);
        });

    // The parallel colourings one at a time.
    for (const char* id : kEffectSwitches)
        add (std::string ("fx_") + id, [id] (Player& p)
        {
            effects (p, true);
            for (const char* other : kEffectSwitches)
                p.set (other, std::strcmp (other, id) == 0 ? 1.0f : 0.0f);
        });

    // Filter 1 in every model and mode, both slopes per model.
    for (int model = 0; model < 3; ++model)
        for (int mode = 0; mode < 4; ++mode)
        {
            const int slope = (model + mode) % 2;
            add ("filter_m" + std::to_string (model) + "_mode" + std::to_string (mode) + "_s" + std::to_string (slope),
                 [model, mode, slope] (Player& p) { effects (p, false); filterOne (p, model, mode, slope); });
        }

    // Both filters in each routing, and filter 2 alone.
    for (int routing = 0; routing < 3; ++routing)
        add ("filter_routing" + std::to_string (routing), [routing] (Player& p)
        {
            effects (p, false);
            filterOne (p, routing, 0, 1);
            filterTwo (p, 2 - routing, routing == 2 ? 2 : 1, routing % 2);
            p.set ("filterRouting", (float) routing);
        });
    add ("filter_second_only", [] (Player& p)
    {
        effects (p, false);
        filterTwo (p, 1, 0, 1);
        p.set ("filter1Enabled", 0.0f);
    });

    // Every performance mode with every effect on.
    for (int mode = 0; mode < 4; ++mode)
        add ("performance_mode" + std::to_string (mode), [mode] (Player& p)
        {
            effects (p, true);
            p.set ("reverbType", 2.0f);
            p.set ("performanceMode", (float) mode);
            p.set ("cpuSaver", mode >= 2 ? 1.0f : 0.0f);
        });

    // Note handling: glide without retrigger, retrigger, and a held-note return.
    add ("legato_glide", [] (Player& p)
    {
        effects (p, false);
        p.set ("gestureRetrigger", 0.0f);
        p.set ("gestureBloomTime", 0.7f);
    });
    add ("legato_retrigger", [] (Player& p)
    {
        effects (p, false);
        p.set ("gestureRetrigger", 1.0f);
        p.set ("gestureBloomTime", 0.2f);
    }).play = [] (Player& p)
    {
        p.note (0.02, 0.5, 33, 90);
        p.note (0.2, 0.2, 40, 60);
        p.note (0.3, 0.5, 45, 127);
    };
    add ("note_stack_return", [] (Player& p) { effects (p, false); }).play = [] (Player& p)
    {
        p.noteOn (0.02, 36);
        p.noteOn (0.2, 48, 64);
        p.noteOff (0.4, 48);
        p.noteOff (0.7, 36);
        p.controller (0.8, 123, 0);
        p.noteOn (0.85, 31, 40);
        p.controller (1.0, 120, 0);
    };

    // A matrix route from every source.
    struct RouteCase { int source, target; float amount; };
    const RouteCase routes[] = {
        { 1, 55, 0.8f }, { 2, 6, -0.7f }, { 3, 2, 0.6f }, { 4, 55, 0.5f }, { 5, 7, 0.9f },
        { 6, 55, 0.7f }, { 7, 3, -0.6f }, { 8, 6, 0.8f }, { 9, 2, 0.5f }, { 10, 55, 0.9f }, { 11, 7, 0.8f },
    };
    for (const auto& r : routes)
        add ("matrix_source" + std::to_string (r.source), [r] (Player& p)
        {
            effects (p, false);
            filterOne (p, 0, 0, 0);
            for (const char* id : { "lfo1Enabled", "lfo2Enabled", "lfo3Enabled", "rnd1Enabled", "rnd2Enabled",
                                    "modEnv1Enabled", "modEnv2Enabled", "modEnv3Enabled", "modEnv4Enabled" })
                p.set (id, 1.0f);
            for (const char* id : { "lfo1Depth", "lfo2Depth", "lfo3Depth", "rnd1Depth", "rnd2Depth" })
                p.set (id, 1.0f);
            p.set ("lfo1Rate", 3.0f);
            p.set ("lfo2Rate", 5.0f);
            p.set ("lfo3Rate", 1.5f);
            p.set ("rnd1Rate", 4.0f);
            p.set ("rnd2Rate", 2.0f);
            route (p, 1, r.source, r.target, r.amount);
        }).play = [] (Player& p)
        {
            p.controller (0.0, 1, 100);
            p.raw (0.1, juce::MidiMessage::channelPressureChange (1, 90));
            phrase (p);
            p.controller (0.5, 1, 20);
            p.raw (0.5, juce::MidiMessage::channelPressureChange (1, 10));
        };

    // Sample rates, block sizes and the mono bus, with the effects and a filter on.
    const auto busy = [] (Player& p)
    {
        effects (p, true);
        filterOne (p, 1, 0, 1);
        p.set ("performanceMode", 0.0f);
    };
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        add ("rate" + std::to_string ((int) rate), busy).rate = rate;
    add ("block37", busy).blockSize = 37;
    add ("block_varying", busy).blockSizeFor = [] (int start) { const int sizes[] = { 1, 7, 129, 500, 64, 3 }; return sizes[(start / 7) % 6]; };
    add ("mono", busy).channels = 1;

    // Long enough for the effect tails to die away and the chain to go quiet.
    auto& tail = add ("tails_to_silence", [] (Player& p)
    {
        effects (p, true);
        p.set ("reverbType", 0.0f);
        p.set ("delayTime", 0.05f);
        p.set ("delayFeedback", 0.2f);
    });
    tail.seconds = 5.0;
    tail.play = [] (Player& p) { p.note (0.01, 0.1, 40); };

    return list;
}

//==============================================================================
struct Render
{
    std::uint64_t hash = 0;
    int frames = 0, channels = 0;
    float peak = 0.0f;
    std::vector<float> excerpts;
};

std::uint64_t fnv1a (const juce::AudioBuffer<float>& audio)
{
    std::uint64_t h = 14695981039346656037ull;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            std::uint32_t bits;
            const float x = audio.getSample (ch, i);
            std::memcpy (&bits, &x, sizeof bits);
            for (int b = 0; b < 4; ++b)
            {
                h ^= (bits >> (8 * b)) & 0xffu;
                h *= 1099511628211ull;
            }
        }
    return h;
}

int windowStart (int window, int frames)
{
    return (int) ((long long) window * (frames - kWindowFrames) / (kWindows - 1));
}

Render render (const Scenario& s)
{
    Player p (s.rate, s.blockSize, s.channels);
    if (s.setup)
        s.setup (p);
    if (s.play)
        s.play (p);
    else
        phrase (p);
    const auto audio = p.render (s.seconds, s.blockSizeFor);

    Render r;
    r.hash = fnv1a (audio);
    r.frames = audio.getNumSamples();
    r.channels = audio.getNumChannels();
    r.peak = durovar::test::peakOf (audio);
    for (int w = 0; w < kWindows; ++w)
        for (int ch = 0; ch < r.channels; ++ch)
            for (int i = 0; i < kWindowFrames; ++i)
                r.excerpts.push_back (audio.getSample (ch, windowStart (w, r.frames) + i));
    return r;
}

const std::vector<Scenario>& scenarios()
{
    static const auto list = buildScenarios();
    return list;
}

//==============================================================================
struct Frozen
{
    std::map<std::string, Render> renders;
    std::string error;
};

const Frozen& frozen()
{
    static const Frozen data = []
    {
        Frozen f;
        std::ifstream index (dataFolder() + "index.txt");
        std::ifstream floats (dataFolder() + "excerpts.f32", std::ios::binary);
        if (! index || ! floats)
        {
            f.error = "missing golden data in " + dataFolder();
            return f;
        }
        std::string line;
        while (std::getline (index, line))
        {
            if (line.empty() || line[0] == '#')
                continue;
            std::istringstream in (line);
            std::string name, hex;
            Render r;
            in >> name >> hex >> r.frames >> r.channels >> r.peak;
            r.hash = std::stoull (hex, nullptr, 16);
            r.excerpts.resize ((size_t) (kWindows * kWindowFrames * r.channels));
            floats.read (reinterpret_cast<char*> (r.excerpts.data()), (std::streamsize) (r.excerpts.size() * sizeof (float)));
            if (! floats)
            {
                f.error = "golden excerpts end early at " + name;
                return f;
            }
            f.renders[name] = std::move (r);
        }
        return f;
    }();
    return data;
}

// Signal-to-difference ratio of the excerpts in dB (infinite when equal).
double snrDb (const std::vector<float>& reference, const std::vector<float>& actual)
{
    double signal = 0.0, noise = 0.0;
    for (size_t i = 0; i < reference.size(); ++i)
    {
        const double d = (double) actual[i] - (double) reference[i];
        signal += (double) reference[i] * reference[i];
        noise += d * d;
    }
    if (noise == 0.0)
        return INFINITY;
    if (signal == 0.0)
        return -INFINITY;
    return 10.0 * std::log10 (signal / noise);
}

//==============================================================================
class GoldenRender : public ::testing::TestWithParam<int> {};

TEST_P (GoldenRender, MatchesFrozenRender)
{
    if (envFlag ("DUROVAR_GOLDEN_WRITE"))
        GTEST_SKIP() << "writing golden data";

    const auto& data = frozen();
    ASSERT_TRUE (data.error.empty()) << data.error;
    const auto& scenario = scenarios()[(size_t) GetParam()];
    const auto found = data.renders.find (scenario.name);
    ASSERT_NE (found, data.renders.end()) << scenario.name << " has no frozen render";
    const auto& expected = found->second;

    const auto actual = render (scenario);
    ASSERT_EQ (actual.frames, expected.frames);
    ASSERT_EQ (actual.channels, expected.channels);
    if (actual.hash == expected.hash)
        return;

    EXPECT_FALSE (envFlag ("DUROVAR_EXACT_GOLDEN")) << scenario.name << " is no longer bit-identical";
    const double snr = snrDb (expected.excerpts, actual.excerpts);
    RecordProperty ("snr_db", std::to_string (snr));
    EXPECT_GE (snr, kMinimumSnrDb) << scenario.name << ": the render moved away from the frozen one";
}

INSTANTIATE_TEST_SUITE_P (Scenarios, GoldenRender, ::testing::Range (0, (int) scenarios().size()),
                          [] (const ::testing::TestParamInfo<int>& info) { return scenarios()[(size_t) info.param].name; });

TEST (GoldenData, EveryScenarioIsFrozenAndAudible)
{
    if (envFlag ("DUROVAR_GOLDEN_WRITE"))
        GTEST_SKIP() << "writing golden data";
    const auto& data = frozen();
    ASSERT_TRUE (data.error.empty()) << data.error;
    EXPECT_EQ (data.renders.size(), scenarios().size());
    for (const auto& [name, r] : data.renders)
        EXPECT_GT (r.peak, 0.001f) << name << " renders silence and guards nothing";
}

TEST (GoldenData, Write)
{
    if (! envFlag ("DUROVAR_GOLDEN_WRITE"))
        GTEST_SKIP() << "set DUROVAR_GOLDEN_WRITE=1 to regenerate the golden data";

    std::ofstream index (dataFolder() + "index.txt", std::ios::trunc);
    std::ofstream floats (dataFolder() + "excerpts.f32", std::ios::binary | std::ios::trunc);
    ASSERT_TRUE (index && floats) << "cannot write to " << dataFolder();
    index << "# name fnv1a-hash frames channels peak  (see GoldenRenderTests.cpp)\n";
    for (const auto& s : scenarios())
    {
        const auto r = render (s);
        char hex[17];
        std::snprintf (hex, sizeof hex, "%016llx", (unsigned long long) r.hash);
        index << s.name << ' ' << hex << ' ' << r.frames << ' ' << r.channels << ' ' << r.peak << '\n';
        floats.write (reinterpret_cast<const char*> (r.excerpts.data()), (std::streamsize) (r.excerpts.size() * sizeof (float)));
    }
}
} // namespace
