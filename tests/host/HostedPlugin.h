#pragma once

// The built VST3 loaded and prepared as a host does it, and the instrument's
// own state blob inside the state the host keeps.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace hosted
{
inline void prepare (juce::AudioPluginInstance& plugin, double rate, int blockSize)
{
    plugin.releaseResources();
    plugin.setPlayConfigDetails (0, 2, rate, blockSize);
    plugin.prepareToPlay (rate, blockSize);
}

// The bundle this build made, prepared for stereo output; null when it does
// not load.
inline std::unique_ptr<juce::AudioPluginInstance> loadBuiltVst3 (juce::VST3PluginFormat& format, double rate, int blockSize)
{
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, juce::File (DUROVAR_VST3_BUNDLE).getFullPathName());
    if (found.size() != 1)
        return nullptr;
    juce::String error;
    auto plugin = format.createInstanceFromDescription (*found[0], rate, blockSize, error);
    if (plugin != nullptr)
        prepare (*plugin, rate, blockSize);
    return plugin;
}

// A parameter by the name the host shows (null when there is none).
inline juce::AudioProcessorParameter* findByName (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (100) == name)
            return p;
    return nullptr;
}

// The instrument's own blob inside the host's state, and back. The component
// state is that blob followed by the VST3 wrapper's private trailer, which
// belongs to the framework and is left out here (the framework's reader
// trusts the trailer's size field).
inline juce::MemoryBlock pluginBlobOf (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock blob;
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* component = xml->getChildByName ("IComponent"))
            blob.fromBase64Encoding (component->getAllSubText());
    if (blob.getSize() > 8)
    {
        const auto own = (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (blob.getData()) + 4) + 9;
        if (own <= blob.getSize())
            blob.setSize (own);
    }
    return blob;
}

inline juce::MemoryBlock hostStateWith (const juce::MemoryBlock& hostState, const void* blob, size_t size)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr)
        return {};
    auto* component = xml->getChildByName ("IComponent");
    component->deleteAllTextElements();
    component->addTextElement (juce::MemoryBlock (blob, size).toBase64Encoding());
    juce::MemoryBlock out;
    juce::AudioProcessor::copyXmlToBinary (*xml, out);
    return out;
}
} // namespace hosted
