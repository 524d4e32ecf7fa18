#pragma once
// Readers of series and parameters out of the data rows, returns, and the
// builders of regression design rows.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "models/runtime/result.hpp"

namespace vorak::models {

// One design row per observation: the regressor matrix of ols_coefficients.
using Design = std::vector<Series>;

Series collect_numeric_field(DataRows rows, std::string_view key);
Expected<Series> extract_series(DataRows rows, std::string_view key);
Expected<Series> extract_nonempty_series(DataRows rows, std::string_view key);
double param_f64(DataRows rows, std::string_view key, double fallback);
std::uint64_t param_u64(DataRows rows, std::string_view key, std::uint64_t fallback);
// The numbers of a JSON array (any other JSON value gives an empty series).
Series collect_array_numbers(const nlohmann::json& values);

Expected<Series> simple_returns(std::span<const double> prices);
Expected<Series> log_returns(std::span<const double> prices);

Design linear_design_rows(std::span<const double> x);
Design polynomial_design_rows(std::span<const double> x, std::uint32_t degree);
Series powers_of_value(double x, std::uint32_t lo, std::uint32_t hi);
Series index_range_f64(std::uint64_t lo, std::uint64_t hi);
Series elementwise_product(std::span<const double> a, std::span<const double> b);

}  // namespace vorak::models
