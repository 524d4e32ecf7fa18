#pragma once
// Stochastic- and local-volatility answers of the volatility module: sample
// statistics of the simple returns of "close" next to model parameters
// taken from the first row. Nothing is calibrated.

#include "models/runtime/result.hpp"

namespace vorak::models::volatility {

ModelResult heston(DataRows rows);
ModelResult bates(DataRows rows);
ModelResult stochastic_volatility(DataRows rows);
ModelResult cev(DataRows rows);
ModelResult local_volatility(DataRows rows);

}  // namespace vorak::models::volatility
