#include "effects/FilterRows.h"
#include "effects/InputConditioner.h"
#include "effects/WideLanes.h"
#include "effects/WideVector.h"
#include "common/VectorClones.h"

#include <algorithm>
#include <type_traits>

// (Built into each copy of run, so that they take that copy's instructions and registers.)
#if DUROVAR_WIDE_VECTOR
 #define DUROVAR_INTO_CALLER __attribute__ ((always_inline))
#else
 #define DUROVAR_INTO_CALLER
#endif

namespace durovar
{

namespace
{
    // For each group of four lanes of a row (stride lanes) with lanes in mask
    // (one bit per lane): four (first lane) when both its pairs have some, else
    // two (first lane of the pair).
    template <int Stride, typename Four, typename Two>
    DUROVAR_INTO_CALLER inline void eachLaneGroup (unsigned mask, Four four, Two two) noexcept
    {
        for (int quad = 0; quad < Stride; quad += 4)
        {
            const unsigned lanes = (mask >> quad) & 15u;
            if ((lanes & 3u) != 0 && (lanes & 12u) != 0)
                four (quad);
            else if (lanes != 0)
                two ((lanes & 3u) != 0 ? quad : quad + 2);
        }
    }

#if DUROVAR_WIDE_VECTOR
    // Rows of eight lanes from and to eight per-sample arrays eight samples
    // at a time, as 8 x 8 transposes in AVX2 registers; the samples left over
    // four (and one) at a time.
    DUROVAR_INTO_CALLER inline void gatherEight (float* rows, const float* const* inputs, int begin, int end) noexcept
    {
        const float* const in[8] = { inputs[0], inputs[1], inputs[2], inputs[3], inputs[4], inputs[5], inputs[6], inputs[7] };
        int i = begin;
        for (; i + 8 <= end; i += 8)
        {
            WideVector x[8];
#pragma GCC unroll 8
            for (int k = 0; k < 8; ++k)
                x[k] = WideVector::load (in[k] + i);
            WideVector::transpose (x);
#pragma GCC unroll 8
            for (int k = 0; k < 8; ++k)
                x[k].store (rows + (i + k) * 8);
        }
        lanes::gatherFour (rows, 8, 0, in, i, end);
        lanes::gatherFour (rows, 8, 4, in + 4, i, end);
    }

    DUROVAR_INTO_CALLER inline void scatterEight (const float* rows, float* const* outputs, int begin, int end) noexcept
    {
        float* const out[8] = { outputs[0], outputs[1], outputs[2], outputs[3], outputs[4], outputs[5], outputs[6], outputs[7] };
        int i = begin;
        for (; i + 8 <= end; i += 8)
        {
            WideVector x[8];
#pragma GCC unroll 8
            for (int k = 0; k < 8; ++k)
                x[k] = WideVector::load (rows + (i + k) * 8);
            WideVector::transpose (x);
#pragma GCC unroll 8
            for (int k = 0; k < 8; ++k)
                x[k].store (out[k] + i);
        }
        lanes::scatterFour (rows, 8, 0, out, i, end);
        lanes::scatterFour (rows, 8, 4, out + 4, i, end);
    }
#endif

    // Both groups of four lanes of a row of eight have some in mask. (Where the
    // rows go eight at a time, lanes outside mask read silence or write to the
    // discard: their arrays.)
    inline bool bothHalves (unsigned mask) noexcept { return (mask & 0x0fu) != 0 && (mask & 0xf0u) != 0; }

    // Copies into every lane of mask of rows (Stride floats apart) from its per-sample
    // array; eight: eight samples at a time where both halves of a row of eight take some.
    template <int Stride>
    DUROVAR_INTO_CALLER inline void gatherLanes (float* rows, unsigned mask, const float* const* in, int begin, int end,
                                                 bool eight) noexcept
    {
#if DUROVAR_WIDE_VECTOR
        if (Stride == 8 && eight && bothHalves (mask))
            return gatherEight (rows, in, begin, end);
#endif
        (void) eight;
        eachLaneGroup<Stride> (
            mask, [=] (int first) DUROVAR_INTO_CALLER { lanes::gatherFour (rows, Stride, first, in + first, begin, end); },
            [=] (int first) DUROVAR_INTO_CALLER { lanes::gatherTwo (rows, Stride, first, in + first, begin, end); });
    }

    // The reverse: every lane of mask into its array.
    template <int Stride>
    DUROVAR_INTO_CALLER inline void scatterLanes (const float* rows, unsigned mask, float* const* out, int begin, int end,
                                                  bool eight) noexcept
    {
#if DUROVAR_WIDE_VECTOR
        if (Stride == 8 && eight && bothHalves (mask))
            return scatterEight (rows, out, begin, end);
#endif
        (void) eight;
        eachLaneGroup<Stride> (
            mask, [=] (int first) DUROVAR_INTO_CALLER { lanes::scatterFour (rows, Stride, first, out + first, begin, end); },
            [=] (int first) DUROVAR_INTO_CALLER { lanes::scatterTwo (rows, Stride, first, out + first, begin, end); });
    }

    // Rows of eight lanes, one copy for all of run's rows: a block that gathers
    // and scatters several rows fetches the code once.
    DUROVAR_VECTOR_CLONES void gatherRow (float* rows, unsigned mask, const float* const* in, int begin, int end,
                                          bool eight) noexcept
    {
        gatherLanes<8> (rows, mask, in, begin, end, eight);
    }

    DUROVAR_VECTOR_CLONES void scatterRow (const float* rows, unsigned mask, float* const* out, int begin, int end,
                                           bool eight) noexcept
    {
        scatterLanes<8> (rows, mask, out, begin, end, eight);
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
    planned = lanesHoldStates = false;
    sendRuns[0] = sendL;
    sendRuns[1] = sendR;
    return true;
}

FilterRows& FilterRows::operator= (const FilterRows& other) noexcept
{
    bool samePlaces = count == other.count;
    for (int k = 0; k < count && samePlaces; ++k)
        samePlaces = places[k].row == other.places[k].row && places[k].lane == other.places[k].lane;
    planned = false;
    lanesHoldStates = samePlaces && other.lanesHoldStates;
    if (lanesHoldStates)
    {
        std::copy (other.states[0], other.states[0] + kStates, states[0]);
        lanesRunning = other.lanesRunning;
    }
    return *this;
}

void FilterRows::writeBack() noexcept
{
    if (! lanesHoldStates)
        return;
    const float* const lanes = states[0];
    for (int k = 0; k < kStates; ++k)
        *current.homes[k] = lanes[k];
    lanesHoldStates = false;
}

void FilterRows::plan (std::uint32_t running, bool takeStates) noexcept
{
    // Each lane's input, output and coefficients (a lane without a running
    // filter filters silence from 0 into the discard), and where the states
    // go back to; the running filters' states into their lanes.
    Plan& p = current;
    p = Plan();
    heldValid = 0;
    p.running = running;
    for (int r = 0; r < numRows; ++r)
        for (int lane = 0; lane < 8; ++lane)
        {
            p.in[r][lane] = p.coefficients[r][lane] = silence;
            p.out[r][lane] = discard;
        }
    std::fill (std::begin (p.secondCoefficients), std::end (p.secondCoefficients), silence);
    std::fill (std::begin (p.homes), std::end (p.homes), &spare);
    if (takeStates)
        std::fill (states[0], states[0] + kStates, 0.0f);
    for (int k = 0; k < count; ++k)
    {
        if ((running >> k & 1u) == 0)
            continue;
        const OnePoleFilter& f = filters[k];
        const int r = places[k].row, lane = places[k].lane;
        p.in[r][lane] = f.input;
        p.coefficients[r][lane] = f.coefficients;
        p.homes[r * 8 + lane] = f.state;
        if (takeStates)
            states[r][lane] = *f.state;
        if (r == bandRow)
        {
            p.secondCoefficients[lane] = f.secondCoefficients;
            p.homes[kSecondStates * 8 + lane] = f.secondState;
            if (takeStates)
                states[kSecondStates][lane] = *f.secondState;
        }
        if (f.output != nullptr)
        {
            p.out[r][lane] = f.output;
            p.written[r] |= 1u << lane;
        }
        p.runs[r] = true;
        p.glidesWithValues[r] = p.glidesWithValues[r] || f.glide == OnePoleFilter::withValues;
        p.glidesWithCoefficients[r] = p.glidesWithCoefficients[r] || f.glide == OnePoleFilter::withCoefficients;
    }
    planned = true;
}

DUROVAR_VECTOR_CLONES void FilterRows::run (int begin, int end, const Pass& pass) noexcept
{
    if (! planned && lanesHoldStates)
        plan (lanesRunning, false);   // (the lanes hold the states of a copied chain's rows)
    if (! planned || pass.running != current.running)
    {
        writeBack();
        plan (pass.running, true);
    }
    const Plan& p = current;
#if DUROVAR_WIDE_VECTOR
    const bool eight = __builtin_cpu_supports ("avx2");   // (rows of eight lanes in one register)
#else
    const bool eight = false;
#endif
    const auto& in = p.in;
    const auto& coefficients = p.coefficients;
    const auto& runs = p.runs;
    bool glides[numRows];
    for (int r = 0; r < numRows; ++r)
        glides[r] = (p.glidesWithValues[r] && pass.valuesGliding) || (p.glidesWithCoefficients[r] && pass.coefficientsGliding);

    // Coefficients: every sample's while they glide, else the first sample's
    // of every lane, read again only when the owner says they may have changed.
    if (pass.heldCoefficients == 0 || pass.heldCoefficients != heldId)
        heldValid = 0;
    heldId = pass.heldCoefficients;
    // (built into each copy of run: out of line it would be built for the
    // baseline instruction set alone, eight-lane transposes and all)
    const auto gatherCoefficients = [&] (auto& row, const float* const* c, int r, int held) DUROVAR_INTO_CALLER
    {
        constexpr int width = sizeof (row.values[0]) / sizeof (float);
        if (glides[r])
        {
            if constexpr (width == 8)
                gatherRow (row.values[0], occupied[r], c, begin, end, eight);
            else
                gatherLanes<width> (row.values[0], occupied[r], c, begin, end, eight);
            heldValid &= ~(1u << held);
            return;
        }
        float* const heldRow = heldRows[held];
        if ((heldValid >> held & 1u) == 0)
        {
            for (int lane = 0; lane < width; ++lane)
                heldRow[lane] = c[lane][begin];
            heldValid |= 1u << held;
        }
        std::copy (heldRow, heldRow + width, row.values[begin]);
    };
    if (runs[onePoleRow])
    {
        gatherRow (onePoleLanes.values[0], occupied[onePoleRow], in[onePoleRow], begin, end, eight);
        gatherCoefficients (onePoleCoefficients, coefficients[onePoleRow], onePoleRow, onePoleRow);
    }
    gatherRow (bandLanes.values[0], occupied[bandRow], in[bandRow], begin, end, eight);
    gatherCoefficients (bandCoefficients1, coefficients[bandRow], bandRow, bandRow);
    gatherCoefficients (bandCoefficients2, p.secondCoefficients, bandRow, kSecondStates);
    if (runs[dampingRow])
    {
        gatherRow (dampingLanes.values[0], occupied[dampingRow], in[dampingRow], begin, end, eight);
        gatherCoefficients (dampingCoefficients, coefficients[dampingRow], dampingRow, dampingRow);
    }
    if (runs[sendsRow])
        gatherCoefficients (sendsRowCoefficients, coefficients[sendsRow], sendsRow, sendsRow);

    Loop loop;
    loop.onePoleRuns = runs[onePoleRow];
    loop.dampingRuns = runs[dampingRow];
    loop.sendsRowRuns = runs[sendsRow];
    loop.sendsOn = pass.sendsOn;
    loop.makeSends = pass.sendsOn || pass.writeSends;
    loop.onePoleStep = glides[onePoleRow] ? 1 : 0;
    loop.bandStep = glides[bandRow] ? 1 : 0;
    loop.dampingStep = glides[dampingRow] ? 1 : 0;
    loop.sendsStep = glides[sendsRow] ? 1 : 0;

    // (Rows that step their coefficients alike share one index: fewer registers in the loop.)
    const bool oneStep = loop.dampingStep == loop.bandStep && loop.sendsStep == loop.bandStep;
    // (With every row running and the sends made and taken, as in a full chain, the loop tests none of them.)
    const bool allRows = loop.onePoleRuns && loop.dampingRuns && loop.sendsRowRuns && loop.sendsOn;
#if DUROVAR_WIDE_VECTOR
    // Eight lanes in one register where this function runs as its AVX2 copy
    // (the baseline copy would split each GCC vector through memory).
    if (__builtin_cpu_supports ("avx2"))
    {
        if (allRows)
            oneStep ? stepRows<WideVector, true, true> (begin, end, loop) : stepRows<WideVector, false, true> (begin, end, loop);
        else
            oneStep ? stepRows<WideVector, true, false> (begin, end, loop) : stepRows<WideVector, false, false> (begin, end, loop);
    }
    else
#endif
        oneStep ? stepRows<WideLanes, true, false> (begin, end, loop) : stepRows<WideLanes, false, false> (begin, end, loop);

    // The filtered runs back to their effects, and the states of the running filters.
    scatterRow (onePoleLanes.values[0], p.written[onePoleRow], p.out[onePoleRow], begin, end, eight);
    scatterRow (bandLanes.values[0], p.written[bandRow], p.out[bandRow], begin, end, eight);
    scatterRow (dampingLanes.values[0], p.written[dampingRow], p.out[dampingRow], begin, end, eight);
    scatterLanes<4> (sendsRowLanes.values[0], p.written[sendsRow], p.out[sendsRow], begin, end, eight);
    if (pass.writeSends)
        sendsLanes.scatterTwo (0, sendRuns, begin, end);
    lanesHoldStates = true;
    lanesRunning = pass.running;
    if (! pass.keepStates)
        writeBack();
}

template <typename Wide, bool OneStep, bool AllRows>
DUROVAR_INTO_CALLER inline void FilterRows::stepRows (int begin, int end, Loop& loop) noexcept
{
    const bool onePoleRuns = AllRows || loop.onePoleRuns, dampingRuns = AllRows || loop.dampingRuns;
    const bool sendsRowRuns = AllRows || loop.sendsRowRuns, sendsOn = AllRows || loop.sendsOn;
    const bool makeSends = AllRows || loop.makeSends;
    using Lanes = FilterLanes;
    Wide onePole = Wide::load (states[onePoleRow]), band1 = Wide::load (states[bandRow]);
    Wide band2 = Wide::load (states[kSecondStates]), damping = Wide::load (states[dampingRow]);
    Lanes sendsFilters = Lanes::load (states[sendsRow]);
    const Lanes zero = Lanes::all (0.0f);
    const int onePoleStep = loop.onePoleStep, bandStep = loop.bandStep;
    const int dampingStep = OneStep ? bandStep : loop.dampingStep, sendsStep = OneStep ? bandStep : loop.sendsStep;
    const auto at = [begin] (int i, int step) { return begin + (i - begin) * step; };

    // The sends row runs kSendsLead samples behind the rest, so that its input,
    // the sends (a long chain of arithmetic), is ready before it is needed.
    constexpr int kSendsLead = 4;
    const auto stepSendsRow = [&] (int i)
    {
        const Lanes sends = sendsLanes.at (i);
        const Lanes x = sendsOn ? Lanes::lowHalves (sends, sends) : zero;
        Lanes::onePole (sendsFilters, x, sendsRowCoefficients.at (at (i, sendsStep)));
        sendsRowLanes.set (i, Lanes::firstTwoThenLastTwo (x - sendsFilters, sendsFilters));
    };

    // (One compare a sample: the first sample that steps the sends row, or never.)
    const int sendsRowFrom = sendsRowRuns ? begin + kSendsLead : end;
    for (int i = begin; i < end; ++i)
    {
        if (onePoleRuns)
            onePoleLanes.set (i, Wide::onePole (onePole, onePoleLanes.at<Wide> (i), onePoleCoefficients.at<Wide> (at (i, onePoleStep))));

        const Wide x = bandLanes.at<Wide> (i);
        Wide::onePole (band1, x, bandCoefficients1.at<Wide> (at (i, bandStep)));
        const Wide rest = x - band1;
        bandLanes.set (i, Wide::onePole (band2, rest, bandCoefficients2.at<Wide> (at (i, bandStep))));

        if (dampingRuns)
            dampingLanes.set (i, Wide::onePole (damping, dampingLanes.at<Wide> (i), dampingCoefficients.at<Wide> (at (i, dampingStep))));

        sendsLanes.set (i, makeSends ? InputConditioner::sends (band1, rest, band2) : zero);
        if (i >= sendsRowFrom)
            stepSendsRow (i - kSendsLead);
    }
    if (sendsRowRuns)
        for (int i = std::max (begin, end - kSendsLead); i < end; ++i)
            stepSendsRow (i);

    onePole.store (states[onePoleRow]), band1.store (states[bandRow]);
    band2.store (states[kSecondStates]), damping.store (states[dampingRow]);
    sendsFilters.store (states[sendsRow]);
}

} // namespace durovar
