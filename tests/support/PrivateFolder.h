#pragma once

#include <juce_core/juce_core.h>

namespace durovar::test
{
// A new folder under the temporary directory that no other test shares, even
// when test programs run side by side (ctest -j): a name taken only because
// it does not exist yet can be taken by two programs at once, and the first
// to finish would remove the other's files.
inline juce::File makePrivateFolder (const juce::String& prefix)
{
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile (prefix + "-" + juce::Uuid().toString());
    folder.createDirectory();
    return folder;
}
} // namespace durovar::test
