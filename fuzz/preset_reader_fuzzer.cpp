// The preset-file reader. Checks: a refusal always says why; an accepted file
// gives finite values and routes within their ranges; and a preset, once
// loaded, is written and read back to the same fields (what a user who
// loads and saves it again gets).

#include "presets/PresetFile.h"

#include <cmath>
#include <cstdint>

namespace
{
void check (bool condition)
{
    if (! condition)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    juce::String problem;
    const auto snapshot = durovar::readPresetText (data, size, &problem);
    if (! snapshot.has_value())
    {
        check (problem.isNotEmpty());
        return 0;
    }

    for (const float value : snapshot->values)
        check (std::isfinite (value));
    for (const auto& route : snapshot->routes)
    {
        check (route.source >= 0 && route.source <= 11);
        check (route.target >= 0 && route.target <= 157);
        check (std::isfinite (route.amount) && std::abs (route.amount) <= 1.0f);
    }

    const auto text = durovar::presetToXmlText (*snapshot);
    const auto again = durovar::readPresetText (text.toRawUTF8(), text.getNumBytesAsUTF8(), &problem);
    check (again.has_value());
    check (again->sameFieldsAs (*snapshot));
    check (again->name == snapshot->name && again->category == snapshot->category);
    return 0;
}
