// GARCH(1,1), EGARCH and GJR-GARCH: one forward pass of the variance
// recursion over the close returns with the parameters of the request (or the
// defaults). The reported volatility is that of the last return given the
// returns before it.
#include <algorithm>
#include <cmath>

#include "models/runtime/readers.hpp"
#include "models/runtime/statistics.hpp"
#include "models/volatility/volatility_models.hpp"

namespace vorak::models::volatility {

namespace {

// E|z| of a standard normal z, the centre of the EGARCH magnitude term.
constexpr double kMeanAbsNormal = 0.7978845608028654;  // sqrt(2 / pi)
constexpr double kLogVarianceFloor = -20.0;

// omega / (1 - alpha - beta), defined only for a stationary process and a
// non-negative result.
double garch_long_run_variance(double omega, double alpha, double beta) {
    const double gap = (1.0 - alpha) - beta;
    if (!(gap > 1e-10)) return NAN;
    const double variance = omega / gap;
    return variance >= 0.0 ? variance : NAN;
}

// Volatility of the last return under v' = beta v + ((I gamma + alpha) x^2 + omega),
// I = 1 for a negative return; gamma = 0 is plain GARCH(1,1).
double threshold_garch_volatility(const Series& returns, double omega, double alpha, double beta, double gamma) {
    double v = population_variance(returns);
    double sigma = 0.0;
    for (double x : returns) {
        sigma = std::sqrt(v);
        const double shock_weight = x < 0.0 ? gamma + alpha : alpha;
        v = beta * v + (shock_weight * x * x + omega);
    }
    return sigma;
}

}  // namespace

ModelResult garch(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    const double omega = param_f64(rows, "omega", 1e-5);
    const double alpha = param_f64(rows, "alpha", 0.1);
    const double beta = param_f64(rows, "beta", 0.85);

    const double sigma = threshold_garch_volatility(*r, omega, alpha, beta, 0.0);
    return ModelOutput{{"model", "garch"},
                       {"omega", num(omega)},
                       {"alpha", num(alpha)},
                       {"beta", num(beta)},
                       {"persistence", num(alpha + beta)},
                       {"long_run_var", num(garch_long_run_variance(omega, alpha, beta))},
                       {"current_volatility", num(sigma)},
                       {"annualized_volatility", num(sigma * kAnnualizationFactor)}};
}

ModelResult egarch(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    const double omega = param_f64(rows, "omega", -0.1);
    const double alpha = param_f64(rows, "alpha", 0.1);
    const double beta = param_f64(rows, "beta", 0.85);
    const double gamma = param_f64(rows, "gamma", -0.05);

    // A zero start variance (one return) has log -inf and takes the floor.
    const double log_start = std::log(population_variance(*r));
    double u = log_start > kLogVarianceFloor ? log_start : kLogVarianceFloor;
    double sigma = 0.0;
    for (double x : *r) {
        sigma = std::sqrt(std::exp(u));
        const double z = x / std::max(sigma, 1e-10);
        u = (std::fabs(z) - kMeanAbsNormal) * alpha + (beta * u + omega) + gamma * z;
    }
    return ModelOutput{{"model", "egarch"},
                       {"omega", num(omega)},
                       {"alpha", num(alpha)},
                       {"beta", num(beta)},
                       {"gamma", num(gamma)},
                       {"current_volatility", num(sigma)},
                       {"leverage_effect", gamma < 0.0}};
}

ModelResult gjr_garch(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    const double omega = param_f64(rows, "omega", 1e-5);
    const double alpha = param_f64(rows, "alpha", 0.05);
    const double beta = param_f64(rows, "beta", 0.85);
    const double gamma = param_f64(rows, "gamma", 0.1);

    const double sigma = threshold_garch_volatility(*r, omega, alpha, beta, gamma);
    return ModelOutput{{"model", "gjr_garch"},
                       {"omega", num(omega)},
                       {"alpha", num(alpha)},
                       {"beta", num(beta)},
                       {"gamma", num(gamma)},
                       {"current_volatility", num(sigma)}};
}

}  // namespace vorak::models::volatility
