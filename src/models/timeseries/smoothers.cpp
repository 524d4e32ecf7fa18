// Curves through the closes: polynomial and truncated-linear spline least
// squares, a Gaussian-kernel smoother and a moving-window local linear fit.
#include <algorithm>
#include <cmath>

#include "models/runtime/caps.hpp"
#include "models/runtime/rounding.hpp"
#include "models/runtime/statistics.hpp"
#include "models/timeseries/regression_models.hpp"
#include "models/timeseries/timeseries_shared.hpp"

namespace vorak::models::timeseries {

namespace {

// The index 0 .. n-1 mapped onto [-1, 1]: s = alpha t + beta with
// alpha = 2 / (n - 1) and beta = -1 (n is at least 2).
struct IndexMap {
    explicit IndexMap(std::size_t n) : span(static_cast<double>(n - 1)) {}
    // Formed as (2i - (n - 1)) / (n - 1), whose numerator is exact, so that
    // the points lie symmetrically about 0.
    double scaled(std::size_t i) const { return (2.0 * static_cast<double>(i) - span) / span; }
    double span;
};

// Clenshaw's recurrence for the Chebyshev series sum c_j T_j(s).
double chebyshev_value(std::span<const double> c, double s) {
    double b1 = 0.0, b2 = 0.0;
    for (std::size_t j = c.size(); j-- > 1;) {
        const double b = c[j] + 2.0 * s * b1 - b2;
        b2 = b1;
        b1 = b;
    }
    return c[0] + s * b1 - b2;
}

// The Chebyshev series in s as coefficients of the raw powers t^0 .. t^d.
// Both steps cancel heavily at high degree, so they run in long double; the
// digits lost here are lost only in the reported coefficients.
Series raw_power_coefficients(std::span<const double> c, const IndexMap& map) {
    const std::size_t k = c.size();
    // Powers of s: T_0 = 1, T_1 = s, T_(j+1) = 2 s T_j - T_(j-1).
    std::vector<long double> in_s(k, 0.0L), prev(k, 0.0L), cur(k, 0.0L), next(k, 0.0L);
    prev[0] = 1.0L;
    in_s[0] = c[0];
    if (k > 1) {
        cur[1] = 1.0L;
        in_s[1] += c[1];
    }
    for (std::size_t j = 2; j < k; ++j) {
        next[0] = -prev[0];
        for (std::size_t m = 1; m <= j; ++m) next[m] = 2.0L * cur[m - 1] - prev[m];
        for (std::size_t m = 0; m <= j; ++m) in_s[m] += static_cast<long double>(c[j]) * next[m];
        std::swap(prev, cur);
        std::swap(cur, next);
    }
    // Horner's scheme in s = alpha t + beta, one power of t at a time.
    const long double alpha = 2.0L / static_cast<long double>(map.span);
    const long double beta = -1.0L;
    std::vector<long double> in_t(k, 0.0L);
    in_t[0] = in_s[k - 1];
    for (std::size_t m = k - 1; m-- > 0;) {
        const std::size_t len = k - 1 - m;  // terms held so far
        for (std::size_t i = len; i > 0; --i) in_t[i] = beta * in_t[i] + alpha * in_t[i - 1];
        in_t[0] = beta * in_t[0] + in_s[m];
    }
    return Series(in_t.begin(), in_t.end());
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

    // The raw powers t^0 .. t^d of the index span up to hundreds of orders of
    // magnitude and are nearly parallel: solved on them, the fit loses its
    // digits from degree 10 on. The same polynomial is fitted on the
    // Chebyshev polynomials of the index mapped onto [-1, 1], whose design is
    // well conditioned; the fit and r_squared come from that solution, and
    // only the reported coefficients are converted to the raw powers.
    const IndexMap map{n};
    std::vector<Series> columns(k, Series(n));
    for (std::size_t i = 0; i < n; ++i) {
        const double s = map.scaled(i);
        columns[0][i] = 1.0;
        if (k > 1) columns[1][i] = s;
        for (std::size_t j = 2; j < k; ++j) columns[j][i] = 2.0 * s * columns[j - 1][i] - columns[j - 2][i];
    }
    Expected<Series> c = least_squares_columns(std::move(columns), data->y);
    if (!c) return c.failure();

    Series fitted(n);
    for (std::size_t i = 0; i < n; ++i) fitted[i] = chebyshev_value(*c, map.scaled(i));
    const FitSquares squares = fit_squares(data->y, fitted);
    // The total sum of squares is in units of unit_scale(y); closes that are
    // constant up to rounding leave nothing to explain.
    const double y_spread = std::sqrt(squares.sst / static_cast<double>(n));
    const double term_scale = largest_magnitude(data->y) / unit_scale(data->y);
    const bool varies = squares.sst > 0.0 && !zero_up_to_rounding(y_spread, n, term_scale);
    const double r_squared = varies ? 1.0 - squares.sse / squares.sst : 0.0;
    return ModelOutput{{"coefficients", num_array(raw_power_coefficients(*c, map))},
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
