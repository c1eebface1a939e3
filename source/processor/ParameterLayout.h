#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/ParameterTable.h"

namespace durovar
{

// The framework range for one parameter record (linear, skewed from its
// centre, or the quadratic LFO-rate mapping with 0.0001 snapping).
juce::NormalisableRange<float> makeRange (const ParameterRecord& record);

// All 357 parameters, in table order, as the host lists them.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

} // namespace durovar
