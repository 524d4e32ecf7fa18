#pragma once
// Models of the hedging module: the minimum-variance hedge ratio of two price
// series and the sizing of a delta hedge.

#include "models/runtime/result.hpp"

namespace vorak::models::hedging {

ModelResult minimum_variance_hedge(DataRows rows);
ModelResult greek_hedge(DataRows rows);

}  // namespace vorak::models::hedging
