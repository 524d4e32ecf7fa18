#pragma once
// Descriptive statistics, least squares and the inverse normal.

#include <cstdint>
#include <span>
#include <vector>

#include "models/runtime/readers.hpp"
#include "models/runtime/result.hpp"

namespace vorak::models {

// sqrt(252): the one scaling between daily and annualised volatilities (252
// trading days a year).
inline constexpr double kAnnualizationFactor = 15.874507866387544;

struct LinearFit {
    double slope;
    double intercept;
    double r_squared;
};

// Sum in index order divided by the count; 0 for an empty series.
double mean(std::span<const double> values);
// The spreads are 0 for fewer than two values; each keeps its digits at any
// magnitude of the values (the variance alone may overflow or underflow).
double sample_std(std::span<const double> values);
double population_std(std::span<const double> values);
double population_variance(std::span<const double> values);
// True when the returns' population spread is zero up to the rounding of
// 1 + r (return_term_scale), the test of the returns regressions: returns
// of a steady compounding, whose deviations are rounding noise.
bool returns_steady(std::span<const double> returns);
// window must be at least 1 (callers check values taken from the data).
Series rolling_population_std(std::span<const double> values, std::uint64_t window);
// The magnitudes the values of x and y were rounded at, where that is more
// than their own size: a return p1 / p0 - 1, given or taken from prices, is
// rounded at the size of the ratio (return_term_scale), however small the
// return, so that a steady return series varies by rounding of that size.
// 0 (or NaN) leaves the values' own size.
struct TermScales {
    double x = 0.0;
    double y = 0.0;
};
// "x variance is zero" when x varies by no more than rounding; a y that
// varies by no more than rounding lies on the line (r_squared 1). r_squared
// is at most 1.
Expected<LinearFit> simple_linear_regression(std::span<const double> x, std::span<const double> y,
                                             TermScales terms = {});
// In [-1, 1]; "zero variance in correlation" when either series varies by no
// more than rounding.
Expected<double> pearson_correlation(std::span<const double> x, std::span<const double> y, TermScales terms = {});
// Least squares of y on the design rows (k from the first row) by Householder
// QR of the unit-scaled columns, without a ridge. An all-zero column gets the
// coefficient 0; any other rank shortfall fails with "singular matrix".
// column_terms[j], where given, is the term scale (as in TermScales) of
// column j: a column of returns whose distance from the columns before it is
// no more than that rounding is a rank shortfall.
Expected<Series> ols_coefficients(const Design& rows, std::span<const double> y,
                                  std::span<const double> column_terms = {});
// The same fit for regressors a series makes of its own lagged or squared
// values (autoregressions, ARCH). There a column that lies on the columns
// before it within its rounding, as the lags of a steady stretch do, repeats
// them: it has no effect of its own to estimate, so its coefficient is 0 and
// the others are fitted without it (the fit on the constant alone where it
// lies on the constant), in place of "singular matrix".
Expected<Series> ols_coefficients_skipping_redundant(const Design& rows, std::span<const double> y,
                                                     std::span<const double> column_terms);
// The same solver for a design held as k columns of len(y) entries each, for
// callers that build it by columns; the columns are consumed.
Expected<Series> least_squares_columns(std::vector<Series> columns, std::span<const double> y,
                                       std::span<const double> column_terms = {});
// "need at least {k}+1 observations for {k} regressors, got {n}".
ModelError too_few_observations(std::size_t k, std::size_t n);
double inverse_normal_cdf(double p);

}  // namespace vorak::models
