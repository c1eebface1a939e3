#pragma once

#include <juce_core/juce_core.h>

namespace durovar
{

// What the presets need of the instrument: its parameters, addressed by
// their row in kParameterTable (processor/ParameterTable.h), and the current
// preset's name, category and factory flag. The processor implements it;
// the presets never see the processor's class. Message thread only.
class PresetParameterAccess
{
public:
    virtual ~PresetParameterAccess() = default;

    // The plain value of the parameter in table row `row` (a value that is
    // not a number reads as the parameter's default); the fallback for a row
    // outside the table.
    virtual float readParameterAt (int row, float fallback) const noexcept = 0;
    // Makes the plain value legal and sets it, with host notification, as
    // one change gesture. A row outside the table or a value that is not a
    // number is ignored.
    virtual void writeParameterAt (int row, float plainValue) = 0;

    virtual juce::String getCurrentPresetName() const = 0;
    virtual juce::String getCurrentPresetCategory() const = 0;
    virtual bool isCurrentPresetFactory() const noexcept = 0;
    virtual void setCurrentPreset (const juce::String& name, const juce::String& category, bool isFactory) = 0;

    // Asks the audio thread to silence the instrument and reset its sound
    // state before the next block.
    virtual void requestPanic() noexcept = 0;

protected:
    PresetParameterAccess() = default;
    PresetParameterAccess (const PresetParameterAccess&) = default;
    PresetParameterAccess& operator= (const PresetParameterAccess&) = default;
};

} // namespace durovar
