#pragma once
// Doubles (ms, marks, rates) turned into the whole numbers sliders and timers hold.
#include "app/vbcompat.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace kestrova {

// Rounded halves to even, kept within int so that a stray huge or undefined value
// (a zero frame length, a corrupt mark) cannot overflow.
inline int roundToInt(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int>(roundHalfEven(std::clamp(value, double(INT_MIN), double(INT_MAX))));
}

} // namespace kestrova
