#pragma once
// Models of the credit-risk module: closed forms of a few first-row
// parameters each. Nothing reads a series, draws numbers or iterates, and no
// answer fails on its data: a value that is not finite is written as null.

#include "models/runtime/result.hpp"

namespace vorak::models::credit_risk {

// default_intensity.cpp: a constant default intensity and the credit default
// swap legs it gives.
ModelResult reduced_form(DataRows rows);
ModelResult credit_default_swap(DataRows rows);

// structural.cpp: Merton's model, equity as a call on the firm's assets.
ModelResult merton_structural(DataRows rows);

// exposure_loss.cpp: the loss measures of one exposure and its recovery.
ModelResult creditmetrics(DataRows rows);
ModelResult expected_loss(DataRows rows);
ModelResult unexpected_loss(DataRows rows);
ModelResult ead(DataRows rows);
ModelResult lgd(DataRows rows);
ModelResult recovery(DataRows rows);

// portfolio_loss.cpp: expected losses of a homogeneous portfolio and the
// t-copula's description.
ModelResult creditrisk_plus(DataRows rows);
ModelResult merton_portfolio(DataRows rows);
ModelResult gaussian_copula_credit(DataRows rows);
ModelResult t_copula_credit(DataRows rows);

// counterparty_exposure.cpp: exposure profile, valuation adjustments and
// initial margin, each a fixed multiple or sum of its inputs.
ModelResult exposure_profile(DataRows rows);
ModelResult valuation_adjustments(DataRows rows);
ModelResult initial_margin(DataRows rows);

}  // namespace vorak::models::credit_risk
