#pragma once
// Models of the fx module: Garman-Kohlhagen option prices, the parity
// relations (outright forward, covered and uncovered interest parity,
// purchasing power parity), the carry and the dispersion of the closes that
// answers the FX volatility family.

#include "models/runtime/result.hpp"

namespace vorak::models::fx {

// garman_kohlhagen.cpp
ModelResult garman_kohlhagen(DataRows rows);

// parity.cpp
ModelResult fx_forward(DataRows rows);
ModelResult covered_interest_parity(DataRows rows);
ModelResult uncovered_interest_parity(DataRows rows);
ModelResult fx_carry(DataRows rows);
ModelResult ppp(DataRows rows);

// fx_volatility.cpp
ModelResult fx_volatility(DataRows rows);

}  // namespace vorak::models::fx
