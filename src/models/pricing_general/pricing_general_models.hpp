#pragma once
// Models of the general pricing module: cash-flow projections with a
// growing-perpetuity terminal value, discount-factor, multiples and
// balance-sheet values, values under uncertainty, and a European call by a
// binomial tree, by simulation and by Black-Scholes. All inputs are first-row
// scalars or short numbered lists; nothing is fitted.

#include <cstdint>

#include "models/runtime/result.hpp"

namespace vorak::models::pricing_general {

// cash_flow_projections.cpp
ModelResult dcf(DataRows rows);
ModelResult fcff_pricing(DataRows rows);
ModelResult apv_pricing(DataRows rows);
ModelResult residual_income_general(DataRows rows);
ModelResult ddm_general(DataRows rows);
ModelResult fcfe_pricing(DataRows rows);
ModelResult economic_profit_general(DataRows rows);

// discounting_and_multiples.cpp
ModelResult arbitrage_free_valuation(DataRows rows);
ModelResult risk_neutral_valuation(DataRows rows);
ModelResult stochastic_discount_factor(DataRows rows);
ModelResult consumption_based_valuation(DataRows rows);
ModelResult comparable_multiples(DataRows rows);
ModelResult precedent_transactions_pricing(DataRows rows);
ModelResult liquidation_valuation(DataRows rows);
ModelResult asset_based_valuation_pricing(DataRows rows);
ModelResult scenario_valuation(DataRows rows);
ModelResult state_price_valuation(DataRows rows);

// uncertain_values.cpp
ModelResult bayesian_valuation(DataRows rows);
ModelResult interval_valuation(DataRows rows);
ModelResult fuzzy_valuation(DataRows rows);
ModelResult probabilistic_valuation(DataRows rows);

// call_pricing.cpp
// max(S u^j d^(n-j) - K, 0) for j = first .. last, with integer powers.
Series binomial_call_payoffs(double spot, double u, double d, std::uint64_t n, double strike, std::uint64_t first,
                             std::uint64_t last);
ModelResult binomial_pricing(DataRows rows);
ModelResult monte_carlo_pricing(DataRows rows);
ModelResult real_options_general(DataRows rows);
ModelResult black_scholes_pricing(DataRows rows);

}  // namespace vorak::models::pricing_general
