/*
 * Computes the normal distribution function from a polynomial approximation of the error function,
 * and the density directly from its formula.
 */
#include "models/runtime/normal.hpp"

#include <cmath>

namespace vorak::models {

double normal_cdf(double x) {
    constexpr double a1 = 0.254829592;
    constexpr double a2 = -0.284496736;
    constexpr double a3 = 1.421413741;
    constexpr double a4 = -1.453152027;
    constexpr double a5 = 1.061405429;
    // The approximation holds for non-negative arguments, so it runs on |x| / sqrt(2) and the last
    // line restores the sign, using erf(-z) = -erf(z).
    const double z = std::fabs(x) / 1.4142135623730951;
    const double k = 1.0 / (1.0 + 0.3275911 * z);
    const double poly = ((((a5 * k + a4) * k + a3) * k + a2) * k + a1) * k;
    const double e = 1.0 - poly * std::exp(-z * z);
    return x >= 0.0 ? 0.5 * (1.0 + e) : 0.5 * (1.0 - e);
}

double normal_pdf(double x) { return std::exp(-0.5 * x * x) / 2.5066282746310002; }

}  // namespace vorak::models
