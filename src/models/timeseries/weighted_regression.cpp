// Weighted least squares, the trend with a Newey-West standard error, and the
// single-component regressions.
#include <algorithm>
#include <cmath>

#include "models/runtime/caps.hpp"
#include "models/timeseries/regression_models.hpp"
#include "models/timeseries/timeseries_shared.hpp"

namespace vorak::models::timeseries {

ModelResult wls(DataRows rows) {
    Expected<CloseTrend> data = read_close_trend(rows);
    if (!data) return data.failure();
    const std::size_t n = data->y.size();
    // Without any numeric weight every observation counts once.
    Expected<Series> read = extract_nonempty_series(rows, "weight");
    Series weights = read ? std::move(*read) : Series(n, 1.0);
    // Weights pair with closes by position; surplus weights are dropped and
    // closes beyond the last weight take no part in the fit.
    const std::size_t m = std::min(n, weights.size());
    const WeightedLine line = weighted_line(data->t, data->y, weights, m);
    return ModelOutput{{"intercept", num(line.intercept)},
                       {"model", "wls"},
                       {"n_observations", static_cast<std::uint64_t>(n)},
                       {"note", "Weighted Least Squares"},
                       {"slope", num(line.slope)}};
}

// Newey-West (Bartlett kernel) standard error of the trend slope: the sandwich
// (sum over i, j of w_|i-j| d_i e_i d_j e_j) / S_tt^2 with d the centred index.
ModelResult gls(DataRows rows) {
    Expected<CloseTrend> data = read_close_trend(rows);
    if (!data) return data.failure();
    Expected<LinearFit> fit = close_trend_fit(*data);
    if (!fit) return fit.failure();
    Expected<std::uint64_t> lag = param_count(rows, "lag", 4, kMaxLags);
    if (!lag) return lag.failure();
    const std::uint64_t lags = *lag;

    const std::size_t n = data->y.size();
    const Series e = line_residuals(*data, fit->slope, fit->intercept);
    const double t_mean = mean(data->t);
    // The scores are formed in units of the closes' magnitude, so that their
    // products cannot overflow or underflow; the error is then scaled back.
    const double scale = unit_scale(data->y);
    Series score(n);  // d_i * e_i
    double s_tt = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double d = data->t[i] - t_mean;
        s_tt += d * d;
        score[i] = d * (e[i] / scale);
    }
    double meat = 0.0;
    for (std::size_t i = 0; i < n; ++i) meat += score[i] * score[i];
    // Autocovariances beyond n-1 are empty sums.
    const std::uint64_t last = std::min<std::uint64_t>(lags, n - 1);
    for (std::uint64_t k = 1; k <= last; ++k) {
        double g = 0.0;
        for (std::size_t i = k; i < n; ++i) g += score[i] * score[i - k];
        meat += 2.0 * (1.0 - static_cast<double>(k) / (static_cast<double>(lags) + 1.0)) * g;
    }
    return ModelOutput{{"hac_std_error", num(std::sqrt(meat) / s_tt * scale)},
                       {"intercept", num(fit->intercept)},
                       {"model", "gls"},
                       {"newey_west_lag", lags},
                       {"note", "GLS with Newey-West HAC standard errors"},
                       {"r_squared", num(fit->r_squared)},
                       {"slope", num(fit->slope)}};
}

namespace {

// One component drawn from the single regressor is the regressor itself, so
// both component regressions answer the least-squares trend.
ModelResult single_component_trend(DataRows rows, const char* model, const char* note) {
    ModelResult out = noted_trend_line(rows, model, note);
    if (out) (*out)["n_components"] = 1u;
    return out;
}

}  // namespace

ModelResult pcr(DataRows rows) {
    return single_component_trend(rows, "pcr", "Principal Component Regression (single component from time index)");
}

ModelResult pls(DataRows rows) {
    return single_component_trend(rows, "pls", "Partial Least Squares (single latent component)");
}

}  // namespace vorak::models::timeseries
