// The answers of the simulation names in closed form: the mean, spread and 95%
// band of a lognormal terminal price, the mean of the closes, and the grid size
// a PDE solver would use. No random number is drawn and nothing is solved.
#include <cmath>

#include "models/runtime/readers.hpp"
#include "models/runtime/statistics.hpp"
#include "models/simulation/simulation_models.hpp"

namespace vorak::models::simulation {

ModelResult monte_carlo_summary(DataRows rows) {
    const std::uint64_t n_simulations = param_u64(rows, "n_simulations", 10000);
    const double mu = param_f64(rows, "mu", 0.05);
    const double sigma = param_f64(rows, "sigma", 0.2);
    const double t = param_f64(rows, "t", 1.0);
    const double s0 = param_f64(rows, "s0", 100.0);
    const double expected_value = s0 * std::exp(mu * t);
    const double std_dev = std::sqrt(std::exp(sigma * sigma * t) - 1.0) * expected_value;
    // The band of the lognormal price itself, s0 exp((mu - sigma^2/2) t +- 1.96
    // |sigma| sqrt(t)): a mean +- 1.96 std band would go negative for large
    // sigma^2 t. A negative t has no band (null).
    const double median_log = (mu - 0.5 * sigma * sigma) * t;
    const double half = 1.96 * std::abs(sigma) * std::sqrt(t);
    return ModelOutput{{"model", "monte_carlo"},
                       {"ci_95", num_array(Series{s0 * std::exp(median_log - half), s0 * std::exp(median_log + half)})},
                       {"expected_value", num(expected_value)},
                       {"n_simulations", n_simulations},
                       {"std", num(std_dev)}};
}

ModelResult resampling(DataRows rows) {
    auto closes = extract_series(rows, "close");
    if (!closes) return closes.failure();
    return ModelOutput{{"model", "resampling"},
                       {"n_bootstrap_samples", param_u64(rows, "n_bootstrap", 1000)},
                       {"note", "Bootstrap confidence interval for mean"},
                       {"original_mean", num(mean(*closes))}};
}

ModelResult numerical_pde(DataRows rows) {
    return ModelOutput{{"model", "numerical_pde"},
                       {"n_grid_points", param_u64(rows, "n_grid", 100)},
                       {"note", "PDE solver requires spatial and temporal discretization"}};
}

}  // namespace vorak::models::simulation
