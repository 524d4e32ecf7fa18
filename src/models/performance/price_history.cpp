// The common start of the models that read both the close prices and their
// returns: one read of the rows for both.
#include <utility>

#include "models/performance/performance_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::performance {

Expected<PriceHistory> read_price_history(DataRows rows) {
    auto prices = extract_series(rows, "close");
    if (!prices) return prices.failure();
    auto returns = simple_returns(*prices);
    if (!returns) return returns.failure();
    return PriceHistory{std::move(*prices), std::move(*returns)};
}

}  // namespace vorak::models::performance
