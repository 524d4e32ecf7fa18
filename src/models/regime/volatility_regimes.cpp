// Calm against turbulent periods: the share of moves larger than a multiple
// of the volatility, and rolling volatilities compared with their mean or
// their median. No switching variance recursion is fitted.
#include <cmath>
#include <cstddef>

#include "models/regime/regime_models.hpp"
#include "models/runtime/caps.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/sorting.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::regime {

namespace {

// The rolling population deviations of the close returns over "window"
// (default 20), or the model's own refusal when the returns do not exceed the
// window.
Expected<Series> rolling_volatilities(DataRows rows, const char* not_enough) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    Expected<std::uint64_t> window = param_count(rows, "window", 20, kMaxRollingWindow);
    if (!window) return window.failure();
    // n > window rather than n >= window + 1, which could wrap.
    if (!(returns->size() > *window)) return ModelError{not_enough};
    if (*window == 0) return ModelError{"window size must be non-zero"};
    return rolling_population_std(*returns, *window);
}

}  // namespace

ModelResult markov_switching_garch(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    const double s = population_std(*returns);
    const double vol_threshold = param_f64(rows, "vol_threshold", 1.5 * s);
    std::size_t large = 0;
    for (double r : *returns) {
        if (std::abs(r) > vol_threshold) ++large;
    }
    const double high = static_cast<double>(large) / static_cast<double>(returns->size());
    return ModelOutput{{"model", "markov_switching_garch"},
                       {"high_vol_regime_fraction", num(high)},
                       {"low_vol_regime_fraction", num(1.0 - high)},
                       {"overall_volatility", num(s)}};
}

ModelResult clustering_based_regimes(DataRows rows) {
    Expected<Series> v = rolling_volatilities(rows, "not enough data");
    if (!v) return v.failure();
    const double mean_v = mean(*v);
    return ModelOutput{{"model", "clustering_based_regimes"},
                       {"volatility_mean", num(mean_v)},
                       {"volatility_std", num(population_std(*v))},
                       {"current_regime", v->back() > mean_v ? "high_vol" : "low_vol"}};
}

ModelResult regime_switching_volatility(DataRows rows) {
    Expected<Series> v = rolling_volatilities(rows, "not enough data for rolling vol");
    if (!v) return v.failure();
    const Series sorted = sorted_copy(*v);
    // NaN sorts last, so the last value tells whether any is NaN.
    if (std::isnan(sorted.back())) return ModelError{"rolling volatilities are not finite"};
    // The upper of the two middle values for an even count; no averaging.
    const double median = sorted[sorted.size() / 2];
    std::size_t high = 0;
    for (double x : *v) {
        if (x > median) ++high;
    }
    return ModelOutput{{"model", "regime_switching_volatility"},
                       {"vol_median", num(median)},
                       {"high_vol_periods", high},
                       {"low_vol_periods", v->size() - high},
                       {"current_vol", num(v->back())}};
}

}  // namespace vorak::models::regime
