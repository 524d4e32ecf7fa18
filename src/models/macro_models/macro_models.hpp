#pragma once
// Models of the macro_models module: the output gap and a Taylor-rule rate,
// a nowcast from the level series, and its linear trend. General-equilibrium
// frameworks are refused: the module calibrates none.

#include <string_view>

#include "models/runtime/result.hpp"

namespace vorak::models::macro_models {

// indicators.cpp
ModelResult macro_indicators(DataRows rows);
ModelResult requires_equilibrium_calibration(std::string_view asked, DataRows rows);

// level_series.cpp
ModelResult nowcast(DataRows rows);
ModelResult trend_regression(DataRows rows);

}  // namespace vorak::models::macro_models
