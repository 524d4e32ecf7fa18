// A European call on a lognormal asset: a Cox-Ross-Rubinstein tree, an
// average over simulated terminal prices, and Black-Scholes (also for the
// option to invest in a project). No put on the tree, no early exercise.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "models/pricing_general/pricing_general_models.hpp"
#include "models/runtime/black_scholes.hpp"
#include "models/runtime/caps.hpp"
#include "models/runtime/normal.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::pricing_general {

namespace {

// b^e by repeated squaring: the tree's integer powers.
double integer_power(double base, std::uint64_t exponent) {
    double result = 1.0;
    while (exponent > 0) {
        if ((exponent & 1u) != 0) result *= base;
        base *= base;
        exponent >>= 1;
    }
    return result;
}

// The uniform number of path i for one multiplier: Knuth's multiplicative
// hash of i + 1 modulo 2^32, centred in its cell, so every draw lies inside
// (1.16e-10, 1 - 1.16e-10) and the sequence does not repeat below 2^32 paths.
double path_uniform(std::uint64_t i, std::uint64_t multiplier) {
    const std::uint64_t cell = ((i + 1) * multiplier) % 4294967296ull;
    return (static_cast<double>(cell) + 0.5) / 4294967296.0;
}

struct CallInputs {
    double spot, strike, time, rate, volatility;
};

CallInputs read_call_inputs(DataRows rows, double spot_fallback, double strike_fallback) {
    return {param_f64(rows, "spot", spot_fallback), param_f64(rows, "strike", strike_fallback),
            param_f64(rows, "time", 1.0), param_f64(rows, "rate", 0.05), param_f64(rows, "volatility", 0.2)};
}

bool positive_inputs(const CallInputs& in) {
    return in.volatility > 0.0 && in.time > 0.0 && in.spot > 0.0 && in.strike > 0.0;
}

// The Black-Scholes call with its terms: d1, d2 and the discount factor.
struct BlackScholesCall {
    double call, d1, d2, discount;
};

BlackScholesCall black_scholes_call(double spot, double strike, double time, double rate, double volatility) {
    const double d1 = black_scholes_d1(spot, strike, time, rate, volatility);
    const double d2 = d1 - std::sqrt(time) * volatility;
    const double discount = std::exp(-rate * time);
    return {black_scholes_call_value(spot, strike * discount, d1, d2), d1, d2, discount};
}

}  // namespace

Series binomial_call_payoffs(double spot, double u, double d, std::uint64_t n, double strike, std::uint64_t first,
                             std::uint64_t last) {
    Series out;
    for (std::uint64_t j = first; j <= last; ++j) {
        out.push_back(std::max(spot * integer_power(u, j) * integer_power(d, n - j) - strike, 0.0));
    }
    return out;
}

ModelResult binomial_pricing(DataRows rows) {
    const CallInputs in = read_call_inputs(rows, 0.0, 0.0);
    const std::uint64_t given_steps = param_u64(rows, "steps", 100);
    if (!positive_inputs(in) || given_steps == 0) {
        return ModelError{"spot, strike, time, volatility must be positive; steps >= 1"};
    }
    Expected<std::uint64_t> steps = param_count(rows, "steps", 100, kMaxSteps);
    if (!steps) return steps.failure();
    const std::uint64_t n = *steps;

    const double dt = in.time / static_cast<double>(n);
    const double u = std::exp(in.volatility * std::sqrt(dt));
    const double d = 1.0 / u;
    const double a = std::exp(in.rate * dt);
    const double disc = std::exp(-in.rate * dt);
    const double p = (a - d) / (u - d);
    // Outside [0, 1] the tree holds an arbitrage and its price is not one; p
    // enters [0, 1] once steps reach T r^2 / sigma^2.
    if (p < 0.0 || p > 1.0) return ModelError{"the up-move probability lies outside [0, 1]: use more steps"};

    Series v = binomial_call_payoffs(in.spot, u, d, n, in.strike, 0, n);
    for (std::uint64_t m = n; m >= 1; --m) {
        for (std::uint64_t j = 0; j < m; ++j) v[j] = ((1.0 - p) * v[j] + p * v[j + 1]) * disc;
    }
    return ModelOutput{{"model", "binomial_pricing"}, {"call_price", num(v[0])}, {"steps", n}};
}

ModelResult monte_carlo_pricing(DataRows rows) {
    const CallInputs in = read_call_inputs(rows, 100.0, 100.0);
    if (!positive_inputs(in)) return ModelError{"spot, strike, time, volatility must be positive"};
    Expected<std::uint64_t> simulations = param_count(rows, "simulations", 10000, kMaxPaths);
    if (!simulations) return simulations.failure();

    const double drift = (-0.5 * in.volatility * in.volatility + in.rate) * in.time;
    const double diffusion = std::sqrt(in.time) * in.volatility;
    double sum = 0.0;
    for (std::uint64_t i = 0; i < *simulations; ++i) {
        // The clamps never act with these draws; they keep the logarithm finite.
        const double u1 = std::clamp(path_uniform(i, 2654435761ull), 1e-10, 0.9999999999);
        const double u2 = std::clamp(path_uniform(i, 2246822519ull), 1e-10, 0.9999999999);
        const double z = std::cos(6.283185307179586 * u2) * std::sqrt(-2.0 * std::log(u1));
        const double terminal = std::exp(z * diffusion + drift) * in.spot;
        sum = sum + std::max(terminal - in.strike, 0.0);
    }
    // No paths: 0 / 0, written as null.
    const double price = std::exp(-in.rate * in.time) * sum / static_cast<double>(*simulations);
    return ModelOutput{{"model", "monte_carlo_pricing"}, {"call_price", num(price)}, {"simulations", *simulations}};
}

ModelResult real_options_general(DataRows rows) {
    const double project = param_f64(rows, "project_value", 0.0);
    const double investment = param_f64(rows, "investment", 0.0);
    const double volatility = param_f64(rows, "volatility", 0.3);
    const double rate = param_f64(rows, "risk_free_rate", 0.05);
    const double time = param_f64(rows, "time", 1.0);
    if (!(investment > 0.0) || !(project > 0.0) || !(time > 0.0)) {
        return ModelError{"project_value, investment, and time must be positive"};
    }
    // The option to invest, valued as a call on the project's value.
    const double option = black_scholes_call(project, investment, time, rate, volatility).call;
    return ModelOutput{{"model", "real_options_general"},
                       {"static_npv", num(project - investment)},
                       {"option_value", num(option)},
                       {"expanded_npv", num(project - investment + option)}};
}

ModelResult black_scholes_pricing(DataRows rows) {
    const CallInputs in = read_call_inputs(rows, 0.0, 0.0);
    if (!positive_inputs(in)) return ModelError{"spot, strike, time, and volatility must be positive"};
    const BlackScholesCall bs = black_scholes_call(in.spot, in.strike, in.time, in.rate, in.volatility);
    // The put by put-call parity, formed in this order.
    const double put = in.strike * bs.discount + (bs.call - in.spot);
    return ModelOutput{{"model", "black_scholes_pricing"},
                       {"call", num(bs.call)},
                       {"put", num(put)},
                       {"d1", num(bs.d1)},
                       {"d2", num(bs.d2)}};
}

}  // namespace vorak::models::pricing_general
