#pragma once
// Verdicts on computed figures (the arbitrage and parity checks). A figure that is not
// finite (a carry that overflows the fair value, a product of rates beyond the
// range of doubles, a quotient by a price that underflowed to 0) measures
// nothing, so it never reports a trade: only a finite figure beyond a finite
// bound does, and anything else takes the no-trade answer.
#include <cmath>

#include "models/runtime/band_signal.hpp"

namespace vorak::models {

// figure > bound, for a finite figure and bound only.
inline bool finite_exceeds(double figure, double bound) {
    return std::isfinite(figure) && std::isfinite(bound) && figure > bound;
}

// band_signal, with `inside` (the no-trade text) unless the value and both
// bounds are finite.
inline const char* finite_band_signal(double value, double upper, const char* above, double lower, const char* below,
                                      const char* inside) {
    if (!std::isfinite(value) || !std::isfinite(upper) || !std::isfinite(lower)) return inside;
    return band_signal(value, upper, above, lower, below, inside);
}

}  // namespace vorak::models
