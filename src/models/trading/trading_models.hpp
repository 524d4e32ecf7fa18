#pragma once
// Models of the trading module: the price-ratio signal of a pair, the echo of
// execution and market-making quotes with the Avellaneda-Stoikov spread,
// trailing-window signals, rescaled-range and Ornstein-Uhlenbeck readings of
// the log returns, and the fractional difference of the closes. Nothing here
// simulates order flow or trains a policy.

#include <cstddef>
#include <span>

#include "models/runtime/result.hpp"

namespace vorak::models::trading {

// pairs.cpp
// close[i] / pair[i] for i < n, and 1 where the pair price is 0 or below.
Series pair_price_ratios(std::span<const double> close, std::span<const double> pair, std::size_t n);
ModelResult pairs_trading(DataRows rows);

// market_making.cpp
ModelResult market_making(DataRows rows);
ModelResult avellaneda_stoikov(DataRows rows);

// trailing_signals.cpp
ModelResult mean_reversion(DataRows rows);
ModelResult trend_following(DataRows rows);
ModelResult momentum(DataRows rows);

// return_memory.cpp
ModelResult hurst_exponent(DataRows rows);
ModelResult ou_mean_reversion(DataRows rows);

// fractional_difference.cpp
ModelResult fractional_differentiation(DataRows rows);

}  // namespace vorak::models::trading
