#include "effects/FilterRows.h"
#include "effects/InputConditioner.h"
#include "effects/WideLanes.h"
#include "effects/WideVector.h"
#include "common/VectorClones.h"

#include <algorithm>

namespace durovar
{

namespace
{
    // For each group of four lanes of a row (stride lanes) with lanes in mask
    // (one bit per lane): four (first lane) when both its pairs have some, else
    // two (first lane of the pair).
    template <typename Four, typename Two>
    void eachLaneGroup (int stride, unsigned mask, Four four, Two two) noexcept
    {
        for (int quad = 0; quad < stride; quad += 4)
        {
            const unsigned lanes = (mask >> quad) & 15u;
            if ((lanes & 3u) != 0 && (lanes & 12u) != 0)
                four (quad);
            else if (lanes != 0)
                two ((lanes & 3u) != 0 ? quad : quad + 2);
        }
    }

    // Copies into every lane of mask of rows (stride floats apart) from its per-sample array.
    void gatherLanes (float* rows, int stride, unsigned mask, const float* const* in, int begin, int end) noexcept
    {
        eachLaneGroup (
            stride, mask, [=] (int first) { lanes::gatherFour (rows, stride, first, in + first, begin, end); },
            [=] (int first) { lanes::gatherTwo (rows, stride, first, in + first, begin, end); });
    }

    // The reverse: every lane of mask into its array.
    void scatterLanes (const float* rows, int stride, unsigned mask, float* const* out, int begin, int end) noexcept
    {
        eachLaneGroup (
            stride, mask, [=] (int first) { lanes::scatterFour (rows, stride, first, out + first, begin, end); },
            [=] (int first) { lanes::scatterTwo (rows, stride, first, out + first, begin, end); });
    }
} // namespace

bool FilterRows::assign (const OnePoleFilter* newFilters, const Place* newPlaces, int newCount, float* sendL,
                         float* sendR) noexcept
{
    if (newCount < 0 || newCount > kMaxFilters || sendL == nullptr || sendR == nullptr)
        return false;
    unsigned taken[numRows] = {};
    for (int k = 0; k < newCount; ++k)
    {
        const Place p = newPlaces[k];
        if (p.row < 0 || p.row >= numRows || p.lane < 0 || p.lane >= kLanes[p.row])
            return false;
        const unsigned bit = 1u << p.lane;
        if ((taken[p.row] & bit) != 0 || newFilters[k].shape != shapeAt (p))
            return false;
        if (p.row == sendsRow && newFilters[k].input != (p.lane % 2 == 0 ? sendL : sendR))
            return false;
        taken[p.row] |= bit;
    }
    std::copy (newFilters, newFilters + newCount, filters);
    std::copy (newPlaces, newPlaces + newCount, places);
    std::copy (std::begin (taken), std::end (taken), occupied);
    count = newCount;
    sendRuns[0] = sendL;
    sendRuns[1] = sendR;
    return true;
}

DUROVAR_VECTOR_CLONES void FilterRows::run (int begin, int end, const Pass& pass) noexcept
{
    // Each lane's input, output, coefficients and states in this piece (a lane
    // without a running filter filters silence from 0 into the discard).
    const float* in[numRows][8];
    float* out[numRows][8];
    const float* coefficients[numRows][8];
    const float* secondCoefficients[8];
    Loop loop {};
    float* const states[numRows] = { loop.onePole, loop.band1, loop.damping, loop.sends };
    for (int r = 0; r < numRows; ++r)
        for (int lane = 0; lane < 8; ++lane)
        {
            in[r][lane] = coefficients[r][lane] = silence;
            out[r][lane] = discard;
        }
    std::fill (std::begin (secondCoefficients), std::end (secondCoefficients), silence);
    bool runs[numRows] = {}, glides[numRows] = {};
    unsigned written[numRows] = {};
    for (int k = 0; k < count; ++k)
    {
        if (! pass.running[k])
            continue;
        const OnePoleFilter& f = filters[k];
        const int r = places[k].row, lane = places[k].lane;
        in[r][lane] = f.input;
        coefficients[r][lane] = f.coefficients;
        states[r][lane] = *f.state;
        if (r == bandRow)
        {
            secondCoefficients[lane] = f.secondCoefficients;
            loop.band2[lane] = *f.secondState;
        }
        if (f.output != nullptr)
        {
            out[r][lane] = f.output;
            written[r] |= 1u << lane;
        }
        runs[r] = true;
        glides[r] = glides[r] || (f.glide == OnePoleFilter::withValues && pass.valuesGliding)
                    || (f.glide == OnePoleFilter::withCoefficients && pass.coefficientsGliding);
    }

    const auto coefficientEnd = [=] (int r) { return glides[r] ? end : begin + 1; };
    if (runs[onePoleRow])
    {
        gatherLanes (onePoleLanes.values[0], 8, occupied[onePoleRow], in[onePoleRow], begin, end);
        gatherLanes (onePoleCoefficients.values[0], 8, occupied[onePoleRow], coefficients[onePoleRow], begin,
                     coefficientEnd (onePoleRow));
    }
    gatherLanes (bandLanes.values[0], 8, occupied[bandRow], in[bandRow], begin, end);
    gatherLanes (bandCoefficients1.values[0], 8, occupied[bandRow], coefficients[bandRow], begin, coefficientEnd (bandRow));
    gatherLanes (bandCoefficients2.values[0], 8, occupied[bandRow], secondCoefficients, begin, coefficientEnd (bandRow));
    if (runs[dampingRow])
    {
        gatherLanes (dampingLanes.values[0], 8, occupied[dampingRow], in[dampingRow], begin, end);
        gatherLanes (dampingCoefficients.values[0], 8, occupied[dampingRow], coefficients[dampingRow], begin,
                     coefficientEnd (dampingRow));
    }
    if (runs[sendsRow])
        gatherLanes (sendsRowCoefficients.values[0], 4, occupied[sendsRow], coefficients[sendsRow], begin,
                     coefficientEnd (sendsRow));

    loop.onePoleRuns = runs[onePoleRow];
    loop.dampingRuns = runs[dampingRow];
    loop.sendsRowRuns = runs[sendsRow];
    loop.sendsOn = pass.sendsOn;
    loop.makeSends = pass.sendsOn || pass.writeSends;
    loop.onePoleStep = glides[onePoleRow] ? 1 : 0;
    loop.bandStep = glides[bandRow] ? 1 : 0;
    loop.dampingStep = glides[dampingRow] ? 1 : 0;
    loop.sendsStep = glides[sendsRow] ? 1 : 0;

#if DUROVAR_WIDE_VECTOR
    // Eight lanes in one register where this function runs as its AVX2 copy
    // (the baseline copy would split each GCC vector through memory).
    if (__builtin_cpu_supports ("avx2"))
        stepRows<WideVector> (begin, end, loop);
    else
#endif
        stepRows<WideLanes> (begin, end, loop);

    // The filtered runs back to their effects, and the states of the running filters.
    scatterLanes (onePoleLanes.values[0], 8, written[onePoleRow], out[onePoleRow], begin, end);
    scatterLanes (bandLanes.values[0], 8, written[bandRow], out[bandRow], begin, end);
    scatterLanes (dampingLanes.values[0], 8, written[dampingRow], out[dampingRow], begin, end);
    scatterLanes (sendsRowLanes.values[0], 4, written[sendsRow], out[sendsRow], begin, end);
    if (pass.writeSends)
        sendsLanes.scatterTwo (0, sendRuns, begin, end);
    for (int k = 0; k < count; ++k)
    {
        if (! pass.running[k])
            continue;
        const OnePoleFilter& f = filters[k];
        const int r = places[k].row, lane = places[k].lane;
        *f.state = states[r][lane];
        if (r == bandRow)
            *f.secondState = loop.band2[lane];
    }
}

// (Built into each copy of run, so that the eight-lane vectors take that copy's registers.)
#if DUROVAR_WIDE_VECTOR
 #define DUROVAR_INTO_CALLER __attribute__ ((always_inline))
#else
 #define DUROVAR_INTO_CALLER
#endif

template <typename Wide>
DUROVAR_INTO_CALLER inline void FilterRows::stepRows (int begin, int end, Loop& loop) noexcept
{
    using Lanes = FilterLanes;
    Wide onePole = Wide::load (loop.onePole), band1 = Wide::load (loop.band1), band2 = Wide::load (loop.band2);
    Wide damping = Wide::load (loop.damping);
    Lanes sendsRow = Lanes::load (loop.sends);
    const Lanes zero = Lanes::all (0.0f);
    const int onePoleStep = loop.onePoleStep, bandStep = loop.bandStep, dampingStep = loop.dampingStep;
    const int sendsStep = loop.sendsStep;
    const auto at = [begin] (int i, int step) { return begin + (i - begin) * step; };

    // The sends row runs kSendsLead samples behind the rest, so that its input,
    // the sends (a long chain of arithmetic), is ready before it is needed.
    constexpr int kSendsLead = 4;
    const auto stepSendsRow = [&] (int i)
    {
        const Lanes sends = sendsLanes.at (i);
        const Lanes x = loop.sendsOn ? Lanes::lowHalves (sends, sends) : zero;
        Lanes::onePole (sendsRow, x, sendsRowCoefficients.at (at (i, sendsStep)));
        sendsRowLanes.set (i, Lanes::firstTwoThenLastTwo (x - sendsRow, sendsRow));
    };

    for (int i = begin; i < end; ++i)
    {
        if (loop.onePoleRuns)
            onePoleLanes.set (i, Wide::onePole (onePole, onePoleLanes.at<Wide> (i), onePoleCoefficients.at<Wide> (at (i, onePoleStep))));

        const Wide x = bandLanes.at<Wide> (i);
        Wide::onePole (band1, x, bandCoefficients1.at<Wide> (at (i, bandStep)));
        const Wide rest = x - band1;
        bandLanes.set (i, Wide::onePole (band2, rest, bandCoefficients2.at<Wide> (at (i, bandStep))));

        if (loop.dampingRuns)
            dampingLanes.set (i, Wide::onePole (damping, dampingLanes.at<Wide> (i), dampingCoefficients.at<Wide> (at (i, dampingStep))));

        sendsLanes.set (i, loop.makeSends ? InputConditioner::sends (band1, rest, band2) : zero);
        if (loop.sendsRowRuns && i - kSendsLead >= begin)
            stepSendsRow (i - kSendsLead);
    }
    if (loop.sendsRowRuns)
        for (int i = std::max (begin, end - kSendsLead); i < end; ++i)
            stepSendsRow (i);

    onePole.store (loop.onePole), band1.store (loop.band1), band2.store (loop.band2), damping.store (loop.damping);
    sendsRow.store (loop.sends);
}

} // namespace durovar
