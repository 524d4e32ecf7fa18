#pragma once
// Models of the microstructure module: price impact (Kyle's lambda, the
// Amihud ratio, a Hasbrouck information-share proxy), spreads (Roll,
// Glosten-Milgrom) and an outlier proxy for the probability of informed
// trading. No order book, trade signs or quotes are read.

#include <span>

#include "models/runtime/result.hpp"

namespace vorak::models::microstructure {

// price_impact.cpp
// |r[i]| / v[i] for the first min(returns, volumes) pairs, 0 where the volume
// is not positive; pairs are taken by position in each series, not by row.
Series impact_ratios(std::span<const double> returns, std::span<const double> volumes);
ModelResult kyle(DataRows rows);
ModelResult amihud(DataRows rows);
ModelResult hasbrouck(DataRows rows);

// spreads.cpp
ModelResult roll(DataRows rows);
ModelResult glosten_milgrom(DataRows rows);

// informed_trading.cpp
ModelResult easley_o_hara(DataRows rows);

}  // namespace vorak::models::microstructure
