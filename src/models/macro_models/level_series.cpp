// Summaries of the "close" levels themselves (not their returns): the nowcast
// as their mean and population deviation, and their least-squares trend over
// the positions 0..n-1. No factor model or VAR is estimated.
#include "models/macro_models/macro_models.hpp"
#include "models/runtime/position_trend.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::macro_models {

ModelResult nowcast(DataRows rows) {
    Expected<Series> levels = extract_series(rows, "close");
    if (!levels) return levels.failure();
    return ModelOutput{
        {"model", "nowcasting"},
        {"note", "For proper nowcasting, supply high-frequency macro data (Google Trends, credit card data, etc.)"},
        {"nowcast", num(mean(*levels))},
        {"uncertainty", num(population_std(*levels))}};
}

ModelResult trend_regression(DataRows rows) {
    Expected<LinearFit> fit = position_trend(rows, "close");
    if (!fit) return fit.failure();
    return ModelOutput{{"intercept", num(fit->intercept)},
                       {"model", "macro_econometrics"},
                       {"note", "For full VAR/SVAR, supply multiple macro series"},
                       {"r_squared", num(fit->r_squared)},
                       {"trend", num(fit->slope)}};
}

}  // namespace vorak::models::macro_models
