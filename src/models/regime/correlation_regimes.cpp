// The correlation of the close returns with a second price series, over the
// whole sample and over its two halves. A correlation that does not exist
// (a constant series) is reported as null, never as 0.
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>

#include "models/regime/regime_models.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/rounding.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::regime {

namespace {

double correlation_or_nan(std::span<const double> a, std::span<const double> b) {
    Expected<double> rho = pearson_correlation(a, b, {return_term_scale(a), return_term_scale(b)});
    return rho ? *rho : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

ModelResult regime_switching_correlation(DataRows rows) {
    Expected<Series> first = extract_series(rows, "close");
    if (!first) return first.failure();
    Expected<Series> second = extract_nonempty_series(rows, "close2");
    if (!second) second = extract_series(rows, "pair_price");
    if (!second) return second.failure();

    // Paired by position in each list, not by row.
    const std::size_t t = std::min(first->size(), second->size());
    if (t < 10) return ModelError{"need at least 10 data points"};
    Expected<Series> r1 = simple_returns(std::span<const double>(*first).first(t));
    if (!r1) return r1.failure();
    Expected<Series> r2 = simple_returns(std::span<const double>(*second).first(t));
    if (!r2) return r2.failure();

    const std::span<const double> a(*r1);
    const std::span<const double> b(*r2);
    const std::size_t h = (t - 1) / 2;
    const double first_half = correlation_or_nan(a.first(h), b.first(h));
    const double second_half = correlation_or_nan(a.subspan(h), b.subspan(h));
    return ModelOutput{{"model", "regime_switching_correlation"},
                       {"overall_correlation", num(correlation_or_nan(a, b))},
                       {"first_half_correlation", num(first_half)},
                       {"second_half_correlation", num(second_half)},
                       {"correlation_shift", num(std::abs(second_half - first_half))}};
}

}  // namespace vorak::models::regime
