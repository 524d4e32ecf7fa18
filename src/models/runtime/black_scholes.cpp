/*
 * Turns a spot or forward, a strike and a volatility into d1 and d2 terms and then, through
 * normal_cdf, into call and put values.
 */
#include "models/runtime/black_scholes.hpp"

#include <cmath>

#include "models/runtime/normal.hpp"

namespace vorak::models {

double black_scholes_d1(double spot, double strike, double t, double r, double sigma) {
    return black_scholes_d1_at(std::log(spot / strike), std::sqrt(t), t, r, sigma);
}

// sigma and sqrt_t must be above zero, since their product is the divisor. With log_moneyness 0, t
// 1, r 0.05 and sigma 0.2 the numerator is 0.02 + 0.05 = 0.07, so d1 is 0.35.
double black_scholes_d1_at(double log_moneyness, double sqrt_t, double t, double r, double sigma) {
    return (log_moneyness + (0.5 * sigma * sigma + r) * t) / (sigma * sqrt_t);
}

double black_scholes_call_value(double spot, double discounted_strike, double d1, double d2) {
    return spot * normal_cdf(d1) - discounted_strike * normal_cdf(d2);
}

double black_scholes_put_value(double spot, double discounted_strike, double d1, double d2) {
    return discounted_strike * normal_cdf(-d2) - spot * normal_cdf(-d1);
}

BlackPrice black_formula(double forward, double strike, double stdev, double discount) {
    // At forward = strike and stdev 0.2, d1 is 0.1 and d2 is -0.1, which makes the call and the
    // put equal.
    const double d1 = (std::log(forward / strike) + 0.5 * stdev * stdev) / stdev;
    const double d2 = d1 - stdev;
    return BlackPrice{discount * (forward * normal_cdf(d1) - strike * normal_cdf(d2)),
                      discount * (strike * normal_cdf(-d2) - forward * normal_cdf(-d1)), d1, d2};
}

}  // namespace vorak::models
