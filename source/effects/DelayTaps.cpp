/*
 * Helpers shared by every DelayTaps set: readableEnd narrows a span to where all taps can be read,
 * and readHeld reads held taps at once while queuing following ones for a combined read.
 */
#include "effects/DelayTaps.h"
#include "common/VectorClones.h"

namespace durovar
{

DUROVAR_VECTOR_CLONES void DelayTapEntry::readHeld (const DelayTapEntry* taps, int count, DelayLine::RunRead* moving,
                                                    int& numMoving, int begin, int end) noexcept
{
    for (int k = 0; k < count; ++k)
    {
        const DelayTapEntry& t = taps[k];
        // heldAt >= 0 marks a held tap, whose tap was worked out when the span was planned.
        if (t.heldAt >= 0)
            t.read.line->readRunAt (t.tap, t.read.out, begin, end, t.read.writeFirst);
        else
            moving[numMoving++] = t.read;
    }
}

int DelayTapEntry::readableEnd (const DelayTapEntry* taps, int count, int begin, int end) noexcept
{
    for (int k = 0; k < count; ++k)
    {
        const DelayLine::RunRead& t = taps[k].read;
        // end is passed on, so each tap narrows what the taps before it left.
        end = t.line->readableEnd (t.delays, begin, end, t.writeFirst, taps[k].heldAt);
    }
    return end;
}

} // namespace durovar
