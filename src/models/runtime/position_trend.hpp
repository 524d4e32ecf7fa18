#pragma once
// The least-squares trend of one column against its positions, the baseline
// line of the learning and macro models.

#include <string_view>

#include "models/runtime/result.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models {

// The line y = intercept + slope * x through the numeric values under `key`
// (taken as extract_series takes them) against x = 0, 1, ..., n-1: the
// position in the series, so a skipped row leaves no gap. Fails with the
// extract_series error for fewer than two values; the fit itself cannot fail.
Expected<LinearFit> position_trend(DataRows rows, std::string_view key);

}  // namespace vorak::models
