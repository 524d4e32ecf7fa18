#pragma once
// Models of the market_risk module: value at risk, shortfall and drawdowns of
// the "close" series, stress and systemic-risk figures, liquidity and
// execution measures. Figures are per period of the rows; nothing is scaled by
// a horizon and nothing is simulated.

#include <cstddef>

#include "models/runtime/result.hpp"

namespace vorak::models::market_risk {

// The historical tail of the close returns at the first-row "confidence"
// (default 0.99), shared by the historical VaR, the expected shortfall and the
// liquidity-adjusted VaR.
struct HistoricalTail {
    double confidence;
    double var;
    double expected_shortfall;
    std::size_t n_returns;
};
Expected<HistoricalTail> historical_tail(DataRows rows);

// historical_risk.cpp: quantiles of the returns and drawdowns
ModelResult historical_var(DataRows rows);
ModelResult expected_shortfall(DataRows rows);
ModelResult maximum_drawdown(DataRows rows);
ModelResult expected_drawdown(DataRows rows);
ModelResult drawdown_at_risk(DataRows rows);

// parametric_var.cpp: normal and Cornish-Fisher quantiles, spread add-on
ModelResult parametric_var(DataRows rows);
ModelResult cornish_fisher_var(DataRows rows);
ModelResult liquidity_adjusted_var(DataRows rows);

// stress.cpp: one-factor stress, systemic-risk figures
ModelResult stress_testing(DataRows rows);
ModelResult reverse_stress_testing(DataRows rows);
ModelResult srisk(DataRows rows);
ModelResult covar(DataRows rows);
ModelResult marginal_expected_shortfall(DataRows rows);

// liquidity.cpp: trading costs and market liquidity
ModelResult market_impact(DataRows rows);
ModelResult almgren_chriss(DataRows rows);
ModelResult liquidity_risk(DataRows rows);
ModelResult roll_spread(DataRows rows);
ModelResult kyle_lambda(DataRows rows);
ModelResult amihud_illiquidity(DataRows rows);

}  // namespace vorak::models::market_risk
