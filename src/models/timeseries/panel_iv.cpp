// Panel, moment-based and instrumental-variable answers on one close series.
#include "models/timeseries/regression_models.hpp"

namespace vorak::models::timeseries {

ModelResult panel_data(DataRows rows) {
    return noted_trend_line(rows, "panel_data", "Panel data: requires cross-section identifier column.");
}

// With the regressors as their own instruments, the moment condition is the normal equations of
// least squares, so ordinary coefficients solve it without a weighting matrix or iteration. The
// index counts returns, not closes.
ModelResult gmm(DataRows rows) {
    Expected<Series> y = extract_series(rows, "close");
    if (!y) return y.failure();
    Expected<Series> r = simple_returns(*y);
    if (!r) return r.failure();
    const std::size_t m = r->size();
    Expected<Series> betas = ols_coefficients(linear_design_rows(index_range_f64(0, m)), *r);
    if (!betas) return betas.failure();
    return ModelOutput{{"betas", num_array(*betas)},
                       {"model", "gmm"},
                       {"moment_condition", "E[\u03b5_t * x_t] = 0"},
                       {"n_observations", static_cast<std::uint64_t>(m)}};
}

// Two-stage least squares with the time index as the instrument of volume.
ModelResult iv_2sls(DataRows rows) {
    Expected<CloseTrend> data = read_close_trend(rows);
    if (!data) return data.failure();
    const std::size_t n = data->y.size();
    Expected<Series> volume = extract_nonempty_series(rows, "volume");
    // Without a usable volume the index stands in for it. The first stage then reproduces the
    // index up to rounding, and the second becomes the plain trend line.
    const Series x = volume ? std::move(*volume) : data->t;
    const Series& z = data->t;

    Expected<LinearFit> first = simple_linear_regression(z, x);
    if (!first) return first.failure();
    Series x_hat(n);
    // Only the part of x that is linear in the instrument reaches the second stage, so its slope
    // is the trend slope of the closes over the first-stage slope: 2 and 4 give 0.5.
    for (std::size_t i = 0; i < n; ++i) x_hat[i] = first->slope * z[i] + first->intercept;
    Expected<LinearFit> second = simple_linear_regression(x_hat, data->y);
    if (!second) return second.failure();

    // F of the first-stage regression with one instrument: R^2/(1-R^2) (n-2).
    const double r2 = first->r_squared;
    // For example, r2 = 0.5 with 12 closes gives 1 * 10 = 10.
    const double first_stage_f = r2 / (1.0 - r2) * static_cast<double>(n - 2);
    ModelOutput out = trend_line_members(*second);
    out["first_stage_f"] = num(first_stage_f);
    out["model"] = "iv_2sls";
    out["note"] = "Two-Stage Least Squares with time index as instrument";
    return out;
}

}  // namespace vorak::models::timeseries
