// Single-series factor proxies: average traded value as a size proxy, the
// price trend as a value proxy, and the mean and dispersion of the returns as a
// characteristics-based benchmark. They read no factor series and no parameter.
#include <algorithm>
#include <cmath>
#include <span>

#include "models/asset_pricing/asset_pricing_models.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::asset_pricing {

ModelResult size_factor(DataRows rows) {
    Expected<Series> close = extract_series(rows, "close");
    if (!close) return close.failure();
    // No volume means no traded value: a market cap of 0, not a failure.
    Expected<Series> volume = extract_nonempty_series(rows, "volume");
    const Series traded = volume ? *volume : Series(close->size(), 0.0);
    const std::size_t n = std::min(close->size(), traded.size());
    const Series products = elementwise_product(std::span<const double>(close->data(), n),
                                                std::span<const double>(traded.data(), n));
    const double market_cap = mean(products);
    return ModelOutput{{"model", "size_factor"},
                       {"market_cap", num(market_cap)},
                       {"signal", market_cap > 1e9 ? "large_cap" : "small_cap"}};
}

ModelResult value_factor(DataRows rows) {
    Expected<Series> close = extract_series(rows, "close");
    if (!close) return close.failure();
    // The returns are not used; a zero close is still refused as everywhere else.
    Expected<Series> returns = simple_returns(*close);
    if (!returns) return returns.failure();
    Expected<LinearFit> fit = simple_linear_regression(index_range_f64(0, close->size()), *close);
    if (!fit) return fit.failure();
    // A rising price trend reads as undervalued; flat, falling or NaN as overvalued.
    return ModelOutput{{"model", "value_factor"},
                       {"r_squared", num(fit->r_squared)},
                       {"signal", fit->slope > 0.0 ? "undervalued" : "overvalued"},
                       {"trend", num(fit->slope)}};
}

ModelResult dgtw(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    return ModelOutput{{"model", "dgtw"},
                       {"mean_return", num(mean(*returns))},
                       {"volatility", num(std::sqrt(population_variance(*returns)))},
                       {"note", "DGTW: characteristics-based expected returns"}};
}

}  // namespace vorak::models::asset_pricing
