// Brownian motion on the simple returns and geometric Brownian motion on the
// log returns, each with forecasts for horizons 1 to 10; a generic diffusion by
// its first two moments; the Hurst exponent by one rescaled range over the
// whole series (no windows, no regression over scales). Per observation
// interval, nothing annualised.
#include <algorithm>
#include <cmath>

#include "models/probability/probability_models.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/rounding.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::probability {

std::vector<std::uint32_t> forecast_horizons(std::uint32_t lo, std::uint32_t hi) {
    std::vector<std::uint32_t> out;
    // A 64-bit counter, so that hi = 2^32 - 1 ends the loop.
    for (std::uint64_t h = lo; h <= hi; ++h) out.push_back(static_cast<std::uint32_t>(h));
    return out;
}

ModelOutput brownian_motion_forecast(std::span<const std::uint32_t> horizons, double mu, double sigma) {
    ModelOutput out = ModelOutput::array();
    for (std::uint32_t h : horizons) {
        const double centre = h * mu;
        const double half = 1.96 * sigma * std::sqrt(static_cast<double>(h));
        out.push_back({{"horizon", h},
                       {"expected_return", num(centre)},
                       {"confidence_interval_95", num_array(Series{centre - half, centre + half})}});
    }
    return out;
}

ModelOutput gbm_forecast(std::span<const std::uint32_t> horizons, double s0, double d, double s) {
    ModelOutput out = ModelOutput::array();
    for (std::uint32_t h : horizons) {
        const double t = static_cast<double>(h);
        const double half = 1.96 * s * std::sqrt(t);
        // The mean of a lognormal price lies above its median S0 exp(d h) by
        // exp(s^2 h / 2); the band is the one around the median.
        out.push_back({{"horizon", h},
                       {"expected_price", num(s0 * std::exp((d + s * s / 2.0) * t))},
                       {"confidence_interval_95",
                        num_array(Series{s0 * std::exp(d * t - half), s0 * std::exp(d * t + half)})}});
    }
    return out;
}

ModelResult geometric_brownian_motion(DataRows rows) {
    auto closes = extract_series(rows, "close");
    if (!closes) return closes.failure();
    auto l = log_returns(*closes);
    if (!l) return l.failure();
    const double sigma = population_std(*l);
    // The mean log return is the drift of the log price, mu - sigma^2/2; mu is
    // the drift of the price itself.
    const double mu = mean(*l) + 0.5 * sigma * sigma;
    const double drift = mu - 0.5 * sigma * sigma;
    const double s0 = closes->back();
    return ModelOutput{{"model", "geometric_brownian_motion"},
                       {"drift", num(drift)},
                       {"forecasts", gbm_forecast(forecast_horizons(1, 10), s0, drift, sigma)},
                       {"last_price", num(s0)},
                       {"mu", num(mu)},
                       {"n_observations", closes->size()},
                       {"sigma", num(sigma)}};
}

ModelResult brownian_motion(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    const double mu = mean(*r);
    const double sigma = population_std(*r);
    return ModelOutput{{"model", "brownian_motion"},
                       {"estimated_drift", num(mu)},
                       {"estimated_volatility", num(sigma)},
                       {"forecasts", brownian_motion_forecast(forecast_horizons(1, 10), mu, sigma)},
                       {"n_observations", r->size()}};
}

ModelResult sde(DataRows rows) {
    auto closes = extract_series(rows, "close");
    if (!closes) return closes.failure();
    auto l = log_returns(*closes);
    if (!l) return l.failure();
    return ModelOutput{{"model", "sde"},
                       {"diffusion", num(population_std(*l))},
                       {"drift", num(mean(*l))},
                       {"dt", 1.0},
                       {"form", "dX = μ dt + σ dW"},
                       {"note", "General SDE estimated from log returns. For custom SDE, supply drift_fn and "
                                "diffusion_fn parameters."}};
}

ModelResult fractional_brownian_motion(DataRows rows) {
    auto closes = extract_series(rows, "close");
    if (!closes) return closes.failure();
    auto l = log_returns(*closes);
    if (!l) return l.failure();
    const Series& r = *l;
    const std::size_t n = r.size();
    double h = 0.5;
    double s = 0.0;
    if (n >= 2) {
        const double m = mean(r);
        // Range of the cumulative deviations from the mean (no leading zero).
        double y = 0.0;
        double highest = -INFINITY;
        double lowest = INFINITY;
        for (double x : r) {
            y += x - m;
            highest = std::max(highest, y);
            lowest = std::min(lowest, y);
        }
        const double range = highest - lowest;
        s = population_std(r);
        const bool flat = !(s * s > 0.0) || zero_up_to_rounding(s, r.size(), return_term_scale(r));
        const double q = flat ? 1.0 : range / s;
        if (q > 0.0) h = std::clamp(std::log(q) / std::log(static_cast<double>(n)), 0.01, 0.99);
    }
    const char* interpretation = h > 0.5   ? "persistent (trending)"
                                 : h < 0.5 ? "anti-persistent (mean-reverting)"
                                           : "standard Brownian motion";
    return ModelOutput{{"model", "fractional_brownian_motion"},
                       {"hurst_exponent", num(h)},
                       {"interpretation", interpretation},
                       {"sigma", num(s)}};
}

}  // namespace vorak::models::probability
