/*
 * Extracts the column first, then fits it against generated positions of exactly the same length,
 * passing an extraction failure on unchanged.
 */
#include "models/runtime/position_trend.hpp"

#include "models/runtime/readers.hpp"

namespace vorak::models {

Expected<LinearFit> position_trend(DataRows rows, std::string_view key) {
    Expected<Series> values = extract_series(rows, key);
    if (!values) return values.failure();
    return simple_linear_regression(index_range_f64(0, values->size()), *values);
}

}  // namespace vorak::models
