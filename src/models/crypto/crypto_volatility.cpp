// Volatility of the close returns of an asset that trades every calendar day:
// an EWMA and the population deviation, annualised by sqrt(365), and the
// return summary of the pricing family. No factor model is fitted.
#include <cmath>

#include "models/crypto/crypto_models.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::crypto {

namespace {

// sqrt(365): crypto markets trade on every calendar day.
const double kCalendarAnnualization = std::sqrt(365.0);

}  // namespace

ModelResult crypto_volatility(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    // Used as given: a lambda above 1 can drive the variance below 0, and
    // its root is then null.
    const double lambda = param_f64(rows, "lambda", 0.94);
    // The recursion starts from 0, not from the first squared return.
    double variance = 0.0;
    for (double r : *returns) variance = lambda * variance + (1.0 - lambda) * r * r;
    const double ewma = std::sqrt(variance);
    return ModelOutput{{"model", "crypto_volatility"},
                       {"annualized", num(ewma * kCalendarAnnualization)},
                       {"ewma_vol", num(ewma)},
                       {"historical_vol", num(std::sqrt(population_variance(*returns)))}};
}

ModelResult crypto_pricing(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    const double volatility = population_std(*returns);
    return ModelOutput{{"model", "crypto_pricing"},
                       {"annualized_vol", num(volatility * kCalendarAnnualization)},
                       {"mean_return", num(mean(*returns))},
                       {"volatility", num(volatility)}};
}

}  // namespace vorak::models::crypto
