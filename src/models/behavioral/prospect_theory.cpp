// The prospect-theory value of one gain and one loss under the power value
// function, and the sure amount of the same value. No probability weighting
// is applied: both outcomes count in full.
#include <cmath>

#include "models/behavioral/behavioral_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::behavioral {

namespace {

// v^-1: the sure amount whose value is `total`. A gain-side total inverts
// x^alpha; a loss-side total inverts -lambda (-x)^beta. A non-real power
// (such as a negative lambda) gives NaN, written as null.
double certainty_equivalent(double total, double alpha, double beta, double lambda) {
    if (total >= 0.0) return std::pow(total, 1.0 / alpha);
    return -std::pow(-total / lambda, 1.0 / beta);
}

}  // namespace

ModelResult prospect_theory(DataRows rows) {
    const double gain = param_f64(rows, "gain", 0.0);
    const double loss = param_f64(rows, "loss", 0.0);
    const double alpha = param_f64(rows, "alpha", 0.88);
    const double beta = param_f64(rows, "beta", 0.88);
    const double lambda = param_f64(rows, "lambda", 2.25);
    // A negative gain, or a positive loss, under a non-integer exponent has
    // no real power: NaN, so the value and both sums are null.
    const double value_gain = std::pow(gain, alpha);
    // Negating lambda first makes a loss of 0 a value of -0.0.
    const double value_loss = (-lambda) * std::pow(-loss, beta);
    const double total_value = value_gain + value_loss;
    return ModelOutput{{"certainty_equivalent", num(certainty_equivalent(total_value, alpha, beta, lambda))},
                       {"model", "prospect_theory"},
                       {"total_value", num(total_value)},
                       {"value_gain", num(value_gain)},
                       {"value_loss", num(value_loss)}};
}

}  // namespace vorak::models::behavioral
