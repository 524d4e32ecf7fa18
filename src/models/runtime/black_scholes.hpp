#pragma once
// Black-Scholes terms and prices of a European option on an asset without
// dividends, and Black's formula on a forward, over the shared normal_cdf. The order of operations is fixed:
// the pricers and the implied-volatility solver depend on the same digits.

namespace vorak::models {

// d1 = (ln(S/K) + (sigma^2/2 + r) t) / (sigma sqrt(t)); d2 = d1 - sigma sqrt(t).
double black_scholes_d1(double spot, double strike, double t, double r, double sigma);
// The same with ln(S/K) and sqrt(t) computed once by the caller.
double black_scholes_d1_at(double log_moneyness, double sqrt_t, double t, double r, double sigma);

// S N(d1) - K e^(-rt) N(d2) and K e^(-rt) N(-d2) - S N(-d1), given K e^(-rt).
double black_scholes_call_value(double spot, double discounted_strike, double d1, double d2);
double black_scholes_put_value(double spot, double discounted_strike, double d1, double d2);

// Black's formula with total standard deviation `stdev` = sigma sqrt(t):
// d1 = (ln(F/K) + stdev^2/2) / stdev, call = discount (F N(d1) - K N(d2)),
// put = discount (K N(-d2) - F N(-d1)).
struct BlackPrice {
    double call;
    double put;
    double d1;
    double d2;
};
BlackPrice black_formula(double forward, double strike, double stdev, double discount);

}  // namespace vorak::models
