// durovar_direct_vst3_bench: the instrument's cost per block inside its VST3,
// with no host code counted.
//
// A minimal VST3 host: it opens the built module itself, creates the
// component and its audio processor through the VST3 interfaces, connects the
// edit controller (as every host does, so the wrapper behaves as it does
// there), sets up processing and calls process() with its own process data,
// note events and parameter changes. Only the process() calls are timed;
// setting up, activating and preparing stay outside.
//
// It plays the bass line of durovar_host_bench (12 notes with legato
// overlaps, 3.5 s at 48 kHz) with the same two sounds: voice only (the first
// factory preset with no effect) and full chain (every effect on at its
// default level, Hall, "Full"). The sounds are set by parameter changes in
// the first block of every run, as a host sends its automation. Besides the
// power-of-two blocks it plays blocks shorter than announced and not powers
// of two (48 and 100 of 128), and 64-sample blocks split as 17 + 47, as hosts
// split blocks at automation points.
//
// Usage: durovar_direct_vst3_bench [--rounds N] [--blocks 32,64,...] [--sound voice|full] [module.so [label]]...
// Without modules it measures the built VST3, and the bench-only build
// without the framework's MIDI-controller emulation when that has been built
// (cmake --build build --target durovar_vst3_no_cc_bench). Rounds are interleaved across
// modules, sounds and block patterns; the best round is kept. It prints rows
// for the host benchmark's table (real-time factor, higher is better) and the
// microseconds per block.

#include "BenchPhrase.h"
#include "processor/ParameterTable.h"

#include "pluginterfaces/base/funknown.cpp"
#include "pluginterfaces/base/coreiids.cpp"
#include "public.sdk/source/vst/vstinitiids.cpp"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Steinberg;

namespace
{
using Clock = std::chrono::steady_clock;
using benchphrase::kPhraseSeconds;
using benchphrase::kRate;
using benchphrase::NoteEvent;
constexpr int kMaxEventsPerBlock = 64;
constexpr int kMaxParameterChanges = 64;

// Objects the host owns for the whole run: reference counting is not needed.
template <typename Interface>
struct HostObject : Interface
{
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (iid, Interface::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
        {
            *obj = this;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

// Note events of one block, with fixed capacity.
struct EventList final : HostObject<Vst::IEventList>
{
    std::array<Vst::Event, kMaxEventsPerBlock> events {};
    int count = 0;

    int32 PLUGIN_API getEventCount() override { return count; }
    tresult PLUGIN_API getEvent (int32 index, Vst::Event& e) override
    {
        if (index < 0 || index >= count)
            return kInvalidArgument;
        e = events[(size_t) index];
        return kResultOk;
    }
    tresult PLUGIN_API addEvent (Vst::Event& e) override
    {
        if (count >= kMaxEventsPerBlock)
            return kResultFalse;
        events[(size_t) count++] = e;
        return kResultOk;
    }
};

// One point per parameter is all this host sends.
struct ValueQueue final : HostObject<Vst::IParamValueQueue>
{
    Vst::ParamID id = 0;
    int32 offset = 0;
    Vst::ParamValue value = 0.0;
    int32 points = 0;

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return points; }
    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& v) override
    {
        if (index != 0 || points == 0)
            return kResultFalse;
        sampleOffset = offset;
        v = value;
        return kResultOk;
    }
    tresult PLUGIN_API addPoint (int32 sampleOffset, Vst::ParamValue v, int32& index) override
    {
        offset = sampleOffset;
        value = v;
        points = 1;
        index = 0;
        return kResultOk;
    }
};

struct ParameterChanges final : HostObject<Vst::IParameterChanges>
{
    std::array<ValueQueue, kMaxParameterChanges> queues {};
    int count = 0;

    int32 PLUGIN_API getParameterCount() override { return count; }
    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < count ? &queues[(size_t) index] : nullptr;
    }
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override
    {
        for (int i = 0; i < count; ++i)
            if (queues[(size_t) i].id == id)
                return &queues[(size_t) (index = i)];
        if (count >= kMaxParameterChanges)
            return nullptr;
        auto& q = queues[(size_t) count];
        q.id = id;
        q.points = 0;
        index = count++;
        return &q;
    }
};

//==============================================================================
std::string toAscii (const Vst::String128 text)
{
    std::string s;
    for (int i = 0; i < 128 && text[i] != 0; ++i)
        s += (char) text[i];
    return s;
}

// How blocks are cut: the size announced to the plug-in and the pieces sent,
// repeated over the phrase.
struct BlockPattern
{
    std::string name;
    int announced;
    std::vector<int> pieces;
};

//==============================================================================
// One instance of a VST3 module, ready to process.
class Instance
{
public:
    Instance (const std::string& modulePath, std::string& problem)
    {
        library = dlopen (modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
        {
            problem = dlerror();
            return;
        }
        using EntryProc = bool (*) (void*);
        using FactoryProc = IPluginFactory* (*)();
        if (auto entry = (EntryProc) dlsym (library, "ModuleEntry"); entry == nullptr || ! entry (library))
        {
            problem = "ModuleEntry failed";
            return;
        }
        auto getFactory = (FactoryProc) dlsym (library, "GetPluginFactory");
        factory = getFactory != nullptr ? getFactory() : nullptr;
        if (factory == nullptr)
        {
            problem = "no plug-in factory";
            return;
        }

        for (int32 i = 0; i < factory->countClasses() && component == nullptr; ++i)
        {
            PClassInfo info;
            if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
                factory->createInstance (info.cid, Vst::IComponent::iid, (void**) &component);
        }
        if (component == nullptr || component->initialize (nullptr) != kResultOk)
        {
            problem = "no audio module class";
            return;
        }
        component->queryInterface (Vst::IAudioProcessor::iid, (void**) &processor);

        TUID controllerId;
        if (component->queryInterface (Vst::IEditController::iid, (void**) &controller) != kResultOk
            && component->getControllerClassId (controllerId) == kResultOk
            && factory->createInstance (controllerId, Vst::IEditController::iid, (void**) &controller) == kResultOk)
            controller->initialize (nullptr);
        if (processor == nullptr || controller == nullptr)
        {
            problem = "no audio processor or edit controller";
            return;
        }

        // Connected as hosts connect them: the wrapper learns of its controller
        // (and so of the MIDI controllers it maps to parameters) this way.
        Vst::IConnectionPoint* componentPoint = nullptr;
        Vst::IConnectionPoint* controllerPoint = nullptr;
        component->queryInterface (Vst::IConnectionPoint::iid, (void**) &componentPoint);
        controller->queryInterface (Vst::IConnectionPoint::iid, (void**) &controllerPoint);
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            controllerPoint->connect (componentPoint);
            componentPoint->connect (controllerPoint);
        }

        component->activateBus (Vst::kEvent, Vst::kInput, 0, true);
        component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
        Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
        processor->setBusArrangements (nullptr, 0, &stereo, 1);
        ok = true;
    }

    bool isOk() const { return ok; }
    int parameterCount() const { return controller->getParameterCount(); }

    // The VST3 lists the instrument's parameters first, in the order of its table.
    bool findParameter (const char* id, Vst::ParamID& vstId, Vst::ParamValue& defaultValue) const
    {
        const int index = durovar::findParameterIndex (id);
        Vst::ParameterInfo info {};
        if (index < 0 || controller->getParameterInfo (index, info) != kResultOk
            || toAscii (info.title) != durovar::kParameterTable[(size_t) index].name)
            return false;
        vstId = info.id;
        defaultValue = info.defaultNormalizedValue;
        return true;
    }

    Vst::ParamValue valueForText (Vst::ParamID id, const char* text) const
    {
        Vst::String128 wide {};
        for (int i = 0; text[i] != 0 && i < 127; ++i)
            wide[i] = (Vst::TChar) text[i];
        Vst::ParamValue v = 0.0;
        controller->getParamValueByString (id, wide, v);
        return v;
    }

    void prepare (int maxBlock)
    {
        processor->setProcessing (false);
        component->setActive (false);
        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, maxBlock, kRate };
        processor->setupProcessing (setup);
        component->setActive (true);
        processor->setProcessing (true);
        for (auto& channel : channels)
            channel.assign ((size_t) maxBlock, 0.0f);
    }

    // Renders the phrase with the given first-block parameter changes;
    // returns the seconds spent in process().
    double render (const std::vector<NoteEvent>& notes, const BlockPattern& pattern,
                   const std::vector<std::pair<Vst::ParamID, Vst::ParamValue>>& settings, int& blocks)
    {
        float* pointers[2] = { channels[0].data(), channels[1].data() };
        Vst::AudioBusBuffers outputs {};
        outputs.numChannels = 2;
        outputs.channelBuffers32 = pointers;

        Vst::ProcessContext context {};
        context.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid;
        context.sampleRate = kRate;
        context.tempo = 120.0;

        Vst::ProcessData data {};
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numOutputs = 1;
        data.outputs = &outputs;
        data.inputEvents = &events;
        data.inputParameterChanges = &changes;
        data.outputParameterChanges = &outputChanges;
        data.processContext = &context;

        const int total = (int) (kPhraseSeconds * kRate);
        size_t nextNote = 0;
        size_t piece = 0;
        double seconds = 0.0;
        blocks = 0;
        for (int position = 0; position < total; ++blocks)
        {
            const int n = std::min (pattern.pieces[piece], total - position);
            piece = (piece + 1) % pattern.pieces.size();

            events.count = 0;
            for (; nextNote < notes.size() && notes[nextNote].sample < position + n; ++nextNote)
            {
                const auto& note = notes[nextNote];
                Vst::Event e {};
                e.sampleOffset = note.sample - position;
                e.flags = Vst::Event::kIsLive;
                if (note.velocity > 0)
                {
                    e.type = Vst::Event::kNoteOnEvent;
                    e.noteOn = { 0, (int16) note.pitch, 0.0f, (float) note.velocity / 127.0f, 0, -1 };
                }
                else
                {
                    e.type = Vst::Event::kNoteOffEvent;
                    e.noteOff = { 0, (int16) note.pitch, 0.0f, -1, 0.0f };
                }
                events.addEvent (e);
            }
            changes.count = 0;
            if (position == 0)
                for (const auto& [id, value] : settings)
                {
                    int32 index = 0;
                    if (auto* q = changes.addParameterData (id, index))
                        q->addPoint (0, value, index);
                }
            outputChanges.count = 0;
            data.numSamples = n;
            context.projectTimeSamples = position;

            const auto start = Clock::now();
            processor->process (data);
            seconds += std::chrono::duration<double> (Clock::now() - start).count();
            position += n;
        }
        return seconds;
    }

private:
    void* library = nullptr;
    IPluginFactory* factory = nullptr;
    Vst::IComponent* component = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
    Vst::IEditController* controller = nullptr;
    bool ok = false;

    std::array<std::vector<float>, 2> channels;
    EventList events;
    ParameterChanges changes, outputChanges;
};

// The parameter changes that give one of the two sounds.
bool soundSettings (const Instance& instance, bool fullChain, std::vector<std::pair<Vst::ParamID, Vst::ParamValue>>& settings)
{
    settings.clear();
    Vst::ParamID id = 0;
    Vst::ParamValue defaultValue = 0.0;
    for (const char* name : benchphrase::kEffectSwitches)
    {
        if (! instance.findParameter (name, id, defaultValue))
            return false;
        settings.push_back ({ id, fullChain ? 1.0 : 0.0 });
    }
    if (! fullChain)
        return true;
    for (const char* name : benchphrase::kEffectLevelsAtDefault)
    {
        if (! instance.findParameter (name, id, defaultValue))
            return false;
        settings.push_back ({ id, defaultValue });
    }
    for (const char* name : benchphrase::kFullChainOff)
    {
        if (! instance.findParameter (name, id, defaultValue))
            return false;
        settings.push_back ({ id, 0.0 });
    }
    for (const auto& choice : benchphrase::kFullChainChoices)
    {
        if (! instance.findParameter (choice.id, id, defaultValue))
            return false;
        settings.push_back ({ id, instance.valueForText (id, choice.text) });
    }
    return true;
}

struct Row
{
    std::string name;
    Instance* instance;
    std::vector<std::pair<Vst::ParamID, Vst::ParamValue>> settings;
    std::vector<double> bestSeconds;
    std::vector<int> blocks;
};

std::string modulePathOf (const std::string& bundle)
{
    const auto slash = bundle.find_last_of ('/');
    auto name = bundle.substr (slash == std::string::npos ? 0 : slash + 1);
    name = name.substr (0, name.size() - 5); // ".vst3"
    return bundle + "/Contents/x86_64-linux/" + name + ".so";
}
} // namespace

//==============================================================================
int main (int argc, char* argv[])
{
    int rounds = 5;
    std::vector<bool> sounds { false, true }; // full chain?
    std::vector<BlockPattern> patterns {
        { "block 32", 32, { 32 } },
        { "block 64", 64, { 64 } },
        { "block 128", 128, { 128 } },
        { "block 512", 512, { 512 } },
        { "48 of 128", 128, { 48 } },
        { "100 of 128", 128, { 100 } },
        { "64 as 17+47", 64, { 17, 47 } },
    };
    std::vector<std::pair<std::string, std::string>> modules; // path, label
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg (argv[i]);
        if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max (1, std::atoi (argv[++i]));
        else if (arg == "--sound" && i + 1 < argc) // voice or full: one of the two only
            sounds = { std::string (argv[++i]) == "full" };
        else if (arg == "--blocks" && i + 1 < argc)
        {
            patterns.clear();
            std::string list (argv[++i]);
            for (size_t p = 0; p < list.size();)
            {
                const auto comma = std::min (list.find (',', p), list.size());
                const int size = std::atoi (list.substr (p, comma - p).c_str());
                if (size > 0)
                    patterns.push_back ({ "block " + std::to_string (size), size, { size } });
                p = comma + 1;
            }
        }
        else if (! arg.empty() && arg[0] != '-')
        {
            const bool labelled = i + 1 < argc && argv[i + 1][0] != '-' && std::string (argv[i + 1]).find ('/') == std::string::npos;
            modules.push_back ({ arg, labelled ? std::string (argv[++i]) : "minimal VST3 host" });
        }
        else
        {
            std::fprintf (stderr, "usage: durovar_direct_vst3_bench [--rounds N] [--blocks 32,64,...] [--sound voice|full] [module.so [label]]...\n");
            return 2;
        }
    }
    if (modules.empty())
    {
        modules.push_back ({ modulePathOf (DUROVAR_VST3_BUNDLE), "minimal VST3 host" });
        // The bench-only build without the MIDI-controller emulation, when it has been built.
        if (access (DUROVAR_VST3_NO_CC_MODULE, R_OK) == 0)
            modules.push_back ({ DUROVAR_VST3_NO_CC_MODULE, "minimal VST3 host, no MIDI-controller emulation (bench-only build)" });
    }

    const auto notes = benchphrase::bassLine();
    std::vector<std::unique_ptr<Instance>> instances;
    std::vector<Row> rows;
    for (const auto& [path, label] : modules)
        for (const bool fullChain : sounds)
        {
            std::string problem;
            auto instance = std::make_unique<Instance> (path, problem);
            const auto name = std::string ("this instrument, ") + (fullChain ? "full chain" : "voice only") + ", " + label;
            Row row { name, instance.get(), {}, std::vector<double> (patterns.size(), 1.0e9), std::vector<int> (patterns.size(), 0) };
            if (! instance->isOk() || ! soundSettings (*instance, fullChain, row.settings))
            {
                std::printf ("skipped: %s (%s: %s)\n", name.c_str(), path.c_str(), problem.empty() ? "its parameters are not the instrument's" : problem.c_str());
                continue;
            }
            std::printf ("%s: %d parameters\n", name.c_str(), instance->parameterCount());
            rows.push_back (std::move (row));
            instances.push_back (std::move (instance));
        }

    for (int round = 0; round < rounds; ++round)
        for (size_t p = 0; p < patterns.size(); ++p)
            for (auto& row : rows)
            {
                row.instance->prepare (patterns[p].announced);
                const double s = row.instance->render (notes, patterns[p], row.settings, row.blocks[p]);
                row.bestSeconds[p] = std::min (row.bestSeconds[p], s);
            }

    std::vector<std::string> columns;
    for (const auto& p : patterns)
        columns.push_back (p.name);
    std::vector<benchphrase::TableRow> table;
    for (const auto& row : rows)
        table.push_back ({ row.name, row.bestSeconds });
    benchphrase::printRealTimeTable ("process() calls only, ", rounds, columns, table);
    std::printf ("\nMicroseconds per process() call:\n\n");
    for (const auto& row : rows)
    {
        std::printf ("| %s |", row.name.c_str());
        for (size_t p = 0; p < patterns.size(); ++p)
            std::printf (" %.2f |", 1.0e6 * row.bestSeconds[p] / std::max (1, row.blocks[p]));
        std::printf ("\n");
    }
    return 0;
}
