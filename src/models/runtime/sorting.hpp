#pragma once
// The one way the models sort: ascending, with a total order that puts NaN
// last, so that no input can make a sort undefined.

#include <algorithm>
#include <cmath>
#include <span>

#include "models/runtime/result.hpp"

namespace vorak::models {

inline bool ascending_nan_last(double a, double b) {
    if (std::isnan(a)) return false;
    if (std::isnan(b)) return true;
    return a < b;
}

inline void sort_ascending(Series& values) { std::sort(values.begin(), values.end(), ascending_nan_last); }

inline Series sorted_copy(std::span<const double> values) {
    Series out(values.begin(), values.end());
    sort_ascending(out);
    return out;
}

}  // namespace vorak::models
