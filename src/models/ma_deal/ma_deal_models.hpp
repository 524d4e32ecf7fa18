#pragma once
// Models of the M&A module: buyouts and recapitalisations, the acquirer's view
// of a deal (earnings per share, synergies, allocation, contingent payments,
// the arbitrage spread) and values of a break-up. Each is closed form over
// first-row inputs with defaults; none fails on data.

#include "models/runtime/result.hpp"

namespace vorak::models::ma_deal {

// buyout.cpp
ModelResult lbo(DataRows rows);
ModelResult sources_uses(DataRows rows);
ModelResult financial_buyer(DataRows rows);
ModelResult strategic_buyer(DataRows rows);
ModelResult dividend_recapitalization(DataRows rows);

// acquisition.cpp
ModelResult accretion_dilution(DataRows rows);
ModelResult revenue_synergy(DataRows rows);
ModelResult cost_synergy(DataRows rows);
ModelResult ppa(DataRows rows);
ModelResult earnout(DataRows rows);
ModelResult merger_arbitrage(DataRows rows);

// break_up.cpp
ModelResult spinoff(DataRows rows);
ModelResult conglomerate_discount(DataRows rows);

}  // namespace vorak::models::ma_deal
