#pragma once
// The time-series models of this module: autoregressions, smoothing, long
// memory, vector autoregressions, state-space filters and the short
// closed-form models the dispatcher answers directly.

#include "models/runtime/result.hpp"

namespace vorak::models::timeseries {

// The one name that always needs a column the engine cannot take.
ModelError figarch_columns_error();

}  // namespace vorak::models::timeseries
