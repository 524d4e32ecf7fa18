#pragma once
// Risk and performance measures of a series, and the two shared error texts.

#include <span>
#include <string>
#include <string_view>

#include "models/runtime/result.hpp"

namespace vorak::models {

// s must be sorted ascending and hold at least one value.
double quantile_sorted(std::span<const double> s, double p);
double var_of_series(std::span<const double> values, double confidence);
double cvar_of_series(std::span<const double> values, double confidence);
Series values_at_or_below(std::span<const double> values, double threshold);
double max_drawdown_of_series(std::span<const double> values);
double sharpe_of_series(std::span<const double> returns, double rf);
double sortino_of_series(std::span<const double> returns, double target);
Series downside_squared_deviations(std::span<const double> values, double target);

std::string missing_inputs_error(std::string_view model, std::string_view what);
std::string trained_model_error(std::string_view model);

}  // namespace vorak::models
