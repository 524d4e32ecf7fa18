// The FX volatility family without option quotes: the per-observation
// population deviation of the close returns. No smile, jump or local-vol fit.
#include "models/fx/fx_models.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::fx {

ModelResult fx_volatility(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    return ModelOutput{{"model", "fx_volatility"},
                       {"implied_vol", num(population_std(*returns))},
                       {"note", "For full FX vol model, supply option prices across strikes and tenors"}};
}

}  // namespace vorak::models::fx
