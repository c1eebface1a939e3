#pragma once

#include "presets/PresetSnapshot.h"

#include <juce_core/juce_core.h>

namespace durovar
{

class PresetBrowser;
class PresetParameterAccess;

// The three preset generators. Each draws from the given generator (the
// framework's shared system generator by default) in a fixed order, so a
// seeded generator reproduces a result. None of them adds anything to the
// preset lists.

// The current sound nudged a little, with modulation, width and most
// effects switched off. Name "Evolved Dazured Bass", category "User".
PresetSnapshot makeEvolvedPreset (const PresetParameterAccess& parameters,
                                  juce::Random& random = juce::Random::getSystemRandom());

// A random factory preset moved further, modulation off, its effects kept.
// Name "Inspired Bass", category "User".
PresetSnapshot makeInspiredPreset (const PresetBrowser& browser,
                                   juce::Random& random = juce::Random::getSystemRandom());

// A random factory preset of the shown bank ("", "All Sounds", "User" and
// "Favourites": any bank), applied and then evolved. Name "Variation - "
// and the base's name, category the base's. Writes the base into the
// parameters on the way.
PresetSnapshot makeCuratedVariation (PresetBrowser& browser, const juce::String& shownBank,
                                     juce::Random& random = juce::Random::getSystemRandom());

} // namespace durovar
