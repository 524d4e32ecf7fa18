/*
 * Pairs the closes with a zero-based time index, then fits, labels and scores straight lines
 * through them. Reading and fitting can fail, and noted_trend_line hands back the first failure
 * before it builds an answer. The remaining helpers are plain arithmetic without shared state.
 * They do not compare the lengths of their inputs, so the caller must pass series that match.
 */
#include "models/timeseries/regression_models.hpp"

#include <algorithm>

#include "models/runtime/caps.hpp"
#include "models/timeseries/timeseries_shared.hpp"

namespace vorak::models::timeseries {

Expected<CloseTrend> read_close_trend(DataRows rows) {
    Expected<Series> y = extract_series(rows, "close");
    if (!y) return y.failure();
    // The closes are moved first, so the index must take its length from data.y and no longer from
    // y.
    CloseTrend data{std::move(*y), {}};
    data.t = index_range_f64(0, data.y.size());
    return data;
}

Expected<LinearFit> close_trend_fit(const CloseTrend& data) { return simple_linear_regression(data.t, data.y); }

ModelOutput trend_line_members(const LinearFit& fit) {
    return ModelOutput{{"intercept", num(fit.intercept)}, {"r_squared", num(fit.r_squared)}, {"slope", num(fit.slope)}};
}

ModelResult noted_trend_line(DataRows rows, const char* model, const char* note) {
    Expected<CloseTrend> data = read_close_trend(rows);
    if (!data) return data.failure();
    Expected<LinearFit> fit = close_trend_fit(*data);
    if (!fit) return fit.failure();
    ModelOutput out = trend_line_members(*fit);
    out["model"] = model;
    out["note"] = note;
    return out;
}

// Residuals are positive above the line. Slope comes before intercept, and as both are doubles a
// swapped call would still compile.
Series line_residuals(const CloseTrend& data, double slope, double intercept) {
    Series e(data.y.size());
    for (std::size_t i = 0; i < e.size(); ++i) e[i] = data.y[i] - intercept - slope * data.t[i];
    return e;
}

FitSquares fit_squares(std::span<const double> y, std::span<const double> f) {
    // Each value is divided before it is summed or squared, since the square of a close near 1e200
    // would overflow. Both sums carry the same factor, which cancels in their ratio.
    const double scale = unit_scale(y);
    double sum = 0.0;
    for (double v : y) sum += v / scale;
    const double y_mean = sum / static_cast<double>(y.size());
    FitSquares q{0.0, 0.0};
    for (std::size_t i = 0; i < y.size(); ++i) {
        const double v = y[i] / scale;
        const double r = v - f[i] / scale;
        const double d = v - y_mean;
        q.sse += r * r;
        q.sst += d * d;
    }
    return q;
}

double fitted_r_squared(std::span<const double> y, std::span<const double> f) {
    const FitSquares q = fit_squares(y, f);
    // The result falls below zero when f fits worse than the mean: SSE 3 and SST 2 give -0.5.
    return 1.0 - q.sse / q.sst;
}

// The weighted means must be complete before the second pass takes deviations from them. A common
// factor in the weights cancels, but at least two distinct t need weight, or s_tt is 0 and the
// slope is not finite. With t = 0, 1, 2, y = 0, 1, 5 and weights 1, 1, 0, both means are 0.5, and
// the line has slope 1 and intercept 0, ignoring the third point.
WeightedLine weighted_line(std::span<const double> t, std::span<const double> y, std::span<const double> w,
                           std::size_t m) {
    double sw = 0.0, swt = 0.0, swy = 0.0;
    for (std::size_t i = 0; i < m; ++i) {
        sw += w[i];
        swt += w[i] * t[i];
        swy += w[i] * y[i];
    }
    const double t_w = swt / sw;
    const double y_w = swy / sw;
    double s_tt = 0.0, s_ty = 0.0;
    for (std::size_t i = 0; i < m; ++i) {
        const double dt = t[i] - t_w;
        s_tt += w[i] * dt * dt;
        s_ty += w[i] * dt * (y[i] - y_w);
    }
    const double slope = s_ty / s_tt;
    return {slope, y_w - slope * t_w};
}

}  // namespace vorak::models::timeseries
