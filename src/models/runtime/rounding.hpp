#pragma once
// Zero up to rounding: the one test of whether a spread computed from data (a
// standard deviation, a downside deviation, a residual scatter) is anything
// more than the rounding those data carry, and the unit scaling that keeps
// sums of squares and products clear of overflow and underflow.

#include <cstddef>
#include <span>

#include "models/runtime/result.hpp"

namespace vorak::models {

// The largest |v| of the values; NaN when one is NaN, 0 for none.
double largest_magnitude(std::span<const double> values);

// The magnitude of the terms a return is rounded from: p1 / p0 - 1 (or a log
// of the ratio) is rounded at the size of the ratio, about 1 + |r|, however
// small r itself is. For the spreads of returns taken from prices.
double return_term_scale(std::span<const double> returns);
// The same for excess returns r - rate: each r was rounded at about 1 + |r|
// before the rate was taken off.
double excess_return_term_scale(std::span<const double> excess, double rate);

// The magnitude of the terms behind squares d * d of deviations rounded at
// `term_scale` (return_term_scale for deviations of returns): a square moves
// by about 2 |d| times the rounding of d, so the squares are rounded as terms
// of 2 max |d| * term_scale are, far below term_scale when the deviations
// are small.
double square_term_scale(std::span<const double> squares, double term_scale);

// The magnitude of the terms of the residuals y[i] - intercept - slope * x[i]
// of a fitted line (over the common length): the largest
// |y[i]| + |intercept| + |slope * x[i]|.
double line_term_scale(std::span<const double> x, std::span<const double> y, double slope, double intercept);

// The most a spread of n values can owe to rounding alone when each value is
// formed from terms of magnitude up to `scale`.
//
// Each value then carries a few units of eps * scale (the rounding of its
// inputs and of the operations that formed it); the mean taken by summation in
// order adds at most (n - 1) units (the bound of recursive summation), so every
// deviation from the mean, and any root mean square of deviations, is off by
// less than (n + 8) eps * scale. Twice that leaves room for the rounding of the
// squares and the root themselves and for a least-squares fit in place of the
// mean (a few regressors, solved by orthogonal reflections); genuine dispersion
// in market data lies many orders of magnitude above it.
double rounding_spread(std::size_t n, double scale);

// True when `spread` is 0 or no larger than rounding_spread(n, scale): a
// constant series, or a straight line fitted exactly, up to rounding. A NaN
// spread is never zero; a NaN or infinite scale makes only an exact 0 zero.
bool zero_up_to_rounding(double spread, std::size_t n, double scale);

// Values multiplied by a power of two that brings the largest magnitude into
// [1, 2): exact (bar entries that fall below the smallest normal number), so
// sums of squares and products neither overflow nor underflow and every
// quotient of them is that of the unscaled values. Values with no finite
// non-zero largest magnitude (all 0, or one infinite or NaN) are kept as they
// are, with exponent 0.
// The exponent of that power of two (0 when there is none).
int unit_exponent(std::span<const double> values);
struct UnitScaled {
    Series values;
    int exponent;  // values[i] * 2^exponent is the original value
};
UnitScaled unit_scaled(std::span<const double> values);

// The magnitude of the terms behind unit-scaled values, in their units: their
// own largest magnitude, or `term_scale` (a magnitude of the original values,
// such as return_term_scale of returns) taken to the same power of two when
// that is larger. A term_scale of 0 or NaN leaves their own magnitude.
double unit_term_scale(const UnitScaled& scaled, double term_scale);

}  // namespace vorak::models
