#pragma once
// Models of the supply_chain module: order quantities and stock levels,
// enterprise and disruption risk figures, and a demand forecast.

#include <string_view>

#include "models/runtime/result.hpp"

namespace vorak::models::supply_chain {

// inventory.cpp
ModelResult inventory_optimization(DataRows rows);
ModelResult newsvendor(DataRows rows);
ModelResult safety_stock(DataRows rows);

// enterprise_risk.cpp
ModelResult enterprise_risk(DataRows rows);
// Its "model" is the name as asked.
ModelResult disruption_loss(std::string_view asked, DataRows rows);

// demand_forecast.cpp
ModelResult demand_forecast(DataRows rows);

}  // namespace vorak::models::supply_chain
