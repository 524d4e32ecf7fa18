#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "models/runtime/statistics.hpp"

namespace vorak::models {
namespace {

TEST(Statistics, DeviationsAndVariance) {
    Series v{1.0, 2.0, 3.0, 4.0};
    EXPECT_DOUBLE_EQ(mean(v), 2.5);
    EXPECT_DOUBLE_EQ(sample_std(v), std::sqrt(5.0 / 3.0));
    EXPECT_DOUBLE_EQ(population_std(v), std::sqrt(1.25));
    EXPECT_DOUBLE_EQ(population_variance(v), 1.25);
    for (const Series& short_series : {Series{7.0}, Series{}}) {
        EXPECT_EQ(sample_std(short_series), 0.0);
        EXPECT_EQ(population_std(short_series), 0.0);
        EXPECT_EQ(population_variance(short_series), 0.0);
    }
    EXPECT_EQ(mean(Series{}), 0.0);
}

TEST(Statistics, RollingPopulationStdMeasuresEachWindowAfresh) {
    Series v{1.0, 2.0, 3.0, 4.0};
    EXPECT_EQ(rolling_population_std(v, 2), (Series{0.5, 0.5, 0.5}));
    EXPECT_TRUE(rolling_population_std(v, 5).empty());
    EXPECT_EQ(rolling_population_std(v, 1), (Series{0.0, 0.0, 0.0, 0.0}));
    EXPECT_TRUE(rolling_population_std(v, 0).empty());
    // A huge level shift would leave residue in a running update; a fresh
    // window of equal values is exactly 0.
    Series shift{1e16, 1.0, 1.0, 1.0};
    Series r = rolling_population_std(shift, 3);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1], 0.0);
    EXPECT_EQ(r[0], population_std(Series{1e16, 1.0, 1.0}));
}

TEST(Statistics, SimpleLinearRegression) {
    Expected<LinearFit> fit = simple_linear_regression(Series{1, 2, 3}, Series{2, 4, 6});
    ASSERT_TRUE(fit.ok());
    EXPECT_DOUBLE_EQ(fit->slope, 2.0);
    EXPECT_DOUBLE_EQ(fit->intercept, 0.0);
    EXPECT_DOUBLE_EQ(fit->r_squared, 1.0);

    Expected<LinearFit> flat = simple_linear_regression(Series{1, 2, 3}, Series{5, 5, 5});
    ASSERT_TRUE(flat.ok());
    EXPECT_EQ(flat->slope, 0.0);
    EXPECT_EQ(flat->intercept, 5.0);
    EXPECT_EQ(flat->r_squared, 1.0);

    // Reference: numpy.polyfit(x, y, 1) and numpy.corrcoef(x, y)[0, 1] ** 2.
    Expected<LinearFit> noisy = simple_linear_regression(Series{0, 1, 2, 3}, Series{1, 3, 2, 5});
    ASSERT_TRUE(noisy.ok());
    EXPECT_NEAR(noisy->slope, 1.1, 1e-12);
    EXPECT_NEAR(noisy->intercept, 1.1, 1e-12);
    EXPECT_NEAR(noisy->r_squared, 0.6914285714285714, 1e-12);

    EXPECT_EQ(simple_linear_regression(Series{1, 1, 1}, Series{1, 2, 3}).error(), "x variance is zero");
    EXPECT_EQ(simple_linear_regression(Series{1, 2, 3}, Series{1, 2}).error(),
              "x and y must have the same length >= 2");
    EXPECT_EQ(simple_linear_regression(Series{1}, Series{1}).error(), "x and y must have the same length >= 2");
}

TEST(Statistics, PearsonCorrelation) {
    EXPECT_DOUBLE_EQ(*pearson_correlation(Series{1, 2, 3}, Series{3, 2, 1}), -1.0);
    EXPECT_NEAR(*pearson_correlation(Series{0, 1, 2, 3}, Series{1, 3, 2, 5}), std::sqrt(0.6914285714285714), 1e-12);
    EXPECT_EQ(pearson_correlation(Series{1, 2, 3}, Series{4, 4, 4}).error(), "zero variance in correlation");
    EXPECT_EQ(pearson_correlation(Series{1}, Series{2}).error(),
              "correlation requires same-length slices with >= 2 elements");
    EXPECT_EQ(pearson_correlation(Series{1, 2}, Series{2, 3, 4}).error(),
              "correlation requires same-length slices with >= 2 elements");
}

TEST(Statistics, PearsonCorrelationStaysWithinOne) {
    // Proportional series: the sums of squares and products round past |r| = 1
    // (1.0000000000000002 unclamped); numpy.corrcoef answers 1.0.
    const Series c{102.04, 99.49, 99.9, 99.34, 98.88, 98.67};
    Series up, down;
    for (double v : c) {
        up.push_back(3.0 * v);
        down.push_back(-3.0 * v);
    }
    EXPECT_EQ(*pearson_correlation(c, up), 1.0);
    EXPECT_EQ(*pearson_correlation(c, down), -1.0);
}

TEST(Statistics, OlsCoefficients) {
    Expected<Series> line = ols_coefficients(Design{{1, 0}, {1, 1}, {1, 2}}, Series{1, 3, 5});
    ASSERT_TRUE(line.ok());
    ASSERT_EQ(line->size(), 2u);
    EXPECT_NEAR((*line)[0], 1.0, 1e-11);
    EXPECT_NEAR((*line)[1], 2.0, 1e-11);

    // Reference: numpy.linalg.lstsq on the same design.
    Expected<Series> three = ols_coefficients(Design{{1, 0, 1}, {1, 1, 0}, {1, 2, 1}, {1, 3, 5}, {1, 4, 2}},
                                              Series{1, 2, 2, 6, 4});
    ASSERT_TRUE(three.ok());
    ASSERT_EQ(three->size(), 3u);
    EXPECT_NEAR((*three)[0], 0.7171717171717185, 1e-9);
    EXPECT_NEAR((*three)[1], 0.5050505050505045, 1e-9);
    EXPECT_NEAR((*three)[2], 0.707070707070707, 1e-9);

    // A column of zeros carries nothing and is no rank loss: coefficient 0.
    Expected<Series> zero_column = ols_coefficients(Design{{1, 0}, {1, 0}, {1, 0}}, Series{2, 2, 2});
    ASSERT_TRUE(zero_column.ok());
    EXPECT_EQ((*zero_column)[1], 0.0);
    EXPECT_NEAR((*zero_column)[0], 2.0, 1e-11);

    EXPECT_EQ(ols_coefficients(Design{{1000, 1000}, {1000, 1000}, {1000, 1000}}, Series{1, 2, 3}).error(),
              "singular matrix");
    EXPECT_EQ(ols_coefficients(Design{{1, 2, 3}, {1, 3, 4}, {1, 5, 7}}, Series{1, 2, 3}).error(),
              "need at least 3+1 observations for 3 regressors, got 3");
    EXPECT_EQ(ols_coefficients(Design{}, Series{1}).error(), "need at least 0+1 observations for 0 regressors, got 1");
    EXPECT_EQ(ols_coefficients(Design{{1, 2}, {1, 3}, {1, 4}}, Series{1, 2, 3, 4}).error(),
              "need at least 2+1 observations for 2 regressors, got 4");
    Expected<Series> empty_rows = ols_coefficients(Design{{}, {}}, Series{1, 2});
    ASSERT_TRUE(empty_rows.ok());
    EXPECT_TRUE(empty_rows->empty());
}

TEST(Statistics, OlsKeepsItsDigitsOnBadlyScaledColumns) {
    // Columns 1, 1e-7 x and 1e7 x^2, 14 orders of magnitude apart. Reference:
    // numpy.linalg.lstsq on the design [1, x, x^2], its coefficients scaled
    // back by 1e7 and 1e-7 (lstsq on the scaled design itself truncates).
    const Series x{0.3, 1.1, 2.0, 2.9, 4.2, 5.1, 5.8};
    Design rows;
    for (double v : x) rows.push_back({1.0, 1e-7 * v, 1e7 * v * v});
    Expected<Series> b = ols_coefficients(rows, Series{2.1, 2.5, 2.7, 2.6, 2.5, 2.0, 1.6});
    ASSERT_TRUE(b.ok()) << b.error();
    EXPECT_NEAR((*b)[0], 1.9654733507284534, 1e-12);
    EXPECT_NEAR((*b)[1] / 5675812.5290335268, 1.0, 1e-12);
    EXPECT_NEAR((*b)[2] / -1.0884123370583421e-08, 1.0, 1e-12);

    // The same line on regressors of one basis point squared: no ridge pulls
    // the slope of a regression on numbers near 1e-8.
    Design tiny;
    Series target;
    for (int i = 0; i < 6; ++i) {
        tiny.push_back({1.0, 1e-8 * i});
        target.push_back(3e-8 + 0.25e-8 * i);
    }
    Expected<Series> line = ols_coefficients(tiny, target);
    ASSERT_TRUE(line.ok()) << line.error();
    EXPECT_NEAR((*line)[0] / 3e-8, 1.0, 1e-12);
    EXPECT_NEAR((*line)[1], 0.25, 1e-12);
}

TEST(Statistics, OlsRankShortfallIsSingular) {
    // A column that is a combination of the others, at small and large n.
    for (std::size_t n : {4u, 50u, 100000u}) {
        Design rows;
        Series y;
        for (std::size_t i = 0; i < n; ++i) {
            const double a = std::sin(0.7 * static_cast<double>(i));
            rows.push_back({1.0, a, 3.0 * a - 2.0});
            y.push_back(a * a);
        }
        EXPECT_EQ(ols_coefficients(rows, y).error(), "singular matrix") << n;
    }
    // Exactly zero columns are skipped, not counted: the rest is fitted.
    const Design with_zeros{{0, 1, 0, 0}, {0, 1, 1, 0}, {0, 1, 2, 0}, {0, 1, 3, 0}, {0, 1, 4, 0}};
    Expected<Series> zeros = ols_coefficients(with_zeros, Series{1, 3, 5, 7, 9});
    ASSERT_TRUE(zeros.ok()) << zeros.error();
    EXPECT_EQ((*zeros)[0], 0.0);
    EXPECT_NEAR((*zeros)[1], 1.0, 1e-14);
    EXPECT_NEAR((*zeros)[2], 2.0, 1e-14);
    EXPECT_EQ((*zeros)[3], 0.0);
    // Non-finite entries are no rank loss: they reach the coefficients.
    Expected<Series> nan = ols_coefficients(Design{{1, 0}, {1, NAN}, {1, 2}}, Series{1, 2, 3});
    ASSERT_TRUE(nan.ok()) << nan.error();
    EXPECT_TRUE(std::isnan((*nan)[1]));
}

TEST(Statistics, OlsSkippingRedundantFitsTheOtherColumns) {
    // A combination of the columns before it gets 0; the rest is the fit
    // without it. Reference: numpy.linalg.lstsq on [1, a].
    Design rows;
    Design without;
    Series y;
    for (int i = 0; i < 8; ++i) {
        const double a = std::sin(0.7 * i);
        rows.push_back({1.0, a, 3.0 * a - 2.0});
        without.push_back({1.0, a});
        y.push_back(a * a);
    }
    Expected<Series> skipped = ols_coefficients_skipping_redundant(rows, y, {});
    ASSERT_TRUE(skipped.ok()) << skipped.error();
    EXPECT_NEAR((*skipped)[0], 0.5127140148049343, 1e-13);
    EXPECT_NEAR((*skipped)[1], -0.016580783454240453, 1e-13);
    EXPECT_EQ((*skipped)[2], 0.0);

    // A repeat ahead of a genuine column: that column takes the repeat's place
    // in the factorisation and is fitted as if the repeat were not there.
    const Design repeat_first{{1, 2, 0}, {1, 2, 1}, {1, 2, 2}, {1, 2, 3}, {1, 2, 4}};
    Expected<Series> line = ols_coefficients_skipping_redundant(repeat_first, Series{3, 5, 7, 9, 11}, {});
    ASSERT_TRUE(line.ok()) << line.error();
    EXPECT_NEAR((*line)[0], 3.0, 1e-14);
    EXPECT_EQ((*line)[1], 0.0);
    EXPECT_NEAR((*line)[2], 2.0, 1e-14);

    // Without a repeat it is ols_coefficients to the last digit, errors included.
    const Design three{{1, 0, 1}, {1, 1, 0}, {1, 2, 1}, {1, 3, 5}, {1, 4, 2}};
    const Series targets{1, 2, 2, 6, 4};
    EXPECT_EQ(*ols_coefficients_skipping_redundant(three, targets, {}), *ols_coefficients(three, targets));
    EXPECT_EQ(ols_coefficients_skipping_redundant(Design{{1, 2}, {1, 3}}, Series{1, 2}, {}).error(),
              "need at least 2+1 observations for 2 regressors, got 2");
    EXPECT_EQ(ols_coefficients_skipping_redundant(Design{}, Series{}, {}).error(),
              "need at least 0+1 observations for 0 regressors, got 0");
}

TEST(Statistics, OlsRowsShorterThanTheFirstCountMissingEntriesAsZero) {
    Expected<Series> short_rows = ols_coefficients(Design{{1, 1}, {1}, {1, 2}, {1}}, Series{2, 1, 3, 1});
    Expected<Series> padded = ols_coefficients(Design{{1, 1}, {1, 0}, {1, 2}, {1, 0}}, Series{2, 1, 3, 1});
    ASSERT_TRUE(short_rows.ok());
    ASSERT_TRUE(padded.ok());
    EXPECT_EQ(*short_rows, *padded);
}

TEST(Statistics, InverseNormalCdf) {
    EXPECT_EQ(inverse_normal_cdf(0.5), 0.0);
    EXPECT_EQ(inverse_normal_cdf(0.0), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(inverse_normal_cdf(-1.0), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(inverse_normal_cdf(1.0), std::numeric_limits<double>::infinity());
    EXPECT_EQ(inverse_normal_cdf(2.0), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(inverse_normal_cdf(NAN)));
    // Reference: scipy.stats.norm.ppf; the approximation's relative error is below 1.15e-9.
    struct Case {
        double p, z;
    };
    for (Case c : {Case{1e-10, -6.361340902404056}, Case{1e-5, -4.264890793922825}, Case{0.01, -2.3263478740408408},
                   Case{0.02425, -1.972961051311885}, Case{0.3, -0.5244005127080409},
                   Case{0.975, 1.959963984540054}, Case{0.99, 2.3263478740408408},
                   Case{0.999999, 4.753424308817087}}) {
        EXPECT_NEAR(inverse_normal_cdf(c.p), c.z, 1.2e-9 * std::abs(c.z)) << c.p;
    }
}

}  // namespace
}  // namespace vorak::models
