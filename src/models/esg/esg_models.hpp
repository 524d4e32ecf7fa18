#pragma once
// Models of the esg module: closed formulas over a few first-row parameters.
// No series is read; the climate-scenario names answer a fixed note.

#include "models/runtime/result.hpp"

namespace vorak::models::esg {

// climate_scores.cpp
ModelResult climate_var(DataRows rows);
ModelResult esg_scoring(DataRows rows);
ModelResult greenium(DataRows rows);

}  // namespace vorak::models::esg
