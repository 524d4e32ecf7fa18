#pragma once
// Models of the ml_models module: stand-ins computed from the close series for
// learning models that would need trained weights.

#include "models/runtime/result.hpp"

namespace vorak::models::ml_models {

// return_summaries.cpp
ModelResult tree_models(DataRows rows);
ModelResult dimensionality_reduction(DataRows rows);
ModelResult anomaly_detection(DataRows rows);

// trend_line.cpp
ModelResult linear_regression(DataRows rows);

}  // namespace vorak::models::ml_models
