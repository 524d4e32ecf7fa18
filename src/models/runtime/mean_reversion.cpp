/*
 * Converts a regression slope into a half-life in observations, or NaN when the slope is not
 * negative enough.
 */
#include "models/runtime/mean_reversion.hpp"

#include <cmath>
#include <limits>
#include <numbers>

namespace vorak::models {

double reversion_half_life(double slope, double threshold) {
    // The negated comparison also sends a NaN slope here. With threshold 0, a slope of -0.1 passes
    // and gives about 6.93.
    if (!(slope < -threshold)) return std::numeric_limits<double>::quiet_NaN();
    return std::numbers::ln2 / -slope;
}

}  // namespace vorak::models
