// Autoregressions fitted by least squares without intercept, and the
// moving-average, ARMA, ARIMA, seasonal and exogenous variants built on them.
#include <algorithm>
#include <cmath>

#include "models/runtime/caps.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/rounding.hpp"
#include "models/runtime/statistics.hpp"
#include "models/timeseries/timeseries_models.hpp"
#include "models/timeseries/timeseries_shared.hpp"

namespace vorak::models::timeseries {

Expected<ArFit> ar_fit(std::span<const double> y, std::uint64_t p, double term_scale) {
    const std::size_t n = y.size();
    if (p >= n || n - p <= 1) return ModelError{"insufficient data"};
    const Design rows = lag_rows(y, p, p, n);
    const std::span<const double> targets = y.subspan(p);
    auto coefficients = ols_coefficients_skipping_redundant(rows, targets, Series(p, term_scale));
    if (!coefficients) return coefficients.failure();
    const Series fitted = lag_rows_fitted_values(rows, *coefficients);
    double sum_sq = 0.0;
    for (std::size_t t = 0; t < targets.size(); ++t) {
        const double e = targets[t] - fitted[t];
        sum_sq += e * e;
    }
    return ArFit{std::move(*coefficients), sum_sq / static_cast<double>(targets.size())};
}

ModelResult arima(DataRows rows) {
    auto close = extract_series(rows, "close");
    if (!close) return close.failure();
    auto p = param_count(rows, "order", 1, kMaxOrder);
    if (!p) return p.failure();
    // Relative changes stand in for the first difference.
    auto returns = simple_returns(*close);
    if (!returns) return returns.failure();
    auto fit = ar_fit(*returns, *p, return_term_scale(*returns));
    if (!fit) return fit.failure();
    return ModelOutput{{"ar_coefficients", num_array(fit->coefficients)},
                       {"d", 1U},
                       {"model", "arima"},
                       {"n_observations", static_cast<std::uint64_t>(returns->size())},
                       {"note", "ARIMA(p,1,0) via first-differencing then AR"},
                       {"p", *p},
                       {"q", 0U},
                       {"residual_variance", num(fit->residual_variance)}};
}

ModelResult sarima(DataRows rows) {
    auto close = extract_series(rows, "close");
    if (!close) return close.failure();
    auto s = param_count(rows, "seasonal_period", 12, kMaxLags);
    if (!s) return s.failure();
    auto p = param_count(rows, "order", 1, kMaxOrder);
    if (!p) return p.failure();
    const std::vector<double>& y = *close;
    const std::size_t n = y.size();
    if (*s + *p + 1 >= n) return ModelError{"insufficient data for SARIMA"};
    // The seasonal difference is the only differencing; each difference is
    // rounded at the size of the closes it is taken from.
    Series w;
    w.reserve(n - *s);
    for (std::size_t t = *s; t < n; ++t) w.push_back(y[t] - y[t - *s]);
    auto fit = ar_fit(w, *p, largest_magnitude(y));
    if (!fit) return fit.failure();
    return ModelOutput{{"ar_coefficients", num_array(fit->coefficients)},
                       {"d", 1U},
                       {"model", "sarima"},
                       {"n_observations", static_cast<std::uint64_t>(w.size())},
                       {"p", *p},
                       {"q", 0U},
                       {"residual_variance", num(fit->residual_variance)},
                       {"seasonal_period", *s}};
}

namespace {

// The invertible MA(1) coefficient whose first autocorrelation is rho:
// theta / (1 + theta^2) = rho has the root inside the unit circle
// (1 - sqrt(1 - 4 rho^2)) / (2 rho); none is real when |rho| > 0.5.
double ma1_theta_from_autocorrelation(double rho) {
    if (rho == 0.0) return 0.0;
    const double d = 1.0 - 4.0 * rho * rho;
    if (!(d >= 0.0)) return 0.0;
    return (1.0 - std::sqrt(d)) / (2.0 * rho);
}

}  // namespace

ModelResult ma(DataRows rows) {
    auto close = extract_series(rows, "close");
    if (!close) return close.failure();
    auto order = param_count(rows, "order", 1, kMaxOrder);
    if (!order) return order.failure();
    const std::uint64_t q = std::max<std::uint64_t>(*order, 1);
    auto returns = simple_returns(*close);
    if (!returns) return returns.failure();
    const Series& r = *returns;
    const std::size_t count = r.size();
    const double mu = mean(r);
    double g0 = 0.0;
    double g1 = 0.0;
    // Returns equal up to their rounding deviate by noise alone: no
    // autocorrelation to measure, as for exactly equal returns.
    if (!returns_steady(r)) {
        for (std::size_t t = 0; t < count; ++t) g0 += (r[t] - mu) * (r[t] - mu);
        for (std::size_t t = 0; t + 1 < count; ++t) g1 += (r[t + 1] - mu) * (r[t] - mu);
    }
    g0 /= static_cast<double>(count);
    g1 /= static_cast<double>(count);
    const double theta_hat = g0 > 0.0 ? ma1_theta_from_autocorrelation(g1 / g0) : 0.0;
    return ModelOutput{{"model", "ma"},
                       {"n_observations", static_cast<std::uint64_t>(count)},
                       {"noise_variance", num(g0 / (1.0 + theta_hat * theta_hat))},
                       {"order", q},
                       {"theta", num(theta_hat)}};
}

ModelResult arma(DataRows rows) {
    auto close = extract_series(rows, "close");
    if (!close) return close.failure();
    auto p = param_count(rows, "ar_order", 1, kMaxOrder);
    if (!p) return p.failure();
    auto q = param_count(rows, "ma_order", 1, kMaxOrder);
    if (!q) return q.failure();
    auto returns = simple_returns(*close);
    if (!returns) return returns.failure();
    const Series& r = *returns;
    const std::size_t count = r.size();
    const std::size_t first = std::max(*p, *q);
    // Conditional least squares for the AR part; too few rows leave the
    // coefficients at zero, as a lag that repeats the earlier ones does.
    Series coefficients(*p, 0.0);
    if (count > first + *p) {
        const Design design = lag_rows(r, *p, first, count);
        auto fit = ols_coefficients_skipping_redundant(design, std::span<const double>(r).subspan(first),
                                                       Series(*p, return_term_scale(r)));
        if (fit) coefficients = std::move(*fit);
    }
    return ModelOutput{{"ar_coefficients", num_array(coefficients)},
                       {"ar_order", *p},
                       {"ma_order", *q},
                       {"model", "arma"},
                       {"n_observations", static_cast<std::uint64_t>(count)},
                       {"note", "ARMA fit via conditional OLS for AR part"}};
}

namespace {

// Relative changes of the exogenous series; a zero base gives 0.
Series arimax_exog_returns(std::span<const double> x) {
    Series out;
    for (std::size_t i = 0; i + 1 < x.size(); ++i) out.push_back(x[i] == 0.0 ? 0.0 : x[i + 1] / x[i] - 1.0);
    return out;
}

}  // namespace

ModelResult arimax(DataRows rows) {
    auto close = extract_series(rows, "close");
    if (!close) return close.failure();
    auto exog = extract_nonempty_series(rows, "exog");
    const Series x = exog ? std::move(*exog) : time_index(close->size());
    auto p = param_count(rows, "order", 1, kMaxOrder);
    if (!p) return p.failure();
    auto returns = simple_returns(*close);
    if (!returns) return returns.failure();
    const Series& r = *returns;
    const Series e = arimax_exog_returns(x);
    const std::size_t count = r.size();
    if (count <= *p + 1) return ModelError{"insufficient data for ARIMAX"};
    // Row t carries the exogenous change e[t - p] when the exog column reaches
    // that far. When it reaches only part of the rows, the fit keeps the rows
    // that carry it, so every row has the same regressors.
    std::size_t end = count;
    if (!e.empty()) end = std::min(count, *p + e.size());
    Design design = lag_rows(r, *p, *p, end);
    if (!e.empty()) {
        for (std::size_t t = *p; t < end; ++t) design[t - *p].push_back(e[t - *p]);
    }
    // The lags of the returns, then the exogenous change, each rounded at
    // the size of its ratio.
    Series terms(*p, return_term_scale(r));
    if (!e.empty()) terms.push_back(return_term_scale(e));
    auto coefficients =
        ols_coefficients_skipping_redundant(design, std::span<const double>(r).subspan(*p, end - *p), terms);
    if (!coefficients) return coefficients.failure();
    return ModelOutput{{"ar_order", *p},
                       {"coefficients", num_array(*coefficients)},
                       {"model", "arimax"},
                       {"n_observations", static_cast<std::uint64_t>(end - *p)}};
}

}  // namespace vorak::models::timeseries
