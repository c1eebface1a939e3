#include "effects/EffectsChain.h"
#include "effects/FilterRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <cstdint>
#include <memory>
#include <vector>

using namespace durovar;

namespace
{
    constexpr int kRun = fx::kRunLength;
    using Place = FilterRows::Place;
    using Lane = EffectsChain::FilterLane;

    // Every effect's filters as the chain places them (kFilterLanes), with
    // noise for inputs, coefficient runs that change every sample and states
    // that start away from zero. The sends-row filters read the sends, which
    // the rows make from the conditioning.
    struct DescribedFilters
    {
        explicit DescribedFilters (const Lane* lanes, int laneCount) : table (lanes, lanes + laneCount)
        {
            conditioner->prepare (48000.0);
            chorus->prepare (48000.0);
            width->prepare (48000.0);
            dimension->prepare (48000.0);
            glassGlow->prepare (48000.0);
            delay->prepare (48000.0);
            reverb->prepare (48000.0);
            reverb->setType (kReverbTypes[0], 6, false);   // six lines: the last two damping filters do not run

            for (int i = 0; i < kRun; ++i)
            {
                for (int c = 0; c < kCoefficientRuns; ++c)
                    coefficients[c][i] = 0.002f + 0.0009f * static_cast<float> ((i * (c + 3)) % 97 + c);
                bloom[i] = 0.5f;
                warmth[i] = static_cast<float> (i % 13) / 12.0f;
                inL[i] = noise();
                inR[i] = noise();
            }
            glassGlow->planGlow (bloom, warmth, false, 0, kRun);   // (the glow tone coefficients, every sample)

            const auto c = [this] (int k) { return coefficients[k]; };
            const auto conditionerFilters = conditioner->filters (inL, inR);
            const auto chorusFilters = chorus->filters();
            const auto widthFilters = width->filters();
            const auto dimensionFilters = dimension->filters (c (0), c (1));
            const auto glassGlowFilters = glassGlow->filters (sendL, sendR, c (2), c (3));
            const auto delayFilters = delay->filters (c (4), c (5));
            const auto reverbFilters = reverb->filters (c (6), c (7), c (8));
            inputs.resize (table.size());
            for (const Lane& lane : table)
            {
                const size_t f = static_cast<size_t> (lane.filter);
                switch (lane.owner)
                {
                    case EffectsChain::chorusEffect: filters.push_back (chorusFilters[f]); break;
                    case EffectsChain::widthEffect: filters.push_back (widthFilters[f]); break;
                    case EffectsChain::dimensionEffect: filters.push_back (dimensionFilters[f]); break;
                    case EffectsChain::glassEffect:
                    case EffectsChain::glowEffect: filters.push_back (glassGlowFilters[f]); break;
                    case EffectsChain::delayEffect: filters.push_back (delayFilters[f]); break;
                    case EffectsChain::reverbEffect: filters.push_back (reverbFilters[f]); break;
                    default: filters.push_back (conditionerFilters[f]); break;
                }
                places.push_back ({ lane.row, lane.lane });
                OnePoleFilter& filter = filters.back();
                auto& input = inputs[filters.size() - 1];
                input.resize (kRun);
                for (float& x : input)
                    x = noise();
                if (lane.owner != EffectsChain::conditioning && lane.row != FilterRows::sendsRow)
                    filter.input = input.data();   // (the effects' own inputs come from their delay lines)
                *filter.state = noise();
                if (filter.secondState != nullptr)
                    *filter.secondState = noise();
            }
        }

        float noise()
        {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float> (seed >> 8) / 8388608.0f - 1.0f;
        }

        // Whether filter k runs while every effect but the skipped one runs (a reverb runs only its lines in use).
        bool runs (size_t k, int skipped) const
        {
            const Lane& lane = table[k];
            if (lane.owner == skipped)
                return false;
            return lane.owner != EffectsChain::reverbEffect || lane.filter < reverb->filtersInUse();
        }

        std::vector<Lane> table;
        std::vector<OnePoleFilter> filters;
        std::vector<Place> places;
        std::vector<std::vector<float>> inputs;
        std::uint32_t seed = 2024u;

        static constexpr int kCoefficientRuns = 9;
        float coefficients[kCoefficientRuns][kRun] = {};
        float bloom[kRun] = {}, warmth[kRun] = {};
        alignas (16) float inL[kRun] = {}, inR[kRun] = {}, sendL[kRun] = {}, sendR[kRun] = {};

        std::unique_ptr<InputConditioner> conditioner = std::make_unique<InputConditioner>();
        std::unique_ptr<Chorus> chorus = std::make_unique<Chorus>();
        std::unique_ptr<UpperWidth> width = std::make_unique<UpperWidth>();
        std::unique_ptr<Dimension> dimension = std::make_unique<Dimension>();
        std::unique_ptr<GlassGlow> glassGlow = std::make_unique<GlassGlow>();
        std::unique_ptr<Delay> delay = std::make_unique<Delay>();
        std::unique_ptr<Reverb> reverb = std::make_unique<Reverb>();
    };

    // Runs the filters in rows over two pieces and each filter beside it with
    // its scalar step; every output, send and state must match bit for bit.
    // keepStates: the rows keep the states in their lanes (Pass::keepStates),
    // and give them back when the running filters change and at the end.
    // A piece the rows step: every effect runs but the skipped one. held: the
    // pass's heldCoefficients; refill (not 0): before the piece, every
    // coefficient run (the chain's and the glow tone's) is filled with one
    // value made of it.
    struct Piece { int begin, end; bool valuesGliding, coefficientsGliding; int skipped; std::uint32_t held; float refill; };
    const Piece kTwoPieces[] = {
        { 0, 77, true, false, -1, 0, 0.0f },   // values gliding
        { 77, kRun, false, true, EffectsChain::chorusEffect, 0, 0.0f },   // coefficients gliding, the chorus not running
    };

    void expectRowsMatchScalarSteps (const Lane* lanes, int laneCount, bool keepStates = false,
                                     const Piece* pieces = kTwoPieces, int pieceCount = 2)
    {
        DescribedFilters d (lanes, laneCount);
        const size_t n = d.filters.size();
        auto rows = std::make_unique<FilterRows>();
        ASSERT_TRUE (rows->assign (d.filters.data(), d.places.data(), static_cast<int> (n), d.sendL, d.sendR));

        // The scalar copies: the same filters with their own states.
        std::vector<OnePoleFilter> scalar (d.filters);
        std::vector<float> states (2 * n);
        for (size_t k = 0; k < n; ++k)
        {
            states[2 * k] = *d.filters[k].state;
            scalar[k].state = &states[2 * k];
            if (scalar[k].secondState != nullptr)
            {
                states[2 * k + 1] = *d.filters[k].secondState;
                scalar[k].secondState = &states[2 * k + 1];
            }
        }

        for (const Piece& piece : std::vector<Piece> (pieces, pieces + pieceCount))
        {
            if (piece.refill != 0.0f)
            {
                for (int c = 0; c < DescribedFilters::kCoefficientRuns; ++c)
                    std::fill (std::begin (d.coefficients[c]), std::end (d.coefficients[c]), piece.refill * static_cast<float> (c + 1));
                std::fill (std::begin (d.warmth), std::end (d.warmth), piece.refill * 10.0f);
                d.glassGlow->planGlow (d.bloom, d.warmth, false, 0, kRun);
            }
            std::vector<bool> running (n);
            std::uint32_t runningBits = 0;
            for (size_t k = 0; k < n; ++k)
            {
                running[k] = d.runs (k, piece.skipped);
                runningBits |= running[k] ? std::uint32_t { 1 } << k : 0u;
                if (! running[k] && d.filters[k].output != nullptr)
                    std::fill (d.filters[k].output + piece.begin, d.filters[k].output + piece.end, 123.0f);
            }
            std::vector<float> statesBefore (2 * n);
            for (size_t k = 0; k < n; ++k)
                statesBefore[2 * k] = keepStates ? states[2 * k] : *d.filters[k].state;

            FilterRows::Pass pass;
            pass.running = runningBits;
            pass.valuesGliding = piece.valuesGliding;
            pass.coefficientsGliding = piece.coefficientsGliding;
            pass.sendsOn = true;
            pass.writeSends = true;
            pass.keepStates = keepStates;
            pass.heldCoefficients = piece.held;
            rows->run (piece.begin, piece.end, pass);
            const bool lastPiece = piece.end == pieces[pieceCount - 1].end;
            if (keepStates && lastPiece)
                rows->writeBack();
            const bool statesBack = ! keepStates || lastPiece;

            // The conditioning first (its sends feed the sends row), then the rest.
            float sends[2][kRun] = {};
            for (int pass2 = 0; pass2 < 2; ++pass2)
                for (size_t k = 0; k < n; ++k)
                {
                    const Lane& lane = d.table[k];
                    const bool conditioning = lane.owner == EffectsChain::conditioning;
                    if (conditioning != (pass2 == 0))
                        continue;
                    OnePoleFilter& f = scalar[k];
                    if (! running[k])
                    {
                        if (statesBack)
                            EXPECT_EQ (*d.filters[k].state, statesBefore[2 * k]) << "filter " << k << " does not run: its state stays";
                        if (f.output != nullptr)
                            for (int i = piece.begin; i < piece.end; ++i)
                                ASSERT_EQ (f.output[i], 123.0f) << "filter " << k << " does not run: nothing is written";
                        continue;
                    }
                    const bool glides = (f.glide == OnePoleFilter::withValues && piece.valuesGliding)
                                        || (f.glide == OnePoleFilter::withCoefficients && piece.coefficientsGliding);
                    const float* input = f.input == d.sendL ? sends[0] : f.input == d.sendR ? sends[1] : f.input;
                    for (int i = piece.begin; i < piece.end; ++i)
                    {
                        const float x = input[i];
                        const float y = f.step (x, glides ? i : piece.begin);
                        if (conditioning)
                        {
                            const float s = InputConditioner::send (*f.state, x - *f.state, *f.secondState);
                            sends[lane.filter][i] = s;
                            ASSERT_EQ ((lane.filter == 0 ? d.sendL : d.sendR)[i], s) << "send " << lane.filter << ", sample " << i;
                        }
                        else
                            ASSERT_EQ (f.output[i], y) << "filter " << k << " (owner " << lane.owner << ", " << lane.filter
                                                       << "), sample " << i;
                    }
                    if (! statesBack)
                        continue;
                    EXPECT_EQ (*d.filters[k].state, *f.state) << "filter " << k;
                    if (f.secondState != nullptr)
                        EXPECT_EQ (*d.filters[k].secondState, *f.secondState) << "filter " << k;
                }
        }
    }
} // namespace

// Each effect's filters, stepped in the chain's lanes, give exactly what their
// scalar steps give: outputs, sends and states, with per-sample and held
// coefficients, across pieces, and with filters that do not run left alone.
TEST (FilterRows, TheChainsLanesMatchEachFiltersScalarStep)
{
    expectRowsMatchScalarSteps (EffectsChain::kFilterLanes, EffectsChain::kNumFilterLanes);
}

// The lanes are data: the same filters in other lanes of fitting shape give
// the same results. (The conditioning and the sends row have one place each.)
TEST (FilterRows, AnyFittingLaneAssignmentGivesTheSameResults)
{
    std::vector<Lane> moved (std::begin (EffectsChain::kFilterLanes), std::end (EffectsChain::kFilterLanes));
    for (Lane& lane : moved)
    {
        if (lane.row == FilterRows::onePoleRow)
            lane.lane = 7 - lane.lane;   // (lanes 1 ... 7: two of them were empty)
        else if (lane.row == FilterRows::bandRow && lane.lane >= 2)
            lane.lane = 9 - lane.lane;   // (lanes 0 and 1 keep the conditioning)
        else if (lane.row == FilterRows::dampingRow)
            lane.lane = (lane.lane + 3) % 8;
    }
    expectRowsMatchScalarSteps (moved.data(), static_cast<int> (moved.size()));
}

// Kept in the lanes from run to run, the states still reach every filter: those
// that stop running when the set changes, and all of them when given back.
TEST (FilterRows, StatesKeptInTheLanesMatchTheScalarSteps)
{
    expectRowsMatchScalarSteps (EffectsChain::kFilterLanes, EffectsChain::kNumFilterLanes, true);
}

// Held coefficients kept in the lanes from run to run are read again when the
// owner names other held values, when filters start running, when their row
// held still after a glide, and on every run while the owner does not know (0).
TEST (FilterRows, HeldCoefficientsAreReadAgainWhenTheyMayHaveChanged)
{
    const int chorus = EffectsChain::chorusEffect;
    const Piece cases[][4] = {
        // the same id keeps them; another id after a refill reads the new values
        { { 0, 40, false, false, -1, 5, 0.004f }, { 40, 90, false, false, -1, 5, 0.0f },
          { 90, 150, false, false, -1, 6, 0.007f }, { 150, kRun, false, false, -1, 6, 0.0f } },
        // the chorus starts running under the same id: its lanes read its own coefficients
        { { 0, 40, false, false, chorus, 5, 0.004f }, { 40, 90, false, false, -1, 5, 0.0f },
          { 90, 150, false, false, chorus, 5, 0.0f }, { 150, kRun, false, false, -1, 5, 0.0f } },
        // held, then gliding to other values, then held again: the rows that glided read them again
        { { 0, 40, false, false, -1, 5, 0.004f }, { 40, 90, true, true, -1, 5, 0.009f },
          { 90, 150, false, false, -1, 5, 0.0f }, { 150, kRun, false, false, -1, 5, 0.0f } },
        // an owner that does not know: every run reads them
        { { 0, 40, false, false, -1, 0, 0.004f }, { 40, 90, false, false, -1, 0, 0.008f },
          { 90, 150, false, false, -1, 0, 0.003f }, { 150, kRun, false, false, -1, 0, 0.0f } },
    };
    for (const auto& pieces : cases)
        for (const bool keepStates : { false, true })
        {
            SCOPED_TRACE (testing::Message() << "case " << (&pieces - cases) << (keepStates ? ", states kept" : ""));
            expectRowsMatchScalarSteps (EffectsChain::kFilterLanes, EffectsChain::kNumFilterLanes, keepStates, pieces, 4);
        }
}

// Filters go only where their shape is stepped, once each, inside the rows.
TEST (FilterRows, AssignRefusesPlacesThatDoNotFit)
{
    float state = 0.0f, second = 0.0f, c[kRun] = {}, x[kRun] = {}, sendL[kRun] = {}, sendR[kRun] = {};
    const OnePoleFilter low = OnePoleFilter::lowPassOf (x, x, &state, c, OnePoleFilter::fixed);
    const OnePoleFilter high = OnePoleFilter::highPassOf (sendR, x, &state, c, OnePoleFilter::fixed);
    const OnePoleFilter band = OnePoleFilter::bandPassOf (x, x, &state, &second, c, c, OnePoleFilter::fixed);
    const struct { OnePoleFilter a, b; Place pa, pb; bool fits; } cases[] = {
        { low, low, { FilterRows::onePoleRow, 0 }, { FilterRows::dampingRow, 7 }, true },
        { band, high, { FilterRows::bandRow, 3 }, { FilterRows::sendsRow, 1 }, true },
        { low, low, { FilterRows::onePoleRow, 2 }, { FilterRows::onePoleRow, 2 }, false },   // taken twice
        { low, low, { FilterRows::onePoleRow, 2 }, { FilterRows::onePoleRow, 8 }, false },   // no such lane
        { low, low, { FilterRows::onePoleRow, 2 }, { FilterRows::sendsRow, 4 }, false },
        { low, low, { FilterRows::onePoleRow, 2 }, { FilterRows::bandRow, 4 }, false },      // wrong shapes
        { low, high, { FilterRows::onePoleRow, 2 }, { FilterRows::sendsRow, 2 }, false },
        { low, high, { FilterRows::onePoleRow, 2 }, { FilterRows::sendsRow, 0 }, false },    // the other side's sends
        { low, band, { FilterRows::onePoleRow, 2 }, { FilterRows::dampingRow, 0 }, false },
    };
    for (const auto& t : cases)
    {
        auto rows = std::make_unique<FilterRows>();
        const OnePoleFilter filters[2] = { t.a, t.b };
        const Place places[2] = { t.pa, t.pb };
        EXPECT_EQ (rows->assign (filters, places, 2, sendL, sendR), t.fits) << "row " << t.pb.row << ", lane " << t.pb.lane;
    }
    auto rows = std::make_unique<FilterRows>();
    std::vector<OnePoleFilter> tooMany (FilterRows::kMaxFilters + 1, low);
    std::vector<Place> places (tooMany.size(), Place { FilterRows::onePoleRow, 0 });
    EXPECT_FALSE (rows->assign (tooMany.data(), places.data(), static_cast<int> (tooMany.size()), sendL, sendR));
}
