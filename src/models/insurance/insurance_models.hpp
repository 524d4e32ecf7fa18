#pragma once
// Models of the insurance module: closed-form actuarial answers over a few
// first-row parameters, each with a fixed default.

#include "models/runtime/result.hpp"

namespace vorak::models::insurance {

// lifetimes.cpp
ModelResult survival(DataRows rows);
ModelResult mortality(DataRows rows);

// claims.cpp
ModelResult frequency_models(DataRows rows);
ModelResult severity_models(DataRows rows);
ModelResult loss_distribution(DataRows rows);
ModelResult reserving(DataRows rows);

// premiums.cpp
ModelResult credibility(DataRows rows);
ModelResult pricing(DataRows rows);
ModelResult catastrophe(DataRows rows);

}  // namespace vorak::models::insurance
