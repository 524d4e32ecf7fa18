#pragma once
// The standard normal distribution function shared by the option models,
// greeks, hedging and implied parameters, and the exact normal density.

namespace vorak::models {

// Abramowitz-Stegun 7.1.26 approximation of the error function (about 1e-7
// absolute accuracy); N(0) is 0.5 + 5e-10 because its coefficients sum to
// 1 - 1e-9. N(-y) is evaluated directly, not as 1 - N(y).
double normal_cdf(double x);

// e^(-x^2/2) / sqrt(2 pi).
double normal_pdf(double x);

}  // namespace vorak::models
