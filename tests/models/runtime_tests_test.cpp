#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "models/runtime/tests.hpp"

namespace vorak::models {
namespace {

TEST(StatisticalTests, JarqueBera) {
    // Reference: scipy.stats.jarque_bera.
    EXPECT_NEAR(jarque_bera_statistic(Series{1, 2, 3, 4}), 0.3082666666666667, 1e-12);
    EXPECT_NEAR(jarque_bera_statistic(Series{1, 5, 2, 8, 3, 13, 2, 1}), 1.9157712537589289, 1e-12);
    EXPECT_EQ(jarque_bera_statistic(Series{5, 5, 5}), 0.0);
    EXPECT_EQ(jarque_bera_statistic(Series{5}), 0.0);
    EXPECT_EQ(jarque_bera_statistic(Series{}), 0.0);
}

TEST(StatisticalTests, KolmogorovSmirnovTwoSample) {
    EXPECT_EQ(ks_two_sample_statistic(Series{1}, Series{2}), 1.0);
    EXPECT_EQ(ks_two_sample_statistic(Series{1, 2}, Series{2, 1}), 0.0);
    EXPECT_EQ(ks_two_sample_statistic(Series{}, Series{1}), 0.0);
    EXPECT_EQ(ks_two_sample_statistic(Series{1}, Series{}), 0.0);
    // Reference: scipy.stats.ks_2samp(a, b).statistic.
    EXPECT_DOUBLE_EQ(ks_two_sample_statistic(Series{1, 2, 3, 4}, Series{3, 4, 5, 6}), 0.5);
    EXPECT_DOUBLE_EQ(ks_two_sample_statistic(Series{7, 2, 1, 3, 2}, Series{2, 5, 2}), 0.2);
    EXPECT_DOUBLE_EQ(ks_two_sample_statistic(Series{0.1, 0.4, 0.3, 0.9, 0.5, 0.2}, Series{0.35, 0.6, 0.8}), 0.5);
}

TEST(StatisticalTests, KolmogorovSmirnovWithNanEnds) {
    // NaN sorts last and counts as one value: the walk must still end.
    double d = ks_two_sample_statistic(Series{NAN, 1, NAN}, Series{NAN, 2});
    EXPECT_GE(d, 0.0);
    EXPECT_LE(d, 1.0);
    EXPECT_EQ(ks_two_sample_statistic(Series{NAN}, Series{NAN}), 0.0);
}

TEST(StatisticalTests, DickeyFullerPieces) {
    EXPECT_EQ(first_differences(Series{1, 4, 2}), (Series{3, -2}));
    EXPECT_TRUE(first_differences(Series{1}).empty());
    EXPECT_EQ(adf_design_rows(Series{2, 3}), (Design{{1, 2}, {1, 3}}));
    EXPECT_EQ(adf_residuals(Series{1, 2}, Series{3, 4}, Series{0.5, 0.25}), (Series{-0.25, 0.5}));
}

TEST(StatisticalTests, DickeyFullerTStatistic) {
    // Reference: statsmodels adfuller(y, maxlag=0, regression='c', autolag=None)[0],
    // whose residual variance has n - 3 degrees of freedom (two parameters on
    // n - 1 differences).
    Expected<double> t = adf_t_statistic(Series{1, 3, 2, 4, 3, 5});
    ASSERT_TRUE(t.ok()) << t.error();
    EXPECT_NEAR(*t, -1.7999999999999996, 1e-9);
    Expected<double> longer = adf_t_statistic(Series{1, 2, 4, 3, 5, 7, 6, 8, 9, 12});
    ASSERT_TRUE(longer.ok()) << longer.error();
    EXPECT_NEAR(*longer, 0.17357743177227788, 1e-9);

    EXPECT_EQ(adf_t_statistic(Series{1, 2, 3}).error(), "need at least 4 observations for ADF test");
    EXPECT_EQ(adf_t_statistic(Series{5, 5, 5, 5}).error(), "zero variance in ADF");
    // A straight line is fitted exactly: its residuals have no variation.
    EXPECT_EQ(adf_t_statistic(Series{1, 2, 3, 4}).error(), "zero variance in ADF");
    // Lagged levels that differ only in the last bit vary by rounding alone.
    const double ulp = std::nextafter(1.0, 2.0);
    EXPECT_EQ(adf_t_statistic(Series{1, ulp, 1, ulp, 1, 3}).error(), "zero variance in ADF");
    // The regression's own failure passes through unchanged: lagged levels
    // 100 units of rounding apart vary, but not measurably against the
    // constant column.
    const double near = 1.0 + 100.0 * std::numeric_limits<double>::epsilon();
    EXPECT_EQ(adf_t_statistic(Series{1, near, 1, near, 1, 3}).error(), "singular matrix");
}

TEST(StatisticalTests, LjungBox) {
    // Reference: statsmodels acorr_ljungbox(x, lags=[1, 3, 7]).lb_stat.
    Series x{1, 5, 2, 8, 3, 13, 2, 1};
    EXPECT_NEAR(ljung_box_statistic(x, 1), 1.2836533922791067, 1e-12);
    EXPECT_NEAR(ljung_box_statistic(x, 3), 3.066238620313589, 1e-12);
    EXPECT_NEAR(ljung_box_statistic(x, 7), 4.73487813850676, 1e-12);
    // Lags past n - 1 sum only lags 1 .. n - 1.
    EXPECT_EQ(ljung_box_statistic(x, 100), ljung_box_statistic(x, 7));
    EXPECT_EQ(ljung_box_statistic(x, std::numeric_limits<std::uint64_t>::max()), ljung_box_statistic(x, 7));
    EXPECT_EQ(ljung_box_statistic(x, 0), 0.0);
    EXPECT_EQ(ljung_box_statistic(Series{4}, 5), 0.0);
    EXPECT_EQ(ljung_box_statistic(Series{}, 5), 0.0);
    EXPECT_EQ(ljung_box_statistic(Series{2, 2, 2}, 2), 0.0);
}

struct ChiCase {
    double x;
    std::uint32_t k;
    double expected;  // scipy.stats.chi2.cdf(x, k)
    double tol;
};

void PrintTo(const ChiCase& c, std::ostream* os) { *os << "x=" << c.x << " k=" << c.k; }

class ChiSquareCdf : public ::testing::TestWithParam<ChiCase> {};

TEST_P(ChiSquareCdf, MatchesReference) {
    const ChiCase& c = GetParam();
    EXPECT_NEAR(chi_square_cdf(c.x, c.k), c.expected, c.tol) << c.x << ", " << c.k;
}

INSTANTIATE_TEST_SUITE_P(StatisticalTests, ChiSquareCdf,
                         ::testing::Values(ChiCase{20, 5, 0.9987502694369687, 1e-9},  // continued fraction
                                           ChiCase{2, 2, 0.6321205588285577, 1e-9},   // series, 1 - e^-1
                                           ChiCase{10, 1, 0.9984345977419975, 1e-9},
                                           ChiCase{3, 4, 0.4421745996289252, 1e-9},
                                           ChiCase{0.5, 10, 6.611710561034244e-06, 1e-12},
                                           ChiCase{50, 30, 0.9875979392810995, 1e-9},
                                           ChiCase{1e-3, 3, 8.40791905804616e-06, 1e-12}));

TEST(StatisticalTests, ChiSquareCdfEdges) {
    EXPECT_EQ(chi_square_cdf(0, 5), 0.0);
    EXPECT_EQ(chi_square_cdf(-3, 5), 0.0);
    EXPECT_EQ(chi_square_cdf(-std::numeric_limits<double>::infinity(), 5), 0.0);
    EXPECT_TRUE(std::isnan(chi_square_cdf(NAN, 5)));
    EXPECT_NEAR(chi_square_cdf(1e6, 3), 1.0, 1e-12);
    // Zero degrees of freedom: a point mass at 0.
    EXPECT_EQ(chi_square_cdf(0.5, 0), 1.0);
    EXPECT_EQ(chi_square_cdf(0, 0), 0.0);
    EXPECT_TRUE(std::isnan(chi_square_cdf(NAN, 0)));
}

}  // namespace
}  // namespace vorak::models
