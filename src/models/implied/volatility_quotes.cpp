// The volatility of one call price, and the strike/volatility grid of a
// surface given as quotes.
#include "models/implied/black_scholes_solver.hpp"
#include "models/implied/implied_models.hpp"
#include "models/runtime/numbered_fields.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::implied {

ModelResult inverse_volatility(DataRows rows) {
    const OptionQuote quote = read_option_quote(rows, true);
    Expected<double> sigma = solve_implied_volatility(quote, 0.3);
    // The solver's own failure is handed on unchanged, and sigma is read only after this check.
    if (!sigma) return sigma.failure();
    return ModelOutput{{"model", "inverse_volatility"}, {"implied_volatility", num(*sigma)}};
}

// Nothing is fitted: the quoted strikes and volatilities are returned as read, with the plain mean
// of the volatilities.
ModelResult lv_calibration(DataRows rows) {
    const Series strikes = numbered_field_values(rows, "strike", kNumberedFieldCount);
    const Series vols = numbered_field_values(rows, "vol", kNumberedFieldCount);
    // Equal counts on a non-empty strike list also ensure that the mean has at least one
    // volatility. Three strikes with two volatilities are refused.
    if (strikes.empty() || vols.size() != strikes.size()) return ModelError{"need matching strikeN and volN values"};
    return ModelOutput{{"model", "lv_calibration"},
                       {"average_vol", num(mean(vols))},
                       {"calibrated_strikes", num_array(strikes)},
                       {"calibrated_vols", num_array(vols)}};
}

}  // namespace vorak::models::implied
