#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

namespace durovar
{
// The number a state or preset attribute holds, read as the framework reads
// text (leading spaces, a sign, digits, a fraction and an exponent; what
// follows is ignored, and text without a number reads as 0). False when it
// is not finite even as a float. An exponent of more than four digits (past
// any float's range either way) is refused before the framework's parser
// sees it: that parser accumulates the exponent in an int and overflows.
inline bool finiteNumberOf (const juce::var& v, double& value)
{
    if (v.isString())
    {
        const auto text = v.toString();
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            if (*p != 'e' && *p != 'E')
                continue;
            auto q = p + 1;
            if (*q == '+' || *q == '-')
                ++q;
            while (*q == '0')
                ++q;
            int digits = 0;
            for (; q.isDigit(); ++q)
                if (++digits > 4)
                    return false;
        }
    }
    value = (double) v;
    return std::isfinite (value) && std::isfinite ((float) value);
}
} // namespace durovar
