#pragma once
// Models of the corporate module: the cost of capital and the levering of a
// beta, capital structure and payout, accounting-ratio distress scores and the
// option-based structural default model. Every input is a first-row number with
// a fixed default; no model fails.

#include "models/runtime/result.hpp"

namespace vorak::models::corporate {

// cost_of_capital.cpp
ModelResult capm_cost_of_equity(DataRows rows);
ModelResult build_up_cost_of_equity(DataRows rows);
ModelResult country_risk_premium(DataRows rows);
ModelResult hamadan_zarandi(DataRows rows);
ModelResult wacc(DataRows rows);
ModelResult relevered_beta(DataRows rows);
ModelResult unlevered_beta(DataRows rows);
ModelResult bottom_up_beta(DataRows rows);

// capital_structure.cpp
ModelResult trade_off(DataRows rows);
ModelResult modigliani_miller(DataRows rows);
ModelResult lintner(DataRows rows);
ModelResult residual_dividend(DataRows rows);
ModelResult share_repurchase(DataRows rows);

// distress_scores.cpp
ModelResult altman_z_score(DataRows rows);
ModelResult altman_z_prime(DataRows rows);
ModelResult grover(DataRows rows);
ModelResult taffler(DataRows rows);
ModelResult ohlson_o_score(DataRows rows);
ModelResult springate(DataRows rows);
ModelResult zmijewski(DataRows rows);
ModelResult shumway_hazard(DataRows rows);
ModelResult fulmer(DataRows rows);

// structural_default.cpp
ModelResult merton_structural_default(DataRows rows);

}  // namespace vorak::models::corporate
