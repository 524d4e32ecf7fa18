// Tail summaries of the closes: lower-tail exceedances of the returns and
// block maxima, without a distribution fit.
#include <algorithm>

#include "models/runtime/risk.hpp"
#include "models/runtime/sorting.hpp"
#include "models/timeseries/regression_models.hpp"

namespace vorak::models::timeseries {

// u - x for each return x at or below u, in series order.
Series pot_exceedances(std::span<const double> returns, double u) {
    Series out;
    for (double x : returns) {
        if (x <= u) out.push_back(u - x);
    }
    return out;
}

ModelResult pot(DataRows rows) {
    Expected<Series> close = extract_series(rows, "close");
    if (!close) return close.failure();
    Expected<Series> r = simple_returns(*close);
    if (!r) return r.failure();
    const double p = param_f64(rows, "threshold_quantile", 0.05);
    // Past 1 the quantile position would lie beyond the last return.
    if (p > 1.0) return ModelError{"'threshold_quantile' must be at most 1"};
    const double u = quantile_sorted(sorted_copy(*r), p);
    const Series e = pot_exceedances(*r, u);
    if (e.empty()) {
        return ModelOutput{
            {"model", "pot"}, {"n_exceedances", 0u}, {"sigma", 0.0}, {"threshold", num(u)}, {"xi", 0.0}};
    }
    return ModelOutput{{"exceedance_mean", num(mean(e))},
                       {"exceedance_std", num(population_std(e))},
                       {"model", "pot"},
                       {"n_exceedances", static_cast<std::uint64_t>(e.size())},
                       {"note", "Peaks-Over-Threshold with GPD tail. Full MLE needed for xi, sigma."},
                       {"threshold", num(u)}};
}

ModelResult block_maxima(DataRows rows) {
    Expected<Series> read = extract_series(rows, "close");
    if (!read) return read.failure();
    const std::span<const double> close(*read);
    const std::uint64_t b = param_u64(rows, "block_size", 20);
    if (b == 0) return ModelError{"'block_size' must be at least 1"};
    // Consecutive blocks of b closes; the last holds the remainder.
    Series maxima;
    for (std::size_t start = 0; start < close.size();) {
        const std::size_t len = static_cast<std::size_t>(std::min<std::uint64_t>(b, close.size() - start));
        const std::span<const double> block = close.subspan(start, len);
        maxima.push_back(*std::max_element(block.begin(), block.end()));
        start += len;
    }
    return ModelOutput{{"block_maxima_mean", num(mean(maxima))},
                       {"block_maxima_std", num(population_std(maxima))},
                       {"block_size", b},
                       {"model", "block_maxima"},
                       {"n_blocks", static_cast<std::uint64_t>(maxima.size())},
                       {"note", "Block maxima method for GEV fitting"}};
}

}  // namespace vorak::models::timeseries
