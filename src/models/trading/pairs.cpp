// The pair signal: the z-score of the latest close-to-pair price ratio against
// the mean ratio (the hedge ratio), with the correlation of the two series. No
// regression hedge and no cointegration test.
#include <algorithm>
#include <cstddef>

#include "models/runtime/band_signal.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/rounding.hpp"
#include "models/runtime/statistics.hpp"
#include "models/trading/trading_models.hpp"

namespace vorak::models::trading {

Series pair_price_ratios(std::span<const double> close, std::span<const double> pair, std::size_t n) {
    Series ratios;
    ratios.reserve(n);
    for (std::size_t i = 0; i < n; ++i) ratios.push_back(pair[i] > 0.0 ? close[i] / pair[i] : 1.0);
    return ratios;
}

ModelResult pairs_trading(DataRows rows) {
    Expected<Series> close = extract_series(rows, "close");
    if (!close) return close.failure();
    // Without a pair price the instrument is paired with itself.
    Expected<Series> pair_prices = extract_nonempty_series(rows, "pair_price");
    const Series& pair = pair_prices ? *pair_prices : *close;
    // Paired by position in their own series, not by row.
    const std::size_t n = std::min(close->size(), pair.size());
    const std::span<const double> c(close->data(), n);
    const std::span<const double> p(pair.data(), n);

    const Series ratios = pair_price_ratios(c, p, n);
    const double hedge_ratio = mean(ratios);
    const double spread_std = sample_std(ratios);
    // Ratios equal up to the rounding of each quotient have no spread.
    const bool flat = !(spread_std > 0.0) || zero_up_to_rounding(spread_std, n, largest_magnitude(ratios));
    const double z = flat ? 0.0 : (ratios.back() - hedge_ratio) / spread_std;
    Expected<double> correlation = pearson_correlation(c, p);
    return ModelOutput{{"model", "pairs_trading"},
                       {"hedge_ratio", num(hedge_ratio)},
                       {"z_score", num(z)},
                       {"correlation", num(correlation ? *correlation : 0.0)},
                       {"signal", band_signal(z, 2.0, "short_spread", -2.0, "long_spread", "flat")}};
}

}  // namespace vorak::models::trading
