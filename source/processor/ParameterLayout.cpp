/*
 * Turns each record of the parameter table into a framework parameter object. makeRange picks the
 * value mapping from the record's kind, and createParameterLayout walks kParameterTable in order,
 * building a bool, choice or float parameter for each record. Only float-like kinds go through
 * makeRange.
 */
#include "processor/ParameterLayout.h"

namespace durovar
{

juce::NormalisableRange<float> makeRange (const ParameterRecord& r)
{
    switch (r.kind)
    {
        // Normalised p maps to start + (end - start) * p * p, and the inverse is the square root.
        // For example, on 0..10, p = 0.5 gives 2.5. The snap clamps, rounds to a multiple of step,
        // then clamps again, because rounding near an end can step past it.
        case ParameterKind::Quadratic:
        {
            const float snapStep = r.step;
            return juce::NormalisableRange<float> (
                r.minimum, r.maximum,
                [] (float start, float end, float p) { return start + (end - start) * p * p; },
                [] (float start, float end, float v)
                { return std::sqrt ((juce::jlimit (start, end, v) - start) / (end - start)); },
                [snapStep] (float start, float end, float v)
                {
                    v = juce::jlimit (start, end, v);
                    v = std::round (v / snapStep) * snapStep;
                    return juce::jlimit (start, end, v);
                });
        }
        case ParameterKind::Skewed:
        {
            // The skew comes from the record's centre, so that centre lands at normalised 0.5.
            juce::NormalisableRange<float> range (r.minimum, r.maximum, r.step);
            range.skew = skewForCentre (r);
            return range;
        }
        case ParameterKind::Float:
            return juce::NormalisableRange<float> (r.minimum, r.maximum, r.step);
        case ParameterKind::Choice:
        case ParameterKind::Bool:
            break;
    }
    // Choice and Bool fall back to 0..1 in steps of 1; createParameterLayout builds those kinds
    // without calling makeRange.
    return juce::NormalisableRange<float> (0.0f, 1.0f, 1.0f);
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;
    parameters.reserve ((size_t) kNumParameters);

    for (const auto& r : kParameterTable)
    {
        // Every parameter gets version hint 0.
        const juce::ParameterID id { r.id, 0 };
        switch (r.kind)
        {
            case ParameterKind::Bool:
                parameters.push_back (std::make_unique<juce::AudioParameterBool> (id, r.name, r.defaultValue >= 0.5f));
                break;
            case ParameterKind::Choice:
            {
                juce::StringArray choices;
                for (int i = 0; i < numChoices (r.choices); ++i)
                    choices.add (choiceName (r.choices, i));
                // The default value is truncated to an int to give the default choice index.
                parameters.push_back (std::make_unique<juce::AudioParameterChoice> (id, r.name, choices, (int) r.defaultValue));
                break;
            }
            case ParameterKind::Float:
            case ParameterKind::Skewed:
            case ParameterKind::Quadratic:
                parameters.push_back (std::make_unique<juce::AudioParameterFloat> (id, r.name, makeRange (r), r.defaultValue));
                break;
        }
    }
    return { parameters.begin(), parameters.end() };
}

} // namespace durovar
