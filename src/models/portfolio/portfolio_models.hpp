#pragma once
// Models of the portfolio module. Each describes one holding through its
// "close" values, taken as they stand (only risk parity forms returns): the
// weights are single numbers for that holding, not vectors over assets, and no
// model searches over weights.

#include "models/runtime/result.hpp"

namespace vorak::models::portfolio {

// The closed-form mean-variance weight that the 54 optimiser names share.
ModelResult markowitz(DataRows rows);

// Sizing and weighting.
ModelResult kelly(DataRows rows);
ModelResult fractional_kelly(DataRows rows);
ModelResult inverse_volatility(DataRows rows);
ModelResult risk_parity(DataRows rows);
ModelResult equal_weight(DataRows rows);
ModelResult hierarchical_risk_parity(DataRows rows);
ModelResult black_litterman(DataRows rows);

// Risk measures and the tracking error against a benchmark series.
ModelResult min_cvar(DataRows rows);
ModelResult mean_absolute_deviation(DataRows rows);
ModelResult mean_downside_risk(DataRows rows);
ModelResult tracking_error(DataRows rows);

}  // namespace vorak::models::portfolio
