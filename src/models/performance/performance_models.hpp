#pragma once
// Models of the performance module: per-period ratios of one holding's close
// prices, their drawdowns, their returns against a benchmark series and their
// gains and losses. Only the drawdown ratios annualise (by 252 periods).

#include "models/runtime/result.hpp"

namespace vorak::models::performance {

// The close prices and their simple returns (at least two prices, no zero
// divisor): the common start of the models that need both.
struct PriceHistory {
    Series prices;
    Series returns;
};
Expected<PriceHistory> read_price_history(DataRows rows);

// Return-to-risk ratios of the close returns.
ModelResult sharpe_ratio(DataRows rows);
ModelResult sortino_ratio(DataRows rows);
ModelResult treynor_ratio(DataRows rows);
ModelResult m2_measure(DataRows rows);

// Drawdown measures of the close prices.
ModelResult max_drawdown(DataRows rows);
ModelResult calmar_ratio(DataRows rows);
ModelResult sterling_ratio(DataRows rows);
ModelResult burke_ratio(DataRows rows);
ModelResult gain_to_pain_ratio(DataRows rows);
ModelResult ulcer_index(DataRows rows);
ModelResult pain_ratio(DataRows rows);

// Measures against a benchmark series, a market return or benchmark weights.
ModelResult tracking_error(DataRows rows);
ModelResult information_ratio(DataRows rows);
ModelResult appraisal_ratio(DataRows rows);
ModelResult upside_capture(DataRows rows);
ModelResult downside_capture(DataRows rows);
ModelResult jensen_alpha(DataRows rows);
ModelResult active_share(DataRows rows);

// Gain and loss statistics, every return counting as one trade.
ModelResult omega_ratio(DataRows rows);
ModelResult profit_factor(DataRows rows);
ModelResult expectancy(DataRows rows);
ModelResult kelly_growth_rate(DataRows rows);

}  // namespace vorak::models::performance
