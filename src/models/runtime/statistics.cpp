#include "models/runtime/statistics.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <fmt/format.h>

namespace vorak::models {

namespace {

// Sum of squared deviations about the mean, the mean taken first.
double squared_deviations(std::span<const double> values, double m) {
    double s = 0.0;
    for (double v : values) s += (v - m) * (v - m);
    return s;
}

// Sum of (y - my) * (x - mx) over the pairs.
double cross_deviations(std::span<const double> x, double mx, std::span<const double> y, double my) {
    double s = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) s += (y[i] - my) * (x[i] - mx);
    return s;
}

}  // namespace

double mean(std::span<const double> values) {
    if (values.empty()) return 0.0;
    double sum = 0.0;
    for (double v : values) sum += v;
    return sum / static_cast<double>(values.size());
}

double sample_std(std::span<const double> values) {
    if (values.size() < 2) return 0.0;
    double s = squared_deviations(values, mean(values));
    return std::sqrt(s / static_cast<double>(values.size() - 1));
}

double population_std(std::span<const double> values) {
    if (values.size() < 2) return 0.0;
    return std::sqrt(population_variance(values));
}

double population_variance(std::span<const double> values) {
    if (values.size() < 2) return 0.0;
    return squared_deviations(values, mean(values)) / static_cast<double>(values.size());
}

Series rolling_population_std(std::span<const double> values, std::uint64_t window) {
    Series out;
    // A zero window has no values to measure; give nothing rather than loop.
    if (window == 0 || values.size() < window) return out;
    std::size_t w = static_cast<std::size_t>(window);
    out.reserve(values.size() - w + 1);
    // Each window afresh, so every entry equals population_std of its window.
    for (std::size_t i = 0; i + w <= values.size(); ++i) out.push_back(population_std(values.subspan(i, w)));
    return out;
}

Expected<LinearFit> simple_linear_regression(std::span<const double> x, std::span<const double> y) {
    if (x.size() < 2 || y.size() != x.size()) return ModelError{"x and y must have the same length >= 2"};
    double mx = mean(x);
    double sxx = squared_deviations(x, mx);
    if (sxx == 0.0) return ModelError{"x variance is zero"};
    double my = mean(y);
    double sxy = cross_deviations(x, mx, y, my);
    double syy = squared_deviations(y, my);
    double slope = sxy / sxx;
    double intercept = my - mx * slope;
    // A constant y lies exactly on the line.
    double r_squared = syy == 0.0 ? 1.0 : sxy * sxy / (sxx * syy);
    return LinearFit{slope, intercept, r_squared};
}

Expected<double> pearson_correlation(std::span<const double> x, std::span<const double> y) {
    if (x.size() < 2 || y.size() != x.size()) {
        return ModelError{"correlation requires same-length slices with >= 2 elements"};
    }
    double mx = mean(x);
    double my = mean(y);
    double sxx = squared_deviations(x, mx);
    double syy = squared_deviations(y, my);
    double sxy = cross_deviations(x, mx, y, my);
    if (sxx * syy == 0.0) return ModelError{"zero variance in correlation"};
    return sxy / std::sqrt(sxx * syy);
}

Expected<Series> ols_coefficients(const Design& rows, std::span<const double> y) {
    const std::size_t n = rows.size();
    const std::size_t k = n == 0 ? 0 : rows.front().size();
    if (n == 0 || y.size() <= k || n != y.size()) {
        return ModelError{fmt::format("need at least {}+1 observations for {} regressors, got {}", k, k, y.size())};
    }
    if (k == 0) return Series{};

    // Normal equations X'X b = X'y. A row shorter than the first counts its
    // missing entries as 0 (it carries no value for those regressors). Only
    // the upper triangle is summed: x_v * x_l equals x_l * x_v exactly, so the
    // mirrored lower triangle holds the same sums.
    std::vector<Series> a(k, Series(k, 0.0));
    Series c(k, 0.0);
    Series padded;
    for (std::size_t r = 0; r < n; ++r) {
        const double* x = rows[r].data();
        if (rows[r].size() < k) {
            padded.assign(k, 0.0);
            std::copy(rows[r].begin(), rows[r].end(), padded.begin());
            x = padded.data();
        }
        for (std::size_t v = 0; v < k; ++v) {
            c[v] += x[v] * y[r];
            double* av = a[v].data();
            for (std::size_t l = v; l < k; ++l) av[l] += x[v] * x[l];
        }
    }
    for (std::size_t v = 0; v < k; ++v) {
        for (std::size_t l = 0; l < v; ++l) a[v][l] = a[l][v];
    }
    for (std::size_t v = 0; v < k; ++v) a[v][v] += 1e-12;

    for (std::size_t i = 0; i < k; ++i) {
        std::size_t pivot = i;
        for (std::size_t r = i + 1; r < k; ++r) {
            if (std::abs(a[r][i]) > std::abs(a[pivot][i])) pivot = r;
        }
        if (pivot != i) {
            std::swap(a[pivot], a[i]);
            std::swap(c[pivot], c[i]);
        }
        if (std::abs(a[i][i]) < 1e-12) return ModelError{"singular matrix"};
        for (std::size_t r = i + 1; r < k; ++r) {
            double factor = a[r][i] / a[i][i];
            for (std::size_t l = i; l < k; ++l) a[r][l] -= a[i][l] * factor;
            c[r] -= factor * c[i];
        }
    }

    Series b(k, 0.0);
    for (std::size_t i = k; i-- > 0;) {
        double s = c[i];
        for (std::size_t j = i + 1; j < k; ++j) s -= a[i][j] * b[j];
        b[i] = s / a[i][i];
    }
    return b;
}

double inverse_normal_cdf(double p) {
    // Peter Acklam's rational approximation, without a refinement step.
    constexpr double a1 = -3.969683028665376e+01, a2 = 2.209460984245205e+02, a3 = -2.759285104469687e+02,
                     a4 = 1.383577518672690e+02, a5 = -3.066479806614716e+01, a6 = 2.506628277459239e+00;
    constexpr double b1 = -5.447609879822406e+01, b2 = 1.615858368580409e+02, b3 = -1.556989798598866e+02,
                     b4 = 6.680131188771972e+01, b5 = -1.328068155288572e+01;
    constexpr double c1 = -7.784894002430293e-03, c2 = -3.223964580411365e-01, c3 = -2.400758277161838e+00,
                     c4 = -2.549732539343734e+00, c5 = 4.374664141464968e+00, c6 = 2.938163982698783e+00;
    constexpr double d1 = 7.784695709041462e-03, d2 = 3.224671290700398e-01, d3 = 2.445134137142996e+00,
                     d4 = 3.754408661907416e+00;
    constexpr double p_low = 0.02425;
    constexpr double p_high = 1.0 - p_low;

    auto tail = [&](double q) {
        return (((((c1 * q + c2) * q + c3) * q + c4) * q + c5) * q + c6) /
               ((((d1 * q + d2) * q + d3) * q + d4) * q + 1.0);
    };

    if (p <= 0.0) return -std::numeric_limits<double>::infinity();
    if (p >= 1.0) return std::numeric_limits<double>::infinity();
    if (p == 0.5) return 0.0;
    if (p < p_low) return tail(std::sqrt(-2.0 * std::log(p)));
    if (p <= p_high) {
        double q = p - 0.5;
        double r = q * q;
        return (((((a1 * r + a2) * r + a3) * r + a4) * r + a5) * r + a6) * q /
               (((((b1 * r + b2) * r + b3) * r + b4) * r + b5) * r + 1.0);
    }
    return -tail(std::sqrt(-2.0 * std::log(1.0 - p)));
}

}  // namespace vorak::models
