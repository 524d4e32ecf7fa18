// Short closed-form models: autoregression of returns, trend lines, the
// smoothing choice and the extended Kalman filter.
#include <algorithm>
#include <cmath>

#include "models/runtime/caps.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/rounding.hpp"
#include "models/runtime/statistics.hpp"
#include "models/timeseries/timeseries_models.hpp"
#include "models/timeseries/timeseries_shared.hpp"

namespace vorak::models::timeseries {

ModelResult ar(DataRows rows) {
    auto close = extract_series(rows, "close");
    if (!close) return close.failure();
    auto order = param_count(rows, "order", 1, kMaxOrder);
    if (!order) return order.failure();
    const std::uint64_t p = std::max<std::uint64_t>(*order, 1);
    auto returns = simple_returns(*close);
    if (!returns) return returns.failure();
    const std::size_t m = returns->size();
    if (m <= p + 1) return ModelError{"insufficient data for AR model"};
    auto fit = ar_fit(*returns, p, return_term_scale(*returns));
    if (!fit) return fit.failure();
    return ModelOutput{{"coefficients", num_array(fit->coefficients)},
                       {"model", "ar"},
                       {"n_observations", static_cast<std::uint64_t>(m)},
                       {"order", p},
                       {"residual_variance", num(fit->residual_variance)}};
}

ModelResult ols(DataRows rows) {
    auto y = extract_series(rows, "close");
    if (!y) return y.failure();
    const std::size_t n = y->size();
    const Series x = time_index(n);
    auto fit = simple_linear_regression(x, *y);
    if (!fit) return fit.failure();
    // The residuals in units of a power of two near the largest close
    // (exact), so that their squares neither overflow nor underflow; with
    // the size of the terms each residual is rounded at.
    const int exponent = unit_exponent(*y);
    double ssr = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double e = std::ldexp((*y)[i] - fit->intercept - fit->slope * x[i], -exponent);
        ssr += e * e;
    }
    const double terms = std::ldexp(line_term_scale(x, *y, fit->slope, fit->intercept), -exponent);
    const double x_mean = mean(x);
    double sxx = 0.0;
    for (double xi : x) sxx += (xi - x_mean) * (xi - x_mean);
    const double dof = static_cast<double>(n) - 2.0;
    // A line fitted exactly up to rounding leaves the slope no variance: its
    // standard error is 0, and so is the t statistic. Two closes leave no
    // degree of freedom to measure it (no standard error).
    const bool exact = !(ssr > 0.0) || zero_up_to_rounding(std::sqrt(ssr / static_cast<double>(n)), n, terms);
    const double std_error = exact && dof > 0.0 ? 0.0 : std::ldexp(std::sqrt(ssr / dof / sxx), exponent);
    const double t_statistic = exact ? 0.0 : fit->slope / std_error;
    const double adj = 1.0 - (static_cast<double>(n) - 1.0) * (1.0 - fit->r_squared) / dof;
    return ModelOutput{{"adj_r_squared", num(adj)},
                       {"intercept", num(fit->intercept)},
                       {"model", "ols"},
                       {"n_observations", static_cast<std::uint64_t>(n)},
                       {"r_squared", num(fit->r_squared)},
                       {"slope", num(fit->slope)},
                       {"std_error_slope", num(std_error)},
                       {"t_statistic", num(t_statistic)}};
}

ModelResult ridge(DataRows rows) {
    auto y = extract_series(rows, "close");
    if (!y) return y.failure();
    const std::size_t n = y->size();
    const Series x = time_index(n);
    const double lambda = param_f64(rows, "lambda", 1.0);
    const double x_mean = mean(x);
    const double y_mean = mean(*y);
    double sxx = 0.0;
    double sxy = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        sxx += (x[i] - x_mean) * (x[i] - x_mean);
        sxy += (x[i] - x_mean) * ((*y)[i] - y_mean);
    }
    // Only the slope is shrunk; the intercept follows from the means.
    const double slope = sxy / (sxx + lambda);
    return ModelOutput{{"intercept", num(y_mean - slope * x_mean)},
                       {"lambda", num(lambda)},
                       {"model", "ridge"},
                       {"n_observations", static_cast<std::uint64_t>(n)},
                       {"slope", num(slope)}};
}

ModelResult ets(DataRows rows) {
    auto close = extract_series(rows, "close");
    if (!close) return close.failure();
    if (param_f64(rows, "ets_type", 0.0) <= 0.5) return simple_exponential_smoothing(rows);
    return holt(rows);
}

ModelResult extended_kalman(DataRows rows) {
    auto close = extract_series(rows, "close");
    if (!close) return close.failure();
    // The measurement is exp(state), so the prices must be positive.
    auto log_check = log_returns(*close);
    if (!log_check) return log_check.failure();
    const double q = param_f64(rows, "process_noise", 0.001);
    const double r = param_f64(rows, "measurement_noise", 0.01);
    // The state is the log price: start it at the log of the first close so
    // that exp(state) tracks the prices from the first step.
    double x = std::log(close->front());
    double p = 1.0;
    for (double z : *close) {
        const double h = std::exp(x);  // predicted measurement and its derivative
        const double p_pred = p + q;
        // h P / (h^2 P + r), written so that h^2 cannot overflow for large prices.
        const double k = p_pred / (h * p_pred + r / h);
        x += k * (z - h);
        p = (1.0 - k * h) * p_pred;
    }
    return ModelOutput{{"final_covariance", num(p)},
                       {"final_state", num(x)},
                       {"model", "extended_kalman"},
                       {"n_observations", static_cast<std::uint64_t>(close->size())},
                       {"note", "EKF with nonlinear measurement model z = exp(x)"}};
}

}  // namespace vorak::models::timeseries
