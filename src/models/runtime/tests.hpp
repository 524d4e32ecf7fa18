#pragma once
// Test statistics shared by the models: Jarque-Bera, two-sample
// Kolmogorov-Smirnov, Dickey-Fuller, Ljung-Box and the chi-square
// distribution function.

#include <cstdint>
#include <span>

#include "models/runtime/readers.hpp"
#include "models/runtime/result.hpp"

namespace vorak::models {

// 0 for fewer than two values or zero variance.
double jarque_bera_statistic(std::span<const double> values);
// Largest distance between the two empirical distribution functions; 0 when
// either sample is empty.
double ks_two_sample_statistic(std::span<const double> a, std::span<const double> b);
Series first_differences(std::span<const double> values);
// Rows [1.0, y_lag[i]] of the Dickey-Fuller regression.
Design adf_design_rows(std::span<const double> y_lag);
// dy[i] - b[0] - b[1] * y_lag[i]; b holds at least two coefficients.
Series adf_residuals(std::span<const double> dy, std::span<const double> y_lag, std::span<const double> b);
// t statistic of the lagged level in the regression of the differences on a
// constant and the lagged level (no lagged differences).
Expected<double> adf_t_statistic(std::span<const double> y);
// 0 for an empty series or zero variance; sums lags 1 .. min(lags, n - 1).
double ljung_box_statistic(std::span<const double> values, std::uint64_t lags);
// P(X <= x) for a chi-square variable with k degrees of freedom.
double chi_square_cdf(double x, std::uint32_t k);

}  // namespace vorak::models
