#pragma once
// Models of the treasury module: cash flow at risk, the interest-rate
// exposure of the balance sheet, the liquidity buffer, funding risk and the
// cash forecast, each from two or three first-row scalars with defaults.

#include <string_view>

#include "models/runtime/result.hpp"

namespace vorak::models::treasury {

// treasury_figures.cpp
ModelResult cash_flow_at_risk(DataRows rows);
// Writes the name asked for under "model".
ModelResult interest_rate_exposure(std::string_view asked, DataRows rows);
ModelResult liquidity_buffer(DataRows rows);
ModelResult funding_risk(DataRows rows);
ModelResult cash_forecast(DataRows rows);

}  // namespace vorak::models::treasury
