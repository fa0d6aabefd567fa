// Printer coordinates are rounded to the nearest integer with halves to the even neighbour
// (112.5 gives 112), computed in long double so that products of decimal constants round as
// the 80-bit extended arithmetic they were designed on does.
#pragma once

#include <cfenv>
#include <cmath>

namespace print {

inline int Round(long double x) {
    // nearbyint honours the current rounding mode, which is to-nearest-even unless someone
    // changed it; lrint would too, but raises FE_INEXACT traps nobody wants here.
    return static_cast<int>(std::nearbyintl(x));
}

}  // namespace print
