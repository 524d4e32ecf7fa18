// Implied volatility without option quotes: the dispersion of the closes with
// a note on what the real estimate needs. (The term-structure, surface and
// smile names answer fixed notes from the module's table.)
#include <cmath>

#include "models/runtime/readers.hpp"
#include "models/runtime/statistics.hpp"
#include "models/volatility/volatility_models.hpp"

namespace vorak::models::volatility {

ModelResult implied_volatility(DataRows rows) {
    auto closes = extract_series(rows, "close");
    if (!closes) return closes.failure();
    // Dispersion of the prices themselves, in price units.
    return ModelOutput{
        {"model", "implied_volatility"},
        {"historical_vol", num(std::sqrt(population_variance(*closes)))},
        {"note", "Implied volatility requires option market prices. Supply option_price, spot, strike, time, rate and is_call to compute IV."}};
}

}  // namespace vorak::models::volatility
