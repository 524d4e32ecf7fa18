#pragma once
// Models of the commodities module: the forward under cost of carry, the
// convenience yield it implies, the one-year mean-reverting expected spot and
// the echoes of the Schwartz and Gibson-Schwartz names. No factor model is
// fitted to a futures curve.

#include "models/runtime/result.hpp"

namespace vorak::models::commodities {

// cost_of_carry.cpp
ModelResult cost_of_carry(DataRows rows);
ModelResult convenience_yield(DataRows rows);

// spot_dynamics.cpp
ModelResult mean_reverting_spot(DataRows rows);
ModelResult schwartz_1f(DataRows rows);
ModelResult gibson_schwartz(DataRows rows);

}  // namespace vorak::models::commodities
