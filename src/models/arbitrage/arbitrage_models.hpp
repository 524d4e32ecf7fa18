#pragma once
// Models of the arbitrage module: no-arbitrage and parity checks on quoted
// prices and rates, the hedged spread of two price series, deal and funding
// spreads, and curve, dispersion, volatility and convertible signals. Every
// check reads first-row parameters; only the statistical arbitrage and the
// volatility signal read price series.

#include <span>

#include "models/runtime/result.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::arbitrage {

// parity_checks.cpp
ModelResult cash_and_carry(DataRows rows);
ModelResult reverse_cash_and_carry(DataRows rows);
ModelResult index_arbitrage(DataRows rows);
ModelResult basis_arbitrage(DataRows rows);
ModelResult covered_interest_arbitrage(DataRows rows);
ModelResult put_call_parity(DataRows rows);
ModelResult triangular_arbitrage(DataRows rows);
ModelResult calendar_arbitrage(DataRows rows);
ModelResult butterfly_arbitrage(DataRows rows);
ModelResult cross_exchange_arbitrage(DataRows rows);

// spread_trades.cpp
// y[i] - slope x[i] - intercept over the common range of x and y.
Series stat_arb_spread(std::span<const double> x, std::span<const double> y, const LinearFit& fit);
ModelResult statistical_arbitrage(DataRows rows);
ModelResult relative_value_arbitrage(DataRows rows);
ModelResult merger_arbitrage(DataRows rows);
ModelResult funding_arbitrage(DataRows rows);

// curve_and_volatility.cpp
ModelResult curve_arbitrage(DataRows rows);
ModelResult dispersion_arbitrage(DataRows rows);
ModelResult volatility_arbitrage(DataRows rows);
ModelResult convertible_arbitrage(DataRows rows);

}  // namespace vorak::models::arbitrage
