#pragma once
// Models of the greeks module: Black-Scholes sensitivities of a European call
// and put on an asset without dividends, and two revaluation models.

#include "models/runtime/option_inputs.hpp"
#include "models/runtime/result.hpp"

namespace vorak::models::greeks {

// The Black-Scholes terms shared by the greeks.
struct BlackScholesTerms {
    double d1;
    double d2;
    double sqrt_t;
    double discount;  // e^(-r t)
};

// The closed-form greeks read their inputs with read_option_inputs(rows).
// d1 halves sigma^2 after squaring, where black_scholes_d1 takes (sigma / 2) sigma:
// the two differ where sigma^2 overflows or underflows, so the greeks keep theirs.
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
