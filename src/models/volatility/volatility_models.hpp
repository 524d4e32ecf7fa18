#pragma once
// Models of the volatility module: GARCH-family filters with given or default
// parameters, sample volatilities of the close returns and descriptive notes.
// Nothing here is fitted by likelihood.

#include <span>

#include "models/runtime/result.hpp"

namespace vorak::models::volatility {

// (x - m)^2 for every value, in order.
Series arch_squared_deviations(std::span<const double> values, double m);

// GARCH(1,1), exponential GARCH and GJR/threshold GARCH filters.
ModelResult garch(DataRows rows);
ModelResult egarch(DataRows rows);
ModelResult gjr_garch(DataRows rows);

// Sample volatilities of the close returns.
ModelResult arch(DataRows rows);
ModelResult ewma_volatility(DataRows rows);
ModelResult historical_volatility(DataRows rows);
ModelResult figarch_vol(DataRows rows);
ModelResult sabr(DataRows rows);
ModelResult rough_heston(DataRows rows);
ModelResult rough_bergomi(DataRows rows);

// Implied volatility without option quotes: the dispersion of the closes.
ModelResult implied_volatility(DataRows rows);

}  // namespace vorak::models::volatility
