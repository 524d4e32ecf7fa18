#pragma once
// Models of the pe_vc module: fund return multiples, a liquidation-preference
// waterfall, the venture-capital method and the cap table of one round. All
// read first-row numbers with fixed defaults; none solves for a rate.

#include "models/runtime/result.hpp"

namespace vorak::models::pe_vc {

// fund_multiples.cpp
ModelResult pe_returns(DataRows rows);

// deal_terms.cpp
ModelResult waterfall(DataRows rows);
ModelResult vc_method(DataRows rows);
ModelResult cap_table(DataRows rows);

}  // namespace vorak::models::pe_vc
