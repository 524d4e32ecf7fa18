// Relative-value signals on quoted levels: the slope of a two-point yield
// curve, index volatility against the volatility its components imply,
// implied against realised volatility, and a convertible's conversion
// premium. No option is priced and no curve is fitted.
#include <cmath>

#include "models/arbitrage/arbitrage_models.hpp"
#include "models/runtime/finite_verdicts.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::arbitrage {

ModelResult curve_arbitrage(DataRows rows) {
    const double short_rate = param_f64(rows, "short_rate", 0.03);
    const double long_rate = param_f64(rows, "long_rate", 0.05);
    const double butterfly = param_f64(rows, "butterfly", 0.0);
    // 0.05 - 0.03 is 0.020000000000000004 in doubles: the defaults steepen.
    // The band is asymmetric on purpose: +0.02 above, -0.01 below.
    const double steepness = long_rate - short_rate;
    const char* signal = finite_band_signal(steepness, 0.02, "steepener", -0.01, "flattener", "neutral");
    return ModelOutput{{"model", "curve_arbitrage"},
                       {"short_rate", num(short_rate)},
                       {"long_rate", num(long_rate)},
                       {"butterfly", num(butterfly)},
                       {"steepness", num(steepness)},
                       {"signal", signal}};
}

ModelResult dispersion_arbitrage(DataRows rows) {
    const double index_vol = param_f64(rows, "index_vol", 0.2);
    const double avg_component_vol = param_f64(rows, "avg_component_vol", 0.25);
    const double avg_correlation = param_f64(rows, "avg_correlation", 0.3);
    // Only validated: a count given as a number must make a basket. Absent or
    // not a number counts as enough.
    if (param_f64(rows, "n_components", 2.0) < 2.0) return ModelError{"need at least 2 components"};
    // An equal-weight basket of N components with pairwise correlation rho has
    // volatility sigma sqrt(1/N + (1 - 1/N) rho), which tends to sigma sqrt(rho)
    // for a broad index. A negative correlation gives NaN (null, no signal).
    const double implied_diversified_vol = avg_component_vol * std::sqrt(avg_correlation);
    const double dispersion = index_vol - implied_diversified_vol;
    const char* signal =
        finite_band_signal(dispersion, 0.02, "buy_correlation", -0.02, "sell_correlation", "no_signal");
    return ModelOutput{{"model", "dispersion_arbitrage"},
                       {"index_vol", num(index_vol)},
                       {"implied_diversified_vol", num(implied_diversified_vol)},
                       {"dispersion", num(dispersion)},
                       {"signal", signal}};
}

ModelResult volatility_arbitrage(DataRows rows) {
    // The closes must be valid even when a realised volatility is given.
    Expected<Series> close = extract_series(rows, "close");
    if (!close) return close.failure();
    Expected<Series> returns = simple_returns(*close);
    if (!returns) return returns.failure();
    const double implied_vol = param_f64(rows, "implied_vol", 0.2);
    const double given = param_f64(rows, "realized_vol", 0.0);
    // A given value of 0 or below means: take it from the closes.
    const double realized = given > 0.0 ? given : population_std(*returns) * kAnnualizationFactor;
    const double vol_spread = implied_vol - realized;
    const char* signal = finite_band_signal(vol_spread, 0.03, "sell_vol", -0.03, "buy_vol", "no_signal");
    return ModelOutput{{"model", "volatility_arbitrage"},
                       {"implied_vol", num(implied_vol)},
                       {"realized_vol", num(realized)},
                       {"vol_spread", num(vol_spread)},
                       {"signal", signal}};
}

ModelResult convertible_arbitrage(DataRows rows) {
    const double bond_price = param_f64(rows, "bond_price", 0.0);
    const double conversion_value = param_f64(rows, "conversion_value", 0.0);
    const double hedge_ratio = param_f64(rows, "hedge_ratio", 1.0);
    // Without both prices there is no premium: a missing bond price would
    // read as a premium of -100 % and advise conversion.
    if (bond_price <= 0.0 || conversion_value <= 0.0) {
        return ModelError{"bond_price and conversion_value must be positive"};
    }
    const double premium_pct = (bond_price - conversion_value) / conversion_value * 100.0;
    const char* strategy =
        finite_band_signal(premium_pct, 15.0, "long_bond_short_stock", 5.0, "conversion_or_put", "hold");
    return ModelOutput{{"model", "convertible_arbitrage"},
                       {"bond_price", num(bond_price)},
                       {"conversion_value", num(conversion_value)},
                       {"hedge_ratio", num(hedge_ratio)},
                       {"conversion_premium_pct", num(premium_pct)},
                       {"strategy", strategy}};
}

}  // namespace vorak::models::arbitrage
