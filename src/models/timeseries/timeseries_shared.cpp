#include "models/timeseries/timeseries_shared.hpp"

#include <algorithm>

#include "models/runtime/normal.hpp"

namespace vorak::models::timeseries {

Series lag_rows_fitted_values(const Design& rows, std::span<const double> coefficients) {
    Series fitted;
    fitted.reserve(rows.size());
    for (const Series& row : rows) {
        const std::size_t k = std::min(row.size(), coefficients.size());
        double sum = 0.0;
        for (std::size_t j = 0; j < k; ++j) sum += row[j] * coefficients[j];
        fitted.push_back(sum);
    }
    return fitted;
}

Design two_regressor_design_rows(std::span<const double> a, std::span<const double> b, std::size_t lo,
                                 std::size_t hi) {
    Design rows;
    if (hi > lo) rows.reserve(hi - lo);
    for (std::size_t i = lo; i < hi; ++i) rows.push_back({1.0, a[i], b[i]});
    return rows;
}

Series normal_cdf_values(std::span<const double> values) {
    Series out;
    out.reserve(values.size());
    for (double v : values) out.push_back(normal_cdf(v));
    return out;
}

Design lag_rows(std::span<const double> y, std::size_t p, std::size_t lo, std::size_t hi) {
    Design rows;
    if (hi > lo) rows.reserve(hi - lo);
    for (std::size_t t = lo; t < hi; ++t) {
        Series row(p);
        for (std::size_t j = 0; j < p; ++j) row[j] = y[t - 1 - j];
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace vorak::models::timeseries
