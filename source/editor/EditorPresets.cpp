#include "editor/EditorPresets.h"

#include "presets/PresetBrowser.h"
#include "presets/PresetFile.h"
#include "processor/PluginProcessor.h"

#if __has_include("presets/PresetGenerators.h")
 #include "presets/PresetGenerators.h"
 #define DUROVAR_EDITOR_HAS_GENERATORS 1
#else
 #define DUROVAR_EDITOR_HAS_GENERATORS 0
#endif

#include <type_traits>
#include <utility>

namespace editorpresets
{
namespace
{
// The processor exposes its browser once the preset library is wired in.
template <typename P, typename = void>
struct HasBrowser : std::false_type {};
template <typename P>
struct HasBrowser<P, std::void_t<decltype (std::declval<P&>().getPresetBrowser())>> : std::true_type {};

template <typename P, typename Fn, typename Fallback>
auto withBrowser (P& processor, Fn&& fn, Fallback&& fallback)
{
    if constexpr (HasBrowser<P>::value)
        return fn (processor.getPresetBrowser());
    else
        return fallback();
}

constexpr const char* kAllSounds = "All Sounds";
} // namespace

juce::StringArray categoryNames (ZuzaduzIruAudioProcessor& p)
{
    return withBrowser (p, [] (auto& b) { return b.getCategoryList(); },
                        [] { return juce::StringArray (kAllSounds); });
}

juce::StringArray presetNames (ZuzaduzIruAudioProcessor& p, const juce::String& category)
{
    return withBrowser (p, [&] (auto& b) { return b.getPresetNames (category); },
                        [&] {
                            juce::StringArray names;
                            if (p.getCurrentPresetName().isNotEmpty())
                                names.add (p.getCurrentPresetName());
                            return names;
                        });
}

int findPresetIndex (ZuzaduzIruAudioProcessor& p, const juce::String& category, const juce::String& name)
{
    return withBrowser (p, [&] (auto& b) { return b.findPresetIndex (category, name); },
                        [&] { return name.isNotEmpty() && name == p.getCurrentPresetName() ? 0 : -1; });
}

int numPresets (ZuzaduzIruAudioProcessor& p)
{
    return withBrowser (p, [] (auto& b) { return b.getNumFactoryPresets() + b.getNumUserPresets(); },
                        [] { return 0; });
}

void loadPresetAt (ZuzaduzIruAudioProcessor& p, int index)
{
    withBrowser (p, [&] (auto& b) { b.loadPresetAt (index); }, [] {});
}

bool isFavourite (ZuzaduzIruAudioProcessor& p, const juce::String& name)
{
    return withBrowser (p, [&] (auto& b) { return b.isFavourite (name); }, [] { return false; });
}

void toggleCurrentFavourite (ZuzaduzIruAudioProcessor& p)
{
    withBrowser (p, [] (auto& b) { b.toggleCurrentFavourite(); }, [] {});
}

void resetToFirstPreset (ZuzaduzIruAudioProcessor& p)
{
    withBrowser (p, [] (auto& b) { b.resetToFirstPreset(); }, [&p] { p.requestPanic(); });
}

std::optional<durovar::PresetSnapshot> makeInspired (ZuzaduzIruAudioProcessor& p)
{
   #if DUROVAR_EDITOR_HAS_GENERATORS
    return withBrowser (p, [] (auto& b) { return std::optional<durovar::PresetSnapshot> (durovar::makeInspiredPreset (b)); },
                        [] { return std::optional<durovar::PresetSnapshot>(); });
   #else
    juce::ignoreUnused (p);
    return std::nullopt;
   #endif
}

std::optional<durovar::PresetSnapshot> makeEvolved (ZuzaduzIruAudioProcessor& p)
{
   #if DUROVAR_EDITOR_HAS_GENERATORS
    return std::optional<durovar::PresetSnapshot> (durovar::makeEvolvedPreset (p));
   #else
    juce::ignoreUnused (p);
    return std::nullopt;
   #endif
}

juce::File userPresetFolder (ZuzaduzIruAudioProcessor& p)
{
    return withBrowser (p, [] (auto& b) { return b.getUserPresetFolder(); },
                        [] { return durovar::defaultUserPresetFolder(); });
}

juce::File withPresetExtension (const juce::File& file)
{
    if (file.hasFileExtension (durovar::kPresetFileExtension))
        return file;
    return file.withFileExtension (durovar::kPresetFileExtension);
}

juce::String presetNameForFile (const juce::File& file)
{
    // Strip the extension by hand: ".adpreset" alone is a name with no base.
    auto name = withPresetExtension (file).getFileName();
    name = name.dropLastCharacters (juce::String (durovar::kPresetFileExtension).length());
    return name.isEmpty() ? juce::String ("Dazured User Preset") : name;
}

bool saveUserPreset (ZuzaduzIruAudioProcessor& p, const juce::File& chosenFile)
{
    const auto file = withPresetExtension (chosenFile);
    const auto name = presetNameForFile (file);
    return withBrowser (p, [&] (auto& b) { return b.saveUserPreset (file, name, "User"); },
                        [&] {
                            auto snapshot = durovar::capturePreset (p);
                            snapshot.name = name;
                            snapshot.category = "User";
                            if (! durovar::writePresetFile (file, snapshot))
                                return false;
                            durovar::applyPreset (p, snapshot);
                            p.setCurrentPreset (snapshot.name, snapshot.category, false);
                            return true;
                        });
}

bool loadUserPreset (ZuzaduzIruAudioProcessor& p, const juce::File& file)
{
    return withBrowser (p, [&] (auto& b) { return b.loadUserPreset (file); },
                        [&] {
                            const auto snapshot = durovar::readPresetFile (file);
                            if (! snapshot.has_value())
                                return false;
                            durovar::applyPreset (p, *snapshot);
                            p.setCurrentPreset (snapshot->name, snapshot->category, false);
                            return true;
                        });
}
} // namespace editorpresets
