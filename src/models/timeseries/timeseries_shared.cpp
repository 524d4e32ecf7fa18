/*
 * Builds the design rows the time-series models regress on, evaluates fitted values from such
 * rows, and fits a one-regressor binary-choice line. The fit rejects separated data first, then on
 * each pass hands the current line's index to the caller's contribution function, sums the answers
 * in a LineNewtonStep and moves by its solution. No state survives between calls, and the row
 * builders leave index ranges to the caller.
 */
#include "models/timeseries/timeseries_shared.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "models/runtime/normal.hpp"
#include "models/runtime/rounding.hpp"

namespace vorak::models::timeseries {

Series lag_rows_fitted_values(const Design& rows, std::span<const double> coefficients) {
    Series fitted;
    fitted.reserve(rows.size());
    for (const Series& row : rows) {
        const std::size_t k = std::min(row.size(), coefficients.size());
        double sum = 0.0;
        for (std::size_t j = 0; j < k; ++j) sum += row[j] * coefficients[j];
        fitted.push_back(sum);
    }
    return fitted;
}

Design two_regressor_design_rows(std::span<const double> a, std::span<const double> b, std::size_t lo,
                                 std::size_t hi) {
    Design rows;
    // The sizes are unsigned, so hi - lo would wrap to a huge reservation if hi were below lo.
    if (hi > lo) rows.reserve(hi - lo);
    for (std::size_t i = lo; i < hi; ++i) rows.push_back({1.0, a[i], b[i]});
    return rows;
}

Series normal_cdf_values(std::span<const double> values) {
    Series out;
    out.reserve(values.size());
    for (double v : values) out.push_back(normal_cdf(v));
    return out;
}

Design lag_rows(std::span<const double> y, std::size_t p, std::size_t lo, std::size_t hi) {
    Design rows;
    if (hi > lo) rows.reserve(hi - lo);
    for (std::size_t t = lo; t < hi; ++t) {
        Series row(p);
        // With t >= p the smallest index is t - p, so nothing wraps below 0; p = 2 and t = 5 give
        // y[4], y[3].
        for (std::size_t j = 0; j < p; ++j) row[j] = y[t - 1 - j];
        rows.push_back(std::move(row));
    }
    return rows;
}

double unit_scale(std::span<const double> values) { return std::ldexp(1.0, unit_exponent(values)); }

bool perfectly_separated(std::span<const double> x, std::span<const double> y) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    double lo[2] = {inf, inf};
    double hi[2] = {-inf, -inf};
    for (std::size_t i = 0; i < x.size(); ++i) {
        const int c = y[i] > 0.5 ? 1 : 0;
        lo[c] = std::min(lo[c], x[i]);
        hi[c] = std::max(hi[c], x[i]);
    }
    // An empty class has lo = +inf and hi = -inf, so it lies on either side.
    return !x.empty() && (hi[0] <= lo[1] || hi[1] <= lo[0]);
}

Expected<BinaryChoiceLine> fit_binary_choice_line(std::span<const double> x, std::span<const double> y,
                                                  std::string_view model, bool early_stop,
                                                  StepContributionFn contribution) {
    constexpr int kMaxNewtonSteps = 50;
    constexpr double kTolerance = 1e-8;
    if (perfectly_separated(x, y)) return ModelError{"perfect separation: no maximum-likelihood estimate exists"};
    BinaryChoiceLine line{0.0, 0.0};
    double last_step = std::numeric_limits<double>::infinity();
    for (int iteration = 0; iteration < kMaxNewtonSteps; ++iteration) {
        LineNewtonStep step;
        for (std::size_t i = 0; i < x.size(); ++i) {
            // The line stays fixed during the pass, so the whole sum belongs to one point.
            const StepContribution c = contribution(line.slope * x[i] + line.intercept, y[i]);
            step.add(x[i], c.weight, c.score);
        }
        const auto delta = step.solve();
        // This counts as success even on the first pass: empty input sums to a zero determinant
        // and returns slope 0, intercept 0.
        if (!delta) return line;
        line.slope += delta->slope;
        line.intercept += delta->intercept;
        last_step = std::fabs(delta->slope) + std::fabs(delta->intercept);
        if (early_stop && last_step < kTolerance) return line;
    }
    // A NaN step fails this comparison and so ends in the error below.
    if (!early_stop && last_step < kTolerance) return line;
    return ModelError{fmt::format("{} did not converge", model)};
}

}  // namespace vorak::models::timeseries
