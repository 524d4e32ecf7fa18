#pragma once
// Risk and performance measures of a series.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "models/runtime/result.hpp"

namespace vorak::models {

// s must be sorted ascending and hold at least one value.
double quantile_sorted(std::span<const double> s, double p);
double var_of_series(std::span<const double> values, double confidence);
double cvar_of_series(std::span<const double> values, double confidence);
// The same measures for models that refuse what the plain ones clamp: a
// confidence below 0 (with two or more values) fails with "'confidence' must be
// at least 0", a NaN among the values with "{what} are not finite".
Expected<double> checked_var_of_series(std::span<const double> values, double confidence, std::string_view what);
Expected<double> checked_cvar_of_series(std::span<const double> values, double confidence, std::string_view what);
// The positions i, ascending, with |values[i] - mean| > 3 std (strictly; a NaN
// is never selected).
std::vector<std::size_t> three_sigma_outlier_indices(std::span<const double> values, double mean, double std);
Series values_at_or_below(std::span<const double> values, double threshold);
double max_drawdown_of_series(std::span<const double> values);
// (mean - rf) / sample_std; 0 for fewer than two returns or a deviation that
// is zero up to the rounding of the returns.
double sharpe_of_series(std::span<const double> returns, double rf);
// (mean - target) / downside deviation below target; 0 when no return lies
// below the target or the downside deviation is zero up to rounding.
double sortino_of_series(std::span<const double> returns, double target);
Series downside_squared_deviations(std::span<const double> values, double target);


}  // namespace vorak::models
