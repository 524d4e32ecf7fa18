// Answers for names that need option quotes a request of close prices does
// not carry: a fixed note, and for implied volatility the price dispersion.
#include <cmath>

#include "models/runtime/note_answer.hpp"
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

ModelResult volatility_term_structure() {
    return note_answer("volatility_term_structure",
                       "Vol term structure requires option prices at different maturities.");
}

ModelResult volatility_surface() {
    return note_answer("volatility_surface",
                       "Volatility surface requires option prices across strikes and maturities.");
}

ModelResult volatility_smile() {
    return note_answer("volatility_smile", "Volatility smile requires option prices at different strikes.");
}

}  // namespace vorak::models::volatility
