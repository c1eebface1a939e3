#pragma once

#include "effects/DelayLine.h"

namespace durovar
{

// One tap of a DelayTaps set.
struct DelayTapEntry
{
    DelayLine::RunRead read { nullptr, nullptr, nullptr, false };   // line, delays, taps, writeFirst
    int heldAt = -1;
    DelayLine::Tap tap {};   // of delays[heldAt], once planned

    // Reads taps[0] ... taps[count - 1] that hold still over samples begin ...
    // end - 1 and adds those that follow their delays to moving: one function
    // for every effect's taps (see DelayTaps::readHeld).
    static void readHeld (const DelayTapEntry* taps, int count, DelayLine::RunRead* moving, int& numMoving, int begin,
                          int end) noexcept;
    // The end of the next piece from begin that taps[0] ... taps[count - 1] can
    // all be read for up front (DelayLine::readableEnd).
    static int readableEnd (const DelayTapEntry* taps, int count, int begin, int end) noexcept;
};

// The taps an effect reads from its delay lines over a span of samples (tap k
// reads its line at delays[i] into taps[i]). The effect plans the delays of a
// span, then the span is read in pieces: readableEnd gives the end of the
// next piece (see DelayLine::readableEnd), read reads it.
template <int Capacity>
class DelayTaps
{
public:
    DelayTaps() = default;
    DelayTaps (const DelayTaps&) = delete;   // (the taps point into their effect)

    // Copies the plan of the span, not the taps: each set keeps reading its
    // own effect's lines (an effect assigned from another keeps working).
    DelayTaps& operator= (const DelayTaps& other) noexcept
    {
        for (int k = 0; k < Capacity; ++k)
        {
            entries[k].heldAt = other.entries[k].heldAt;
            entries[k].tap = other.entries[k].tap;
        }
        inUse = other.inUse;
        longTaps = other.longTaps;
        everHeld = other.everHeld;
        held = other.held;
        return *this;
    }

    // Tap k. writeFirst: its line is written before it is read in each sample.
    void assign (int k, const DelayLine& line, const float* delays, float* taps, bool writeFirst = false) noexcept
    {
        entries[k] = { { &line, delays, taps, writeFirst }, -1 };
    }

    // Taps first ... last - 1 hold delays[heldAt] over the span where heldAt >= 0
    // (planned once, at the span's first sample), else follow delays[i].
    void hold (int first, int last, int heldAt) noexcept
    {
        held.valid = false;
        everHeld = true;
        for (int k = first; k < last; ++k)
            entries[k].heldAt = heldAt;
    }

    // The delays of taps 0 ... count - 1 are planned for samples begin ... end - 1:
    // notes whether every one reaches back past the span, so that its pieces need no scan.
    void planned (int count, int begin, int end) noexcept
    {
        held.valid = false;
        inUse = count;
        checkReach (begin, end);
        tapHeld (count);
    }

    // The same for a planner that checked its delays as it planned them:
    // shortTaps says whether any delay of the span is at most
    // DelayLine::reachFor (end - begin) (a NaN is not).
    void planned (int count, int begin, int end, bool shortTaps) noexcept
    {
        held.valid = false;
        inUse = count;
        longTaps = ! shortTaps;
        for (int k = 0; k < count && longTaps; ++k)
            longTaps = entries[k].read.line->reachesPast (end - begin);
        tapHeld (count);
    }

    // A plan of taps that all hold still, made of one value (the effect's
    // setting at the span's first sample) from sample begin: planning the same
    // again would change nothing, so an effect may keep it. heldPlan notes it,
    // after planned; the next hold or planned forgets it, and so must the
    // effect whenever anything else its plan is made of changes (type, rate).
    void heldPlan (float value, int begin, int end) noexcept { held = { true, value, begin, end }; }
    // Whether the plan noted stands for a span from begin to end planned from
    // value (a NaN never matches). A span of another length keeps it too:
    // whether its taps reach past the span is all that is checked again.
    bool keepsPlan (float value, int begin, int end) noexcept
    {
        if (! (held.valid && held.value == value && held.begin == begin))
            return false;
        if (end != held.end)
        {
            checkReach (begin, end);
            held.end = end;
        }
        return true;
    }
    void forgetPlan() noexcept { held.valid = false; }

    int readableEnd (int begin, int end) const noexcept
    {
        return longTaps ? end : DelayTapEntry::readableEnd (entries, inUse, begin, end);
    }

    // Reads the taps that hold still, and adds those that follow their delays
    // to moving (numMoving of them so far; room for Capacity more), to be read
    // with the moving taps of other sets in one call (DelayLine::readRuns).
    void readHeld (DelayLine::RunRead* moving, int& numMoving, int begin, int end) const noexcept
    {
        DelayTapEntry::readHeld (entries, inUse, moving, numMoving, begin, end);
    }

private:
    using Entry = DelayTapEntry;

    // longTaps for the taps in use over samples begin ... end - 1.
    void checkReach (int begin, int end) noexcept
    {
        longTaps = true;
        for (int k = 0; k < inUse && longTaps; ++k)
        {
            const DelayLine::RunRead& t = entries[k].read;
            const int heldAt = entries[k].heldAt;
            longTaps = heldAt >= 0 ? t.line->reachesPast (t.delays[heldAt], end - begin)
                                   : t.line->reachesPast (t.delays, begin, end, end - begin);
        }
    }

    // The taps of the held delays of taps 0 ... count - 1, worked out once a plan.
    void tapHeld (int count) noexcept
    {
        if (! everHeld)
            return;   // (taps that have only ever followed their delays)
        for (int k = 0; k < count; ++k)
        {
            Entry& t = entries[k];
            if (t.heldAt >= 0)
                t.tap = t.read.line->tapFor (t.read.delays[t.heldAt]);
        }
    }

    Entry entries[Capacity];
    int inUse = 0;
    bool longTaps = false;   // every tap of the planned span reaches past it
    bool everHeld = false;   // hold has been called: some taps may hold still
    struct HeldPlan { bool valid = false; float value = 0.0f; int begin = 0, end = 0; };
    HeldPlan held;
};

} // namespace durovar
