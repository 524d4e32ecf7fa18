/*
 * Turns data rows into numbers, texts and flags for the models, and derives returns and regression
 * rows from plain series. Fields of rows are read through RowField, so both forms of rows behave
 * alike. A field of the wrong type is skipped when a column is collected and replaced by the
 * fallback when a parameter is read. The extract functions add a minimum count on top of column
 * collection, and close_returns chains such an extraction into simple_returns.
 */
#include "models/runtime/readers.hpp"

#include <cmath>

#include <fmt/format.h>

#include "models/runtime/row_field.hpp"

namespace vorak::models {

namespace {

// Counts the numeric values left after filtering, not the rows: ten rows with one number fail a
// minimum of 2. `error_format` is parsed at run time and must be a valid format string that takes
// the key as its only argument.
Expected<Series> series_with_minimum(DataRows rows, std::string_view key, std::size_t minimum,
                                     std::string_view error_format) {
    Series values = collect_numeric_field(rows, key);
    if (values.size() < minimum) return ModelError{fmt::format(fmt::runtime(error_format), key)};
    return values;
}

}  // namespace

// Skipped rows close up, so an index into the result is not a row index once one value is missing
// or non-numeric.
Series collect_numeric_field(DataRows rows, std::string_view key) {
    Series out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RowField value(rows, i, key);
        if (value.is_number()) out.push_back(value.number());
    }
    return out;
}

Expected<Series> extract_series(DataRows rows, std::string_view key) {
    return series_with_minimum(rows, key, 2, "data must contain at least two numeric '{}' values");
}

Expected<Series> extract_nonempty_series(DataRows rows, std::string_view key) {
    return series_with_minimum(rows, key, 1, "data must contain at least one numeric '{}' value");
}

std::optional<double> first_row_number(DataRows rows, std::string_view key) {
    if (rows.empty()) return std::nullopt;
    const RowField value(rows, 0, key);
    if (!value.is_number()) return std::nullopt;
    return value.number();
}

double param_f64(DataRows rows, std::string_view key, double fallback) {
    return first_row_number(rows, key).value_or(fallback);
}

// A negative number takes the fallback rather than wrapping round to a huge unsigned value.
std::uint64_t param_u64(DataRows rows, std::string_view key, std::uint64_t fallback) {
    if (rows.empty()) return fallback;
    return RowField(rows, 0, key).count().value_or(fallback);
}

Series collect_array_numbers(const nlohmann::json& values) {
    Series out;
    if (!values.is_array()) return out;
    for (const nlohmann::json& value : values) {
        if (value.is_number()) out.push_back(value.get<double>());
    }
    return out;
}

std::optional<Series> array_or_column(DataRows rows, std::string_view key) {
    if (!rows.empty()) {
        const RowField value(rows, 0, key);
        if (value.is_array()) return value.array_numbers();
    }
    // A plain number in the first row lands here and is just the first entry of the column: rows
    // holding 1 and 2 give {1, 2}. An array in a later row is skipped as non-numeric.
    Series column = collect_numeric_field(rows, key);
    if (column.empty()) return std::nullopt;
    return column;
}

double share_price(DataRows rows, double fallback) {
    return param_f64(rows, "price", param_f64(rows, "close", fallback));
}

std::string param_text(DataRows rows, std::string_view key, std::string_view fallback) {
    if (rows.empty()) return std::string(fallback);
    const RowField value(rows, 0, key);
    if (!value.is_string()) return std::string(fallback);
    return value.text();
}

bool param_flag(DataRows rows, std::string_view key, bool fallback) {
    if (rows.empty()) return fallback;
    const RowField value(rows, 0, key);
    if (!value.is_boolean()) return fallback;
    return value.flag();
}

Expected<Series> close_returns(DataRows rows) {
    auto closes = extract_series(rows, "close");
    if (!closes) return closes.failure();
    return simple_returns(*closes);
}

// Prices {100, 110, 99} give about {0.1, -0.1}, one value fewer than the input. Fewer than two
// prices give an empty series, not an error; close_returns never meets that case because
// extract_series has already required two.
Expected<Series> simple_returns(std::span<const double> prices) {
    Series out;
    if (prices.size() < 2) return out;
    out.reserve(prices.size() - 1);
    for (std::size_t i = 0; i + 1 < prices.size(); ++i) {
        // Only divisors are tested, so a zero as the very last price is accepted and gives a
        // return of -1.
        if (prices[i] == 0.0) return ModelError{"close cannot be zero when calculating returns"};
        out.push_back(prices[i + 1] / prices[i] - 1.0);
    }
    return out;
}

Expected<Series> log_returns(std::span<const double> prices) {
    Series out;
    if (prices.size() < 2) return out;
    out.reserve(prices.size() - 1);
    for (std::size_t i = 0; i + 1 < prices.size(); ++i) {
        // Both prices are tested, not just the ratio: two negative prices have a positive ratio,
        // whose logarithm would look like a valid return.
        if (prices[i] <= 0.0 || prices[i + 1] <= 0.0) {
            return ModelError{"close prices must be positive for log returns"};
        }
        out.push_back(std::log(prices[i + 1] / prices[i]));
    }
    return out;
}

// The leading 1 in each row is the regressor of the intercept, so coefficients come out in the
// order intercept, slope.
Design linear_design_rows(std::span<const double> x) {
    Design rows;
    rows.reserve(x.size());
    for (double v : x) rows.push_back({1.0, v});
    return rows;
}

// Powers start at 0, so each row opens with the intercept's 1: v = 3 with degree 2 gives {1, 3,
// 9}.
Design polynomial_design_rows(std::span<const double> x, std::uint32_t degree) {
    Design rows;
    rows.reserve(x.size());
    for (double v : x) rows.push_back(powers_of_value(v, 0, degree));
    return rows;
}

Series powers_of_value(double x, std::uint32_t lo, std::uint32_t hi) {
    Series out;
    if (hi < lo) return out;
    // `hi` is widened before the subtraction and the + 1, so with a 64-bit size_t the full 32-bit
    // range does not wrap to a count of 0.
    out.reserve(std::size_t{hi} - lo + 1);
    // A 64-bit counter, so that hi = 2^32 - 1 ends the loop.
    for (std::uint64_t e = lo; e <= hi; ++e) out.push_back(std::pow(x, static_cast<double>(e)));
    return out;
}

// The range is half open: 0 and 3 give {0, 1, 2}. The early return also keeps the unsigned hi - lo
// from wrapping.
Series index_range_f64(std::uint64_t lo, std::uint64_t hi) {
    Series out;
    if (hi <= lo) return out;
    out.reserve(hi - lo);
    for (std::uint64_t i = lo; i < hi; ++i) out.push_back(static_cast<double>(i));
    return out;
}

// Pairs values by position over the common length; the surplus of the longer series is ignored.
Series elementwise_product(std::span<const double> a, std::span<const double> b) {
    std::size_t n = std::min(a.size(), b.size());
    Series out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.push_back(a[i] * b[i]);
    return out;
}

}  // namespace vorak::models
