#pragma once
// Models of the aml module: a rule-based monitoring alert, a risk score and a
// three-sigma scan of the transaction amounts. Network and screening names
// answer fixed notes: no graph data or reference list is read.

#include <string_view>

#include "models/runtime/result.hpp"

namespace vorak::models::aml {

// alert_scores.cpp: both answers write the name as asked in "model".
ModelResult transaction_monitoring(std::string_view asked, DataRows rows);
ModelResult risk_scoring(std::string_view asked, DataRows rows);

// amount_anomalies.cpp
ModelResult amount_anomalies(DataRows rows);

}  // namespace vorak::models::aml
