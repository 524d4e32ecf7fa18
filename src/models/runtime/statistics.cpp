#include "models/runtime/statistics.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "models/runtime/rounding.hpp"

namespace vorak::models {

namespace {

// Sum of squared deviations about the mean, the mean taken first.
double squared_deviations(std::span<const double> values, double m) {
    double s = 0.0;
    for (double v : values) s += (v - m) * (v - m);
    return s;
}

// Sum of (y - my) * (x - mx) over the pairs.
double cross_deviations(std::span<const double> x, double mx, std::span<const double> y, double my) {
    double s = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) s += (y[i] - my) * (x[i] - mx);
    return s;
}

// Euclidean norm, scaled by the largest magnitude so that neither large nor
// tiny entries overflow or underflow when squared. 0 exactly when every
// entry is 0; NaN or infinite entries give a non-finite norm.
double scaled_norm(std::span<const double> x) {
    double largest = 0.0;
    for (double v : x) {
        if (std::isnan(v)) return v;
        largest = std::max(largest, std::fabs(v));
    }
    if (largest == 0.0 || std::isinf(largest)) return largest;
    double s = 0.0;
    for (double v : x) s += (v / largest) * (v / largest);
    return largest * std::sqrt(s);
}

// sqrt(sum_of_squares / n): the root mean square of n deviations.
double root_mean(double sum_of_squares, std::size_t n) { return std::sqrt(sum_of_squares / static_cast<double>(n)); }

}  // namespace

ModelError too_few_observations(std::size_t k, std::size_t n) {
    return ModelError{fmt::format("need at least {}+1 observations for {} regressors, got {}", k, k, n)};
}

double mean(std::span<const double> values) {
    if (values.empty()) return 0.0;
    double sum = 0.0;
    for (double v : values) sum += v;
    return sum / static_cast<double>(values.size());
}

namespace {

// The sum of squared deviations of the unit-scaled copy, and the exponent
// that scales a deviation back (the sum by twice that): the spreads keep
// their digits (and a deviation stays finite) wherever the squares of the
// values themselves would overflow or underflow; elsewhere the power-of-two
// scaling leaves every digit as it is.
struct ScaledSquares {
    double sum;
    int exponent;
};

ScaledSquares scaled_squared_deviations(std::span<const double> values) {
    const UnitScaled scaled = unit_scaled(values);
    return {squared_deviations(scaled.values, mean(scaled.values)), scaled.exponent};
}

}  // namespace

double sample_std(std::span<const double> values) {
    if (values.size() < 2) return 0.0;
    const ScaledSquares s = scaled_squared_deviations(values);
    return std::ldexp(std::sqrt(s.sum / static_cast<double>(values.size() - 1)), s.exponent);
}

double population_std(std::span<const double> values) {
    if (values.size() < 2) return 0.0;
    const ScaledSquares s = scaled_squared_deviations(values);
    return std::ldexp(root_mean(s.sum, values.size()), s.exponent);
}

double population_variance(std::span<const double> values) {
    if (values.size() < 2) return 0.0;
    const ScaledSquares s = scaled_squared_deviations(values);
    return std::ldexp(s.sum / static_cast<double>(values.size()), 2 * s.exponent);
}

bool returns_steady(std::span<const double> returns) {
    return zero_up_to_rounding(population_std(returns), returns.size(), return_term_scale(returns));
}

Series rolling_population_std(std::span<const double> values, std::uint64_t window) {
    Series out;
    // A zero window has no values to measure; give nothing rather than loop.
    if (window == 0 || values.size() < window) return out;
    std::size_t w = static_cast<std::size_t>(window);
    out.reserve(values.size() - w + 1);
    // Each window afresh, so every entry equals population_std of its window.
    for (std::size_t i = 0; i + w <= values.size(); ++i) out.push_back(population_std(values.subspan(i, w)));
    return out;
}

Expected<LinearFit> simple_linear_regression(std::span<const double> x, std::span<const double> y,
                                             TermScales terms) {
    if (x.size() < 2 || y.size() != x.size()) return ModelError{"x and y must have the same length >= 2"};
    // On unit-scaled copies (exact powers of two), so that the sums of squares
    // and products keep their digits at any magnitude; the same terms in the
    // same order, so a series regressed on a copy of itself still gives slope
    // 1 and intercept 0 exactly.
    const UnitScaled xs = unit_scaled(x);
    const UnitScaled ys = unit_scaled(y);
    const std::size_t n = x.size();
    double mx = mean(xs.values);
    double sxx = squared_deviations(xs.values, mx);
    if (zero_up_to_rounding(root_mean(sxx, n), n, unit_term_scale(xs, terms.x))) {
        return ModelError{"x variance is zero"};
    }
    double my = mean(ys.values);
    double sxy = cross_deviations(xs.values, mx, ys.values, my);
    double syy = squared_deviations(ys.values, my);
    double slope = sxy / sxx;
    double intercept = std::ldexp(my - mx * slope, ys.exponent);
    // A constant y lies exactly on the line. R^2 is 1 - SSR/SST with SSR >= 0,
    // so it never exceeds 1; on a line fitted exactly the rounding of these
    // sums may step past it (a NaN stays NaN).
    const bool flat = zero_up_to_rounding(root_mean(syy, n), n, unit_term_scale(ys, terms.y));
    double r_squared = flat ? 1.0 : std::min(sxy * sxy / (sxx * syy), 1.0);
    return LinearFit{std::ldexp(slope, ys.exponent - xs.exponent), intercept, r_squared};
}

Expected<double> pearson_correlation(std::span<const double> x, std::span<const double> y, TermScales terms) {
    if (x.size() < 2 || y.size() != x.size()) {
        return ModelError{"correlation requires same-length slices with >= 2 elements"};
    }
    // The correlation does not depend on the scale of either series: taken on
    // unit-scaled copies, whose sums neither overflow nor underflow.
    const UnitScaled xs = unit_scaled(x);
    const UnitScaled ys = unit_scaled(y);
    const std::size_t n = x.size();
    double mx = mean(xs.values);
    double my = mean(ys.values);
    double sxx = squared_deviations(xs.values, mx);
    double syy = squared_deviations(ys.values, my);
    double sxy = cross_deviations(xs.values, mx, ys.values, my);
    if (zero_up_to_rounding(root_mean(sxx, n), n, unit_term_scale(xs, terms.x)) ||
        zero_up_to_rounding(root_mean(syy, n), n, unit_term_scale(ys, terms.y))) {
        return ModelError{"zero variance in correlation"};
    }
    // Series proportional to each other reach |r| = 1 only up to the rounding
    // of the sums, which may step past it.
    return std::clamp(sxy / std::sqrt(sxx * syy), -1.0, 1.0);
}

namespace {

// What the solver does with a column that lies on the columns before it.
enum class RankShortfall { fail, skip };

// The design rows as k columns of n entries each.
std::vector<Series> design_columns(const Design& rows, std::size_t k) {
    const std::size_t n = rows.size();
    // A row shorter than the first counts its missing entries as 0 (it
    // carries no value for those regressors); entries past k are not used.
    std::vector<Series> columns(k, Series(n, 0.0));
    for (std::size_t r = 0; r < n; ++r) {
        const std::size_t width = std::min(k, rows[r].size());
        for (std::size_t v = 0; v < width; ++v) columns[v][r] = rows[r][v];
    }
    return columns;
}

Expected<Series> solve_least_squares(std::vector<Series> columns, std::span<const double> y,
                                     std::span<const double> column_terms, RankShortfall shortfall) {
    const std::size_t n = y.size();
    const std::size_t k = columns.size();
    if (n <= k) return too_few_observations(k, n);

    // Each column is scaled to unit norm first, so that the rank test is
    // relative and a design of small numbers is fitted as exactly as one of
    // large numbers. A column that is exactly zero carries no information:
    // its coefficient is 0 and it takes no part in the factorisation.
    //
    // R's diagonal entry of a unit column is its distance from the span of
    // the columns before it: at or below the tolerance the design has no
    // unique least-squares solution. The tolerance is the usual max(n, k) *
    // eps of least-squares solvers (n exceeds k here), widened by 16 for the
    // rounding of the reflections themselves; a NaN diagonal is no rank loss.
    // A column formed from larger terms (returns) may owe more of its
    // distance to rounding: each entry up to rounding_spread(n, term), so the
    // column up to sqrt(n) times that, over its norm.
    const double tolerance = 16.0 * static_cast<double>(n) * std::numeric_limits<double>::epsilon();
    Series scale(k, 0.0);
    Series column_tolerance(k, tolerance);
    std::vector<std::size_t> active;
    active.reserve(k);
    for (std::size_t j = 0; j < k; ++j) {
        Series& col = columns[j];
        col.resize(n, 0.0);  // as in the rows: a missing entry counts as 0
        const double norm = scaled_norm(col);
        if (norm == 0.0) continue;
        for (double& v : col) v /= norm;
        scale[j] = norm;
        if (j < column_terms.size()) {
            const double own = rounding_spread(n, column_terms[j]) * std::sqrt(static_cast<double>(n)) / norm;
            column_tolerance[j] = std::max(tolerance, own);
        }
        active.push_back(j);
    }

    // Householder QR of the active columns, in their order; the reflections
    // are applied to a copy of y as they are formed, so that q holds Q'y.
    // y is unit-scaled too (by a power of two, undone on the coefficients), so
    // that the products with it neither overflow nor underflow. A column
    // skipped for its rank keeps the coefficient 0 and forms no reflection,
    // so the next column takes its row of R.
    UnitScaled scaled_y = unit_scaled(y);
    Series& q = scaled_y.values;
    Series diagonal;
    std::vector<std::size_t> kept;
    diagonal.reserve(active.size());
    kept.reserve(active.size());
    for (std::size_t c = 0; c < active.size(); ++c) {
        const std::size_t r = kept.size();
        Series& v = columns[active[c]];
        const double norm = scaled_norm(std::span<const double>(v).subspan(r));
        const double alpha = v[r] > 0.0 ? -norm : norm;
        if (std::fabs(alpha) <= column_tolerance[active[c]]) {
            if (shortfall == RankShortfall::fail) return ModelError{"singular matrix"};
            continue;
        }
        diagonal.push_back(alpha);
        kept.push_back(active[c]);
        // v becomes the reflector x - alpha e_r; its squared norm is
        // 2 * norm * (norm + |x_r|), formed without cancellation.
        const double v_norm2 = 2.0 * norm * (norm + std::fabs(v[r]));
        v[r] -= alpha;
        const double* w = v.data();
        auto reflect = [&](double* x) {
            double dot = 0.0;
            for (std::size_t i = r; i < n; ++i) dot += w[i] * x[i];
            const double tau = 2.0 * dot / v_norm2;
            for (std::size_t i = r; i < n; ++i) x[i] -= tau * w[i];
        };
        for (std::size_t later = c + 1; later < active.size(); ++later) reflect(columns[active[later]].data());
        reflect(q.data());
    }

    // Back substitution in R b = Q'y, then undo the column scaling.
    Series scaled_b(kept.size(), 0.0);
    for (std::size_t r = kept.size(); r-- > 0;) {
        double s = q[r];
        for (std::size_t c = r + 1; c < kept.size(); ++c) s -= columns[kept[c]][r] * scaled_b[c];
        scaled_b[r] = s / diagonal[r];
    }
    Series b(k, 0.0);
    for (std::size_t r = 0; r < kept.size(); ++r) {
        b[kept[r]] = std::ldexp(scaled_b[r] / scale[kept[r]], scaled_y.exponent);
    }
    return b;
}

Expected<Series> solve_design(const Design& rows, std::span<const double> y, std::span<const double> column_terms,
                              RankShortfall shortfall) {
    const std::size_t n = rows.size();
    const std::size_t k = n == 0 ? 0 : rows.front().size();
    if (n == 0 || y.size() <= k || n != y.size()) return too_few_observations(k, y.size());
    if (k == 0) return Series{};
    return solve_least_squares(design_columns(rows, k), y, column_terms, shortfall);
}

}  // namespace

Expected<Series> ols_coefficients(const Design& rows, std::span<const double> y,
                                  std::span<const double> column_terms) {
    return solve_design(rows, y, column_terms, RankShortfall::fail);
}

Expected<Series> ols_coefficients_skipping_redundant(const Design& rows, std::span<const double> y,
                                                     std::span<const double> column_terms) {
    return solve_design(rows, y, column_terms, RankShortfall::skip);
}

Expected<Series> least_squares_columns(std::vector<Series> columns, std::span<const double> y,
                                       std::span<const double> column_terms) {
    return solve_least_squares(std::move(columns), y, column_terms, RankShortfall::fail);
}

double inverse_normal_cdf(double p) {
    // Peter Acklam's rational approximation, without a refinement step.
    constexpr double a1 = -3.969683028665376e+01, a2 = 2.209460984245205e+02, a3 = -2.759285104469687e+02,
                     a4 = 1.383577518672690e+02, a5 = -3.066479806614716e+01, a6 = 2.506628277459239e+00;
    constexpr double b1 = -5.447609879822406e+01, b2 = 1.615858368580409e+02, b3 = -1.556989798598866e+02,
                     b4 = 6.680131188771972e+01, b5 = -1.328068155288572e+01;
    constexpr double c1 = -7.784894002430293e-03, c2 = -3.223964580411365e-01, c3 = -2.400758277161838e+00,
                     c4 = -2.549732539343734e+00, c5 = 4.374664141464968e+00, c6 = 2.938163982698783e+00;
    constexpr double d1 = 7.784695709041462e-03, d2 = 3.224671290700398e-01, d3 = 2.445134137142996e+00,
                     d4 = 3.754408661907416e+00;
    constexpr double p_low = 0.02425;
    constexpr double p_high = 1.0 - p_low;

    auto tail = [&](double q) {
        return (((((c1 * q + c2) * q + c3) * q + c4) * q + c5) * q + c6) /
               ((((d1 * q + d2) * q + d3) * q + d4) * q + 1.0);
    };

    if (p <= 0.0) return -std::numeric_limits<double>::infinity();
    if (p >= 1.0) return std::numeric_limits<double>::infinity();
    if (p == 0.5) return 0.0;
    if (p < p_low) return tail(std::sqrt(-2.0 * std::log(p)));
    if (p <= p_high) {
        double q = p - 0.5;
        double r = q * q;
        return (((((a1 * r + a2) * r + a3) * r + a4) * r + a5) * r + a6) * q /
               (((((b1 * r + b2) * r + b3) * r + b4) * r + b5) * r + 1.0);
    }
    return -tail(std::sqrt(-2.0 * std::log(1.0 - p)));
}

}  // namespace vorak::models
