// Writes the fuzzers' seed corpus, made by the instrument's own code: preset
// files as a save writes them (a fresh snapshot, one with routes, one as an
// older version wrote it, one with a byte-order mark) and state texts (every
// parameter at its default, an older version's with renumbered targets and
// missing switches, an empty root).
//
//     fuzz_seed_writer <folder>   ->  <folder>/state_reader/*, <folder>/preset_reader/*

#include "presets/PresetFile.h"
#include "state/StateBlob.h"

#include <iostream>

namespace
{
juce::String stateText (int version, bool withSwitches)
{
    juce::XmlElement root (durovar::kStateRootName);
    root.setAttribute ("currentPresetName", "Seed <&> \"State\"");
    root.setAttribute ("currentPresetCategory", "User");
    root.setAttribute ("currentPresetIsFactory", 1);
    if (version > 0)
        root.setAttribute ("matrixTargetSchemaVersion", version);
    for (const auto& record : durovar::kParameterTable)
    {
        const juce::String id (record.id);
        if (! withSwitches && id.endsWith ("Enabled"))
            continue;
        auto* param = root.createNewChildElement ("PARAM");
        param->setAttribute ("id", id);
        param->setAttribute ("value", id.endsWith ("Target") ? 128.0 : (double) record.defaultValue);
    }
    return root.toString (juce::XmlElement::TextFormat().singleLine());
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: fuzz_seed_writer <folder>\n";
        return 1;
    }
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const auto states = folder.getChildFile ("state_reader");
    const auto presets = folder.getChildFile ("preset_reader");
    if (! states.createDirectory() || ! presets.createDirectory())
        return 1;

    bool ok = states.getChildFile ("current.xml").replaceWithText (stateText (3, true))
              && states.getChildFile ("version1.xml").replaceWithText (stateText (0, false))
              && states.getChildFile ("empty.xml").replaceWithText ("<ZuzaduzIruParameters/>");

    durovar::PresetSnapshot fresh;
    durovar::PresetSnapshot routed;
    routed.name = juce::String::fromUTF8 ("Seed \xe2\x80\x94 Routed");
    for (int r = 0; r < durovar::kNumPresetRoutes; ++r)
        routed.routes[(size_t) r] = { r % 2 == 0, r % 12, (r * 13) % 158, (float) r / 12.0f - 0.5f };
    routed.set ("output", 0.42f);
    ok = ok && presets.getChildFile ("fresh.adpreset").replaceWithText (durovar::presetToXmlText (fresh))
         && presets.getChildFile ("routed.adpreset").replaceWithText (durovar::presetToXmlText (routed))
         && presets.getChildFile ("older.adpreset")
                .replaceWithText ("<?xml version=\"1.0\"?>\n<ZuzaduzIruPreset name=\"Older\" gain=\"0.5\" filterEnabled=\"1\""
                                  " sparkleMix=\"0.61\" matrix1Source=\"4\" matrix1Target=\"200\" matrix1Amount=\"-0.3\"/>\n");

    juce::MemoryBlock marked ("\xef\xbb\xbf", 3);
    const auto text = durovar::presetToXmlText (fresh);
    marked.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    ok = ok && presets.getChildFile ("marked.adpreset").replaceWithData (marked.getData(), marked.getSize());
    return ok ? 0 : 1;
}
