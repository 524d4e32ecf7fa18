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
double sample_std(std::span<const double> values);
double population_std(std::span<const double> values);
double population_variance(std::span<const double> values);
// window must be at least 1 (callers check values taken from the data).
Series rolling_population_std(std::span<const double> values, std::uint64_t window);
Expected<LinearFit> simple_linear_regression(std::span<const double> x, std::span<const double> y);
Expected<double> pearson_correlation(std::span<const double> x, std::span<const double> y);
// Least squares of y on the design rows (k from the first row) by Householder
// QR of the unit-scaled columns, without a ridge. An all-zero column gets the
// coefficient 0; any other rank shortfall fails with "singular matrix".
Expected<Series> ols_coefficients(const Design& rows, std::span<const double> y);
// The same solver for a design held as k columns of len(y) entries each, for
// callers that build it by columns; the columns are consumed.
Expected<Series> least_squares_columns(std::vector<Series> columns, std::span<const double> y);
// "need at least {k}+1 observations for {k} regressors, got {n}".
ModelError too_few_observations(std::size_t k, std::size_t n);
double inverse_normal_cdf(double p);

}  // namespace vorak::models
