#pragma once

#include "presets/PresetSnapshot.h"

#include <array>
#include <vector>

namespace durovar
{

// A factory preset in compact form: three selector indices and 29 tone
// values that makeFactorySnapshot expands into a full snapshot.
struct FactoryRecipe
{
    const char* name;
    const char* bank;
    int gestureIndex, coreIndex, fieldIndex;
    float depth, punch, weight, tension, bite, growl, drive, body, cutoff, resonance, filterEnv,
          attack, decay, sustain, release, glide, width, motion, damping, lowFocus, filterDrive,
          punchEnv, bodyEnv, growlEnv, space, secondFilter, pulseDepth, pulseRate, level;
};

constexpr int kNumFactoryPresets = 32;
constexpr int kNumFactoryBanks = 8;

// The library in order: four presets per bank.
extern const std::array<FactoryRecipe, kNumFactoryPresets> kFactoryRecipes;
extern const std::array<const char*, kNumFactoryBanks> kFactoryBanks;

PresetSnapshot makeFactorySnapshot (const FactoryRecipe& recipe);

// One snapshot per recipe, in table order.
std::vector<PresetSnapshot> buildFactoryLibrary();

} // namespace durovar
