#pragma once
// Models of the credit-underwriting module: fixed score bands, the loss pair of
// one exposure and a portfolio default count. Nothing is fitted or trained,
// and no answer fails on its data.

#include "models/runtime/result.hpp"

namespace vorak::models::credit_underwriting {

// credit_scoring.cpp: a credit score mapped to a default probability and a grade.
ModelResult credit_scoring(DataRows rows);

// underwriting_loss.cpp: expected and unexpected loss of one exposure, and the
// expected number of defaults of a portfolio.
ModelResult pd_lgd(DataRows rows);
ModelResult portfolio_analysis(DataRows rows);

}  // namespace vorak::models::credit_underwriting
