#pragma once

#include "state/StateBlob.h"

class ZuzaduzIruAudioProcessor;

namespace durovar
{

// The host's state blob (see StateBlob.h for its layout): written from the
// parameter tree plus the current preset's name, category and factory flag
// and the target numbering version. A value a host wrote that is not a
// number is stored as the value the instrument plays with instead.
void writeProcessorState (ZuzaduzIruAudioProcessor& processor, juce::MemoryBlock& destination);

// Restores a blob, migrating older target numbers and filling in switches
// older versions lacked; only the parameters the instrument has are kept.
// Returns false, changing nothing, when decodeStateBlob finds the blob
// unusable; problem, when given, then says why.
bool readProcessorState (ZuzaduzIruAudioProcessor& processor, const void* data, int sizeInBytes,
                         juce::String* problem = nullptr);

} // namespace durovar
