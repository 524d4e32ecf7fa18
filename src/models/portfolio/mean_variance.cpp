// The mean-variance weight of one holding in closed form: excess mean over
// risk aversion times variance, clamped to [-2, 2]. No iteration, no
// normalisation and no long-only rule.
#include <algorithm>
#include <cmath>

#include "models/portfolio/portfolio_models.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/rounding.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::portfolio {

ModelResult markowitz(DataRows rows) {
    auto x = extract_series(rows, "close");
    if (!x) return x.failure();
    const double rf = param_f64(rows, "rf", 0.0);
    const double m = mean(*x);
    // Only echoed: it changes nothing else.
    const double target_return = param_f64(rows, "target_return", m * 1.1);
    const double volatility = sample_std(*x);
    const double excess = m - rf;
    const bool flat = !(volatility > 0.0) || zero_up_to_rounding(volatility, x->size(), largest_magnitude(*x));
    const double sharpe = flat ? 0.0 : excess / volatility;
    const double risk_aversion = param_f64(rows, "risk_aversion", 1.0);
    // The floor keeps constant values from dividing by zero; the weight is the
    // population variance's, unlike the reported (sample) volatility. Above
    // the floor the quotient is taken in the unit-scaled copy's units (exact
    // powers of two), so a variance beyond the range of doubles still gives
    // its representable weight.
    const UnitScaled scaled = unit_scaled(*x);
    const double scaled_variance = population_variance(scaled.values);
    const int e = scaled.exponent;
    const double q = std::ldexp(scaled_variance, 2 * e) < 1e-10
                         ? excess / (risk_aversion * 1e-10)
                         : std::ldexp(std::ldexp(excess, -e) / (risk_aversion * scaled_variance), -e);
    // fmin before fmax: a NaN quotient (no excess, no risk aversion) gives 2.
    const double weight = std::fmax(std::fmin(q, 2.0), -2.0);
    return ModelOutput{{"model", "markowitz"},
                       {"expected_return", num(m)},
                       {"optimal_weight", num(weight)},
                       {"sharpe_ratio", num(sharpe)},
                       {"target_return", num(target_return)},
                       {"volatility", num(volatility)}};
}

}  // namespace vorak::models::portfolio
