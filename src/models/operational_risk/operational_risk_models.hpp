#pragma once
// Models of the operational_risk module: the loss-distribution figures, the
// control self-assessment scorecard and the key-risk-indicator check.

#include "models/runtime/result.hpp"

namespace vorak::models::operational_risk {

// loss_distribution.cpp
ModelResult lda(DataRows rows);

// control_scores.cpp
ModelResult scorecard(DataRows rows);
ModelResult key_risk_indicator(DataRows rows);

}  // namespace vorak::models::operational_risk
