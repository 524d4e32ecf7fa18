// Spread trades: the least-squares hedge of one price series against another
// with the z-score and reversion speed of its spread, a signal from two given
// z-scores, the spread of a stock-for-stock merger and the carry of a funding
// spread. No cointegration test is run and no deal timing is modelled.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "models/arbitrage/arbitrage_models.hpp"
#include "models/runtime/finite_verdicts.hpp"
#include "models/runtime/mean_reversion.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/rounding.hpp"
#include "models/runtime/tests.hpp"

namespace vorak::models::arbitrage {

namespace {

// The series hedged against "close": "close2" when it holds any number, else
// "pair_price" when it holds two, else "close" itself (a spread of zero).
Series paired_series(DataRows rows, const Series& close) {
    if (Expected<Series> close2 = extract_nonempty_series(rows, "close2")) return *close2;
    if (Expected<Series> pair = extract_series(rows, "pair_price")) return *pair;
    return close;
}

}  // namespace

Series stat_arb_spread(std::span<const double> x, std::span<const double> y, const LinearFit& fit) {
    const std::size_t n = std::min(x.size(), y.size());
    Series spread;
    spread.reserve(n);
    for (std::size_t i = 0; i < n; ++i) spread.push_back(y[i] - fit.slope * x[i] - fit.intercept);
    return spread;
}

ModelResult statistical_arbitrage(DataRows rows) {
    Expected<Series> close = extract_series(rows, "close");
    if (!close) return close.failure();
    const Series second = paired_series(rows, *close);
    // The two series are paired by position, not by row.
    const std::size_t n = std::min(close->size(), second.size());
    if (n < 5) return ModelError{"need at least 5 data points for statistical arbitrage"};
    const std::span<const double> x(close->data(), n);
    const std::span<const double> y(second.data(), n);

    Expected<LinearFit> fit = simple_linear_regression(x, y);
    if (!fit) return fit.failure();
    const Series spread = stat_arb_spread(x, y, *fit);
    const double spread_mean = mean(spread);
    const double spread_std = population_std(spread);
    // An exact hedge leaves a spread of rounding alone, at the size of its terms.
    double terms = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        terms = std::max(terms, std::fabs(y[i]) + std::fabs(fit->slope * x[i]) + std::fabs(fit->intercept));
    }
    const bool flat = !(spread_std > 0.0) || zero_up_to_rounding(spread_std, n, terms);
    const double z = flat ? 0.0 : (spread.back() - spread_mean) / spread_std;

    // Change of the spread on its previous level; a constant spread makes
    // this regression fail, which only means there is no reversion to time.
    // So does the spread of an exact hedge, whose lagged levels vary by the
    // rounding of their terms alone.
    const Series changes = first_differences(spread);
    Expected<LinearFit> reversion =
        simple_linear_regression(std::span(spread).first(n - 1), changes, {terms, 2.0 * terms});
    const double half_life = reversion ? reversion_half_life(reversion->slope, 0.0) : std::nan("");

    ModelOutput out{{"model", "statistical_arbitrage"},
                    {"hedge_ratio", num(fit->slope)},
                    {"spread_mean", num(spread_mean)},
                    {"spread_std", num(spread_std)},
                    {"current_z_score", num(z)},
                    {"half_life", num(half_life)},
                    {"signal", finite_band_signal(z, 2.0, "short_spread", -2.0, "long_spread", "no_signal")}};
    if (std::isnan(half_life)) out["note"] = kNoMeanReversionNote;
    return out;
}

ModelResult relative_value_arbitrage(DataRows rows) {
    const double spread_z_score = param_f64(rows, "asset1_z_score", 0.0) - param_f64(rows, "asset2_z_score", 0.0);
    const char* signal = finite_band_signal(spread_z_score, 2.0, "long_asset2_short_asset1", -2.0,
                                            "long_asset1_short_asset2", "no_signal");
    return ModelOutput{{"model", "relative_value_arbitrage"}, {"spread_z_score", num(spread_z_score)}, {"signal", signal}};
}

ModelResult merger_arbitrage(DataRows rows) {
    const double target_price = param_f64(rows, "target_price", 0.0);
    const double acquirer_price = param_f64(rows, "acquirer_price", 0.0);
    const double exchange_ratio = param_f64(rows, "exchange_ratio", 1.0);
    const double deal_probability = param_f64(rows, "deal_probability", 0.8);
    if (target_price <= 0.0 || acquirer_price <= 0.0) {
        return ModelError{"target_price and acquirer_price must be positive"};
    }
    // The offer's value per target share; a failed deal is not priced.
    const double implied_price = exchange_ratio * acquirer_price;
    const double current_spread = implied_price - target_price;
    const double spread_pct = current_spread / target_price * 100.0;
    return ModelOutput{{"model", "merger_arbitrage"},
                       {"implied_price", num(implied_price)},
                       {"current_spread", num(current_spread)},
                       {"spread_pct", num(spread_pct)},
                       {"deal_probability_pct", num(100.0 * deal_probability)},
                       {"expected_return_pct", num(deal_probability * spread_pct)}};
}

ModelResult funding_arbitrage(DataRows rows) {
    const double funding_rate = param_f64(rows, "funding_rate", 0.05);
    const double collateral_rate = param_f64(rows, "collateral_rate", 0.04);
    const double notional = param_f64(rows, "notional", 1000000.0);
    const double spread = funding_rate - collateral_rate;
    return ModelOutput{{"model", "funding_arbitrage"},
                       {"funding_rate", num(funding_rate)},
                       {"collateral_rate", num(collateral_rate)},
                       {"spread", num(spread)},
                       {"annual_pnl", num(spread * notional)}};
}

}  // namespace vorak::models::arbitrage
