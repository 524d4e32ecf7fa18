// Trend lines for censored closes and with a Gaussian prior on the slope.
#include <cmath>

#include "models/timeseries/regression_models.hpp"

namespace vorak::models::timeseries {

namespace {

constexpr int kTobitRefits = 50;

}  // namespace

ModelResult tobit(DataRows rows) {
    Expected<CloseTrend> data = read_close_trend(rows);
    if (!data) return data.failure();
    const double lower = param_f64(rows, "lower", 0.0);
    const Series& y = data->y;
    const std::size_t n = y.size();
    std::vector<bool> censored(n);
    std::uint64_t n_censored = 0;
    for (std::size_t i = 0; i < n; ++i) {
        censored[i] = y[i] <= lower;
        if (censored[i]) ++n_censored;
    }
    Expected<LinearFit> fit = close_trend_fit(*data);
    if (!fit) return fit.failure();
    double b = fit->slope, a = fit->intercept;
    for (int iter = 0; iter < kTobitRefits; ++iter) {
        Series z = y;
        // A censored close only says its latent value is at or below the
        // bound: it is imputed from the current line, but never above the
        // bound (fmin passes a NaN line value over in favour of the bound).
        for (std::size_t i = 0; i < n; ++i) {
            if (censored[i]) z[i] = std::fmin(b * data->t[i] + a, lower);
        }
        Expected<LinearFit> refit = simple_linear_regression(data->t, z);
        if (!refit) return refit.failure();
        b = refit->slope;
        a = refit->intercept;
    }
    return ModelOutput{{"intercept", num(a)},
                       {"lower_bound", num(lower)},
                       {"model", "tobit"},
                       {"n_censored", n_censored},
                       {"n_observations", static_cast<std::uint64_t>(n)},
                       {"slope", num(b)}};
}

// Conjugate normal posterior of the slope under a zero-mean prior with the
// given precision and a flat prior on the intercept, the noise variance
// taken from the least-squares residuals.
ModelResult bayesian_regression(DataRows rows) {
    Expected<CloseTrend> data = read_close_trend(rows);
    if (!data) return data.failure();
    Expected<LinearFit> fit = close_trend_fit(*data);
    if (!fit) return fit.failure();
    const std::size_t n = data->y.size();
    const double prior_precision = param_f64(rows, "prior_precision", 0.01);

    double ssr = 0.0;
    for (double e : line_residuals(*data, fit->slope, fit->intercept)) ssr += e * e;
    const double s_xx = static_cast<double>(n) * population_variance(data->t);
    // Two closes leave no residual degree of freedom: the noise variance,
    // and with it the posterior, is undefined.
    const double sigma2 = n > 2 ? ssr / static_cast<double>(n - 2) : std::nan("");
    const double data_precision = s_xx / sigma2;
    const double precision = prior_precision + data_precision;
    // Closes exactly on a line: the data fix the slope.
    const bool exact = std::isinf(data_precision);
    const double slope = exact ? fit->slope : data_precision * fit->slope / precision;
    const double std_slope = exact ? 0.0 : std::sqrt(1.0 / precision);
    const double intercept = mean(data->y) - slope * mean(data->t);
    return ModelOutput{
        {"credible_interval_95", {num(slope - 1.96 * std_slope), num(slope + 1.96 * std_slope)}},
        {"intercept", num(intercept)},
        {"model", "bayesian_regression"},
        {"n_observations", static_cast<std::uint64_t>(n)},
        {"posterior_mean_slope", num(slope)},
        {"posterior_std_slope", num(std_slope)},
        {"sigma2", num(sigma2)}};
}

}  // namespace vorak::models::timeseries
