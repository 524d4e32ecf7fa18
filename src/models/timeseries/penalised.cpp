// Closed-form shrinkage of the least-squares trend slope.
#include <cmath>

#include "models/timeseries/regression_models.hpp"

namespace vorak::models::timeseries {

namespace {

struct CentredTrend {
    double slope;   // ordinary least-squares slope
    double s_tt;    // sum of squared deviations of the index
    double t_mean;
    double y_mean;
};

// The index 0..n-1 has distinct values once there are two closes, which keeps s_tt above zero.
// Closes 1, 3, 5 give means 1 and 3, s_tt = 2, s_ty = 4 and slope 2.
CentredTrend centred_trend(const CloseTrend& data) {
    const double t_mean = mean(data.t);
    const double y_mean = mean(data.y);
    double s_tt = 0.0, s_ty = 0.0;
    for (std::size_t i = 0; i < data.y.size(); ++i) {
        const double dt = data.t[i] - t_mean;
        s_tt += dt * dt;
        s_ty += (data.y[i] - y_mean) * dt;
    }
    return {s_ty / s_tt, s_tt, t_mean, y_mean};
}

// The sign of b copied onto 1 (NaN stays NaN).
double sign_of(double b) { return std::isnan(b) ? b : std::copysign(1.0, b); }

// max(v, 0) that gives 0 for NaN.
double positive_part(double v) { return v > 0.0 ? v : 0.0; }

}  // namespace

ModelResult lasso(DataRows rows) {
    Expected<CloseTrend> data = read_close_trend(rows);
    if (!data) return data.failure();
    const double lambda = param_f64(rows, "lambda", 1.0);
    const CentredTrend c = centred_trend(*data);
    // Soft thresholding: the slope moves toward zero by lambda / s_tt and stops there instead of
    // changing sign. Slope 2 with s_tt = 2 and lambda = 1 becomes 1.5. A NaN slope stays NaN
    // through sign_of, although positive_part alone would turn it into 0.
    const double slope = sign_of(c.slope) * positive_part(std::fabs(c.slope) - lambda / c.s_tt);
    // The intercept is not penalised; it is recomputed from the shrunken slope so that the line
    // still passes through the point of means.
    return ModelOutput{{"intercept", num(c.y_mean - slope * c.t_mean)},
                       {"lambda", num(lambda)},
                       {"model", "lasso"},
                       {"n_observations", static_cast<std::uint64_t>(data->y.size())},
                       {"slope", num(slope)}};
}

ModelResult elastic_net(DataRows rows) {
    Expected<CloseTrend> data = read_close_trend(rows);
    if (!data) return data.failure();
    const double lambda = param_f64(rows, "lambda", 1.0);
    const double alpha = param_f64(rows, "alpha", 0.5);
    const CentredTrend c = centred_trend(*data);
    // The threshold here is lambda * alpha, not divided by s_tt as in lasso, so it does not fade
    // as the series grows. The divisor adds the ridge share: slope 2 with the defaults gives (2 -
    // 0.5) / 1.5 = 1. At alpha = 1 the divisor is 1 and only the threshold acts.
    const double slope = sign_of(c.slope) * positive_part(std::fabs(c.slope) - lambda * alpha) /
                         ((1.0 - alpha) * lambda + 1.0);
    return ModelOutput{{"alpha", num(alpha)},
                       {"intercept", num(c.y_mean - slope * c.t_mean)},
                       {"lambda", num(lambda)},
                       {"model", "elastic_net"},
                       {"n_observations", static_cast<std::uint64_t>(data->y.size())},
                       {"slope", num(slope)}};
}

}  // namespace vorak::models::timeseries
