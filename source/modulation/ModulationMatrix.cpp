/*
 * Runs the modulation matrix over the sources, the controller state and one offset per target row.
 * prepare, release and resetForPanic reset these parts and clear the offsets and the snapshot.
 * applyRoutes sums each contributing route into its target row's accumulator, limits each row to
 * ±kOffsetLimit and publishes every row into the snapshot. publishSourceDisplay adds the sources'
 * display values to the snapshot. The editor accessors read only the snapshot, never the
 * accumulators.
 */
#include "modulation/ModulationMatrix.h"

#include <cmath>

namespace durovar
{

void ModulationMatrix::prepare (double sampleRate) noexcept
{
    // The sources are never prepared with a rate below 1, whatever the host passes.
    sourceState.prepare (sampleRate > 1.0 ? sampleRate : 1.0);
    controllerState.reset();
    clearOffsets();
    published.clear();
}

void ModulationMatrix::release() noexcept
{
    sourceState.reset();
    controllerState.reset();
    clearOffsets();
    published.clear();
}

void ModulationMatrix::resetForPanic() noexcept
{
    sourceState.reset();
    controllerState.resetKeepingModWheel();
    clearOffsets();
    published.clear();
}

void ModulationMatrix::clearOffsets() noexcept
{
    // Only the accumulators are zeroed here. Each caller clears the published snapshot right after
    // this call.
    accumulators.fill (0.0f);
    numOffsetRows = 0;
    offsetsAreZero = false; // the next block publishes its offsets in full
    offsetsMoved = true;    // (the block before's offsets stay remembered: the next block compares with them)
    settingsRead = false;   // the next block reads its settings and routes in full
}

float ModulationMatrix::sourceValue (int source) const noexcept
{
    const auto& out = sourceState.outputs();
    switch (source)
    {
        // Indices 1..3 are LFOs, 4..5 randoms, 6..9 motion envelopes, 10 the wheel scaled to 0..2
        // and 11 aftertouch scaled to 0..2.4. Index 0 and any other index give 0.
        case 1: case 2: case 3: return out.lfoValues[(std::size_t) (source - 1)];
        case 4: case 5:         return out.randomValues[(std::size_t) (source - 4)];
        case 6: case 7: case 8: case 9: return out.envValues[(std::size_t) (source - 6)];
        case 10:                return controllerState.modWheel() * 2.0f;
        case 11:                return controllerState.aftertouch() * 2.4f;
        default:                return 0.0f;
    }
}

bool ModulationMatrix::applyRoutes (const std::array<MatrixRoute, kNumMatrixRoutes>& routeList, bool bypass) noexcept
{
    // A route counts only when it is enabled, its source and target are neither 0 nor out of
    // range, and its amount exceeds kNegligibleAmount. The same test both decides anyRoute and
    // filters the routes in the summing loop.
    const auto contributes = [] (const MatrixRoute& r)
    {
        return r.enabled && r.source > 0 && r.source < kNumModulationSources
            && r.target > 0 && r.target < kNumModulationTargets
            && std::fabs (r.amount) > kNegligibleAmount;
    };

    bool anyRoute = false;
    // Under bypass anyRoute stays false: the first such block zeroes and publishes every row, and
    // later bypassed blocks return early.
    if (! bypass)
        for (const auto& r : routeList)
            anyRoute = anyRoute || contributes (r);

    // No route and every offset (and its published copy) already 0: nothing to rebuild.
    if (! anyRoute && offsetsAreZero)
        return false;

    accumulators.fill (0.0f);
    numOffsetRows = 0;

    if (anyRoute)
    {
        // Source values are taken once per block, so routes that share a source all see the same
        // value.
        std::array<float, kNumModulationSources> values {};
        for (int s = 1; s < kNumModulationSources; ++s)
            values[(std::size_t) s] = sourceValue (s);

        for (const auto& r : routeList)
        {
            if (! contributes (r))
                continue;

            // Example: amount 0.5, an LFO value of -0.8 and a target scale of 0.25 add -0.1 to
            // that row.
            const float amount = r.amount < -1.0f ? -1.0f : (r.amount > 1.0f ? 1.0f : r.amount);
            accumulators[(std::size_t) r.target] += amount * values[(std::size_t) r.source] * kModulationTargets[(std::size_t) r.target].scale;
            // Each contributing route adds one entry, so one target can be listed more than once.
            // There are never more than kNumMatrixRoutes entries.
            offsetRows[(std::size_t) numOffsetRows++] = r.target;
        }

        // The limit is applied after all routes are summed: two routes adding 0.6 each to one row
        // leave it at 0.95, not 1.2.
        for (int row = 1; row < kNumModulationTargets; ++row)
        {
            float& a = accumulators[(std::size_t) row];
            a = a < -kOffsetLimit ? -kOffsetLimit : (a > kOffsetLimit ? kOffsetLimit : a);
        }
    }

    // Row 0 is published too and stays 0, since no route with target 0 contributes.
    for (int row = 0; row < kNumModulationTargets; ++row)
        published.set (ModulationSnapshot::kOffsets + row, accumulators[(std::size_t) row]);
    // This flag is true only after a rebuild with no contributing route, which lets the next block
    // with no route skip the rebuild.
    offsetsAreZero = ! anyRoute;
    return true;
}

void ModulationMatrix::publishSourceDisplay() noexcept
{
    const auto& out = sourceState.outputs();
    for (int i = 0; i < kNumLfos; ++i)
        published.set (ModulationSnapshot::kLfoPhases + i, out.lfoPhases[(std::size_t) i]);
    for (int i = 0; i < kNumRandoms; ++i)
        published.set (ModulationSnapshot::kRandomValues + i, out.randomValues[(std::size_t) i]);
    for (int i = 0; i < kNumMotionEnvs; ++i)
    {
        published.set (ModulationSnapshot::kEnvValues + i, out.envValues[(std::size_t) i]);
        published.set (ModulationSnapshot::kEnvStages + i, (float) out.envStages[(std::size_t) i]);
        published.set (ModulationSnapshot::kEnvProgress + i, out.envProgress[(std::size_t) i]);
    }
}

float ModulationMatrix::offsetForParameter (const char* parameterId) const noexcept
{
    const int row = findModulationTargetRow (parameterId);
    // A parameter with no target row (row 0) gets 0 without reading the snapshot.
    return row > 0 ? published.get (ModulationSnapshot::kOffsets + row) : 0.0f;
}

float ModulationMatrix::lfoPhase (int lfo) const noexcept
{
    return lfo >= 0 && lfo < kNumLfos ? published.get (ModulationSnapshot::kLfoPhases + lfo) : 0.0f;
}

float ModulationMatrix::randomValue (int random) const noexcept
{
    return random >= 0 && random < kNumRandoms ? published.get (ModulationSnapshot::kRandomValues + random) : 0.0f;
}

float ModulationMatrix::motionEnvValue (int env) const noexcept
{
    return env >= 0 && env < kNumMotionEnvs ? published.get (ModulationSnapshot::kEnvValues + env) : 0.0f;
}

int ModulationMatrix::motionEnvStage (int env) const noexcept
{
    // Stages are stored as floats in the snapshot and turned back into ints here.
    return env >= 0 && env < kNumMotionEnvs ? (int) published.get (ModulationSnapshot::kEnvStages + env) : 0;
}

float ModulationMatrix::motionEnvProgress (int env) const noexcept
{
    return env >= 0 && env < kNumMotionEnvs ? published.get (ModulationSnapshot::kEnvProgress + env) : 0.0f;
}

} // namespace durovar
