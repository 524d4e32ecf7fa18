// Hedge ratios: the minimum-variance ratio from the returns of the position
// ("close") and of the hedge instrument ("hedge_price"), and the number of
// hedge instruments that makes a portfolio delta-neutral.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>

#include "models/hedging/hedging_models.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/rounding.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::hedging {

ModelResult minimum_variance_hedge(DataRows rows) {
    Expected<Series> closes = extract_series(rows, "close");
    if (!closes) return closes.failure();
    // A zero price is an input fault of its own: report it as such rather than
    // as a shortage of observations.
    Expected<Series> close_returns = simple_returns(*closes);
    if (!close_returns) return close_returns.failure();

    Expected<Series> hedge_prices = extract_nonempty_series(rows, "hedge_price");
    Expected<Series> hedge_returns = simple_returns(hedge_prices ? *hedge_prices : *closes);
    if (!hedge_returns) return hedge_returns.failure();

    const std::size_t n = std::min(close_returns->size(), hedge_returns->size());
    if (n < 3) return ModelError{"need >= 3 observations for hedge ratio"};
    // Paired by position in their own series; later returns of the longer one are left out.
    const std::span<const double> c(close_returns->data(), n);
    const std::span<const double> h(hedge_returns->data(), n);

    // Returns rounded at the size of 1 + r: a steady hedge leg (an accrual)
    // varies by rounding alone and has no correlation.
    Expected<double> correlation = pearson_correlation(c, h, {return_term_scale(c), return_term_scale(h)});
    const double rho = correlation ? *correlation : 0.0;
    const double var_c = population_variance(c);
    const double var_h = population_variance(h);
    const double cov = std::sqrt(var_h) * rho * std::sqrt(var_c);
    const double hedge_ratio = var_h > 0.0 ? cov / var_h : 0.0;
    const double effectiveness = 1.0 - (var_c - cov * hedge_ratio) / std::max(var_c, 1e-10);
    return ModelOutput{{"model", "minimum_variance_hedge"},
                       {"hedge_ratio", num(hedge_ratio)},
                       {"correlation", num(rho)},
                       {"hedge_effectiveness", num(effectiveness)}};
}

ModelResult greek_hedge(DataRows rows) {
    const double portfolio_delta = param_f64(rows, "portfolio_delta", 100.0);
    const double hedge_delta = param_f64(rows, "hedge_delta", 0.5);
    const bool usable_hedge = std::fabs(hedge_delta) > 1e-10;
    const double contracts = usable_hedge ? -portfolio_delta / hedge_delta : 0.0;
    // Hedged when the trade was sized, or when there was no delta to hedge;
    // an instrument without delta (or a size beyond range) hedges nothing.
    const bool hedged = (usable_hedge && std::isfinite(contracts)) || portfolio_delta == 0.0;
    return ModelOutput{{"model", "greek_hedge"},
                       {"contracts_needed", num(contracts)},
                       {"portfolio_delta", num(portfolio_delta)},
                       {"delta_hedged", hedged}};
}

}  // namespace vorak::models::hedging
