#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "models/runtime/risk.hpp"
#include "models/runtime/rounding.hpp"
#include "models/runtime/statistics.hpp"
#include "models/runtime/tests.hpp"

namespace vorak::models {
namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();

// Closes that grow by the same factor each period, and their simple returns:
// equal up to the rounding of each quotient.
Series geometric_returns(double start, double growth, std::size_t n) {
    Series closes{start};
    for (std::size_t i = 1; i < n; ++i) closes.push_back(closes.back() * (1.0 + growth));
    Series r;
    for (std::size_t i = 1; i < n; ++i) r.push_back(closes[i] / closes[i - 1] - 1.0);
    return r;
}

TEST(ZeroUpToRounding, BoundIsRelativeToTheScaleOfTheTerms) {
    for (double scale : {1e-200, 1e-3, 1.0, 1e200}) {
        const double bound = rounding_spread(10, scale);
        EXPECT_TRUE(zero_up_to_rounding(bound, 10, scale)) << scale;
        EXPECT_FALSE(zero_up_to_rounding(std::nextafter(bound, 2.0 * bound), 10, scale)) << scale;
        // A genuine spread of a millionth of the scale is far above rounding.
        EXPECT_FALSE(zero_up_to_rounding(1e-6 * scale, 100000, scale)) << scale;
    }
    // More values, more rounding in their mean.
    EXPECT_GT(rounding_spread(1000, 1.0), rounding_spread(10, 1.0));
}

TEST(ZeroUpToRounding, ExactZeroAndNonFiniteInputs) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(zero_up_to_rounding(0.0, 5, 1.0));
    EXPECT_TRUE(zero_up_to_rounding(0.0, 5, nan));
    EXPECT_TRUE(zero_up_to_rounding(0.0, 0, 0.0));
    EXPECT_FALSE(zero_up_to_rounding(nan, 5, 1.0));
    EXPECT_FALSE(zero_up_to_rounding(1e-300, 5, nan));
    EXPECT_FALSE(zero_up_to_rounding(1e-300, 5, inf));
    EXPECT_FALSE(zero_up_to_rounding(1e-300, 5, 0.0));
    EXPECT_TRUE(std::isnan(largest_magnitude(Series{1, nan, 3})));
    EXPECT_EQ(largest_magnitude(Series{1, -4, 3}), 4.0);
    EXPECT_EQ(largest_magnitude(Series{}), 0.0);
}

TEST(ZeroUpToRounding, ReturnsOfSteadyGrowthHaveNoSpread) {
    // Small returns are rounded at the size of the price ratio, 1 + r: at
    // 0.1 % a period their deviation is some 1e-13 of the return itself.
    for (double growth : {0.1, 0.001, -0.02, 1e-6}) {
        const Series r = geometric_returns(100.0, growth, 50);
        const double sd = sample_std(r);
        EXPECT_TRUE(zero_up_to_rounding(sd, r.size(), return_term_scale(r))) << growth << ": " << sd;
        EXPECT_TRUE(returns_steady(r)) << growth;
        EXPECT_EQ(sharpe_of_series(r, 0.0), 0.0) << growth;
        EXPECT_EQ(sortino_of_series(r, growth), 0.0) << growth;
        EXPECT_EQ(jarque_bera_statistic(r, return_term_scale(r)), 0.0) << growth;
        EXPECT_EQ(ljung_box_statistic(r, 5, return_term_scale(r)), 0.0) << growth;
    }
    // One return a part in 1e9 away from the rest is a genuine spread.
    Series r = geometric_returns(100.0, 0.001, 50);
    r[20] += 1e-12;
    EXPECT_FALSE(zero_up_to_rounding(sample_std(r), r.size(), return_term_scale(r)));
    EXPECT_FALSE(returns_steady(r));
    EXPECT_GT(std::fabs(sharpe_of_series(r, 0.0)), 1e9);
}

TEST(ZeroUpToRounding, SteadyReturnsAreNeitherCorrelatedNorRegressedAtTheirTermScale) {
    // Returns of a position that moves, against returns of steady growth
    // (an accrual leg, a steady market): at their own size the rounding of
    // the steady ones reads as data; at the size of 1 + r it does not.
    const Series moving{0.015, -0.0128, 0.021, -0.0117, 0.0188, -0.0078, 0.0186};
    for (double growth : {0.01, 0.005, 0.001, 0.02, -0.003}) {
        const Series steady = geometric_returns(100.0, growth, 8);
        const TermScales terms{return_term_scale(steady), return_term_scale(moving)};
        EXPECT_EQ(pearson_correlation(steady, moving, terms).error(), "zero variance in correlation") << growth;
        EXPECT_EQ(simple_linear_regression(steady, moving, terms).error(), "x variance is zero") << growth;
        Expected<LinearFit> on_moving = simple_linear_regression(moving, steady, {terms.y, terms.x});
        ASSERT_TRUE(on_moving.ok()) << growth;
        EXPECT_EQ(on_moving->r_squared, 1.0) << growth;
        const Series column_terms{0.0, terms.x};
        EXPECT_EQ(ols_coefficients(linear_design_rows(steady), moving, column_terms).error(), "singular matrix")
            << growth;
    }
    // A genuine spread of a part in 1e9 of the returns is measured. Reference:
    // numpy.corrcoef and numpy.linalg.lstsq on [1, m].
    Series m;
    for (double z : {0.3, -1.2, 0.8, 1.5, -0.4, -0.9, 0.6}) m.push_back(0.01 * (1.0 + 1e-9 * z));
    const TermScales terms{return_term_scale(m), return_term_scale(moving)};
    Expected<double> rho = pearson_correlation(m, moving, terms);
    ASSERT_TRUE(rho.ok()) << rho.error();
    EXPECT_NEAR(*rho, 0.27933389535649866, 1e-9);
    Expected<Series> b = ols_coefficients(linear_design_rows(m), moving, Series{0.0, terms.x});
    ASSERT_TRUE(b.ok()) << b.error();
    // The column lies within 1e-9 of the constant: some seven digits survive.
    EXPECT_NEAR((*b)[0] / -4517605.5873358855, 1.0, 1e-6);
    EXPECT_NEAR((*b)[1] / 451760559.27555525, 1.0, 1e-6);
}

TEST(ZeroUpToRounding, SquaredDeviationsOfASteadyStretchLieOnTheConstantAtTheirTermScale) {
    // Closes start * (1 + g)^t, each rounded on its own, then one move of
    // 1 %: the squared deviations of the steady returns differ by rounding
    // far below their own size, which a relative rank test alone reads as data.
    for (double growth : {0.01, 0.005, 0.001, 0.02, -0.003}) {
        for (std::size_t n : {10u, 30u, 252u}) {
            Series closes;
            for (std::size_t t = 0; t + 1 < n; ++t) closes.push_back(100.0 * std::pow(1.0 + growth, t));
            closes.push_back(closes.back() * (1.01 + growth));
            Series r;
            for (std::size_t i = 1; i < n; ++i) r.push_back(closes[i] / closes[i - 1] - 1.0);
            double m = 0.0;
            for (double v : r) m += v;
            m /= static_cast<double>(r.size());
            Series lagged;
            Series ahead;
            for (std::size_t i = 0; i + 1 < r.size(); ++i) {
                lagged.push_back((r[i] - m) * (r[i] - m));
                ahead.push_back((r[i + 1] - m) * (r[i + 1] - m));
            }
            const Series terms{0.0, square_term_scale(lagged, return_term_scale(r))};
            Expected<Series> b = ols_coefficients_skipping_redundant(linear_design_rows(lagged), ahead, terms);
            ASSERT_TRUE(b.ok()) << b.error();
            EXPECT_EQ((*b)[1], 0.0) << growth << " " << n;
            EXPECT_NEAR((*b)[0] / mean(ahead), 1.0, 1e-13) << growth << " " << n;
            // A genuine spread of a part in 1e6 of the squares is measured.
            lagged[1] *= 1.0 + 1e-6;
            b = ols_coefficients_skipping_redundant(linear_design_rows(lagged), ahead, terms);
            ASSERT_TRUE(b.ok()) << b.error();
            EXPECT_NE((*b)[1], 0.0) << growth << " " << n;
        }
    }
}

TEST(ZeroUpToRounding, StraightLinesHaveNoDickeyFullerVariance) {
    for (std::size_t n : {4, 8, 12, 25, 40, 50, 1000}) {
        for (double step : {1.0, 0.1, -3.7}) {
            Series y;
            for (std::size_t i = 0; i < n; ++i) y.push_back(100.0 + step * static_cast<double>(i));
            Expected<double> t = adf_t_statistic(y);
            EXPECT_EQ(t.ok() ? std::string("a statistic") : t.error(), "zero variance in ADF") << n << " " << step;
        }
    }
}

TEST(UnitScaled, PowerOfTwoScalingIsExact) {
    const Series x{3e200, -1e199, 7.5e180, 0.0};
    const UnitScaled s = unit_scaled(x);
    EXPECT_EQ(s.exponent, std::ilogb(3e200));
    EXPECT_GE(largest_magnitude(s.values), 1.0);
    EXPECT_LT(largest_magnitude(s.values), 2.0);
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_EQ(std::ldexp(s.values[i], s.exponent), x[i]);
    // Nothing to scale by: kept as they are.
    EXPECT_EQ(unit_scaled(Series{0, 0}).exponent, 0);
    const Series with_inf{1e300, std::numeric_limits<double>::infinity()};
    EXPECT_EQ(unit_scaled(with_inf).exponent, 0);
    EXPECT_EQ(unit_scaled(with_inf).values, with_inf);
}

TEST(UnitScaled, CorrelationAndLeastSquaresAtAnyMagnitude) {
    // Reference: numpy.corrcoef(c, p)[0, 1] = 0.9991551336721894 and
    // statsmodels OLS(y, add_constant(t)).fit().rsquared = 0.986842105263158
    // (slope 1.25, intercept 0.9166666666666667), all at scale 1.
    const Series c{1, 2, 3, 4, 5};
    const Series p{2, 4.1, 5.9, 8.2, 9.9};
    const Series t{0, 1, 2};
    const Series y{1, 2, 3.5};
    for (double scale : {1.0, 1e80, 1e-82, 1e160, 1e-160, 1e300, 1e-300}) {
        Series cs, ps, ys;
        for (double v : c) cs.push_back(v * scale);
        for (double v : p) ps.push_back(v * scale);
        for (double v : y) ys.push_back(v * scale);
        Expected<double> rho = pearson_correlation(cs, ps);
        ASSERT_TRUE(rho.ok()) << scale << ": " << rho.error();
        EXPECT_NEAR(*rho, 0.9991551336721894, 1e-12) << scale;
        Expected<LinearFit> fit = simple_linear_regression(t, ys);
        ASSERT_TRUE(fit.ok()) << scale << ": " << fit.error();
        EXPECT_NEAR(fit->r_squared, 0.986842105263158, 1e-12) << scale;
        EXPECT_NEAR(fit->slope / scale, 1.25, 1e-12) << scale;
        EXPECT_NEAR(fit->intercept / scale, 0.9166666666666667, 1e-12) << scale;
        // The regressor scaled instead of the response.
        Expected<LinearFit> inverse = simple_linear_regression(ys, t);
        ASSERT_TRUE(inverse.ok()) << scale;
        EXPECT_NEAR(inverse->r_squared, 0.986842105263158, 1e-12) << scale;
        Expected<Series> b = ols_coefficients(linear_design_rows(t), ys);
        ASSERT_TRUE(b.ok()) << scale << ": " << b.error();
        EXPECT_NEAR((*b)[0] / scale, 0.9166666666666667, 1e-12) << scale;
        EXPECT_NEAR((*b)[1] / scale, 1.25, 1e-12) << scale;
    }
}

TEST(UnitScaled, SpreadsKeepTheirDigitsAtAnyMagnitude) {
    // Reference: numpy.std([1, 2, 1.5, 3], ddof=1) = 0.8539125638299665 and
    // ddof=0 0.739509972887452 (variance 0.546875), at scale 1.
    for (double scale : {1.0, 1e200, 1e-200, 1e300, 1e-300}) {
        Series x;
        for (double v : {1.0, 2.0, 1.5, 3.0}) x.push_back(v * scale);
        EXPECT_NEAR(sample_std(x) / scale, 0.8539125638299665, 1e-15) << scale;
        EXPECT_NEAR(population_std(x) / scale, 0.739509972887452, 1e-15) << scale;
    }
    // The variance itself is kept while representable, and overflows past it.
    const Series big{1e150, 2e150, 1.5e150, 3e150};
    EXPECT_NEAR(population_variance(big) / 1e300, 0.546875, 1e-15);
    EXPECT_TRUE(std::isinf(population_variance(Series{1e200, 2e200, 1.5e200, 3e200})));
}

TEST(UnitScaled, ExactAnswersKeptAndRoundingVarianceRefused) {
    // A series against a copy of itself: exactly 1, slope 1, intercept 0.
    const Series x{0.3, 1.7, 2.9, 4.1e-3, 1e5};
    EXPECT_EQ(*pearson_correlation(x, x), 1.0);
    Expected<LinearFit> self = simple_linear_regression(x, x);
    EXPECT_EQ(self->slope, 1.0);
    EXPECT_EQ(self->intercept, 0.0);
    // Values one unit of rounding apart do not vary.
    const double ulp = std::nextafter(1.0, 2.0);
    const Series flat{1, ulp, 1, ulp};
    const Series other{1, 2, 3, 5};
    EXPECT_EQ(pearson_correlation(flat, other).error(), "zero variance in correlation");
    EXPECT_EQ(simple_linear_regression(flat, other).error(), "x variance is zero");
    EXPECT_EQ(simple_linear_regression(other, flat)->r_squared, 1.0);
    // Tiny but genuine variation is measured at its own scale.
    const Series tiny{1e-300, 2e-300, 3e-300, 5e-300};
    EXPECT_NEAR(*pearson_correlation(tiny, other), 1.0, 1e-15);
}

}  // namespace
}  // namespace vorak::models
