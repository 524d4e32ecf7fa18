/*
 * Tracks the highest value so far and gives each value's relative fall from it: 100, 120, 90 gives
 * 0, 0, 0.25.
 */
#include "models/runtime/drawdown.hpp"

namespace vorak::models {

Series drawdown_series(std::span<const double> values) {
    Series out;
    if (values.empty()) return out;
    out.reserve(values.size());
    // Starting from the first value, not 0, keeps the peak a member of the series even when all
    // values are negative.
    double peak = values[0];
    for (double v : values) {
        if (v > peak) peak = v;
        out.push_back((peak - v) / peak);
    }
    return out;
}

}  // namespace vorak::models
