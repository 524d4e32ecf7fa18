// One discrete mean-reversion regression of the log-return changes on the
// lagged log return, dr = a + b r, reported as CIR, Vasicek, Ornstein-Uhlenbeck
// and a generic affine process. The state is the log return, not a rate level;
// everything is per observation interval.
#include <cmath>
#include <limits>

#include "models/probability/probability_models.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/rounding.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::probability {

namespace {

struct ReversionFit {
    Series r;          // the log returns
    Series x;          // the lagged state: every log return but the last
    double a, b;       // intercept and slope of the changes on the state
    Series residuals;  // of the changes
};

Expected<ReversionFit> fit_reversion(DataRows rows) {
    auto closes = extract_series(rows, "close");
    if (!closes) return closes.failure();
    auto l = log_returns(*closes);
    if (!l) return l.failure();
    ReversionFit fit{std::move(*l), {}, 0.0, 0.0, {}};
    Series y;
    for (std::size_t i = 0; i + 1 < fit.r.size(); ++i) {
        fit.x.push_back(fit.r[i]);
        y.push_back(fit.r[i + 1] - fit.r[i]);
    }
    // Log returns equal up to their rounding (a steady stretch, also one that
    // moves at its end) lie on the constant: no slope to estimate, b is 0 and
    // a the mean change.
    const Series terms{0.0, return_term_scale(fit.x)};
    auto coefficients = ols_coefficients_skipping_redundant(linear_design_rows(fit.x), y, terms);
    if (!coefficients) return coefficients.failure();
    fit.a = (*coefficients)[0];
    fit.b = (*coefficients)[1];
    for (std::size_t i = 0; i < y.size(); ++i) fit.residuals.push_back(y[i] - fit.a - fit.b * fit.x[i]);
    return fit;
}

// The long-run level a / (-b), or the mean log return when the slope vanishes.
double long_run_level(const ReversionFit& fit) {
    return std::abs(fit.b) > 1e-10 ? fit.a / -fit.b : mean(fit.r);
}

// The speed of reversion -b when it is positive (beyond 1e-10); without
// reversion there is no half-life.
bool reverts(const ReversionFit& fit) { return -fit.b > 1e-10; }

double half_life(const ReversionFit& fit) {
    return reverts(fit) ? std::log(2.0) / -fit.b : std::numeric_limits<double>::quiet_NaN();
}

constexpr const char* kNoReversion = "No mean reversion was found, so there is no half-life.";

}  // namespace

ModelResult cox_ingersoll_ross(DataRows rows) {
    auto fit = fit_reversion(rows);
    if (!fit) return fit.failure();
    // Residuals scaled by sqrt(|state|), the square-root diffusion of CIR.
    double scaled = 0.0;
    for (std::size_t i = 0; i < fit->residuals.size(); ++i) {
        const double e = fit->residuals[i];
        scaled += e * e / at_least(std::abs(fit->x[i]), 1e-10);
    }
    return ModelOutput{{"model", "cox_ingersoll_ross"},
                       {"kappa", num(-fit->b)},
                       {"theta", num(long_run_level(*fit))},
                       {"sigma", num(std::sqrt(scaled / static_cast<double>(fit->residuals.size())))},
                       {"note", "CIR: dr = κ(θ - r)dt + σ√r dW"}};
}

ModelResult vasicek(DataRows rows) {
    auto fit = fit_reversion(rows);
    if (!fit) return fit.failure();
    const std::string note = reverts(*fit) ? "Vasicek model: dr = κ(θ - r)dt + σdW"
                                           : std::string("Vasicek model: dr = κ(θ - r)dt + σdW. ") + kNoReversion;
    return ModelOutput{{"model", "vasicek"},
                       {"kappa", num(-fit->b)},
                       {"theta", num(long_run_level(*fit))},
                       {"sigma", num(population_std(fit->residuals))},
                       {"half_life", num(half_life(*fit))},
                       {"note", note}};
}

ModelResult ornstein_uhlenbeck(DataRows rows) {
    auto fit = fit_reversion(rows);
    if (!fit) return fit.failure();
    ModelOutput out{{"model", "ornstein_uhlenbeck"},
                    {"kappa", num(-fit->b)},
                    {"mu", num(reverts(*fit) ? fit->a / -fit->b : long_run_level(*fit))},
                    {"sigma", num(population_std(fit->residuals))},
                    {"half_life", num(half_life(*fit))},
                    {"n_observations", fit->r.size()}};
    if (!reverts(*fit)) out["note"] = kNoReversion;
    return out;
}

ModelResult affine_process(DataRows rows) {
    auto fit = fit_reversion(rows);
    if (!fit) return fit.failure();
    return ModelOutput{{"model", "affine_process"},
                       {"drift_coefficient", num_array(Series{fit->a, fit->b})},
                       {"diffusion_coefficient", num(population_std(fit->residuals))},
                       {"note", "Affine process: drift and variance are affine functions of state"}};
}

}  // namespace vorak::models::probability
