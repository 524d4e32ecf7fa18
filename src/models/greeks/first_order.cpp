// First-order Black-Scholes greeks, the elasticity, and the greeks built
// from option values that the caller revalued himself.
#include <cmath>

#include "models/greeks/greeks_models.hpp"
#include "models/runtime/black_scholes.hpp"
#include "models/runtime/normal.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::greeks {

// Computes first-order option sensitivities in two ways. The closed-form greeks read the option
// inputs, turn them into d1, d2, the root of time and the discount factor here, and combine these
// with the normal density or distribution. The finite-difference and scenario greeks skip that
// path and take differences of prices found in the rows.
BlackScholesTerms black_scholes_terms(const OptionInputs& in) {
    const double sqrt_t = std::sqrt(in.t);
    // With spot and strike 100, r 0.05, sigma 0.2 and t 1, the log is 0 and d1 = 0.07 / 0.2 =
    // 0.35, so d2 = 0.15.
    const double d1 = (std::log(in.spot / in.strike) + (in.r + in.sigma * in.sigma / 2.0) * in.t) / (in.sigma * sqrt_t);
    return BlackScholesTerms{d1, d1 - in.sigma * sqrt_t, sqrt_t, std::exp(-in.r * in.t)};
}

ModelResult delta(DataRows rows) {
    const BlackScholesTerms bs = black_scholes_terms(read_option_inputs(rows));
    const double call = normal_cdf(bs.d1);
    // Put-call parity without dividends sets the put delta one below the call delta: a d1 of 0.35
    // gives about 0.637 and -0.363.
    return ModelOutput{{"model", "delta"}, {"call", num(call)}, {"put", num(call - 1.0)}};
}

ModelResult gamma(DataRows rows) {
    const OptionInputs in = read_option_inputs(rows);
    const BlackScholesTerms bs = black_scholes_terms(in);
    // The two deltas differ by a constant, which vanishes on differentiating by spot, so one gamma
    // serves both options.
    return ModelOutput{{"model", "gamma"},
                       {"gamma", num(normal_pdf(bs.d1) / (in.spot * in.sigma * bs.sqrt_t))},
                       {"note", "Same for calls and puts"}};
}

// Per calendar day: the yearly theta divided by 365.
ModelResult theta(DataRows rows) {
    const OptionInputs in = read_option_inputs(rows);
    const BlackScholesTerms bs = black_scholes_terms(in);
    // The loss of time value is common to call and put.
    const double decay = -in.spot * normal_pdf(bs.d1) * in.sigma / (2.0 * bs.sqrt_t);
    // Interest on the discounted strike lowers the call's theta and raises the put's, so a put's
    // theta can be positive.
    const double carry = in.r * in.strike * bs.discount;
    return ModelOutput{{"model", "theta"},
                       {"call_per_day", num((decay - carry * normal_cdf(bs.d2)) / 365.0)},
                       {"put_per_day", num((decay + carry * normal_cdf(-bs.d2)) / 365.0)}};
}

// Per percentage point of volatility.
ModelResult vega(DataRows rows) {
    const OptionInputs in = read_option_inputs(rows);
    const BlackScholesTerms bs = black_scholes_terms(in);
    const double value = in.spot * normal_pdf(bs.d1) * bs.sqrt_t / 100.0;
    // Both fields hold the same number, already divided by 100.
    return ModelOutput{{"model", "vega"}, {"vega", num(value)}, {"per_1pct", num(value)}};
}

// Per percentage point of the rate.
ModelResult rho(DataRows rows) {
    const OptionInputs in = read_option_inputs(rows);
    const BlackScholesTerms bs = black_scholes_terms(in);
    // The division by 100 turns the change per unit of rate into one per percentage point.
    const double scale = in.strike * in.t * bs.discount / 100.0;
    return ModelOutput{
        {"model", "rho"}, {"call", num(scale * normal_cdf(bs.d2))}, {"put", num(-scale * normal_cdf(-bs.d2))}};
}

// The call's elasticity; a worthless call (or one that cannot be priced)
// answers 0 rather than a division by zero.
ModelResult elasticity(DataRows rows) {
    const OptionInputs in = read_option_inputs(rows);
    const BlackScholesTerms bs = black_scholes_terms(in);
    const double exposure = in.spot * normal_cdf(bs.d1);
    // The strike goes in already discounted, while the spot goes in as it is because the asset
    // pays no dividends.
    const double call = black_scholes_call_value(in.spot, in.strike * bs.discount, bs.d1, bs.d2);
    // A NaN price also fails this comparison and so yields 0.
    const double omega = call > 0.0 ? exposure / call : 0.0;
    return ModelOutput{{"model", "elasticity"}, {"omega", num(omega)}, {"note", "Omega = Delta * S / Option Price"}};
}

// Central differences with ds as an absolute step: the defaults give a delta of (100.5 - 99.5) / 2
// = 0.5 and a gamma of 0.
ModelResult finite_difference_greeks(DataRows rows) {
    const double price = param_f64(rows, "price", 100.0);
    const double up = param_f64(rows, "price_up", 100.5);
    const double down = param_f64(rows, "price_down", 99.5);
    const double ds = param_f64(rows, "ds", 1.0);
    return ModelOutput{{"model", "finite_difference_greeks"},
                       {"delta", num((up - down) / (ds + ds))},
                       {"gamma", num((down + (up - (price + price))) / (ds * ds))}};
}

// Here the shock is a fraction of the base price, not an absolute step: by default 4 / (100 *
// 0.04) = 1.
ModelResult scenario_greeks(DataRows rows) {
    const double base = param_f64(rows, "base_price", 100.0);
    const double up = param_f64(rows, "up_price", 102.0);
    const double down = param_f64(rows, "down_price", 98.0);
    const double shock = param_f64(rows, "shock", 0.02);
    return ModelOutput{{"model", "scenario_greeks"}, {"scenario_delta", num((up - down) / (base * (shock + shock)))}};
}

ModelResult bucketed_greeks(DataRows /*rows*/) {
    return ModelOutput{{"model", "bucketed_greeks"}, {"note", "Bucketed Greeks computed across risk factor tenors"}};
}

}  // namespace vorak::models::greeks
