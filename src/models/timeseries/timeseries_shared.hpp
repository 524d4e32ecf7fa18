#pragma once
// Small vector operations shared by the time-series models.

#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "models/runtime/readers.hpp"
#include "models/runtime/result.hpp"

namespace vorak::models::timeseries {

// Dot product of each design row with the coefficients, over the entries both
// have (a longer row uses only its first entries, a shorter one only its own).
Series lag_rows_fitted_values(const Design& rows, std::span<const double> coefficients);

// Rows [1.0, a[i], b[i]] for i in [lo, hi).
Design two_regressor_design_rows(std::span<const double> a, std::span<const double> b, std::size_t lo,
                                 std::size_t hi);

// The standard normal distribution function (Abramowitz-Stegun 7.1.26) of each value.
Series normal_cdf_values(std::span<const double> values);

// Lag rows [y[t-1], y[t-2], ..., y[t-p]] for t in [lo, hi); lo must be >= p.
Design lag_rows(std::span<const double> y, std::size_t p, std::size_t lo, std::size_t hi);

// One Newton (or Fisher-scoring) step of a model that is linear in one
// regressor, eta = slope * x + intercept: the weighted information and the
// score are summed observation by observation, then the 2x2 system is solved.
struct LineNewtonStep {
    struct Delta {
        double slope;
        double intercept;
    };

    // An observation at x with information weight w and score contribution g.
    void add(double x, double w, double g) {
        s0 += w;
        s1 += w * x;
        s2 += w * x * x;
        g0 += g;
        g1 += g * x;
    }

    // The step, or nothing when the information is (numerically) singular.
    std::optional<Delta> solve() const {
        const double det = s0 * s2 - s1 * s1;
        if (std::fabs(det) < 1e-12) return std::nullopt;
        return Delta{(s0 * g1 - s1 * g0) / det, (s2 * g0 - s1 * g1) / det};
    }

    double s0 = 0.0, s1 = 0.0, s2 = 0.0, g0 = 0.0, g1 = 0.0;
};

// A fitted line eta = slope * x + intercept of a binary-choice model.
struct BinaryChoiceLine {
    double slope;
    double intercept;
};

// What one observation at linear index eta with outcome y (0 or 1) adds to
// the information and to the score of a step.
struct StepContribution {
    double weight;
    double score;
};
using StepContributionFn = StepContribution (*)(double eta, double y);

// Whether a threshold on x puts every outcome 1 on one side and every outcome
// 0 on the other. A tie at the threshold counts too: the likelihood still
// rises without bound along the slope. So does a single class (a single
// observation included): the likelihood rises without bound along the
// intercept. No observation at all separates nothing.
bool perfectly_separated(std::span<const double> x, std::span<const double> y);

// Fits a binary-choice line by Newton (or Fisher-scoring) steps from zero, at
// most 50. Separated classes have no maximum-likelihood estimate: they fail
// with "perfect separation: no maximum-likelihood estimate exists" before
// any step. A vanishing information ends the steps with the coefficients
// reached. With early_stop the fit ends on the first step below 1e-8
// (|d slope| + |d intercept|); without it all 50 steps run and the last must
// be below 1e-8. Otherwise it fails with "{model} did not converge".
Expected<BinaryChoiceLine> fit_binary_choice_line(std::span<const double> x, std::span<const double> y,
                                                  std::string_view model, bool early_stop,
                                                  StepContributionFn contribution);

// The power of two nearest below the largest magnitude of the values (1 when
// every value is 0 or one is not finite; the runtime's unit_exponent). Dividing by it is exact and
// brings the values to unit magnitude, so that sums of their squares neither
// overflow nor underflow while every ratio of such sums stays what it was.
double unit_scale(std::span<const double> values);

// The time index 0, 1, ..., n-1 as floats.
inline Series time_index(std::size_t n) { return index_range_f64(0, n); }

}  // namespace vorak::models::timeseries
