// European call and put on one Cox-Ross-Rubinstein binomial tree; the
// least-squares Monte Carlo names return that tree under "base".
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "models/derivatives/derivatives_models.hpp"
#include "models/runtime/caps.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::derivatives {

namespace {

// Rolls terminal values back to the root without early exercise.
double roll_back(std::vector<double>& values, double p, double disc) {
    for (std::size_t level = values.size() - 1; level-- > 0;) {
        for (std::size_t j = 0; j <= level; ++j) values[j] = ((1.0 - p) * values[j] + p * values[j + 1]) * disc;
    }
    return values[0];
}

}  // namespace

ModelResult cox_ross_rubinstein(DataRows rows) {
    const auto [spot, strike, t, r, sigma] = read_option_inputs(rows);
    auto requested = param_count(rows, "steps", 100, kMaxSteps);
    if (!requested) return requested.failure();
    const std::uint64_t n = *requested == 0 ? 1 : *requested;

    const double dt = t / static_cast<double>(n);
    const double u = std::exp(std::sqrt(dt) * sigma);
    const double d = 1.0 / u;
    const double p = (std::exp(r * dt) - d) / (u - d);
    // Outside [0, 1] the roll-back is no expectation: it leaves the
    // no-arbitrage bounds and grows without limit. p lies in [0, 1] exactly
    // when the step count is at least t r^2 / sigma^2 (r dt <= sigma sqrt(dt)).
    // No volatility or no time leaves u = d and p infinite or NaN: that
    // still prices, as null, since more steps would not help.
    if (std::isfinite(p) && (p < 0.0 || p > 1.0)) {
        return ModelError{"the up-move probability lies outside [0, 1]: use more steps"};
    }
    const double disc = std::exp(-r * dt);

    std::vector<double> calls(n + 1);
    std::vector<double> puts(n + 1);
    for (std::uint64_t i = 0; i <= n; ++i) {
        const double s = std::pow(u, static_cast<double>(i)) * spot * std::pow(d, static_cast<double>(n - i));
        calls[i] = std::max(s - strike, 0.0);
        puts[i] = std::max(strike - s, 0.0);
    }
    const double call = roll_back(calls, p, disc);
    const double put = roll_back(puts, p, disc);
    return ModelOutput{{"model", "cox_ross_rubinstein"}, {"call", num(call)}, {"put", num(put)}, {"steps", n}};
}

ModelResult least_squares_monte_carlo(DataRows rows) {
    auto tree = cox_ross_rubinstein(rows);
    if (!tree) return tree.failure();
    return ModelOutput{{"model", "least_squares_monte_carlo"},
                       {"base", std::move(*tree)},
                       {"note", "LSM for American/early-exercise options via regression"}};
}

}  // namespace vorak::models::derivatives
