#pragma once
// Models of the greeks module: Black-Scholes sensitivities of a European call
// and put on an asset without dividends, and two revaluation models.

#include "models/runtime/result.hpp"

namespace vorak::models::greeks {

// The option inputs of every closed-form greek, read from the first row.
struct OptionInputs {
    double spot;
    double strike;
    double t;
    double r;
    double sigma;
};

// The Black-Scholes terms shared by the greeks.
struct BlackScholesTerms {
    double d1;
    double d2;
    double sqrt_t;
    double discount;  // e^(-r t)
};

// "spot" (else the first row's "close", else 100), "strike" 100, "t" 1,
// "r" 0.05, "sigma" 0.2.
OptionInputs read_option_inputs(DataRows rows);
BlackScholesTerms black_scholes_terms(const OptionInputs& in);

// First-order greeks and the option's elasticity.
ModelResult delta(DataRows rows);
ModelResult gamma(DataRows rows);
ModelResult theta(DataRows rows);
ModelResult vega(DataRows rows);
ModelResult rho(DataRows rows);
ModelResult elasticity(DataRows rows);

// Greeks from option values the caller supplies.
ModelResult finite_difference_greeks(DataRows rows);
ModelResult scenario_greeks(DataRows rows);
ModelResult bucketed_greeks(DataRows rows);

// Second- and third-order greeks.
ModelResult ultima(DataRows rows);
ModelResult charm(DataRows rows);
ModelResult color(DataRows rows);
ModelResult speed(DataRows rows);
ModelResult vanna(DataRows rows);
ModelResult vomma(DataRows rows);
ModelResult zomma(DataRows rows);

}  // namespace vorak::models::greeks
