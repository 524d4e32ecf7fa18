#pragma once
// Small vector operations shared by the time-series models.

#include <cstddef>
#include <span>

#include "models/runtime/readers.hpp"
#include "models/runtime/result.hpp"

namespace vorak::models::timeseries {

// Dot product of each design row with the coefficients, over the entries both
// have (a longer row uses only its first entries, a shorter one only its own).
Series lag_rows_fitted_values(const Design& rows, std::span<const double> coefficients);

// Rows [1.0, a[i], b[i]] for i in [lo, hi).
Design two_regressor_design_rows(std::span<const double> a, std::span<const double> b, std::size_t lo,
                                 std::size_t hi);

// The standard normal distribution function (Abramowitz-Stegun 7.1.26) of each value.
Series normal_cdf_values(std::span<const double> values);

// Lag rows [y[t-1], y[t-2], ..., y[t-p]] for t in [lo, hi); lo must be >= p.
Design lag_rows(std::span<const double> y, std::size_t p, std::size_t lo, std::size_t hi);

// The time index 0, 1, ..., n-1 as floats.
inline Series time_index(std::size_t n) { return index_range_f64(0, n); }

}  // namespace vorak::models::timeseries
