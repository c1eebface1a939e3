/*
 * Sets up the glass and glow voices: the constructor binds each voice's two tap slots to a delay
 * line and its delay and tap runs, prepare sizes the lines for the rate, and reset clears lines,
 * state and plans.
 */
#include "effects/GlassGlow.h"

namespace durovar
{

GlassGlow::GlassGlow() noexcept
{
    // Glass slot 0 reads line B into tapN, which finishGlass feeds back into line A.
    glassTaps.assign (0, glassB, delayN, tapN);
    glassTaps.assign (1, glassA, delayO, tapO);
    glowTaps.assign (0, glowG, delayV, tapV);
    glowTaps.assign (1, glowH, delayW, tapW);
}

void GlassGlow::prepare (double sampleRate)
{
    glassA.prepare (DelayLine::lengthFor (sampleRate, 0.22));
    glassB.prepare (DelayLine::lengthFor (sampleRate, 0.22));
    glowG.prepare (DelayLine::lengthFor (sampleRate, 0.36));
    glowH.prepare (DelayLine::lengthFor (sampleRate, 0.36));
    this->sampleRate = sampleRate;
    // reset runs after the new rate is stored.
    reset();
}

void GlassGlow::reset() noexcept
{
    glassA.clear();
    glassB.clear();
    glowG.clear();
    glowH.clear();
    current = State();
    glowTaps.forgetPlan();   // (prepare: the rate, the lines' lengths)
}

} // namespace durovar
