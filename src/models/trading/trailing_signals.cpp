// Signals over trailing windows of the closes: the z-score of the last close
// against its window, a fast against a slow mean, and the return over a
// lookback. No volatility scaling and no cross-section of instruments.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <fmt/format.h>

#include "models/runtime/band_signal.hpp"
#include "models/runtime/caps.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/rounding.hpp"
#include "models/runtime/statistics.hpp"
#include "models/trading/trading_models.hpp"

namespace vorak::models::trading {

namespace {

// A window that must fit the series: 1 to n values, by default min(n, usual).
Expected<std::size_t> window_within_series(DataRows rows, std::string_view key, std::size_t n,
                                           std::size_t usual) {
    Expected<std::uint64_t> window = param_count(rows, key, std::min(n, usual), kMaxWindow);
    if (!window) return window.failure();
    if (*window < 1 || *window > n) {
        return ModelError{fmt::format("'{}' must be between 1 and {}, the number of close values", key, n)};
    }
    return static_cast<std::size_t>(*window);
}

// A moving-average window of at least 1; one longer than the series averages
// the whole series.
Expected<std::size_t> averaging_window(DataRows rows, std::string_view key, std::size_t n, std::size_t usual) {
    Expected<std::uint64_t> window = param_count(rows, key, std::min(n, usual), kMaxWindow);
    if (!window) return window.failure();
    if (*window < 1) return ModelError{fmt::format("'{}' must be at least 1", key)};
    return static_cast<std::size_t>(std::min<std::uint64_t>(*window, n));
}

std::span<const double> last_values(const Series& values, std::size_t k) {
    return std::span(values).last(std::min(k, values.size()));
}

}  // namespace

ModelResult mean_reversion(DataRows rows) {
    Expected<Series> close = extract_series(rows, "close");
    if (!close) return close.failure();
    Expected<std::size_t> window = window_within_series(rows, "window", close->size(), 20);
    if (!window) return window.failure();
    const std::span<const double> recent = last_values(*close, *window);
    const double ma = mean(recent);
    // A window of one value has no spread (sample_std gives 0).
    const double sd = sample_std(recent);
    const bool flat = !(sd > 0.0) || zero_up_to_rounding(sd, recent.size(), largest_magnitude(recent));
    const double z = flat ? 0.0 : (close->back() - ma) / sd;
    return ModelOutput{{"model", "mean_reversion"},
                       {"ma", num(ma)},
                       {"std", num(sd)},
                       {"z_score", num(z)},
                       {"signal", band_signal(z, 2.0, "short", -2.0, "long", "flat")}};
}

ModelResult trend_following(DataRows rows) {
    Expected<Series> close = extract_series(rows, "close");
    if (!close) return close.failure();
    const std::size_t n = close->size();
    Expected<std::size_t> fast = averaging_window(rows, "fast", n, 10);
    if (!fast) return fast.failure();
    Expected<std::size_t> slow = averaging_window(rows, "slow", n, 50);
    if (!slow) return slow.failure();
    const double fast_ma = mean(last_values(*close, *fast));
    const double slow_ma = mean(last_values(*close, *slow));
    const double score = fast_ma - slow_ma;
    return ModelOutput{{"model", "trend_following"},
                       {"fast_ma", num(fast_ma)},
                       {"slow_ma", num(slow_ma)},
                       {"score", num(score)},
                       {"signal", band_signal(score, 0.0, "long", 0.0, "short", "flat")}};
}

ModelResult momentum(DataRows rows) {
    Expected<Series> close = extract_series(rows, "close");
    if (!close) return close.failure();
    const std::size_t n = close->size();
    Expected<std::size_t> lookback = window_within_series(rows, "lookback", n, 20);
    if (!lookback) return lookback.failure();
    const double base = (*close)[n - *lookback];
    // A base of 0 or below has no return; there is no flat signal.
    const double momentum_return = base > 0.0 ? close->back() / base - 1.0 : 0.0;
    return ModelOutput{{"model", "momentum"},
                       {"lookback", static_cast<std::uint64_t>(*lookback)},
                       {"momentum_return", num(momentum_return)},
                       {"signal", momentum_return > 0.0 ? "long" : "short"}};
}

}  // namespace vorak::models::trading
