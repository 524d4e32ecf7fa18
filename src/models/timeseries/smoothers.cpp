// Curves through the closes: polynomial and truncated-linear spline least
// squares, a Gaussian-kernel smoother and a moving-window local linear fit.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "models/runtime/caps.hpp"
#include "models/timeseries/regression_models.hpp"
#include "models/timeseries/timeseries_shared.hpp"

namespace vorak::models::timeseries {

namespace {

// The refusal of ols_coefficients for too few observations, given before
// any design row is built so that an oversized column count costs nothing.
ModelError too_few_observations(std::size_t k, std::size_t n) {
    return ModelError{fmt::format("need at least {}+1 observations for {} regressors, got {}", k, k, n)};
}

Design spline_design_rows(std::span<const double> t, std::uint64_t knots) {
    const double start = t.front();
    const double step = knots >= 2 ? (t.back() - t.front()) / static_cast<double>(knots - 1) : 1.0;
    Design rows;
    rows.reserve(t.size());
    for (double v : t) {
        Series row;
        row.reserve(knots + 1);
        row.push_back(1.0);
        for (std::uint64_t j = 0; j < knots; ++j) {
            const double term = v - (static_cast<double>(j) * step + start);
            row.push_back(term > 0.0 ? term : 0.0);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

ModelResult polynomial_regression(DataRows rows) {
    Expected<CloseTrend> data = read_close_trend(rows);
    if (!data) return data.failure();
    Expected<std::uint64_t> degree = param_count(rows, "degree", 3, kMaxOrder);
    if (!degree) return degree.failure();
    const std::size_t n = data->y.size();
    const std::size_t k = *degree + 1;
    if (n < k + 1) return too_few_observations(k, n);

    const Design design = polynomial_design_rows(data->t, static_cast<std::uint32_t>(*degree));
    Expected<Series> c = ols_coefficients(design, data->y);
    if (!c) return c.failure();
    const Series fitted = lag_rows_fitted_values(design, *c);
    const double r_squared = population_variance(data->y) > 0.0 ? fitted_r_squared(data->y, fitted) : 0.0;
    return ModelOutput{{"coefficients", num_array(*c)},
                       {"degree", *degree},
                       {"model", "polynomial_regression"},
                       {"n_observations", static_cast<std::uint64_t>(n)},
                       {"r_squared", num(r_squared)}};
}

ModelResult spline_regression(DataRows rows) {
    Expected<CloseTrend> data = read_close_trend(rows);
    if (!data) return data.failure();
    const std::size_t n = data->y.size();
    Expected<std::uint64_t> knots = param_count(rows, "n_knots", std::min<std::uint64_t>(n / 3, 5), kMaxKnots);
    if (!knots) return knots.failure();
    if (n < *knots + 2) return too_few_observations(*knots + 1, n);

    Expected<Series> c = ols_coefficients(spline_design_rows(data->t, *knots), data->y);
    if (!c) return c.failure();
    return ModelOutput{{"coefficients", num_array(*c)},
                       {"model", "spline_regression"},
                       {"n_knots", *knots},
                       {"n_observations", static_cast<std::uint64_t>(n)}};
}

ModelResult kernel_regression(DataRows rows) {
    Expected<CloseTrend> data = read_close_trend(rows);
    if (!data) return data.failure();
    const double h = param_f64(rows, "bandwidth", 3.0);
    const std::size_t n = data->y.size();
    if (n > kMaxSmootherPoints) return count_cap_error("n_observations", kMaxSmootherPoints);

    // The weight depends only on the index distance, so each exponential is
    // taken once per distance rather than once per pair.
    const double two_h2 = (h + h) * h;
    Series kernel(n);
    for (std::size_t d = 0; d < n; ++d) {
        const double dd = static_cast<double>(d);
        kernel[d] = std::exp(-(dd * dd) / two_h2);
    }
    const Series& y = data->y;
    Series fitted(n);
    for (std::size_t i = 0; i < n; ++i) {
        double s = 0.0, sy = 0.0;
        for (std::size_t j = 0; j < n; ++j) {
            const double w = kernel[i > j ? i - j : j - i];
            s += w;
            sy += w * y[j];
        }
        // A zero bandwidth leaves the own weight NaN: the close stands as fitted.
        fitted[i] = s > 0.0 ? sy / s : y[i];
    }
    return ModelOutput{{"bandwidth", num(h)},
                       {"fitted_last", num(fitted.back())},
                       {"model", "kernel_regression"},
                       {"n_observations", static_cast<std::uint64_t>(n)},
                       {"r_squared", num(fitted_r_squared(y, fitted))}};
}

ModelResult gam(DataRows rows) {
    Expected<CloseTrend> data = read_close_trend(rows);
    if (!data) return data.failure();
    const std::size_t n = data->y.size();
    // More knots than closes only empties the windows, so no upper cap.
    const std::uint64_t knots = param_u64(rows, "spline_knots", std::min<std::uint64_t>(n / 2, 5));
    if (knots == 0) return ModelError{"'spline_knots' must be at least 1"};
    if (n > kMaxSmootherPoints) return count_cap_error("n_observations", kMaxSmootherPoints);

    const std::span<const double> y(data->y), t(data->t);
    const std::size_t w = static_cast<std::size_t>(n / knots);
    const std::size_t half = w / 2;
    const std::size_t last_start = n > w ? n - w : 0;
    Series fitted(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t lo = std::min(last_start, i > half ? i - half : 0);
        const std::size_t hi = std::min(n, lo + w);
        const std::span<const double> wy = y.subspan(lo, hi - lo), wt = t.subspan(lo, hi - lo);
        Expected<LinearFit> fit = simple_linear_regression(wt, wy);
        fitted[i] = fit ? fit->intercept + fit->slope * t[i] : mean(wy);
    }
    return ModelOutput{{"fitted_last", num(fitted.back())},
                       {"model", "gam"},
                       {"n_observations", static_cast<std::uint64_t>(n)},
                       {"n_splines", knots},
                       {"r_squared", num(fitted_r_squared(y, fitted))}};
}

}  // namespace vorak::models::timeseries
