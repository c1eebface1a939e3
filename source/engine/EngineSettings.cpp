/*
 * Writes one read value into its EngineSettings member through the field's member pointer, and
 * converts the output control to linear gain.
 */
#include "engine/EngineSettings.h"

#include <cmath>

namespace durovar
{

void storeEngineSetting (EngineSettings& s, const EngineSettingsField& field, float value) noexcept
{
    value = finiteOrDefault (field.param, value);

    if (field.floatMember != nullptr)
    {
        s.*(field.floatMember) = value;
        return;
    }

    if (field.boolMember != nullptr)
    {
        s.*(field.boolMember) = value >= 0.5f;
        return;
    }

    if (field.intMember != nullptr)
    {
        // Keep far-out values inside int range before rounding.
        const float limited = value < -1.0e6f ? -1.0e6f : (value > 1.0e6f ? 1.0e6f : value);
        s.*(field.intMember) = static_cast<int> (std::lround (limited));
    }
}

float outputGainFromControl (float output) noexcept
{
    // Maps 0..1 onto -24..+9 dB; for example, 0.5 gives -7.5 dB, about 0.42 linear.
    const float db = output * 33.0f - 24.0f;
    return db > -100.0f ? std::pow (10.0f, db / 20.0f) : 0.0f;
}

} // namespace durovar
