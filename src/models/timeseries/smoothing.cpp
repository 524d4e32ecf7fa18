// Exponential smoothing: simple, Holt's linear trend, additive Holt-Winters
// and the theta method. Weights are parameters; nothing is optimised.
#include <cmath>

#include "models/runtime/caps.hpp"
#include "models/runtime/readers.hpp"
#include "models/timeseries/timeseries_models.hpp"
#include "models/timeseries/timeseries_shared.hpp"

namespace vorak::models::timeseries {

namespace {

// Root mean square of the one-step errors, over every observation. The
// errors are squared in units of the closes' magnitude, so that the squares
// cannot overflow or underflow.
double rmse_of_fits(std::span<const double> y, std::span<const double> fits) {
    // The common factor comes out of the root unchanged, so multiplying by it at the end returns
    // the result to the units of the closes. Both terms are divided before the subtraction, which
    // keeps the difference itself in range too.
    const double scale = unit_scale(y);
    double sum_sq = 0.0;
    for (std::size_t t = 0; t < y.size(); ++t) {
        const double e = y[t] / scale - fits[t] / scale;
        sum_sq += e * e;
    }
    return std::sqrt(sum_sq / static_cast<double>(y.size())) * scale;
}

}  // namespace

// Runs one recursion over the closes; the level left after the last close is the forecast, since
// no trend is carried. With alpha 0.3 and closes 10, 20 the fits are 10, 10 and the level ends at
// 10 * 0.7 + 20 * 0.3 = 13.
ModelResult simple_exponential_smoothing(DataRows rows) {
    auto close = extract_series(rows, "close");
    if (!close) return close.failure();
    const Series& y = *close;
    const double alpha = param_f64(rows, "alpha", 0.3);
    double level = y[0];
    Series fits(y.size());
    for (std::size_t t = 0; t < y.size(); ++t) {
        // Stored before the close at t enters the level, so the error is a true one-step error.
        // The first fit equals the first close and adds a zero error that still counts in the
        // mean.
        fits[t] = level;
        level = level * (1.0 - alpha) + y[t] * alpha;
    }
    return ModelOutput{{"alpha", num(alpha)},
                       {"final_level", num(level)},
                       {"forecast", num(level)},
                       {"model", "simple_exponential_smoothing"},
                       {"n_observations", static_cast<std::uint64_t>(y.size())},
                       {"rmse", num(rmse_of_fits(y, fits))}};
}

ModelResult holt(DataRows rows) {
    auto close = extract_series(rows, "close");
    if (!close) return close.failure();
    const Series& y = *close;
    const double alpha = param_f64(rows, "alpha", 0.3);
    const double beta = param_f64(rows, "beta", 0.1);
    double level = y[0];
    // The first step seeds the trend, so the first fit is y[1], not y[0], and its error is that
    // step.
    double trend = y[1] - y[0];
    Series fits(y.size());
    for (std::size_t t = 0; t < y.size(); ++t) {
        fits[t] = level + trend;
        const double next = (level + trend) * (1.0 - alpha) + y[t] * alpha;
        // Needs the level from before this close, so level is overwritten only afterwards. For
        // closes starting 10, 12 with the default weights, next is 12 * 0.7 + 10 * 0.3 = 11.4 and
        // the trend moves from 2 to 1.4 * 0.1 + 0.9 * 2 = 1.94.
        trend = (next - level) * beta + (1.0 - beta) * trend;
        level = next;
    }
    return ModelOutput{{"alpha", num(alpha)},
                       {"beta", num(beta)},
                       {"final_level", num(level)},
                       {"final_trend", num(trend)},
                       {"forecast_1", num(level + trend)},
                       {"model", "holt"},
                       {"n_observations", static_cast<std::uint64_t>(y.size())},
                       {"rmse", num(rmse_of_fits(y, fits))}};
}

ModelResult holt_winters(DataRows rows) {
    auto close = extract_series(rows, "close");
    if (!close) return close.failure();
    const Series& y = *close;
    const std::size_t n = y.size();
    const double alpha = param_f64(rows, "alpha", 0.3);
    const double beta = param_f64(rows, "beta", 0.1);
    const double gamma = param_f64(rows, "gamma", 0.1);
    auto period = param_count(rows, "period", 12, kMaxLags);
    if (!period) return period.failure();
    // Periods 0 and 1 are raised to 2; the output reports this effective period.
    const std::size_t m = *period >= 3 ? *period : 2;
    if (n < 2 * m) return ModelError{"Holt-Winters needs at least 2 * period observations"};

    double first = 0.0;
    double second = 0.0;
    for (std::size_t i = 0; i < m; ++i) first += y[i];
    for (std::size_t i = m; i < 2 * m; ++i) second += y[i];
    const double md = static_cast<double>(m);
    double level = first / md;
    // The two season means lie m steps apart, hence the second division by m. With m = 2 and
    // closes 10, 14, 14, 18 the means are 12 and 16, the trend is 2 and the seasonals start at -2
    // and 2.
    double trend = (second / md - first / md) / md;
    Series seasonals(m);
    for (std::size_t i = 0; i < m; ++i) seasonals[i] = y[i] - level;

    Series fits(n);
    for (std::size_t t = 0; t < n; ++t) {
        // A reference, so the update below writes back into the slot; the fit and the new level
        // must read last season's value first.
        double& s = seasonals[t % m];
        fits[t] = level + trend + s;
        const double next = (1.0 - alpha) * (trend + level) + alpha * (y[t] - s);
        s = gamma * (y[t] - next) + (1.0 - gamma) * s;
        trend = (1.0 - beta) * trend + beta * (next - level);
        level = next;
    }
    // Slot n % m belongs to the step after the last close: with n = 26 and m = 12 it is slot 2.
    return ModelOutput{{"alpha", num(alpha)},
                       {"beta", num(beta)},
                       {"final_level", num(level)},
                       {"final_trend", num(trend)},
                       {"forecast_1", num(level + trend + seasonals[n % m])},
                       {"gamma", num(gamma)},
                       {"model", "holt_winters"},
                       {"n_observations", static_cast<std::uint64_t>(n)},
                       {"period", static_cast<std::uint64_t>(m)},
                       {"rmse", num(rmse_of_fits(y, fits))}};
}

// The theta method: the theta line Z = theta * y + (1 - theta) * L, with L
// the drift line through the first and last close, is smoothed with weight
// 2 / (theta + 1); the forecast combines the smoothed line with the drift
// line's next value in the proportions 1/theta and 1 - 1/theta, which are
// the ones that turn the two lines back into the series.
ModelResult theta(DataRows rows) {
    auto close = extract_series(rows, "close");
    if (!close) return close.failure();
    const Series& y = *close;
    const std::size_t n = y.size();
    const double th = param_f64(rows, "theta", 2.0);
    // The mean step between closes, which depends on the first and last close alone.
    const double drift = (y[n - 1] - y[0]) / static_cast<double>(n - 1);
    auto drift_line = [&](std::size_t i) { return y[0] + drift * static_cast<double>(i); };
    auto theta_line = [&](std::size_t i) { return th * y[i] + (1.0 - th) * drift_line(i); };
    const double a = 2.0 / (th + 1.0);
    // The drift line meets the closes at both ends, so this start equals y[0] up to rounding for
    // any finite theta.
    double level = theta_line(0);
    for (std::size_t i = 1; i < n; ++i) level = level * (1.0 - a) + theta_line(i) * a;
    const double forecast = level / th + (1.0 - 1.0 / th) * drift_line(n);
    return ModelOutput{{"forecast", num(forecast)},
                       {"level", num(level)},
                       {"model", "theta"},
                       {"n_observations", static_cast<std::uint64_t>(n)},
                       {"theta", num(th)},
                       {"trend", num(drift)}};
}

}  // namespace vorak::models::timeseries
