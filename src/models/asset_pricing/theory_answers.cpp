// Theory families answered with their formula and a few statistics of the
// closes: the price trend for Campbell-Shiller, the mean and volatility of the
// returns for the arbitrage-pricing and factor families. Nothing is estimated
// for the theories themselves; their inputs cannot come with a price history.
#include "models/asset_pricing/asset_pricing_models.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::asset_pricing {

ModelResult campbell_shiller(DataRows rows) {
    // No returns: a zero close is a price level like any other here.
    Expected<Series> close = extract_series(rows, "close");
    if (!close) return close.failure();
    Expected<LinearFit> fit = simple_linear_regression(index_range_f64(0, close->size()), *close);
    if (!fit) return fit.failure();
    return ModelOutput{{"model", "campbell_shiller"},
                       {"intercept", num(fit->intercept)},
                       {"note", "Campbell-Shiller linearized present value identity"},
                       {"trend", num(fit->slope)}};
}

ModelResult apt(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    return ModelOutput{{"model", "apt"},
                       {"mean_return", num(mean(*returns))},
                       {"note", "APT: E[R] = Rf + \u03a3 \u03b2_i * \u03bb_i. Factor risk premia must be supplied."},
                       {"volatility", num(population_std(*returns))}};
}

}  // namespace vorak::models::asset_pricing
