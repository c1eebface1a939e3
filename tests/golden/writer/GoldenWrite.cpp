// durovar-golden-write: renders every golden scenario and stores it in
// tests/golden/data (or the folder given), recording which build made it.
// Run it only after a deliberate change of the sound. Before overwriting, it
// reports how far each new render moved from the stored one (SNR in dB).
//
//   durovar-golden-write [--compare] [folder]
//     --compare   report the movement only; write nothing

#include "golden/support/GoldenScenarios.h"
#include "golden/support/GoldenStore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <vector>

using namespace durovar::golden;

int main (int argc, char** argv)
{
    bool compareOnly = false;
    juce::File folder = dataFolder();
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--compare") == 0)
            compareOnly = true;
        else if (argv[i][0] == '-')
        {
            std::fprintf (stderr, "usage: %s [--compare] [folder]\n", argv[0]);
            return 2;
        }
        else
            folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[i]);
    }
    if (! compareOnly && ! folder.createDirectory())
    {
        std::fprintf (stderr, "cannot create %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }

    Index index;
    index.build = buildDescription();
    std::printf ("build: %s\n", index.build.c_str());

    std::vector<double> movements;
    std::map<std::uint64_t, std::string> byHash;
    bool ok = true;
    for (const auto& scenario : scenarios())
    {
        const auto audio = render (scenario);
        IndexEntry e;
        e.hash = hashOf (audio);
        e.frames = audio.getNumSamples();
        e.channels = audio.getNumChannels();
        e.peak = audio.getMagnitude (0, audio.getNumSamples());

        const auto file = folder.getChildFile (scenario.name + ".golden");
        juce::AudioBuffer<float> previous;
        std::string error;
        std::printf ("%-28s peak %.5f", scenario.name.c_str(), (double) e.peak);
        if (file.existsAsFile() && readRender (file, previous, error))
        {
            const double snr = snrDb (previous, quantised (audio)); // on the stored grid
            movements.push_back (snr);
            std::printf ("  moved: SNR %.1f dB against the stored render", snr);
        }
        if (const auto twin = byHash.find (e.hash); twin != byHash.end())
        {
            std::printf ("  SAME RENDER AS %s", twin->second.c_str());
            ok = false;
        }
        byHash[e.hash] = scenario.name;
        std::printf ("\n");

        if (! compareOnly && ! writeRender (file, audio))
        {
            std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
            return 1;
        }
        index.order.push_back (scenario.name);
        index.entries[scenario.name] = e;
    }

    if (! movements.empty())
    {
        std::sort (movements.begin(), movements.end());
        std::printf ("movement against the stored renders (%d scenarios): min %.1f dB, median %.1f dB, max %.1f dB\n",
                     (int) movements.size(), movements.front(), movements[movements.size() / 2], movements.back());
    }
    if (compareOnly)
        return ok ? 0 : 1;

    // renders of scenarios that no longer exist go
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*.golden"))
        if (index.entries.count (f.getFileNameWithoutExtension().toStdString()) == 0)
            f.deleteFile();
    if (! writeIndex (folder, index))
    {
        std::fprintf (stderr, "cannot write the index in %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }
    if (! ok)
        std::fprintf (stderr, "two scenarios render the same: each scenario should guard its own behaviour\n");
    return ok ? 0 : 1;
}
