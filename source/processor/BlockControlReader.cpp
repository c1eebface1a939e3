/*
 * Fills the reader's parameter-to-field table and lets callers make the next read derive
 * everything again.
 */
#include "processor/BlockControlReader.h"

namespace durovar
{

BlockControlReader::BlockControlReader() noexcept
{
    // A parameter with no engine field or effect value keeps -1 in both, so readModulatedFields
    // skips it.
    for (std::size_t i = 0; i < kNumEngineSettingsFields; ++i)
        fieldsOf[indexOf (kEngineSettingsFields[i].param)].engineField = static_cast<std::int16_t> (i);

    const auto& values = effect_settings_detail::kValues;
    for (std::size_t i = 0; i < std::size (values); ++i)
        fieldsOf[indexOf (values[i].param)].effectValue = static_cast<std::int16_t> (i);
}

void BlockControlReader::forget() noexcept
{
    valid = false;
}

} // namespace durovar
