/*
 * Computes tail losses, outliers, drawdown and return ratios from a plain series. The tail
 * measures sort a copy, take the quantile at 1 - confidence and negate it, so a loss is reported
 * as a positive number. Their checked forms run one shared test first and then call the plain
 * measure. The two ratios compare their deviation with the rounding of the returns before dividing
 * by it.
 */
#include "models/runtime/risk.hpp"

#include <cmath>
#include <limits>
#include <optional>

#include <fmt/format.h>

#include "models/runtime/caps.hpp"
#include "models/runtime/rounding.hpp"
#include "models/runtime/sorting.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models {

// Interpolates linearly between neighbours: five values with p = 0.05 give position 0.2, so the
// result is 0.8 * s[0] + 0.2 * s[1].
double quantile_sorted(std::span<const double> s, double p) {
    if (s.empty()) return std::numeric_limits<double>::quiet_NaN();
    const std::size_t last = s.size() - 1;
    double pos = static_cast<double>(last) * p;
    // Negative positions (and NaN) count as 0; positions past the end (p > 1)
    // are held at the last value instead of reading beyond the series.
    std::size_t lo = std::min<std::uint64_t>(saturating_u64(std::floor(pos)), last);
    std::size_t hi = std::min<std::uint64_t>(saturating_u64(std::ceil(pos)), last);
    // Positions held at either end also return here; their weight below would fall outside 0 to 1
    // and extrapolate.
    if (lo == hi) return s[lo];
    double w = pos - static_cast<double>(lo);
    return w * s[hi] + (1.0 - w) * s[lo];
}

double var_of_series(std::span<const double> values, double confidence) {
    if (values.empty()) return -0.0;
    Series sorted = sorted_copy(values);
    return -quantile_sorted(sorted, 1.0 - confidence);
}

// The mean loss over the values at or below the quantile. For {-0.04, -0.02, 0.01, 0.02, 0.03} at
// confidence 0.95 the quantile is -0.036, so var_of_series gives 0.036, while the tail is {-0.04}
// and this gives 0.04.
double cvar_of_series(std::span<const double> values, double confidence) {
    if (values.empty()) return -0.0;
    Series sorted = sorted_copy(values);
    double q = quantile_sorted(sorted, 1.0 - confidence);
    Series tail = values_at_or_below(sorted, q);
    // A NaN quantile selects nothing, and neither does one that rounding puts just below the
    // smallest value; the quantile then stands in for the tail mean.
    if (tail.empty()) return -q;
    return -mean(tail);
}

namespace {

std::optional<ModelError> checked_measure_fault(std::span<const double> values, double confidence,
                                                std::string_view what) {
    // A single value is its own quantile at any finite confidence, so the confidence is tested
    // only from two values on.
    if (values.size() >= 2 && confidence < 0.0) return ModelError{"'confidence' must be at least 0"};
    for (double x : values) {
        if (std::isnan(x)) return ModelError{fmt::format("{} are not finite", what)};
    }
    return std::nullopt;
}

}  // namespace

Expected<double> checked_var_of_series(std::span<const double> values, double confidence, std::string_view what) {
    if (auto fault = checked_measure_fault(values, confidence, what)) return *fault;
    return var_of_series(values, confidence);
}

Expected<double> checked_cvar_of_series(std::span<const double> values, double confidence, std::string_view what) {
    if (auto fault = checked_measure_fault(values, confidence, what)) return *fault;
    return cvar_of_series(values, confidence);
}

std::vector<std::size_t> three_sigma_outlier_indices(std::span<const double> values, double mean, double std) {
    std::vector<std::size_t> out;
    const double limit = 3.0 * std;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (std::abs(values[i] - mean) > limit) out.push_back(i);
    }
    return out;
}

Series values_at_or_below(std::span<const double> values, double threshold) {
    Series out;
    for (double x : values) {
        if (x <= threshold) out.push_back(x);
    }
    return out;
}

// The largest fall from a running peak, as a fraction of that peak. Levels {100, 120, 90, 110}
// give (120 - 90) / 120 = 0.25. The input is a series of levels, not of returns.
double max_drawdown_of_series(std::span<const double> values) {
    // No values, no fall.
    if (values.size() < 2) return 0.0;
    double peak = values[0];
    double mdd = 0.0;
    for (std::size_t i = 1; i < values.size(); ++i) {
        double x = values[i];
        if (x > peak) peak = x;
        double dd = (peak - x) / peak;
        if (dd > mdd) mdd = dd;
    }
    return mdd;
}

double sharpe_of_series(std::span<const double> returns, double rf) {
    if (returns.size() < 2) return 0.0;
    double m = mean(returns);
    double sd = sample_std(returns);
    // Equal returns can leave a tiny non-zero deviation through rounding, and dividing by it would
    // give a huge, meaningless ratio.
    if (zero_up_to_rounding(sd, returns.size(), return_term_scale(returns))) return 0.0;
    return (m - rf) / sd;
}

double sortino_of_series(std::span<const double> returns, double target) {
    double m = mean(returns);
    Series below = downside_squared_deviations(returns, target);
    if (below.empty()) return 0.0;
    // The squares are averaged over the returns below target only, not over all returns: {0.02,
    // -0.01, -0.03} with target 0 gives (0.0001 + 0.0009) / 2.
    double dd = mean(below);
    // Returns at the target up to rounding fall short of it by nothing.
    const double scale = return_term_scale(returns) + std::fabs(target);
    if (zero_up_to_rounding(std::sqrt(dd), below.size(), scale)) return 0.0;
    return (m - target) / std::sqrt(dd);
}

Series downside_squared_deviations(std::span<const double> values, double target) {
    Series out;
    for (double x : values) {
        if (x < target) out.push_back((x - target) * (x - target));
    }
    return out;
}

}  // namespace vorak::models
