/*
 * Defines the three seven-row offset tables for the Depth, Force and core selectors, plus two
 * helpers that turn a control into a row index. selectorPosition maps a float control onto 0..6
 * and coreIndex limits an int choice to 0..6, so either result can index any table directly.
 */
#include "engine/CharacterTables.h"

#include <cmath>

namespace durovar
{

// Rows are indexed by position 0..6 and columns follow DepthRow's field order; a zero entry leaves
// that control as it is.
const std::array<DepthRow, kNumCharacterPositions> kDepthTable { {
    // G0     G1     G2     G3     G4     G5     G6      G7
    { 0.34f, 0.08f, 0.04f, 0.0f,  0.0f,  0.0f,  0.05f,  0.0f  },
    { 0.42f, 0.18f, 0.08f, 0.0f,  0.02f, 0.0f,  0.02f,  0.08f },
    { 0.30f, 0.30f, 0.22f, 0.04f, 0.06f, 0.02f, 0.12f,  0.05f },
    { 0.42f, 0.26f, 0.18f, 0.18f, 0.12f, 0.06f, -0.02f, 0.22f },
    { 0.18f, 0.10f, 0.02f, 0.28f, 0.16f, 0.03f, -0.08f, 0.34f },
    { 0.28f, 0.24f, 0.12f, 0.34f, 0.22f, 0.08f, 0.0f,   0.20f },
    { 0.48f, 0.34f, 0.26f, 0.26f, 0.30f, 0.06f, 0.10f,  0.28f },
} };

const std::array<ForceRow, kNumCharacterPositions> kForceTable { {
    //  F0 F1     F2     F3     F4     F5     F6     F7     F8
    { 0, -0.08f, -0.10f, 0.0f,  -0.08f, -0.02f, -0.06f, 0.0f,   0.0f  },
    { 1, 0.02f,  -0.02f, 0.0f,  -0.03f, 0.24f,  0.02f,  0.02f,  0.0f  },
    { 4, 0.28f,  0.06f,  0.02f, 0.05f,  0.12f,  0.30f,  0.0f,   0.01f },
    { 2, 0.10f,  0.24f,  0.08f, 0.22f,  0.06f,  0.10f,  0.04f,  0.02f },
    { 6, 0.08f,  0.18f,  0.34f, 0.20f,  0.02f,  0.08f,  0.02f,  0.03f },
    { 3, 0.36f,  0.18f,  0.16f, 0.16f,  0.18f,  0.36f,  -0.02f, 0.04f },
    { 6, 0.24f,  0.34f,  0.26f, 0.38f,  0.10f,  0.18f,  -0.05f, 0.02f },
} };

const std::array<CoreRow, kNumCharacterPositions> kCoreTable { {
    //  K0 K2     K3     K4     K5     K6     K7     K8     K9     K10    K11
    { 0, 0.30f, -0.06f, -0.08f, -0.04f, -0.08f, 0.0f,  0.0f,  0.0f,  -0.08f, 0.04f },
    { 2, 0.04f, 0.28f,  0.14f,  0.06f,  0.18f,  0.04f, 0.06f, 0.0f,  0.02f,  0.08f },
    { 4, 0.08f, 0.12f,  0.24f,  0.02f,  0.10f,  0.03f, 0.04f, 0.28f, 0.18f,  0.02f },
    { 6, 0.06f, 0.10f,  0.38f,  0.20f,  0.16f,  0.36f, 0.14f, 0.06f, 0.08f,  0.14f },
    { 5, 0.04f, 0.26f,  0.34f,  0.18f,  0.20f,  0.10f, 0.08f, 0.42f, 0.20f,  0.06f },
    { 0, 0.52f, -0.08f, 0.04f,  0.10f,  -0.14f, 0.06f, 0.05f, 0.0f,  -0.22f, 0.54f },
    { 6, 0.18f, 0.24f,  0.34f,  0.34f,  0.22f,  0.34f, 0.24f, 0.12f, 0.12f,  0.22f },
} };

int selectorPosition (float value) noexcept
{
    // The finite test is needed because NaN fails value <= 0 and would otherwise reach lround.
    if (! std::isfinite (value) || value <= 0.0f)
        return 0;
    const float v = value >= 1.0f ? 1.0f : value;
    // Rounds half away from zero: 0.25 gives 1.5 and position 2, while 0.9 gives 5.4 and position
    // 5.
    const int position = static_cast<int> (std::lround (6.0f * v));
    return position < 0 ? 0 : (position > 6 ? 6 : position);
}

int coreIndex (int value) noexcept
{
    // No rounding happens here, since value is already an int: -3 gives 0 and 9 gives 6.
    return value < 0 ? 0 : (value > 6 ? 6 : value);
}

} // namespace durovar
