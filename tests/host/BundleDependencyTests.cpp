// A VST3 bundle copied to another folder, as a producer copies it between
// machines, loads and plays with the libraries it carries: the SLEEF the
// process maps is the copy inside the bundle, never the build machine's.

#include "HostedNote.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Every file the process has mapped whose name starts with the given prefix.
juce::StringArray mappedLibraries (const juce::String& namePrefix)
{
    juce::StringArray paths;
    juce::StringArray lines;
    lines.addLines (juce::File ("/proc/self/maps").loadFileAsString());
    for (const auto& line : lines)
    {
        const auto path = line.fromFirstOccurrenceOf ("/", true, false).trim();
        if (path.isNotEmpty() && juce::File (path).getFileName().startsWith (namePrefix))
            paths.addIfNotAlreadyThere (path);
    }
    return paths;
}
} // namespace

TEST (CopiedBundle, LoadsAndPlaysWithTheSleefItCarries)
{
    juce::ScopedJuceInitialiser_GUI runtime;

    const juce::File original (DUROVAR_VST3_BUNDLE);
    ASSERT_TRUE (original.isDirectory()) << original.getFullPathName();
    const auto carried = original.getChildFile ("Contents/x86_64-linux").findChildFiles (juce::File::findFiles, false, "libsleef*");
    ASSERT_EQ (carried.size(), 1) << "the bundle carries its SLEEF";

    // Nothing in this process has loaded SLEEF yet: the test program itself
    // does not link it.
    ASSERT_TRUE (mappedLibraries ("libsleef").isEmpty()) << mappedLibraries ("libsleef").joinIntoString ("\n");

    juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto copy = folder.getFile().getChildFile (original.getFileName());
    ASSERT_TRUE (original.copyDirectoryTo (copy));

    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, copy.getFullPathName());
        ASSERT_EQ (found.size(), 1);
        juce::String error;
        auto plugin = format.createInstanceFromDescription (*found[0], 48000.0, 256, error);
        ASSERT_NE (plugin, nullptr) << error;

        const auto sleef = mappedLibraries ("libsleef");
        ASSERT_EQ (sleef.size(), 1) << sleef.joinIntoString ("\n");
        EXPECT_TRUE (juce::File (sleef[0]).isAChildOf (copy)) << sleef[0];

        // 100 blocks; note 36 struck in the second and held to the end.
        const float peak = hosted::peakOf (hosted::renderNote (*plugin, 48000.0, 256, { 100, 1, 100, 36, 110 }));
        EXPECT_GT (peak, 0.05f);
        EXPECT_LT (peak, 2.0f);
        plugin->releaseResources();
    }
    copy.deleteRecursively();
}
