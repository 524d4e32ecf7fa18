// Discount factors, forward rates and the expected short rate of mean-
// reverting models, the Nelson-Siegel and Svensson zero curves at one
// maturity, given curves passed through and spot rates bootstrapped from par
// yields. Nothing is fitted: the Hull-White, Ho-Lee and Cheyette names answer
// the Vasicek moments, the named curves the lists they are given.
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

#include "models/fixed_income/fixed_income_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::fixed_income {

namespace {

// The expected short rate after t when it reverts to b at speed a (CIR and Vasicek alike).
double mean_reverting_rate(DataRows rows) {
    const double a = param_f64(rows, "a", 0.1);
    const double b = param_f64(rows, "b", 0.05);
    const double r0 = param_f64(rows, "r0", 0.04);
    const double t = param_f64(rows, "t", 5.0);
    return (r0 - b) * std::exp(-a * t) + b;
}

// (1 - e^(-x)) / x with x = t / tau: a curve's slope loading. t = 0 gives 0/0.
double slope_loading(double t, double tau, double decay) { return (1.0 - decay) / (t / tau); }

Series list_or(DataRows rows, const char* key, Series fallback) {
    std::optional<Series> given = array_or_column(rows, key);
    return given ? std::move(*given) : std::move(fallback);
}

}  // namespace

ModelResult discount_factor(DataRows rows) {
    const double rate = param_f64(rows, "rate", 0.04);
    const double t = param_f64(rows, "t", 1.0);
    return ModelOutput{{"model", "discount_factor"}, {"discount_factor", num(1.0 / std::pow(1.0 + rate, t))}};
}

ModelResult zero_coupon(DataRows rows) {
    const double face = param_f64(rows, "face", 100.0);
    const double rate = param_f64(rows, "rate", 0.04);
    const double t = param_f64(rows, "t", 5.0);
    return ModelOutput{{"model", "zero_coupon"}, {"price", num(face / std::pow(1.0 + rate, t))}};
}

// With t1 = t2 the exponent is infinite: null, -1 or 0 as the growth ratio is above, below or at 1.
ModelResult forward_rate(DataRows rows) {
    const double spot1 = param_f64(rows, "spot1", 0.03);
    const double spot2 = param_f64(rows, "spot2", 0.04);
    const double t1 = param_f64(rows, "t1", 1.0);
    const double t2 = param_f64(rows, "t2", 2.0);
    const double growth = std::pow(1.0 + spot2, t2) / std::pow(1.0 + spot1, t1);
    return ModelOutput{{"model", "forward_rate"}, {"forward_rate", num(std::pow(growth, 1.0 / (t2 - t1)) - 1.0)}};
}

// The mean only: no volatility is read, so the note carries the dynamics.
ModelResult cir(DataRows rows) {
    return ModelOutput{{"model", "cir"},
                       {"expected_rate", num(mean_reverting_rate(rows))},
                       {"note", "CIR: dr = a(b-r)dt + \u03c3\u221ar dW"}};
}

// With a = 0 the variance is 0/0 and written as null.
ModelResult vasicek_interest_rate(DataRows rows) {
    const double a = param_f64(rows, "a", 0.1);
    const double sigma = param_f64(rows, "sigma", 0.01);
    const double t = param_f64(rows, "t", 5.0);
    const double variance = (1.0 - std::exp(-2.0 * a * t)) * (sigma * sigma) / (2.0 * a);
    return ModelOutput{{"model", "vasicek_interest_rate"},
                       {"expected_rate", num(mean_reverting_rate(rows))},
                       {"variance", num(variance)}};
}

ModelResult svensson(DataRows rows) {
    const double beta0 = param_f64(rows, "beta0", 0.05);
    const double beta1 = param_f64(rows, "beta1", -0.02);
    const double beta2 = param_f64(rows, "beta2", 0.01);
    const double beta3 = param_f64(rows, "beta3", 0.005);
    const double tau1 = param_f64(rows, "tau1", 2.0);
    const double tau2 = param_f64(rows, "tau2", 5.0);
    const double t = param_f64(rows, "t", 5.0);
    const double e1 = std::exp(-t / tau1);
    const double e2 = std::exp(-t / tau2);
    const double l1 = slope_loading(t, tau1, e1);
    const double l2 = slope_loading(t, tau2, e2);
    const double yield = beta0 + beta1 * l1 + beta2 * (l1 - e1) + beta3 * (l2 - e2);
    return ModelOutput{{"model", "svensson"}, {"yield", num(yield)}};
}

ModelResult nelson_siegel(DataRows rows) {
    const double beta0 = param_f64(rows, "beta0", 0.05);
    const double beta1 = param_f64(rows, "beta1", -0.02);
    const double beta2 = param_f64(rows, "beta2", 0.01);
    const double tau = param_f64(rows, "tau", 2.0);
    const double t = param_f64(rows, "t", 5.0);
    const double e = std::exp(-t / tau);
    const double l = slope_loading(t, tau, e);
    return ModelOutput{{"model", "nelson_siegel"},
                       {"yield", num(beta0 + beta1 * l + beta2 * (l - e))},
                       {"beta0", num(beta0)},
                       {"beta1", num(beta1)},
                       {"beta2", num(beta2)},
                       {"tau", num(tau)}};
}

// The lists as given: not compared in length, sorted or interpolated.
ModelResult term_structure(DataRows rows) {
    const Series yields = list_or(rows, "yields", {0.02, 0.03, 0.04, 0.045});
    const Series maturities = list_or(rows, "maturities", {0.5, 1.0, 2.0, 5.0});
    return ModelOutput{{"model", "term_structure"}, {"yields", num_array(yields)}, {"maturities", num_array(maturities)}};
}

// The yields are par yields of bonds with 1, 2, ... whole periods: each
// discount factor d_i prices the i-period par bond to 1 given the earlier
// ones (A is their running sum), and the spot rate is d_i^(-1/i) - 1.
ModelResult spot_rate(DataRows rows) {
    const Series yields = list_or(
        rows, "yields", {param_f64(rows, "y1", 0.02), param_f64(rows, "y2", 0.03), param_f64(rows, "y3", 0.04)});
    Series spots;
    spots.reserve(yields.size());
    double annuity = 0.0;
    bool broken = false;
    for (std::size_t i = 1; i <= yields.size(); ++i) {
        const double y = yields[i - 1];
        const double d = (1.0 - y * annuity) / (1.0 + y);
        annuity += d;
        // A factor that is not a positive number ends the curve: later rates rest on it.
        broken = broken || !(d > 0.0 && std::isfinite(d));
        if (i == 1) {
            // One period: the spot rate is the yield, whatever its sign.
            spots.push_back((1.0 + y) - 1.0);
            continue;
        }
        spots.push_back(broken ? std::numeric_limits<double>::quiet_NaN()
                               : std::pow(d, -1.0 / static_cast<double>(i)) - 1.0);
    }
    return ModelOutput{{"model", "spot_rate"}, {"spot_rates", num_array(spots)}};
}

}  // namespace vorak::models::fixed_income
