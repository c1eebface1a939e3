// durovar-render: plays a standard MIDI file (or the built-in demo phrase)
// through the instrument offline and writes a 32-bit float WAV.

#include "MidiFileLoader.h"
#include "WavWriter.h"

#include "presets/FactoryLibrary.h"
#include "presets/PresetFile.h"
#include "processor/OfflineRenderer.h"
#include "processor/ParameterTable.h"
#include "processor/PluginProcessor.h"
#include "processor/StateCodec.h"

#include <chrono>
#include <cstdint>
#include <iostream>

namespace
{
// Everything taken from the command line. A file member left as juce::File() means its option was
// not given.
struct Options
{
    // Relative names are resolved against the working directory when parsed, as here for the
    // default.
    juce::File output { juce::File::getCurrentWorkingDirectory().getChildFile ("durovar-demo.wav") };
    juce::File midiFile;
    double sampleRate = 48000.0;
    int blockSize = 512;
    int channels = 2;
    double lengthSeconds = -1.0; // < 0: the MIDI length plus two seconds of tail
    // Values are kept as the text given. parameterOrder holds each ID once, in the order first
    // given, while a repeated --param overwrites the value, so the last value wins.
    juce::StringPairArray parameters;
    juce::StringArray parameterOrder;
    // The three sound sources are applied in field order by applySoundOptions, and each can
    // overwrite what the one before it set.
    juce::File stateFile;      // a saved plug-in state, restored first
    juce::String presetName;   // a factory preset, applied next
    juce::File presetFile;     // a ".adpreset" file, applied after that
    juce::File saveStateFile;  // where to write the final state, if anywhere
};

void printUsage()
{
    std::cout <<
        "usage: durovar-render [options]\n"
        "  --out FILE           WAV file to write (default: durovar-demo.wav)\n"
        "  --midi FILE          standard MIDI file to play (default: built-in demo phrase)\n"
        "  --rate HZ            sample rate, 8000..384000 (default 48000)\n"
        "  --block N            block size, 1..65536 (default 512)\n"
        "  --channels 1|2       mono or stereo output (default 2)\n"
        "  --length SECONDS     length to render (default: phrase length + 2 s)\n"
        "  --state FILE         restore a saved plug-in state first\n"
        "  --preset NAME        then load a factory preset by name (see --list-presets)\n"
        "  --preset-file FILE   then load a user preset file (.adpreset)\n"
        "  --param ID=VALUE     set a parameter by its ID before rendering (repeatable, applied last)\n"
        "  --save-state FILE    write the plug-in state used for the render\n"
        "  --list-params        print every parameter ID and exit\n"
        "  --list-presets       print every factory preset (bank, name) and exit\n"
        "  --help               this text\n";
}

// Only digits, signs, a point and exponent letters pass, so text such as "inf", "nan" or "12k" is
// refused. A number that still overflows to infinity fails the isfinite check.
bool parseNumber (const juce::String& text, double& value)
{
    const auto t = text.trim();
    if (t.isEmpty() || ! t.containsOnly ("0123456789.-+eE"))
        return false;
    value = t.getDoubleValue();
    return std::isfinite (value);
}

// The factory preset's exact name for a name given in any letter case, or "".
juce::String factoryPresetNamed (const juce::String& wanted)
{
    // Linear search; the first recipe whose name matches, ignoring case and surrounding spaces, is
    // returned.
    for (const auto& recipe : durovar::kFactoryRecipes)
        if (wanted.trim().equalsIgnoreCase (recipe.name))
            return recipe.name;
    return {};
}

// State, factory preset and preset file, in that order. Returns 0 or the
// exit code (1: a file that cannot be read or used).
int applySoundOptions (ZuzaduzIruAudioProcessor& processor, const Options& options, juce::String& error)
{
    auto& browser = processor.getPresetBrowser();
    // juce::File() marks an option that was not given.
    if (options.stateFile != juce::File())
    {
        juce::MemoryBlock blob;
        // A missing file and an unreadable one give the same message and exit code 1.
        if (! options.stateFile.existsAsFile() || ! options.stateFile.loadFileAsData (blob))
        {
            error = "cannot read state file: " + options.stateFile.getFullPathName();
            return 1;
        }
        juce::String problem;
        if (! durovar::readProcessorState (processor, blob.getData(), (int) blob.getSize(), &problem))
        {
            error = "not a usable plug-in state: " + options.stateFile.getFullPathName() + " (" + problem + ")";
            return 1;
        }
    }
    // presetName only ever holds an exact factory name, set by factoryPresetNamed during parsing.
    if (options.presetName.isNotEmpty())
        browser.loadPresetAt (browser.findPresetIndex ("All Sounds", options.presetName));
    if (options.presetFile != juce::File() && ! browser.loadUserPreset (options.presetFile))
    {
        // problem starts as a general reason and is passed to readPresetFile so the message can
        // carry a more specific one.
        juce::String problem = "not a preset file";
        durovar::readPresetFile (options.presetFile, &problem);
        error = "cannot read preset file: " + options.presetFile.getFullPathName() + " (" + problem + ")";
        return 1;
    }
    return 0;
}

// Returns 0 when the arguments are usable, otherwise the exit code.
int parseArguments (const juce::StringArray& args, Options& options, juce::String& error)
{
    // Options are handled in the order given. The first error stops parsing, so later arguments
    // are not looked at.
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Takes the option's value from the next argument and moves i past it, so the value is
        // never read as an option itself.
        const auto next = [&] (juce::String& value) -> bool
        {
            if (i + 1 >= args.size())
            {
                error = "missing value after " + arg;
                return false;
            }
            value = args[++i];
            return true;
        };
        juce::String value;
        double number = 0.0;

        if (arg == "--help" || arg == "-h")
        {
            printUsage();
            // -1 means the program stops with exit code 0 and no message. Help and the listings
            // end the run at once, whatever arguments follow.
            return -1;
        }
        if (arg == "--list-params")
        {
            for (const auto& r : durovar::kParameterTable)
                std::cout << r.id << "\t" << r.name << "\n";
            return -1;
        }
        if (arg == "--list-presets")
        {
            for (const auto& recipe : durovar::kFactoryRecipes)
                std::cout << recipe.bank << "\t" << recipe.name << "\n";
            return -1;
        }
        if (arg == "--out")
        {
            if (! next (value)) return 2;
            options.output = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        }
        else if (arg == "--preset")
        {
            if (! next (value)) return 2;
            options.presetName = factoryPresetNamed (value);
            if (options.presetName.isEmpty())
            {
                error = "unknown factory preset: " + value + " (see --list-presets)";
                return 2;
            }
        }
        else if (arg == "--preset-file" || arg == "--state" || arg == "--save-state")
        {
            if (! next (value)) return 2;
            // A blank name would resolve to the working directory itself, so it is refused.
            if (value.trim().isEmpty())
            {
                error = "missing file name after " + arg;
                return 2;
            }
            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            (arg == "--preset-file" ? options.presetFile : arg == "--state" ? options.stateFile : options.saveStateFile) = file;
        }
        else if (arg == "--midi")
        {
            if (! next (value)) return 2;
            // The path is not checked here; loadMidiFile reports a missing file when main calls
            // it.
            options.midiFile = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        }
        else if (arg == "--rate" || arg == "--block" || arg == "--channels" || arg == "--length")
        {
            if (! next (value)) return 2;
            if (! parseNumber (value, number))
            {
                error = "not a number for " + arg + ": " + value;
                return 2;
            }
            if (arg == "--rate")
            {
                if (number < 8000.0 || number > 384000.0) { error = "sample rate out of range (8000..384000): " + value; return 2; }
                options.sampleRate = number;
            }
            else if (arg == "--block")
            {
                // Whole numbers only: "256.0" is accepted as 256, while "256.5" is refused.
                if (number < 1.0 || number > 65536.0 || number != std::floor (number)) { error = "block size must be a whole number 1..65536: " + value; return 2; }
                options.blockSize = (int) number;
            }
            else if (arg == "--channels")
            {
                if (number != 1.0 && number != 2.0) { error = "channels must be 1 or 2: " + value; return 2; }
                options.channels = (int) number;
            }
            else
            {
                // Zero is excluded because main uses a positive lengthSeconds to tell an explicit
                // length from the default.
                if (number <= 0.0 || number > 3600.0) { error = "length must be between 0 and 3600 seconds: " + value; return 2; }
                options.lengthSeconds = number;
            }
        }
        else if (arg == "--param")
        {
            if (! next (value)) return 2;
            // Split at the first '='. The '=' check is made on value itself, because
            // upToFirstOccurrenceOf returns the whole text when no '=' is present.
            const auto id = value.upToFirstOccurrenceOf ("=", false, false).trim();
            const auto text = value.fromFirstOccurrenceOf ("=", false, false).trim();
            if (! value.contains ("=") || id.isEmpty())
            {
                error = "--param expects ID=VALUE, got: " + value;
                return 2;
            }
            // IDs are checked against the parameter table now, so a mistyped ID fails before any
            // rendering starts.
            if (durovar::findParameter (id.toRawUTF8()) == nullptr)
            {
                error = "unknown parameter ID: " + id + " (see --list-params)";
                return 2;
            }
            if (! parseNumber (text, number))
            {
                error = "not a number for parameter " + id + ": " + text;
                return 2;
            }
            options.parameters.set (id, text);
            options.parameterOrder.addIfNotAlreadyThere (id);
        }
        else
        {
            error = "unknown option: " + arg + " (try --help)";
            return 2;
        }
    }
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    Options options;
    juce::String error;
    // Positive codes are errors (2 for unusable arguments). -1 from help or a listing becomes exit
    // code 0 with no message.
    if (const int code = parseArguments (args, options, error); code != 0)
    {
        if (code > 0)
            std::cerr << "durovar-render: " << error << "\n";
        return code > 0 ? code : 0;
    }

    // Created after argument parsing, so help and the listings run without it.
    juce::ScopedJuceInitialiser_GUI juceRuntime;

    durovar::MidiEventList events;
    double phraseSeconds = 0.0;
    if (options.midiFile != juce::File())
    {
        if (! durovar::loadMidiFile (options.midiFile, options.sampleRate, events, phraseSeconds, error))
        {
            std::cerr << "durovar-render: " << error << "\n";
            return 1;
        }
    }
    else
        durovar::makeDemoPhrase (options.sampleRate, events, phraseSeconds);

    // Default length is the phrase plus two seconds of tail: the built-in demo gives 9.5 + 2 =
    // 11.5 s.
    const double seconds = options.lengthSeconds > 0.0 ? options.lengthSeconds : phraseSeconds + 2.0;
    // Rounded up so the whole requested time is covered: 11.5 s at 44100 Hz is 507150 samples.
    const auto totalSamples = (std::int64_t) std::ceil (seconds * options.sampleRate);

    auto processor = std::make_unique<ZuzaduzIruAudioProcessor>();
    // Sound options are applied before the --param values below, so parameters given on the
    // command line override the state and the presets.
    if (const int code = applySoundOptions (*processor, options, error); code != 0)
    {
        std::cerr << "durovar-render: " << error << "\n";
        return code;
    }
    for (const auto& id : options.parameterOrder)
        processor->writeParameter (id, (float) options.parameters[id].getDoubleValue());

    // Saved after every option is applied and before rendering, so the file holds exactly the
    // state the render starts from.
    if (options.saveStateFile != juce::File())
    {
        juce::MemoryBlock blob;
        processor->getStateInformation (blob);
        if (! options.saveStateFile.replaceWithData (blob.getData(), blob.getSize()))
        {
            std::cerr << "durovar-render: cannot write state file: " << options.saveStateFile.getFullPathName() << "\n";
            return 1;
        }
    }

    durovar::FloatWavWriter wav;
    // The frame count is declared up front because the WAV header is written before any audio.
    if (! wav.open (options.output, options.sampleRate, options.channels, (std::uint64_t) totalSamples, error))
    {
        std::cerr << "durovar-render: " << error << "\n";
        return 1;
    }

    // The render is streamed to the file in pieces of whole blocks, so that
    // the blocks fall where they would in one long render.
    durovar::OfflineRenderer renderer (*processor, options.sampleRate, options.blockSize, options.channels);
    // Each piece is the largest multiple of the block size not above 16384 samples, or a single
    // block when one block is larger. Block 512 gives 32 × 512 = 16384, block 5000 gives 15000,
    // and block 65536 gives 65536.
    const int piece = options.blockSize * std::max (1, 16384 / options.blockSize);
    juce::AudioBuffer<float> audio (options.channels, piece);
    // Index of the first event not yet handed to the processor. It carries across pieces, so each
    // event is delivered once.
    size_t nextEvent = 0;
    double sumSquares = 0.0;
    float peak = 0.0f;
    double elapsed = 0.0;
    for (std::int64_t done = 0; done < totalSamples;)
    {
        const int n = (int) std::min<std::int64_t> (piece, totalSamples - done);
        // Only the last piece can be shorter. avoidReallocating keeps the existing allocation
        // instead of allocating again for it.
        audio.setSize (options.channels, n, false, false, true);
        audio.clear();
        const auto start = std::chrono::steady_clock::now();
        renderer.renderInto (audio, [&] (int blockStart, int blockLength, juce::MidiBuffer& midi)
        {
            // The block's absolute sample range in the whole render; done is where this piece
            // starts.
            const std::int64_t from = done + blockStart, to = from + blockLength;
            // Events are sorted by sample, so every event before the block's end is taken here. An
            // offset below 0 is clamped to 0.
            for (; nextEvent < events.size() && events[nextEvent].sample < to; ++nextEvent)
                midi.addEvent (events[nextEvent].message, (int) std::max<std::int64_t> (0, events[nextEvent].sample - from));
        });
        // Only the processing is timed; the measurement and the file write are outside the timed
        // span.
        elapsed += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int i = 0; i < n; ++i)
            {
                const float x = audio.getSample (ch, i);
                peak = std::max (peak, std::abs (x));
                // Summed in double over every channel of the whole render, for the RMS below.
                sumSquares += (double) x * x;
            }
        // Each piece is written as soon as it is rendered, so memory use stays at one piece
        // however long the render is.
        if (! wav.write (audio, n, error))
        {
            std::cerr << "durovar-render: " << error << "\n";
            return 1;
        }
        done += n;
    }
    // RMS over every sample of every channel; the max keeps the divisor at least 1.
    const double rms = std::sqrt (sumSquares / (double) std::max<std::int64_t> (1, totalSamples * options.channels));

    // Only finish puts the file at the output path. Every earlier return leaves the writer's
    // temporary file, which its destructor deletes.
    if (! wav.finish (error))
    {
        std::cerr << "durovar-render: " << error << "\n";
        return 1;
    }

    // Silence is reported as -200 dB instead of the logarithm of zero.
    const auto dB = [] (double v) { return v > 0.0 ? 20.0 * std::log10 (v) : -200.0; };
    std::cout << "wrote " << options.output.getFullPathName() << "\n"
              << "  " << seconds << " s at " << options.sampleRate << " Hz, block " << options.blockSize
              << ", " << options.channels << " channel(s), preset \"" << processor->getCurrentPresetName() << "\"\n"
              << "  peak " << peak << " (" << dB (peak) << " dBFS), RMS " << rms << " (" << dB (rms) << " dBFS)\n"
              << "  rendered in " << elapsed << " s: " << (elapsed > 0.0 ? seconds / elapsed : 0.0) << "x real time\n";
    return 0;
}
