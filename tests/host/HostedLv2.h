#pragma once

// The built LV2 bundle loaded through the framework's LV2 hosting code (lilv),
// as a Linux host loads it.

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>
#include <memory>

namespace hosted
{
// The LV2 hosting code also scans ~/.lv2 when it starts. An installed copy of
// the instrument there would carry the same URI and hide the build's bundle,
// so the format is created with a home folder that holds no plug-ins.
class ScopedEmptyHome
{
public:
    ScopedEmptyHome()
    {
        if (const char* home = std::getenv ("HOME"))
            previous = home;
        folder.getFile().createDirectory();
        ::setenv ("HOME", folder.getFile().getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedEmptyHome()
    {
        if (previous.isEmpty())
            ::unsetenv ("HOME");
        else
            ::setenv ("HOME", previous.toRawUTF8(), 1);
    }

private:
    juce::TemporaryFile folder;
    juce::String previous;
};

inline std::unique_ptr<juce::LV2PluginFormat> makeLv2Format()
{
    ScopedEmptyHome home;
    auto format = std::make_unique<juce::LV2PluginFormat>();
    format->searchPathsForPlugins (juce::FileSearchPath (DUROVAR_LV2_FOLDER), true, false);
    return format;
}

// The build's bundle, not yet prepared; null when it does not load (with the
// host's reason in error, when asked for).
inline std::unique_ptr<juce::AudioPluginInstance> loadBuiltLv2 (juce::LV2PluginFormat& format, double rate, int blockSize,
                                                               juce::String* error = nullptr)
{
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, DUROVAR_LV2_URI);
    if (found.size() != 1)
        return nullptr;
    juce::String reason;
    auto plugin = format.createInstanceFromDescription (*found[0], rate, blockSize, reason);
    if (error != nullptr)
        *error = reason;
    return plugin;
}
} // namespace hosted
