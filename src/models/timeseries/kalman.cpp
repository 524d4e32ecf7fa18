// One-dimensional Kalman filters over the closes: the local-level filter on
// the price and the unscented filter on the log price.
#include <algorithm>
#include <cmath>

#include "models/runtime/readers.hpp"
#include "models/runtime/rounding.hpp"
#include "models/timeseries/timeseries_models.hpp"

namespace vorak::models::timeseries {

namespace {

// max(value, 1e-10), with NaN also giving the floor.
double floored(double value) { return value > 1e-10 ? value : 1e-10; }

}  // namespace

ModelResult kalman_filter(DataRows rows) {
    auto close = extract_series(rows, "close");
    if (!close) return close.failure();
    const double q = param_f64(rows, "process_noise", 0.01);
    const double r = param_f64(rows, "measurement_noise", 0.1);
    double x = close->front();
    double p = 1.0;
    // The innovations are squared in units of a power of two near the largest
    // close (exact), so that the rmse, in the units of the closes, is found
    // wherever it is representable, also when the mse is not.
    const int exponent = unit_exponent(*close);
    double sum_sq = 0.0;
    for (double z : *close) {
        const double innovation = z - x;
        const double p_pred = p + q;
        const double k = p_pred / (r + p_pred);
        x += innovation * k;
        p = p_pred * (1.0 - k);
        const double scaled = std::ldexp(innovation, -exponent);
        sum_sq += scaled * scaled;
    }
    const double scaled_mse = sum_sq / static_cast<double>(close->size());
    const double mse = std::ldexp(scaled_mse, 2 * exponent);
    const double rmse = std::ldexp(std::sqrt(scaled_mse), exponent);
    return ModelOutput{{"final_covariance", num(p)},
                       {"final_state", num(x)},
                       {"measurement_noise", num(r)},
                       {"model", "kalman_filter"},
                       {"mse", num(mse)},
                       {"n_observations", static_cast<std::uint64_t>(close->size())},
                       {"process_noise", num(q)},
                       {"rmse", num(rmse)}};
}

ModelResult unscented_kalman(DataRows rows) {
    auto close = extract_series(rows, "close");
    if (!close) return close.failure();
    const double q = param_f64(rows, "process_noise", 0.001);
    const double r = param_f64(rows, "measurement_noise", 0.01);
    const double alpha = param_f64(rows, "alpha", 0.01);
    const double beta = param_f64(rows, "beta", 2.0);
    const double kappa = param_f64(rows, "kappa", 0.0);

    // Three sigma points for a one-dimensional state.
    const double lambda = alpha * alpha * (1.0 + kappa) - 1.0;
    const double spread_scale = 1.0 + lambda;
    const double w0 = lambda / spread_scale;
    const double wi = 0.5 / spread_scale;
    const double wc0 = (beta + (1.0 - alpha * alpha)) + lambda / spread_scale;

    double x = std::log(close->front());
    double p = 1.0;
    for (double z : *close) {
        const double s = floored(std::sqrt(p * spread_scale));
        const double chi[3] = {x, x + s, x - s};
        const double x_pred = w0 * chi[0] + wi * chi[1] + wi * chi[2];
        const double gamma[3] = {std::exp(chi[0]), std::exp(chi[1]), std::exp(chi[2])};
        const double y_pred = w0 * gamma[0] + wi * gamma[1] + wi * gamma[2];
        double dx[3];
        double dy[3];
        for (int k = 0; k < 3; ++k) {
            dx[k] = chi[k] - x_pred;
            dy[k] = gamma[k] - y_pred;
        }
        const double s_yy = wc0 * dy[0] * dy[0] + wi * dy[1] * dy[1] + wi * dy[2] * dy[2] + r;
        const double p_xy = wc0 * dx[0] * dy[0] + wi * dx[1] * dy[1] + wi * dx[2] * dy[2];
        const double gain = p_xy / floored(s_yy);
        x = x_pred + gain * (z - y_pred);
        p = (wc0 * dx[0] * dx[0] + wi * dx[1] * dx[1] + wi * dx[2] * dx[2]) + q - s_yy * gain * gain;
    }
    return ModelOutput{{"final_covariance", num(p)},
                       {"final_state", num(x)},
                       {"model", "unscented_kalman"},
                       {"n_observations", static_cast<std::uint64_t>(close->size())}};
}

}  // namespace vorak::models::timeseries
