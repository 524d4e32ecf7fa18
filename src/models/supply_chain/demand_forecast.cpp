// Demand forecast: the mean of the "close" series plus its average step from
// the first to the last value. A naive drift forecast; no seasonality or
// smoothing is fitted.
#include <cstddef>

#include "models/runtime/readers.hpp"
#include "models/runtime/statistics.hpp"
#include "models/supply_chain/supply_chain_models.hpp"

namespace vorak::models::supply_chain {

ModelResult demand_forecast(DataRows rows) {
    // Too few closes is the reader's error: a forecast made up from a
    // built-in series would pass for one of the caller's data.
    Expected<Series> demand = extract_series(rows, "close");
    if (!demand) return demand.failure();
    const Series& x = *demand;
    const double level = mean(x);
    const double trend = (x.back() - x.front()) / static_cast<double>(x.size() - 1);
    return ModelOutput{{"model", "demand_forecast"},
                       {"mean", num(level)},
                       {"trend", num(trend)},
                       {"forecast", num(level + trend)}};
}

}  // namespace vorak::models::supply_chain
