// durovar_host_bench: the instrument's cost per block size as hosts see it,
// beside the LV2 synths installed on this machine.
//
// Real-time factor of one bass line (12 notes with legato overlaps, 3.5 s at
// 48 kHz) at blocks of 32, 64, 128 and 512 samples for the built VST3 through
// the framework's VST3 hosting, and the built LV2 and every installed peer
// through its LV2 hosting. Preparing (allocating, clearing delay lines)
// happens outside the timed loop; rounds are interleaved across targets and
// the best is kept. The instrument plays its first factory preset with no
// effect ("voice only"), and with every effect on at its default level, Hall
// reverb and the "Full" performance mode ("full chain"): the same two sounds
// durovar_bench measures without any plug-in wrapper, where the worst-case
// block times are also measured.
//
// Options: --rounds N (default 5), --blocks 32,64,128,512, and any number of
// --vst3 BUNDLE LABEL to measure further builds of the instrument beside the
// built one (an earlier build, or the bench-only build without the MIDI-
// controller emulation in build/bench-no-cc). A peer that is not
// installed is listed as skipped. Run it under a display (xvfb-run): some
// peers open a GUI toolkit even when no window is shown.

#include "BenchPhrase.h"
#include "processor/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
using benchphrase::kPhraseSeconds;
using benchphrase::kRate;

//==============================================================================
// The bench phrase as MIDI.
juce::MidiBuffer bassLine()
{
    juce::MidiBuffer events;
    for (const auto& note : benchphrase::bassLine())
        events.addEvent (note.velocity > 0 ? juce::MidiMessage::noteOn (1, note.pitch, (juce::uint8) note.velocity)
                                           : juce::MidiMessage::noteOff (1, note.pitch),
                         note.sample);
    return events;
}

// Sets a hosted instance of the instrument to one of the two sounds through
// its parameters, as a host would. The VST3 lists the instrument's parameters
// first, in the order of its table; the LV2 host names each by the plug-in
// URI, a colon and its ID, in an order of its own. Returns false where they
// are not found.
bool configure (juce::AudioProcessor& p, bool fullChain)
{
    const juce::String lv2Prefix = juce::String ("des:") + DUROVAR_LV2_URI + ":";
    std::map<juce::String, juce::AudioProcessorParameter*> byId;
    const auto& parameters = p.getParameters();
    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[i]);
        const auto id = hosted != nullptr ? hosted->getParameterID() : juce::String();
        if (id.startsWith (lv2Prefix))
            byId[id.fromFirstOccurrenceOf (lv2Prefix, false, false)] = parameters[i];
        else if (i < (int) durovar::kParameterTable.size() && parameters[i]->getName (100) == durovar::kParameterTable[(size_t) i].name)
            byId[durovar::kParameterTable[(size_t) i].id] = parameters[i];
    }
    if (byId.size() != durovar::kParameterTable.size())
        return false;
    const auto parameter = [&] (const char* id) { return byId.at (id); };

    for (const char* id : benchphrase::kEffectSwitches)
        parameter (id)->setValue (fullChain ? 1.0f : 0.0f);
    if (! fullChain)
        return true;
    for (const char* id : benchphrase::kEffectLevelsAtDefault)
        parameter (id)->setValue (parameter (id)->getDefaultValue());
    for (const auto& choice : benchphrase::kFullChainChoices)
        parameter (choice.id)->setValue (parameter (choice.id)->getValueForText (choice.text));
    for (const char* id : benchphrase::kFullChainOff)
        parameter (id)->setValue (0.0f);
    return true;
}

//==============================================================================
struct Target
{
    juce::String name;
    std::unique_ptr<juce::AudioProcessor> processor;
    int sound = -1;                  // the instrument's sound (0 voice only, 1 full chain), -1 for a peer
    std::vector<double> bestSeconds; // per block size
};

void prepare (juce::AudioProcessor& p, int blockSize)
{
    p.releaseResources();
    p.setRateAndBufferSizeDetails (kRate, blockSize);
    p.prepareToPlay (kRate, blockSize);
}

// Renders the phrase at one block size; returns the seconds spent in process calls.
double timeRender (juce::AudioProcessor& p, const juce::MidiBuffer& events, int blockSize)
{
    const int channels = std::max (2, std::max (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels()));
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    const int total = (int) (kPhraseSeconds * kRate);
    double seconds = 0.0;
    for (int position = 0; position < total; position += blockSize)
    {
        const int n = std::min (blockSize, total - position);
        midi.clear();
        midi.addEvents (events, position, n, -position);
        buffer.setSize (channels, n, false, false, true);
        buffer.clear();
        const auto start = Clock::now();
        p.processBlock (buffer, midi);
        seconds += std::chrono::duration<double> (Clock::now() - start).count();
    }
    return seconds;
}

std::unique_ptr<juce::AudioPluginInstance> load (juce::AudioPluginFormat& format, const juce::String& fileOrUri, int blockSize)
{
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, fileOrUri);
    if (found.isEmpty())
        return nullptr;
    juce::String error;
    return format.createInstanceFromDescription (*found[0], kRate, blockSize, error);
}

} // namespace

//==============================================================================
int main (int argc, char* argv[])
{
    int rounds = 5;
    std::vector<int> blockSizes { 32, 64, 128, 512 };
    std::vector<std::pair<juce::String, juce::String>> moreBundles; // bundle, label
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (arg == "--vst3" && i + 2 < argc)
        {
            moreBundles.push_back ({ argv[i + 1], argv[i + 2] });
            i += 2;
        }
        else if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max (1, juce::String (argv[++i]).getIntValue());
        else if (arg == "--blocks" && i + 1 < argc)
        {
            blockSizes.clear();
            for (const auto& s : juce::StringArray::fromTokens (argv[++i], ",", ""))
                if (s.getIntValue() > 0)
                    blockSizes.push_back (s.getIntValue());
        }
        else
        {
            std::cerr << "usage: durovar_host_bench [--rounds N] [--blocks 32,64,...] [--vst3 BUNDLE LABEL]...\n";
            return 2;
        }
    }

    juce::ScopedJuceInitialiser_GUI runtime;
    const auto events = bassLine();
    const int largest = *std::max_element (blockSizes.begin(), blockSizes.end());

    std::vector<Target> targets;
    juce::VST3PluginFormat vst3;
    juce::LV2PluginFormat lv2;
    lv2.searchPathsForPlugins (juce::FileSearchPath (DUROVAR_LV2_FOLDER ";/usr/lib/x86_64-linux-gnu/lv2;/usr/lib/lv2;/usr/local/lib/lv2"), true, false);

    const auto addInstrument = [&] (juce::AudioPluginFormat& format, const juce::String& fileOrUri, const char* how)
    {
        for (const int sound : { 0, 1 })
        {
            const auto name = juce::String ("this instrument, ") + (sound == 1 ? "full chain" : "voice only") + ", " + how;
            auto instance = load (format, fileOrUri, largest);
            if (instance == nullptr || ! configure (*instance, sound == 1))
            {
                std::printf ("skipped: %s (%s did not load, or its parameters are not the instrument's)\n", name.toRawUTF8(), fileOrUri.toRawUTF8());
                continue;
            }
            targets.push_back ({ name, std::move (instance), sound, {} });
        }
    };
    addInstrument (vst3, DUROVAR_VST3_BUNDLE, "VST3 through JUCE's VST3 hosting");
    for (const auto& [bundle, label] : moreBundles)
        addInstrument (vst3, bundle, (label + ", VST3 through JUCE's VST3 hosting").toRawUTF8());
    addInstrument (lv2, DUROVAR_LV2_URI, "LV2 through JUCE's LV2 hosting");

    const struct { const char* name; const char* uri; } peers[] = {
        { "ACE Reasonable Synth (LV2)", "https://community.ardour.org/node/7596" },
        { "ZynAddSubFX (LV2)", "http://zynaddsubfx.sourceforge.net" },
        { "synthv1 (LV2)", "http://synthv1.sourceforge.net/lv2" },
        { "Calf Monosynth (LV2)", "http://calf.sourceforge.net/plugins/Monosynth" },
        { "Nekobi (LV2)", "http://distrho.sf.net/plugins/Nekobi" },
    };
    for (const auto& peer : peers)
        if (auto instance = load (lv2, peer.uri, largest))
            targets.push_back ({ peer.name, std::move (instance), -1, {} });
        else
            std::printf ("skipped: %s is not installed (%s)\n", peer.name, peer.uri);

    for (auto& t : targets)
        t.bestSeconds.assign (blockSizes.size(), 1.0e9);
    for (int round = 0; round < rounds; ++round)
        for (size_t b = 0; b < blockSizes.size(); ++b)
            for (auto& t : targets)
            {
                prepare (*t.processor, blockSizes[b]);
                if (t.sound >= 0)
                    configure (*t.processor, t.sound == 1);
                t.bestSeconds[b] = std::min (t.bestSeconds[b], timeRender (*t.processor, events, blockSizes[b]));
            }

    std::vector<std::string> columns;
    for (int size : blockSizes)
        columns.push_back ("block " + std::to_string (size));
    std::vector<benchphrase::TableRow> table;
    for (const auto& t : targets)
        table.push_back ({ t.name.toStdString(), t.bestSeconds });
    benchphrase::printRealTimeTable ("", rounds, columns, table);
    return 0;
}
