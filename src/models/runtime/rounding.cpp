/*
 * Decides whether a computed spread is more than rounding noise and rescales series by powers of
 * two. The term-scale functions estimate how large the rounded terms were, and zero_up_to_rounding
 * compares a spread with the bound that rounding_spread derives from that scale and the number of
 * values. largest_magnitude underlies most of the scales and the choice of exponent.
 */
#include "models/runtime/rounding.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorak::models {

double largest_magnitude(std::span<const double> values) {
    double largest = 0.0;
    for (double v : values) {
        // Returned at once because std::max(largest, NaN) would keep `largest` and hide the NaN.
        if (std::isnan(v)) return v;
        largest = std::max(largest, std::fabs(v));
    }
    return largest;
}

double return_term_scale(std::span<const double> returns) { return 1.0 + largest_magnitude(returns); }

double excess_return_term_scale(std::span<const double> excess, double rate) {
    return return_term_scale(excess) + std::fabs(rate);
}

double square_term_scale(std::span<const double> squares, double term_scale) {
    // The root of the largest square recovers the largest |d|.
    return 2.0 * std::sqrt(largest_magnitude(squares)) * term_scale;
}

double line_term_scale(std::span<const double> x, std::span<const double> y, double slope, double intercept) {
    double scale = 0.0;
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) {
        scale = std::max(scale, std::fabs(y[i]) + std::fabs(intercept) + std::fabs(slope * x[i]));
    }
    return scale;
}

double rounding_spread(std::size_t n, double scale) {
    constexpr double eps = std::numeric_limits<double>::epsilon();
    return 2.0 * (static_cast<double>(n) + 8.0) * eps * scale;
}

bool zero_up_to_rounding(double spread, std::size_t n, double scale) {
    // Tested before the scale, so an exact 0 counts as zero even when the scale is NaN or
    // infinite.
    if (spread == 0.0) return true;
    if (!std::isfinite(scale)) return false;
    return std::fabs(spread) <= rounding_spread(n, scale);
}

int unit_exponent(std::span<const double> values) {
    const double largest = largest_magnitude(values);
    if (largest == 0.0 || !std::isfinite(largest)) return 0;
    // A largest magnitude of 6 gives exponent 2, and unit_scaled then turns 6 into 1.5.
    return std::ilogb(largest);
}

UnitScaled unit_scaled(std::span<const double> values) {
    UnitScaled out{Series(values.begin(), values.end()), unit_exponent(values)};
    if (out.exponent == 0) return out;
    for (double& v : out.values) v = std::ldexp(v, -out.exponent);
    return out;
}

double unit_term_scale(const UnitScaled& scaled, double term_scale) {
    // The argument order matters: std::max returns its first argument when the second is NaN.
    return std::max(largest_magnitude(scaled.values), std::ldexp(term_scale, -scaled.exponent));
}

}  // namespace vorak::models
