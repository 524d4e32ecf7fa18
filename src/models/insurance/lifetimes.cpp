// Lifetimes: survival under a constant hazard and the one-year probability of
// death by a Gompertz law. The Cox, AFT and life-table names get the constant
// hazard; no covariates, tables or fitted mortality surfaces are used.
#include <algorithm>
#include <cmath>

#include "models/insurance/insurance_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::insurance {

ModelResult survival(DataRows rows) {
    const double t = param_f64(rows, "t", 5.0);
    const double hazard_rate = param_f64(rows, "hazard_rate", 0.01);
    const double cumulative_hazard = hazard_rate * t;
    return ModelOutput{{"model", "survival"},
                       {"survival_probability", num(std::exp(-cumulative_hazard))},
                       {"cumulative_hazard", num(cumulative_hazard)}};
}

ModelResult mortality(DataRows rows) {
    const double age = param_f64(rows, "age", 65.0);
    // 0.001 at age 20, growing by e^0.08 a year; std::min also caps an
    // exponential that overflowed to infinity at 1.
    const double q = std::min(0.001 * std::exp(0.08 * (age - 20.0)), 1.0);
    return ModelOutput{{"model", "mortality"}, {"probability_of_death", num(q)}, {"age", num(age)}};
}

}  // namespace vorak::models::insurance
