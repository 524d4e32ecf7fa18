// Vector autoregression of close returns and volume changes, the three
// descriptive wrappers around it, and the Engle-Granger error correction.
#include <algorithm>
#include <cmath>

#include "models/runtime/caps.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/rounding.hpp"
#include "models/runtime/statistics.hpp"
#include "models/timeseries/timeseries_models.hpp"
#include "models/timeseries/timeseries_shared.hpp"

namespace vorak::models::timeseries {

namespace {

// The volume column, or zeros in its place when no row holds one.
Series volume_or_zeros(DataRows rows, std::size_t n) {
    auto volume = extract_nonempty_series(rows, "volume");
    return volume ? std::move(*volume) : Series(n, 0.0);
}

// Relative changes of volume; a pair whose base is not positive is skipped.
Series var_volume_returns(std::span<const double> v) {
    Series out;
    for (std::size_t i = 0; i + 1 < v.size(); ++i) {
        if (v[i] > 0.0) out.push_back(v[i + 1] / v[i] - 1.0);
    }
    return out;
}

ModelOutput equation(const Expected<Series>& fit) {
    const Series b = fit ? *fit : Series{0.0, 0.0, 0.0};
    return {{"constant", num(b[0])}, {"lag_close", num(b[1])}, {"lag_volume", num(b[2])}};
}

ModelResult wrap_var(DataRows rows, const char* model, const char* note, ModelOutput extra) {
    auto base = var(rows);
    if (!base) return base;
    extra["model"] = model;
    extra["note"] = note;
    extra["var_base"] = std::move(*base);
    return extra;
}

}  // namespace

ModelResult var(DataRows rows) {
    auto close = extract_series(rows, "close");
    if (!close) return close.failure();
    const std::size_t n = close->size();
    const Series v = volume_or_zeros(rows, n);
    auto order = param_count(rows, "order", 1, kMaxOrder);
    if (!order) return order.failure();
    const std::uint64_t p = *order;
    if (p + 1 >= n) return ModelError{"insufficient data for VAR"};
    auto returns = simple_returns(*close);
    if (!returns) return returns.failure();
    Series r = std::move(*returns);
    Series q = var_volume_returns(v);
    const std::size_t m = std::min(r.size(), q.size());
    r.resize(m);
    q.resize(m);
    if (m < p) return ModelError{"insufficient data for VAR"};
    // One lag at distance p: each equation regresses the value p steps ahead
    // on the current pair.
    const std::size_t k = m - p;
    const Design x = two_regressor_design_rows(r, q, 0, k);
    // Both regressors are ratios less 1, rounded at the size of 1 + r. A
    // lag that repeats the constant within that rounding (a steady stretch)
    // has no effect of its own: it gets 0 and the equation is fitted on the rest.
    const Series terms{0.0, return_term_scale(std::span<const double>(r).first(k)),
                       return_term_scale(std::span<const double>(q).first(k))};
    const auto return_fit = ols_coefficients_skipping_redundant(x, std::span<const double>(r).subspan(p, k), terms);
    const auto volume_fit = ols_coefficients_skipping_redundant(x, std::span<const double>(q).subspan(p, k), terms);
    return ModelOutput{{"equations", {{"return", equation(return_fit)}, {"volume", equation(volume_fit)}}},
                       {"model", "var"},
                       {"n_observations", static_cast<std::uint64_t>(m)},
                       {"order", p}};
}

ModelResult svar(DataRows rows) {
    return wrap_var(rows, "svar", "Structural VAR: identification requires exclusion restrictions or sign restrictions",
                    ModelOutput::object());
}

ModelResult bvar(DataRows rows) {
    return wrap_var(rows, "bvar", "Bayesian VAR with Minnesota prior",
                    ModelOutput{{"prior_lambda", num(param_f64(rows, "lambda", 0.1))}});
}

ModelResult favar(DataRows rows) {
    return wrap_var(rows, "favar", "Factor-augmented VAR. For full FAVAR, supply factor data.",
                    ModelOutput{{"n_factors", 1U}});
}

ModelResult vecm(DataRows rows) {
    auto close = extract_series(rows, "close");
    if (!close) return close.failure();
    const Series& c = *close;
    const Series v = volume_or_zeros(rows, c.size());
    const std::size_t m = std::min(v.size(), c.size());
    const std::span<const double> cx(c.data(), m);
    const std::span<const double> vy(v.data(), m);
    auto fit = simple_linear_regression(cx, vy);
    if (!fit) return fit.failure();

    // Dickey-Fuller regression of the cointegration residual's changes on its level.
    Series e(m);
    for (std::size_t i = 0; i < m; ++i) e[i] = vy[i] - fit->intercept - fit->slope * cx[i];
    Series level(e.begin(), e.end() - 1);
    Series change(m - 1);
    for (std::size_t t = 0; t + 1 < m; ++t) change[t] = e[t + 1] - e[t];
    double adf = 0.0;
    auto gamma = ols_coefficients(linear_design_rows(level), change);
    if (gamma) {
        const std::size_t count = change.size();
        Series u(count);
        for (std::size_t t = 0; t < count; ++t) u[t] = change[t] - (*gamma)[0] - (*gamma)[1] * level[t];
        const double s2 = count >= 2 ? population_variance(u) : 0.0;
        const double level_mean = mean(level);
        double s_level = 0.0;
        for (double l : level) s_level += (l - level_mean) * (l - level_mean);
        // An exact cointegration leaves residuals (and their regression
        // residuals) of rounding alone, at the size of the terms that formed them.
        const double e_terms = line_term_scale(cx, vy, fit->slope, fit->intercept);
        double u_terms = 0.0;
        for (double l : level) u_terms = std::max(u_terms, std::fabs((*gamma)[0]) + std::fabs((*gamma)[1] * l));
        const bool level_varies = s_level > 0.0 && !zero_up_to_rounding(std::sqrt(s_level / count), count, e_terms);
        const bool residuals_vary = s2 > 0.0 && !zero_up_to_rounding(std::sqrt(s2), count, 2.0 * e_terms + u_terms);
        if (residuals_vary && level_varies) adf = (*gamma)[1] / (std::sqrt(s2) / std::sqrt(s_level));
    }
    return ModelOutput{{"adf_statistic", num(adf)},
                       {"cointegrating_intercept", num(fit->intercept)},
                       {"cointegrating_slope", num(fit->slope)},
                       {"model", "vecm"},
                       {"note", "VECM via Engle-Granger two-step method"}};
}

}  // namespace vorak::models::timeseries
