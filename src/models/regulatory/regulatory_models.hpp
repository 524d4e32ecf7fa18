#pragma once
// Models of the regulatory module: a capital-adequacy check against
// risk-weighted assets, the standardised operational-risk capital of the
// business indicator, and an expected credit loss. The framework names are
// answered by these three calculations; no framework is modelled in full.

#include <string_view>

#include "models/runtime/result.hpp"

namespace vorak::models::regulatory {

// capital_requirements.cpp
// Writes the name asked for under "model".
ModelResult capital_adequacy(std::string_view asked, DataRows rows);
ModelResult operational_risk_capital(DataRows rows);
// Writes the name asked for under "model".
ModelResult expected_credit_loss(std::string_view asked, DataRows rows);

}  // namespace vorak::models::regulatory
