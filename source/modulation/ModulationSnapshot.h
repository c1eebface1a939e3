#pragma once

#include "modulation/ModulationTargets.h"
#include "modulation/SourceSettings.h"

#include <array>
#include <cstddef>
#include <atomic>

namespace durovar
{

// The 175 values the audio thread publishes once per block for the editor:
// per-target offsets, LFO phases, random values, motion-envelope values,
// stages and stage progress. Each entry is one 32-bit word written whole, so
// the editor may read it from the message thread without a lock (it may see
// entries of two different blocks, which only shows a slightly stale picture).
class ModulationSnapshot
{
public:
    static constexpr int kOffsets = 0;                                 // 0..157, entry 0 stays 0
    static constexpr int kLfoPhases = kNumModulationTargets;           // 158..160
    static constexpr int kRandomValues = kLfoPhases + kNumLfos;        // 161..162
    static constexpr int kEnvValues = kRandomValues + kNumRandoms;     // 163..166
    static constexpr int kEnvStages = kEnvValues + kNumMotionEnvs;     // 167..170 (0 idle .. 4 release)
    static constexpr int kEnvProgress = kEnvStages + kNumMotionEnvs;   // 171..174
    static constexpr int kSize = kEnvProgress + kNumMotionEnvs;        // 175

    ModulationSnapshot() noexcept { clear(); }
    ModulationSnapshot (const ModulationSnapshot&) = delete;
    ModulationSnapshot& operator= (const ModulationSnapshot&) = delete;

    float get (int index) const noexcept
    {
        return index >= 0 && index < kSize ? entries[(std::size_t) index].load (std::memory_order_relaxed) : 0.0f;
    }

    void set (int index, float value) noexcept
    {
        if (index >= 0 && index < kSize)
            entries[(std::size_t) index].store (value, std::memory_order_relaxed);
    }

    void clear() noexcept
    {
        for (auto& e : entries)
            e.store (0.0f, std::memory_order_relaxed);
    }

private:
    static_assert (std::atomic<float>::is_always_lock_free, "snapshot entries must be lock-free");
    std::array<std::atomic<float>, kSize> entries;
};

static_assert (ModulationSnapshot::kSize == 175, "snapshot layout");

} // namespace durovar
