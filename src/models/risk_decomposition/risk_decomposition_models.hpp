#pragma once
// Models of the risk_decomposition module: a portfolio's risk split into the
// parts its assets, factors, positions or cost sources contribute. Per-asset
// inputs are numbered fields of the first row ("w1", "vol2"), read in a fixed
// range with gaps skipped; assets and factors are treated as uncorrelated.

#include "models/runtime/result.hpp"

namespace vorak::models::risk_decomposition {

// asset_contributions.cpp
ModelResult component_risk(DataRows rows);
ModelResult marginal_risk(DataRows rows);
ModelResult var_decomposition(DataRows rows);
ModelResult shapley_risk_decomposition(DataRows rows);

// source_decompositions.cpp
ModelResult factor_risk_decomposition(DataRows rows);
ModelResult stress_loss_decomposition(DataRows rows);
ModelResult active_risk_decomposition(DataRows rows);
ModelResult es_decomposition(DataRows rows);
ModelResult volatility_decomposition(DataRows rows);
ModelResult liquidity_risk_decomposition(DataRows rows);

}  // namespace vorak::models::risk_decomposition
