#pragma once
// Models of the real_estate module: closed-form property values, ratios of
// property finance and funds from operations.

#include "models/runtime/result.hpp"

namespace vorak::models::real_estate {

// property_values.cpp
ModelResult direct_capitalization(DataRows rows);
ModelResult residual_land_value(DataRows rows);
ModelResult dcf_real_estate(DataRows rows);
ModelResult sales_comparison(DataRows rows);
ModelResult replacement_cost(DataRows rows);

// property_ratios.cpp
ModelResult gross_rent_multiplier(DataRows rows);
ModelResult debt_models(DataRows rows);
ModelResult reit(DataRows rows);
ModelResult equity_multiple(DataRows rows);
ModelResult price_per_sqft(DataRows rows);

}  // namespace vorak::models::real_estate
