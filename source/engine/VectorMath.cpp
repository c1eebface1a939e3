#include "engine/VectorMath.h"

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #include <sleef.h>
 #define DUROVAR_VECTOR_MATH 1
#endif

namespace durovar
{

void tanhInPlace (float* x, int count) noexcept
{
#if DUROVAR_VECTOR_MATH
    int i = 0;
    for (; i + 4 <= count; i += 4)
        _mm_storeu_ps (x + i, Sleef_tanhf4_u10 (_mm_loadu_ps (x + i)));
    if (i < count)
    {
        // the tail through the same routine, so every value gets the same curve
        alignas (16) float rest[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
        for (int k = 0; i + k < count; ++k)
            rest[k] = x[i + k];
        _mm_store_ps (rest, Sleef_tanhf4_u10 (_mm_load_ps (rest)));
        for (int k = 0; i + k < count; ++k)
            x[i + k] = rest[k];
    }
#else
    for (int i = 0; i < count; ++i)
        x[i] = std::tanh (x[i]);
#endif
}

} // namespace durovar
