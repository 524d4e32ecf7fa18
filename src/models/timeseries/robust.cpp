// Trend lines that limit the pull of outlying closes: Huber M-estimation,
// quantile regression and random sample consensus.
#include <algorithm>
#include <cmath>
#include <limits>

#include "models/runtime/caps.hpp"
#include "models/runtime/rounding.hpp"
#include "models/runtime/sorting.hpp"
#include "models/timeseries/regression_models.hpp"
#include "models/timeseries/siphash.hpp"

namespace vorak::models::timeseries {

namespace {

// Golden-section search on the quantile slope: it stops once the bracket is
// this small relative to the range of the closes (about 50 steps), or at the
// step cap; the vertex step that follows makes the answer exact.
constexpr double kQuantileSlopeTolerance = 1e-10;
constexpr int kQuantileMaxSteps = 300;

// Scale of the residuals about their median: mean absolute deviation times
// the normal consistency constant.
constexpr double kHuberScale = 1.4826;

}  // namespace

ModelResult robust_regression(DataRows rows) {
    Expected<CloseTrend> data = read_close_trend(rows);
    if (!data) return data.failure();
    const double c = param_f64(rows, "c", 1.345);
    Expected<std::uint64_t> passes =
        param_count_per_point(rows, "iterations", 20, kMaxIterations, data->y.size(), kHuberPassBudget);
    if (!passes) return passes.failure();
    Expected<LinearFit> start = close_trend_fit(*data);
    if (!start) return start.failure();

    const std::size_t n = data->y.size();
    double b = start->slope;
    double a = start->intercept;
    Series w(n);
    for (std::uint64_t k = 0; k < *passes; ++k) {
        const Series r = line_residuals(*data, b, a);
        if (std::any_of(r.begin(), r.end(), [](double v) { return std::isnan(v); })) {
            return ModelError{"robust regression diverged: a residual is not a number (check 'c')"};
        }
        const Series sorted = sorted_copy(r);
        const double med = sorted[n / 2];
        double abs_dev = 0.0;
        for (double v : r) abs_dev += std::fabs(v - med);
        const double s = abs_dev / static_cast<double>(n) * kHuberScale;
        // Residuals of rounding alone (a line fitted exactly) leave nothing to
        // weight; measured against the size of the terms that formed them, so
        // that closes of any magnitude are weighted alike.
        if (!(s > 0.0) || zero_up_to_rounding(s, n, line_term_scale(data->t, data->y, b, a))) break;
        for (std::size_t i = 0; i < n; ++i) {
            const double u = std::fabs(r[i] / s);
            w[i] = u <= c ? 1.0 : c / u;
        }
        const WeightedLine line = weighted_line(data->t, data->y, w, n);
        b = line.slope;
        a = line.intercept;
    }
    return ModelOutput{{"huber_c", num(c)},
                       {"intercept", num(a)},
                       {"model", "robust_regression"},
                       {"n_observations", static_cast<std::uint64_t>(n)},
                       {"slope", num(b)}};
}

namespace {

double check_loss(double r, double tau) { return r > 0.0 ? tau * r : (tau - 1.0) * r; }

// For a fixed slope the best intercept is a tau quantile of y - slope * t
// (the order statistic ceil(n tau)); the mean check loss of that line.
struct QuantileLine {
    double slope;
    double intercept;
    double loss;
};

QuantileLine best_line_for_slope(const CloseTrend& data, double tau, double slope) {
    const std::size_t n = data.y.size();
    Series u(n);
    for (std::size_t i = 0; i < n; ++i) u[i] = data.y[i] - slope * data.t[i];
    const Series sorted = sorted_copy(u);
    const double rank = std::ceil(static_cast<double>(n) * tau);
    const std::size_t k = rank <= 1.0 ? 0 : std::min(n - 1, static_cast<std::size_t>(rank) - 1);
    const double intercept = sorted[k];
    double loss = 0.0;
    for (double v : u) loss += check_loss(v - intercept, tau);
    return {slope, intercept, loss};
}

// The check loss is convex in the slope once the intercept is profiled out,
// and an optimal line passes through two closes, so its slope lies within
// +-(max - min) of the closes (index steps are at least 1). A golden-section
// search narrows the slope; the line through the intercept's point and the
// close nearest to the found line then gives the exact vertex.
QuantileLine quantile_fit(const CloseTrend& data, double tau) {
    const auto [lo_it, hi_it] = std::minmax_element(data.y.begin(), data.y.end());
    const double range = *hi_it - *lo_it;
    if (!(range > 0.0)) return best_line_for_slope(data, tau, range == 0.0 ? 0.0 : range);

    const double inv_phi = (std::sqrt(5.0) - 1.0) / 2.0;
    double lo = -range, hi = range;
    double x1 = hi - inv_phi * (hi - lo), x2 = lo + inv_phi * (hi - lo);
    QuantileLine f1 = best_line_for_slope(data, tau, x1), f2 = best_line_for_slope(data, tau, x2);
    for (int step = 0; step < kQuantileMaxSteps && hi - lo > kQuantileSlopeTolerance * range; ++step) {
        if (f1.loss <= f2.loss) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - inv_phi * (hi - lo);
            f1 = best_line_for_slope(data, tau, x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + inv_phi * (hi - lo);
            f2 = best_line_for_slope(data, tau, x2);
        }
    }
    QuantileLine best = f1.loss <= f2.loss ? f1 : f2;

    // Snap to the vertex: the slope through the point that fixes the
    // intercept and the point whose residual is smallest otherwise.
    const std::size_t n = data.y.size();
    std::size_t anchor = 0, other = n;
    double anchor_res = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < n; ++i) {
        const double r = std::fabs(data.y[i] - best.intercept - best.slope * data.t[i]);
        if (r < anchor_res) {
            anchor_res = r;
            anchor = i;
        }
    }
    double other_res = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < n; ++i) {
        if (i == anchor) continue;
        const double r = std::fabs(data.y[i] - best.intercept - best.slope * data.t[i]);
        if (r < other_res) {
            other_res = r;
            other = i;
        }
    }
    if (other < n) {
        const double vertex_slope = (data.y[other] - data.y[anchor]) / (data.t[other] - data.t[anchor]);
        const QuantileLine vertex = best_line_for_slope(data, tau, vertex_slope);
        if (vertex.loss <= best.loss) best = vertex;
    }
    return best;
}

}  // namespace

ModelResult quantile_regression(DataRows rows) {
    Expected<CloseTrend> data = read_close_trend(rows);
    if (!data) return data.failure();
    const double tau = param_f64(rows, "tau", 0.5);
    // Outside (0, 1) the check loss has no minimum (or every line is one).
    if (!(tau > 0.0 && tau < 1.0)) return ModelError{"'tau' must lie strictly between 0 and 1"};
    const QuantileLine line = quantile_fit(*data, tau);
    return ModelOutput{{"intercept", num(line.intercept)},
                       {"model", "quantile_regression"},
                       {"n_observations", static_cast<std::uint64_t>(data->y.size())},
                       {"slope", num(line.slope)},
                       {"tau", num(tau)}};
}

ModelResult ransac(DataRows rows) {
    Expected<CloseTrend> data = read_close_trend(rows);
    if (!data) return data.failure();
    Expected<std::uint64_t> iterations =
        param_count_per_point(rows, "n_iter", 100, kMaxIterations, data->y.size(), kRansacScoreBudget);
    if (!iterations) return iterations.failure();
    const Series& y = data->y;
    const Series& t = data->t;
    const double threshold = param_f64(rows, "threshold", 2.0 * population_std(y));

    const std::uint64_t n = y.size();
    std::uint64_t best = 0;
    double best_slope = 0.0, best_intercept = 0.0;
    for (std::uint64_t m = 0; m < *iterations; ++m) {
        // Reproducible pair of distinct points from the hash of the iteration.
        const std::uint64_t h = siphash13_zero_key(m);
        const std::uint64_t i1 = h % n;
        std::uint64_t i2 = (h / n) % (n - 1);
        if (i2 >= i1) ++i2;
        const double v = (y[i2] - y[i1]) / (t[i2] - t[i1]);
        const double u = y[i1] - t[i1] * v;
        std::uint64_t inliers = 0;
        for (std::uint64_t i = 0; i < n; ++i) {
            if (std::fabs(y[i] - (t[i] * v + u)) < threshold) ++inliers;
        }
        if (inliers > best) {
            best = inliers;
            best_slope = v;
            best_intercept = u;
        }
    }
    return ModelOutput{{"inlier_ratio", num(static_cast<double>(best) / static_cast<double>(n))},
                       {"intercept", num(best_intercept)},
                       {"model", "ransac"},
                       {"n_observations", n},
                       {"slope", num(best_slope)}};
}

}  // namespace vorak::models::timeseries
