// The fractionally differenced close at the last observation: binomial
// weights (-1)^k C(d, k) over at most 21 lags. No search for the smallest
// stationary d.
#include <algorithm>
#include <cstddef>

#include "models/runtime/readers.hpp"
#include "models/trading/trading_models.hpp"

namespace vorak::models::trading {

ModelResult fractional_differentiation(DataRows rows) {
    Expected<Series> close = extract_series(rows, "close");
    if (!close) return close.failure();
    const double d = param_f64(rows, "d", 0.4);
    // A fixed window of lags 0 to 20; only the last value is answered.
    constexpr std::size_t kLags = 20;
    const Series& x = *close;
    const std::size_t last = x.size() - 1;
    double weight = 1.0;
    double value = 0.0;
    for (std::size_t j = 0; j <= std::min(last, kLags); ++j) {
        value += weight * x[last - j];
        const double k = static_cast<double>(j);
        weight *= -(d - k) / (k + 1.0);
    }
    return ModelOutput{{"model", "fractional_differentiation"},
                       {"d", num(d)},
                       {"note", "Fractional differentiation for stationarity"},
                       {"output_last", num(value)}};
}

}  // namespace vorak::models::trading
