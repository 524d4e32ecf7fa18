#pragma once
// Models of the derivatives module: European pricers on one underlying
// without dividends, a binomial tree, closed-form exotics and the inline
// formulas on forwards, spreads and digitals.

#include "models/runtime/option_inputs.hpp"
#include "models/runtime/result.hpp"

namespace vorak::models::derivatives {

// The two lognormal assets of the exchange and spread options: "spot1" 100,
// "spot2" 105, "t" 1, "sigma1" 0.2, "sigma2" 0.25, "rho" 0.5.
struct TwoAssetInputs {
    double spot1;
    double spot2;
    double t;
    double sigma1;
    double sigma2;
    double rho;
};
TwoAssetInputs read_two_asset_inputs(DataRows rows);

// Black-Scholes call; 0 when spot, strike, time or volatility is not positive.
double black_scholes_call(double spot, double strike, double t, double r, double sigma);

// The European values of black_scholes_merton; refuses a non-positive spot,
// strike, time or volatility.
struct EuropeanValues {
    double d1;
    double d2;
    double discount;
    double call;
    double put;
};
Expected<EuropeanValues> european_values(const OptionInputs& inputs);

ModelResult black_scholes_merton(DataRows rows);

// European call and put on a Cox-Ross-Rubinstein tree.
ModelResult cox_ross_rubinstein(DataRows rows);
ModelResult least_squares_monte_carlo(DataRows rows);

// Closed-form exotics.
ModelResult merton_jump_diffusion(DataRows rows);
ModelResult barrier_option(DataRows rows);
ModelResult geske_compound_option(DataRows rows);
ModelResult geometric_asian_option(DataRows rows);
ModelResult floating_strike_lookback(DataRows rows);
ModelResult barone_adesi_whaley(DataRows rows);
ModelResult kirk(DataRows rows);

// Inline formulas.
ModelResult margrabe_exchange_option(DataRows rows);
ModelResult bachelier(DataRows rows);
ModelResult black76(DataRows rows);
ModelResult digital_option(DataRows rows);

}  // namespace vorak::models::derivatives
