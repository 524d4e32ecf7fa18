#pragma once
// Test statistics shared by the models: Jarque-Bera, two-sample
// Kolmogorov-Smirnov, Dickey-Fuller, Ljung-Box and the chi-square
// distribution function.

#include <cstdint>
#include <span>

#include "models/runtime/readers.hpp"
#include "models/runtime/result.hpp"

namespace vorak::models {

// 0 for fewer than two values or zero variance (zero up to rounding; a
// term_scale larger than the values, such as return_term_scale of returns,
// is the magnitude the values were rounded at).
double jarque_bera_statistic(std::span<const double> values, double term_scale = 0.0);
// Largest distance between the two empirical distribution functions; 0 when
// either sample is empty.
double ks_two_sample_statistic(std::span<const double> a, std::span<const double> b);
Series first_differences(std::span<const double> values);
// Rows [1.0, y_lag[i]] of the Dickey-Fuller regression.
Design adf_design_rows(std::span<const double> y_lag);
// dy[i] - b[0] - b[1] * y_lag[i]; b holds at least two coefficients.
Series adf_residuals(std::span<const double> dy, std::span<const double> y_lag, std::span<const double> b);
// t statistic of the lagged level in the regression of the differences on a
// constant and the lagged level (no lagged differences). "zero variance in
// ADF" when the lagged level or the residuals vary by no more than rounding.
Expected<double> adf_t_statistic(std::span<const double> values);
// 0 for an empty series or zero variance (up to rounding, term_scale as for
// jarque_bera_statistic); sums lags 1 .. min(lags, n - 1).
double ljung_box_statistic(std::span<const double> values, std::uint64_t lags, double term_scale = 0.0);
// P(X <= x) for a chi-square variable with k degrees of freedom.
double chi_square_cdf(double x, std::uint32_t k);

}  // namespace vorak::models
