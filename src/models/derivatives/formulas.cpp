// Short closed forms: Margrabe's exchange option, Bachelier's normal model,
// Black-76 on a forward and European cash- and asset-or-nothing digitals.
#include <cmath>

#include "models/derivatives/derivatives_models.hpp"
#include "models/runtime/black_scholes.hpp"
#include "models/runtime/normal.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::derivatives {

ModelResult margrabe_exchange_option(DataRows rows) {
    const auto [s1, s2, t, sigma1, sigma2, rho] = read_two_asset_inputs(rows);
    // Asset 2 is the numeraire, so no rate enters.
    const double sigma = std::sqrt(sigma2 * sigma2 + sigma1 * sigma1 - 2.0 * rho * sigma1 * sigma2);
    const BlackPrice price = black_formula(s1, s2, sigma * std::sqrt(t), 1.0);
    return ModelOutput{{"model", "margrabe_exchange_option"}, {"price", num(price.call)}, {"vol_spread", num(sigma)}};
}

ModelResult bachelier(DataRows rows) {
    // The spot serves as the forward; sigma is in price units per sqrt(year).
    const auto [forward, strike, t, r, sigma] = read_option_inputs(rows, 2.0);
    const double df = std::exp(-r * t);
    const double s = sigma * std::sqrt(t);
    const double d = (forward - strike) / s;
    const double density = s * normal_pdf(d);
    return ModelOutput{{"model", "bachelier"},
                       {"call", num(df * ((forward - strike) * normal_cdf(d) + density))},
                       {"put", num(df * ((strike - forward) * normal_cdf(-d) + density))},
                       {"note", "Normal model: uses absolute moves"}};
}

ModelResult black76(DataRows rows) {
    const auto [forward, strike, t, r, sigma] = read_option_inputs(rows, 0.2, "forward");
    if (strike <= 0.0 || forward <= 0.0 || t <= 0.0 || sigma <= 0.0) return ModelError{"positive values required"};
    const BlackPrice price = black_formula(forward, strike, sigma * std::sqrt(t), std::exp(-r * t));
    return ModelOutput{{"model", "black76"}, {"call", num(price.call)}, {"put", num(price.put)}};
}

ModelResult digital_option(DataRows rows) {
    const auto [spot, strike, t, r, sigma] = read_option_inputs(rows);
    const double payout = param_f64(rows, "payout", 1.0);
    const double d1 = black_scholes_d1(spot, strike, t, r, sigma);
    const double d2 = d1 - sigma * std::sqrt(t);
    // Both pay when the underlying ends above the strike.
    return ModelOutput{{"model", "digital_option"},
                       {"cash_or_nothing", num(std::exp(-r * t) * payout * normal_cdf(d2))},
                       {"asset_or_nothing", num(spot * normal_cdf(d1))},
                       {"payout", num(payout)}};
}

}  // namespace vorak::models::derivatives
