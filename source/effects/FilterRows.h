#pragma once

#include "effects/FilterLanes.h"
#include "effects/LaneRun.h"
#include "effects/OnePoleFilter.h"
#include "effects/WideLaneRun.h"

#include <cstdint>

namespace durovar
{

// One-pole filters of several effects stepped side by side in rows of vector
// lanes, sample by sample over a piece of a run. Which filter goes in which
// lane is data (assign); the rows are:
//   one-pole row  eight low-passes
//   band rows     eight band-passes: a row of high-pass states, then a row of
//                 low-pass states for the rest. Lanes 0 and 1 always hold the
//                 input conditioning (left, right), whose bands make the sends
//                 (InputConditioner::sends); the band rows always run.
//   damping row   eight low-passes
//   sends row     four filters fed by the sends: high-passes in lanes 0 and 1,
//                 low-passes in lanes 2 and 3 (left, then right: their inputs
//                 must be the sends' runs)
// A filter that does not run in a piece keeps its state, and its lane filters silence.
class FilterRows
{
public:
    enum Row { onePoleRow, bandRow, dampingRow, sendsRow, numRows };
    struct Place { Row row; int lane; };

    static constexpr int kMaxFilters = 32;
    static constexpr int kLanes[numRows] = { 8, 8, 8, 4 };

    FilterRows() = default;
    FilterRows (const FilterRows&) = delete;   // (the filters point into their effects)
    // Keeps its own filters: the rows of a chain assigned from another still
    // step the chain's own effects. The states the other keeps in its lanes
    // (Pass::keepStates) come along when both hold their filters in the same
    // places (as two chains do); otherwise the next run takes the filters' states.
    FilterRows& operator= (const FilterRows& other) noexcept;

    // The shape of filter a lane steps.
    static OnePoleFilter::Shape shapeAt (Place place) noexcept
    {
        if (place.row == bandRow) return OnePoleFilter::bandPass;
        if (place.row == sendsRow && place.lane < 2) return OnePoleFilter::highPass;
        return OnePoleFilter::lowPass;
    }

    // Filter k goes to places[k]; sendL, sendR: the runs the sends go to.
    // Returns false and keeps the filters it had when there are more than
    // kMaxFilters, or a place does not exist, is taken twice or steps another
    // shape, or a sends-row filter does not read its side's sends.
    bool assign (const OnePoleFilter* filters, const Place* places, int count, float* sendL, float* sendR) noexcept;

    // What a piece steps.
    struct Pass
    {
        std::uint32_t running = 0;       // one bit per filter, in assign's order (bit k: filter k)
        bool valuesGliding = false, coefficientsGliding = false;
        bool sendsOn = false;            // the sends row takes the sends, else silence
        bool writeSends = false;         // the sends are written to their runs
        // The states stay in the lanes only, for an owner that reads no
        // filter's state between runs: they go back to the filters when the
        // set of running filters changes, or with writeBack.
        bool keepStates = false;
        // Names the values of the coefficient runs that do not glide in this
        // piece, for an owner that knows when they change: it must change
        // whenever any of them may have changed (0: unknown). While it and the
        // running filters stay, the lanes keep those coefficients from the
        // last run instead of reading them again.
        std::uint32_t heldCoefficients = 0;
    };

    // Steps the running filters over samples begin ... end - 1 (end at most
    // fx::kRunLength). The states of the running filters stay in the lanes from
    // one run to the next while the same filters run, and are written back to
    // the filters' states after every run (unless the pass keeps them).
    void run (int begin, int end, const Pass& pass) noexcept;

    // The states kept in the lanes back to their filters.
    void writeBack() noexcept;

    // The next run takes every state from its filter again (the lanes' are
    // dropped): call it after anything but run changed a state (an effect's reset).
    void reload() noexcept { planned = lanesHoldStates = false; }

private:
    static constexpr int kRun = fx::kRunLength;

    // What a piece's per-sample loop steps.
    static constexpr int kSecondStates = numRows;
    static constexpr int kStates = (numRows + 1) * 8;
    struct Loop
    {
        bool onePoleRuns, dampingRuns, sendsRowRuns, makeSends, sendsOn;
        int onePoleStep, bandStep, dampingStep, sendsStep;   // 1: coefficients per sample, 0: the first sample's
    };
    // run's per-sample loop with the rows as Wide (WideLanes or WideVector);
    // OneStep: the band, damping and sends rows step their coefficients alike;
    // AllRows: every row runs and the sends row takes the sends.
    template <typename Wide, bool OneStep, bool AllRows>
    void stepRows (int begin, int end, Loop& loop) noexcept;

    // What the lanes read and write while one set of filters runs, worked out
    // when the set changes.
    struct Plan
    {
        std::uint32_t running = 0;
        const float* in[numRows][8];
        float* out[numRows][8];
        const float* coefficients[numRows][8];
        const float* secondCoefficients[8];
        unsigned written[numRows] = {};   // lanes with an output, one bit per lane
        bool runs[numRows] = {};
        bool glidesWithValues[numRows] = {}, glidesWithCoefficients[numRows] = {};
        float* homes[kStates];   // where each place of states goes back to (unused places: spare)
    };
    // Works out the plan of a set of running filters; takeStates: their
    // states into the lanes (else the lanes already hold them).
    void plan (std::uint32_t running, bool takeStates) noexcept;

    OnePoleFilter filters[kMaxFilters];
    Place places[kMaxFilters] = {};
    int count = 0;
    unsigned occupied[numRows] = {};   // lanes holding a filter, one bit per lane
    float* sendRuns[2] = {};
    Plan current;
    bool planned = false;
    bool lanesHoldStates = false;      // the lanes hold newer states than the filters (keepStates)
    std::uint32_t lanesRunning = 0;    // the filters whose states the lanes hold

    // The held (not gliding) coefficients of each row's lanes as the last run
    // read them (by Row; the band rows' second coefficients after them), valid
    // for the rows in heldValid (one bit per row) while heldId and the plan stay.
    alignas (32) float heldRows[numRows + 1][8] = {};
    unsigned heldValid = 0;
    std::uint32_t heldId = 0;

    // The states of the running filters, eight lanes to a row (by Row; the
    // band rows' second states after them); the lanes of filters that do not
    // run hold 0.
    alignas (32) float states[numRows + 1][8] = {};
    float spare = 0.0f;   // written by the places without a running filter

    // Inputs in, outputs out, per sample.
    WideLaneRun onePoleLanes, bandLanes, dampingLanes;
    LaneRun sendsRowLanes, sendsLanes;
    // Coefficients: per sample while they glide, else at the piece's first sample only.
    WideLaneRun onePoleCoefficients, bandCoefficients1, bandCoefficients2, dampingCoefficients;
    LaneRun sendsRowCoefficients;
    alignas (64) float silence[kRun] = {};
    alignas (64) float discard[kRun] = {};   // lanes whose output nobody reads
};

} // namespace durovar
