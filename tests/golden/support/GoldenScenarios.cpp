#include "golden/support/GoldenScenarios.h"

#include "presets/FactoryLibrary.h"
#include "support/Player.h"

#include <cstring>

namespace durovar::golden
{
namespace
{
using durovar::test::Player;

bool switchesAnEffectOn (const durovar::PresetSnapshot& snapshot)
{
    for (const char* id : { "chorus", "upperWidthFx", "dimension", "delayEnabled", "reverb", "sparkleGlowEnabled" })
        if (snapshot.get (id) >= 0.5f)
            return true;
    return false;
}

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
    const auto add = [&list] (std::string name, std::function<void (test::Player&)> setup) -> Scenario&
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
        // (most presets switch no effect on: their own-effects render would be the dry one)
        if (switchesAnEffectOn (durovar::makeFactorySnapshot (durovar::kFactoryRecipes[(size_t) i])))
            add ("preset" + std::to_string (i) + "_own_fx", apply);
        // every effect on one preset of each bank of four (the chain's paths are the
        // same for all; the banks give it different material)
        if (i % 4 == 0)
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

    // The two saving performance modes with every effect on ("Full" and
    // "Optimal" leave the effects as they are: the all-effects presets cover them).
    for (int mode = 2; mode < 4; ++mode)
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

    // Sample rates and the mono bus, with the effects and a filter on (the
    // block size changes nothing: see GoldenData.RenderDoesNotDependOnTheBlockSize).
    const auto busy = [] (Player& p)
    {
        effects (p, true);
        filterOne (p, 1, 0, 1);
        p.set ("performanceMode", 0.0f);
    };
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        add ("rate" + std::to_string ((int) rate), busy).rate = rate;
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

} // namespace

const std::vector<Scenario>& scenarios()
{
    static const auto list = buildScenarios();
    return list;
}

juce::AudioBuffer<float> render (const Scenario& s)
{
    Player p (s.rate, s.blockSize, s.channels);
    if (s.setup)
        s.setup (p);
    if (s.play)
        s.play (p);
    else
        phrase (p);
    return p.render (s.seconds, s.blockSizeFor);
}

} // namespace durovar::golden
