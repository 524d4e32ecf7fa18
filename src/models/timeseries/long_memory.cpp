// Long memory by rescaled-range analysis, and the mixed-frequency trend.
#include <algorithm>
#include <cmath>

#include "models/runtime/caps.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/rounding.hpp"
#include "models/runtime/statistics.hpp"
#include "models/timeseries/timeseries_models.hpp"
#include "models/timeseries/timeseries_shared.hpp"

namespace vorak::models::timeseries {

// The estimate of d rests on the log returns alone; the two orders are checked against kMaxOrder
// and echoed in the answer.
ModelResult arfima(DataRows rows) {
    auto close = extract_series(rows, "close");
    if (!close) return close.failure();
    auto returns = log_returns(*close);
    if (!returns) return returns.failure();
    auto ar_order = param_count(rows, "ar_order", 1, kMaxOrder);
    if (!ar_order) return ar_order.failure();
    auto ma_order = param_count(rows, "ma_order", 0, kMaxOrder);
    if (!ma_order) return ma_order.failure();

    const Series& r = *returns;
    const std::size_t count = r.size();
    const double mu = mean(r);
    double cumulative = 0.0;
    double highest = 0.0;
    double lowest = 0.0;
    double sum_sq = 0.0;
    // The extremes start from the first partial sum, not from the zero before it. Deviations 1, 1,
    // -1, -1 give sums 1, 2, 1, 0, so the range is 2.
    for (std::size_t i = 0; i < count; ++i) {
        cumulative += r[i] - mu;
        highest = i == 0 ? cumulative : std::max(highest, cumulative);
        lowest = i == 0 ? cumulative : std::min(lowest, cumulative);
        sum_sq += (r[i] - mu) * (r[i] - mu);
    }
    const double range = highest - lowest;
    const double sigma = count >= 2 ? std::sqrt(sum_sq / static_cast<double>(count)) : 0.0;
    // Writing the test as !(sigma > 0.0) also catches NaN. A spread that is only rounding noise
    // counts as flat, and the ratio 1 then has log 0, which leaves d at 0.
    const bool flat = !(sigma > 0.0) || zero_up_to_rounding(sigma, count, return_term_scale(r));
    const double rescaled = flat ? 1.0 : range / sigma;
    // R/S grows like N^H; the fractional difference is d = H - 1/2.
    double d = 0.0;
    // A single return would divide by log(1) = 0, and a zero range has no logarithm, so both keep
    // d = 0. Otherwise d is clamped to 0..0.5: 100 returns with a ratio of 20 give H about 0.65
    // and d about 0.15.
    if (count >= 2 && rescaled > 0.0) {
        const double hurst = std::log(rescaled) / std::log(static_cast<double>(count));
        d = std::min(0.5, std::max(0.0, hurst - 0.5));
    }
    return ModelOutput{{"ar_order", *ar_order},
                       {"d", num(d)},
                       {"ma_order", *ma_order},
                       {"model", "arfima"},
                       {"note", "ARFIMA with d estimated via R/S method"}};
}

// The fit is a straight line of the closes on their index, and close is the one column read.
ModelResult midas(DataRows rows) {
    auto y = extract_series(rows, "close");
    if (!y) return y.failure();
    auto fit = simple_linear_regression(time_index(y->size()), *y);
    if (!fit) return fit.failure();
    return ModelOutput{
        {"intercept", num(fit->intercept)},
        {"model", "midas"},
        {"note", "MIDAS: Mixed Data Sampling. For actual mixed-frequency data, supply high-freq columns."},
        {"r_squared", num(fit->r_squared)},
        {"slope", num(fit->slope)}};
}

}  // namespace vorak::models::timeseries
