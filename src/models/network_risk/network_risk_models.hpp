#pragma once
// Models of the network-risk module: clearing payments and DebtRank over
// numbered node fields of the first row, shock propagation step by step, and
// one-shot systemic measures. There is no liability matrix and no fixed-point
// iteration between nodes: each model is the short computation it names.

#include <cstddef>
#include <span>

#include "models/runtime/result.hpp"

namespace vorak::models::network_risk {

// Sum in list order starting from -0.0, so that an empty sum is -0.0.
double signed_zero_sum(std::span<const double> values);

// clearing.cpp
ModelResult eisenberg_noe(DataRows rows);
// E[i] / Q[i] for a positive equity, else 10, for i < n.
Series debtrank_leverage_ratios(std::span<const double> exposures, std::span<const double> equities, std::size_t n);
// (TL / TE, or 0 when TE <= 0) times each leverage ratio, for i < n.
Series debtrank_impacts(double total_exposure, double total_loss, std::span<const double> leverage, std::size_t n);
ModelResult debt_rank(DataRows rows);

// propagation.cpp
ModelResult default_cascades(DataRows rows);
ModelResult network_contagion(DataRows rows);
ModelResult liquidity_spiral(DataRows rows);
ModelResult bank_run(DataRows rows);
ModelResult fire_sale(DataRows rows);

// systemic_measures.cpp
ModelResult systemic_expected_shortfall(DataRows rows);
ModelResult mes_systemic(DataRows rows);
ModelResult covar_systemic(DataRows rows);
ModelResult srisk_systemic(DataRows rows);
ModelResult furfine_model(DataRows rows);
ModelResult financial_network(DataRows rows);

}  // namespace vorak::models::network_risk
