#include "effects/GlassGlow.h"

namespace durovar
{

void GlassGlow::prepare (double sampleRate)
{
    glassA.prepare (DelayLine::lengthFor (sampleRate, 0.22));
    glassB.prepare (DelayLine::lengthFor (sampleRate, 0.22));
    glowG.prepare (DelayLine::lengthFor (sampleRate, 0.36));
    glowH.prepare (DelayLine::lengthFor (sampleRate, 0.36));
    this->sampleRate = sampleRate;
    reset();
}

void GlassGlow::reset() noexcept
{
    glassA.clear();
    glassB.clear();
    glowG.clear();
    glowH.clear();
    current = State();
}

} // namespace durovar
