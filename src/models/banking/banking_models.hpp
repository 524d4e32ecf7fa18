#pragma once
// Models of the banking module: closed-form asset-liability and balance-sheet
// figures from first-row scalars, each with its default. Nothing is simulated
// and no behavioural model is estimated; no model fails.

#include "models/runtime/result.hpp"

namespace vorak::models::banking {

// balance_sheet.cpp
ModelResult cf_mismatch(DataRows rows);
ModelResult deposit_beta(DataRows rows);
ModelResult repricing_gap(DataRows rows);
ModelResult eve(DataRows rows);
ModelResult capital_ratios(DataRows rows);
ModelResult duration_of_equity(DataRows rows);
ModelResult net_interest_income(DataRows rows);
ModelResult funds_transfer_pricing(DataRows rows);
ModelResult balance_sheet_summary(DataRows rows);

// liquidity_ratios.cpp
ModelResult liquidity_coverage_ratio(DataRows rows);
ModelResult net_stable_funding_ratio(DataRows rows);

}  // namespace vorak::models::banking
