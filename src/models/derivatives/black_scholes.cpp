// Black-Scholes-Merton for a European call and put on an asset without
// dividends.
#include <cmath>

#include "models/derivatives/derivatives_models.hpp"
#include "models/runtime/black_scholes.hpp"
#include "models/runtime/normal.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::derivatives {

// Prices European options at two levels: black_scholes_call returns a bare number, while
// black_scholes_merton reads a request, gets both prices from european_values and derives the
// Greeks from the same d1, d2 and discount factor. Both paths refuse non-positive inputs before
// any division or logarithm. The two-asset reader stands apart: it gathers inputs with defaults,
// checks nothing and is not used by the pricing functions here.
TwoAssetInputs read_two_asset_inputs(DataRows rows) {
    return TwoAssetInputs{param_f64(rows, "spot1", 100.0), param_f64(rows, "spot2", 105.0),
                          param_f64(rows, "t", 1.0),       param_f64(rows, "sigma1", 0.2),
                          param_f64(rows, "sigma2", 0.25), param_f64(rows, "rho", 0.5)};
}

// A plain double cannot carry an error, so non-positive input gives 0, even for an in-the-money
// call with t = 0; european_values reports the same conditions as a ModelError.
double black_scholes_call(double spot, double strike, double t, double r, double sigma) {
    if (spot <= 0.0 || strike <= 0.0 || t <= 0.0 || sigma <= 0.0) return 0.0;
    const double d1 = black_scholes_d1(spot, strike, t, r, sigma);
    const double d2 = d1 - sigma * std::sqrt(t);
    return black_scholes_call_value(spot, strike * std::exp(-r * t), d1, d2);
}

Expected<EuropeanValues> european_values(const OptionInputs& in) {
    const auto [s, k, t, r, sigma] = in;
    if (k <= 0.0 || s <= 0.0 || t <= 0.0 || sigma <= 0.0) {
        return ModelError{"spot, strike, time, and volatility must be positive"};
    }
    EuropeanValues v;
    v.d1 = black_scholes_d1(s, k, t, r, sigma);
    v.d2 = v.d1 - sigma * std::sqrt(t);
    v.discount = std::exp(-r * t);
    v.call = black_scholes_call_value(s, k * v.discount, v.d1, v.d2);
    // With s = k = 100, t = 1, r = 0.05 and sigma = 0.2, d1 is 0.35 and d2 is 0.15, so the call is
    // about 10.45 and the put 5.57; their gap equals s - k * discount, about 4.88.
    v.put = black_scholes_put_value(s, k * v.discount, v.d1, v.d2);
    return v;
}

ModelResult black_scholes_merton(DataRows rows) {
    const OptionInputs inputs = read_option_inputs(rows);
    const Expected<EuropeanValues> values = european_values(inputs);
    // Must come before *values is unpacked, and it also guarantees the non-zero divisors used
    // below.
    if (!values) return values.failure();
    const auto [s, k, t, r, sigma] = inputs;
    // Bindings follow field order, not names, so reordering EuropeanValues would silently swap
    // these doubles.
    const auto [d1, d2, df, call, put] = *values;

    const double sqrt_t = std::sqrt(t);
    const double nd1 = normal_cdf(d1);
    const double nd2 = normal_cdf(d2);
    const double n_minus_d2 = normal_cdf(-d2);
    const double phi = normal_pdf(d1);
    // The part of theta common to call and put; the interest term then enters with opposite signs.
    const double time_decay = -(s * phi * sigma) / (2.0 * sqrt_t);

    // Thetas per calendar day, vega and rhos per percentage point.
    ModelOutput greeks{{"delta_call", num(nd1)},
                       {"delta_put", num(nd1 - 1.0)},
                       {"gamma", num(phi / (s * sigma * sqrt_t))},
                       {"theta_call", num((time_decay - r * k * df * nd2) / 365.0)},
                       {"theta_put", num((time_decay + r * k * df * n_minus_d2) / 365.0)},
                       {"vega", num(s * phi * sqrt_t / 100.0)},
                       {"rho_call", num(k * t * df * nd2 / 100.0)},
                       {"rho_put", num(-k * t * df * n_minus_d2 / 100.0)}};
    ModelOutput params{{"spot", num(s)}, {"strike", num(k)}, {"t", num(t)}, {"r", num(r)}, {"sigma", num(sigma)}};
    return ModelOutput{{"model", "black_scholes_merton"},
                       {"call", num(call)},
                       {"put", num(put)},
                       {"d1", num(d1)},
                       {"d2", num(d2)},
                       {"greeks", std::move(greeks)},
                       {"params", std::move(params)}};
}

}  // namespace vorak::models::derivatives
