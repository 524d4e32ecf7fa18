#include "models/runtime/tests.hpp"

#include <algorithm>
#include <cmath>

#include "models/runtime/rounding.hpp"
#include "models/runtime/sorting.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models {

double jarque_bera_statistic(std::span<const double> values, double term_scale) {
    const std::size_t n = values.size();
    if (n < 2) return 0.0;
    // The statistic does not depend on the scale of the values.
    const UnitScaled scaled = unit_scaled(values);
    const Series& x = scaled.values;
    const double count = static_cast<double>(n);
    double m = mean(x);
    double v = population_variance(x);
    if (zero_up_to_rounding(std::sqrt(v), n, unit_term_scale(scaled, term_scale))) return 0.0;
    double s = std::sqrt(v);
    double sum3 = 0.0;
    double sum4 = 0.0;
    for (double xi : x) {
        double z = (xi - m) / s;
        sum3 += z * z * z;
        sum4 += (z * z) * (z * z);
    }
    double skew = sum3 / count;
    double kurt = sum4 / count;
    return count / 6.0 * (skew * skew + (kurt - 3.0) * (kurt - 3.0) / 4.0);
}

namespace {

// Equality in the sort's total order: NaN equals NaN, so a walk over sorted
// values always moves past them.
bool same_in_order(double x, double v) { return x == v || (std::isnan(x) && std::isnan(v)); }

}  // namespace

double ks_two_sample_statistic(std::span<const double> a, std::span<const double> b) {
    if (a.empty() || b.empty()) return 0.0;
    Series sa = sorted_copy(a);
    Series sb = sorted_copy(b);
    const double na = static_cast<double>(sa.size());
    const double nb = static_cast<double>(sb.size());
    std::size_t i = 0;
    std::size_t j = 0;
    double d = 0.0;
    while (i < sa.size() && j < sb.size()) {
        double v = ascending_nan_last(sb[j], sa[i]) ? sb[j] : sa[i];
        while (i < sa.size() && same_in_order(sa[i], v)) ++i;
        while (j < sb.size() && same_in_order(sb[j], v)) ++j;
        d = std::max(d, std::abs(static_cast<double>(i) / na - static_cast<double>(j) / nb));
    }
    return d;
}

Series first_differences(std::span<const double> values) {
    Series out;
    if (values.size() < 2) return out;
    out.reserve(values.size() - 1);
    for (std::size_t i = 0; i + 1 < values.size(); ++i) out.push_back(values[i + 1] - values[i]);
    return out;
}

Design adf_design_rows(std::span<const double> y_lag) { return linear_design_rows(y_lag); }

Series adf_residuals(std::span<const double> dy, std::span<const double> y_lag, std::span<const double> b) {
    Series out;
    if (b.size() < 2) return out;
    const std::size_t n = std::min(dy.size(), y_lag.size());
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.push_back(dy[i] - b[0] - b[1] * y_lag[i]);
    return out;
}

Expected<double> adf_t_statistic(std::span<const double> values) {
    if (values.size() < 4) return ModelError{"need at least 4 observations for ADF test"};
    // The t statistic does not depend on the scale of the series: computed on
    // a unit-scaled copy, whose squares neither overflow nor underflow.
    const Series y = unit_scaled(values).values;
    Series dy = first_differences(y);
    std::span<const double> y_lag = std::span<const double>(y).first(y.size() - 1);
    const std::size_t m = y_lag.size();
    // A constant lagged level is collinear with the constant: said before the
    // regression, which would only call it singular.
    double lag_mean = mean(y_lag);
    double sxx = 0.0;
    for (double x : y_lag) sxx += (x - lag_mean) * (x - lag_mean);
    if (zero_up_to_rounding(std::sqrt(sxx / static_cast<double>(m)), m, largest_magnitude(y_lag))) {
        return ModelError{"zero variance in ADF"};
    }
    Expected<Series> b = ols_coefficients(adf_design_rows(y_lag), dy);
    if (!b) return b.failure();
    Series e = adf_residuals(dy, y_lag, *b);
    // The regression has two parameters, so its residuals keep m - 2 degrees
    // of freedom; deviations about their mean, which the constant makes
    // (nearly) zero.
    double e_mean = mean(e);
    double sse = 0.0;
    for (double r : e) sse += (r - e_mean) * (r - e_mean);
    double s_e = std::sqrt(sse / (static_cast<double>(m) - 2.0));
    // A series on a straight line (or constant differences) is fitted exactly
    // up to the rounding of the terms of each residual, y[i+1] - y[i] - b0 -
    // b1 y[i].
    double term_scale = 0.0;
    for (std::size_t i = 0; i < m; ++i) {
        term_scale = std::max(term_scale, std::fabs(y[i + 1]) + std::fabs(y[i]) + std::fabs((*b)[0]) +
                                              std::fabs((*b)[1] * y_lag[i]));
    }
    if (zero_up_to_rounding(s_e, m, term_scale)) return ModelError{"zero variance in ADF"};
    return (*b)[1] / (s_e / std::sqrt(sxx));
}

double ljung_box_statistic(std::span<const double> values, std::uint64_t lags, double term_scale) {
    const std::size_t n = values.size();
    if (n == 0) return 0.0;
    // The autocorrelations do not depend on the scale of the values.
    const UnitScaled scaled = unit_scaled(values);
    const Series& x = scaled.values;
    double m = mean(x);
    double d = 0.0;
    for (double xi : x) d += (xi - m) * (xi - m);
    if (zero_up_to_rounding(std::sqrt(d / static_cast<double>(n)), n, unit_term_scale(scaled, term_scale))) {
        return 0.0;
    }
    const std::size_t h = static_cast<std::size_t>(std::min<std::uint64_t>(lags, n - 1));
    if (h == 0) return 0.0;
    double sum = 0.0;
    for (std::size_t k = 1; k <= h; ++k) {
        double c = 0.0;
        for (std::size_t t = 0; t + k < n; ++t) c += (x[t + k] - m) * (x[t] - m);
        double r = c / d;
        sum += r * r / static_cast<double>(n - k);
    }
    const double count = static_cast<double>(n);
    return sum * count * (count + 2.0);
}

namespace {

// ln Gamma(a), Lanczos approximation with the six coefficients of the
// Numerical Recipes gammln routine.
double log_gamma_lanczos(double a) {
    double ser = 1.000000000190015 + 76.18009172947146 / (a + 1.0) - 86.50532032941678 / (a + 2.0) +
                 24.01409824083091 / (a + 3.0) - 1.231739572450155 / (a + 4.0) +
                 0.001208650973866179 / (a + 5.0) - 5.395239384953e-06 / (a + 6.0);
    return std::log(2.5066282746310007 * ser / a) + (a + 0.5) * std::log(a + 5.5) - (a + 5.5);
}

}  // namespace

double chi_square_cdf(double x, std::uint32_t k) {
    if (x <= 0.0) return 0.0;
    double h = x * 0.5;
    if (h <= 0.0) return 0.0;
    // Zero degrees of freedom: all mass sits at 0, so every x > 0 is above it
    // (the gamma function's pole at 0 would otherwise give NaN).
    if (k == 0) return std::isnan(x) ? x : 1.0;
    double a = static_cast<double>(k) * 0.5;
    double ln_gamma = log_gamma_lanczos(a);

    if (h <= a + 1.0) {
        double term = 1.0 / a;
        double sum = term;
        for (int i = 1; i <= 199; ++i) {
            term = term * h / (a + static_cast<double>(i));
            sum += term;
            if (std::abs(term) < 1e-12) break;
        }
        return sum * std::exp(a * std::log(h) - h - ln_gamma);
    }

    // Upper tail by the modified Lentz continued fraction.
    constexpr double tiny = 1e-30;
    double b0 = h + 1.0 - a;
    double c = 1.0 / tiny;
    double d = 1.0 / b0;
    double hh = d;
    for (int i = 1; i <= 299; ++i) {
        double fi = static_cast<double>(i);
        double an = -fi * (fi - a);
        double bi = b0 + 2.0 * fi;
        d = bi + an * d;
        if (std::abs(d) < tiny) d = tiny;
        d = 1.0 / d;
        c = bi + an / c;
        if (std::abs(c) < tiny) c = tiny;
        double delta = c * d;
        hh = hh * delta;
        if (std::abs(delta - 1.0) < 1e-10) break;
    }
    return 1.0 - std::exp(a * std::log(h) - h - ln_gamma) * hh;
}

}  // namespace vorak::models
