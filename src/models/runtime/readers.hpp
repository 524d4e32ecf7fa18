#pragma once
// Readers of series and parameters out of the data rows, returns, and the
// builders of regression design rows.

#include <cstdint>
#include <optional>
#include <string>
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
// The number under `key` in the first row; none when there are no rows, the
// key is missing or holds another JSON type.
std::optional<double> first_row_number(DataRows rows, std::string_view key);
// first_row_number, else `fallback`.
double param_f64(DataRows rows, std::string_view key, double fallback);
std::uint64_t param_u64(DataRows rows, std::string_view key, std::uint64_t fallback);
// The numbers of a JSON array (any other JSON value gives an empty series).
Series collect_array_numbers(const nlohmann::json& values);
// A short list given either as an array under `key` in the first row (that
// array wins even when it holds no number) or as the numeric column across
// the rows; absent when neither gives a value.
std::optional<Series> array_or_column(DataRows rows, std::string_view key);
// The share price of valuation inputs: "price", else "close", else `fallback`,
// each by the rule of param_f64.
double share_price(DataRows rows, double fallback);
// The text under `key` in the first row; `fallback` when there are no rows, the
// key is missing or its value is not a JSON string.
std::string param_text(DataRows rows, std::string_view key, std::string_view fallback);
// The boolean under `key` in the first row; `fallback` for any other value.
bool param_flag(DataRows rows, std::string_view key, bool fallback);

Expected<Series> simple_returns(std::span<const double> prices);
Expected<Series> log_returns(std::span<const double> prices);
// The simple returns of the "close" values of all rows (at least two closes,
// no zero divisor).
Expected<Series> close_returns(DataRows rows);

Design linear_design_rows(std::span<const double> x);
Design polynomial_design_rows(std::span<const double> x, std::uint32_t degree);
Series powers_of_value(double x, std::uint32_t lo, std::uint32_t hi);
Series index_range_f64(std::uint64_t lo, std::uint64_t hi);
Series elementwise_product(std::span<const double> a, std::span<const double> b);

}  // namespace vorak::models
