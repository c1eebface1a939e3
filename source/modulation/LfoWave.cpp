#include "modulation/LfoWave.h"

namespace durovar
{

float lfoShapedValue (int shape, double x, float bend, float bias) noexcept
{
    if (! std::isfinite (x))
        x = 0.0;
    double frac = x - std::floor (x);
    float d = (float) frac;
    if (d >= 1.0f) // a position a hair below 1 stays in the current cycle
        d = 0.99999994f;
    const int k = clampTo (shape, 0, 3);
    return LfoShaping::fromControls (bend, bias).apply (lfoRawWave (k, d));
}

} // namespace durovar
