/*
 * Checks tail-loss, drawdown and risk-adjusted return measures on small series whose results can
 * be worked out by hand. The quantile interpolates in ascending data, value at risk negates the
 * quantile at 1 - confidence, and expected shortfall negates the mean of the values at or below
 * that quantile. The checked variants give the same answers as the plain ones but turn a negative
 * confidence or non-finite data into an error.
 */
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "models/runtime/risk.hpp"

namespace vorak::models {
namespace {

const Series kReturns{0.03, -0.05, 0.04, -0.02, 0.01};  // unsorted on purpose

struct QuantileCase {
    double p;
    double expected;
};

void PrintTo(const QuantileCase& c, std::ostream* os) { *os << "p=" << c.p; }

class QuantileSorted : public ::testing::TestWithParam<QuantileCase> {};

TEST_P(QuantileSorted, InterpolatesWithinTheSeries) {
    Series s{1, 2, 3, 4, 5};
    // The position is p * (n - 1), counted from zero: p = 0.05 gives 0.2, a fifth of the way from
    // 1 to 2, hence 1.2; p = 0.9 gives 3.6, hence 4.6.
    EXPECT_NEAR(quantile_sorted(s, GetParam().p), GetParam().expected, 1e-15) << GetParam().p;
}

// p outside [0, 1] is held at the ends: never a read before the first or past the last value.
INSTANTIATE_TEST_SUITE_P(Risk, QuantileSorted,
                         ::testing::Values(QuantileCase{0.05, 1.2}, QuantileCase{0.0, 1.0}, QuantileCase{1.0, 5.0},
                                           QuantileCase{0.5, 3.0}, QuantileCase{0.9, 4.6},
                                           QuantileCase{-0.5, 1.0}, QuantileCase{1.1, 5.0},
                                           QuantileCase{1.0 + 1e-15, 5.0}, QuantileCase{1e300, 5.0},
                                           QuantileCase{std::numeric_limits<double>::infinity(), 5.0},
                                           QuantileCase{NAN, 1.0}));

TEST(Risk, QuantileOfOneValueOrNone) {
    EXPECT_EQ(quantile_sorted(Series{7}, 0.3), 7.0);
    EXPECT_EQ(quantile_sorted(Series{7}, 3.0), 7.0);
    EXPECT_TRUE(std::isnan(quantile_sorted(Series{}, 0.5)));
}

TEST(Risk, HistoricalVarAndExpectedShortfall) {
    // Sorted, the returns start -0.05, -0.02. Position 0.05 * 4 = 0.2 gives -0.05 + 0.2 * 0.03 =
    // -0.044, and the sign is flipped so that a loss is positive.
    EXPECT_NEAR(var_of_series(kReturns, 0.95), 0.044, 1e-15);
    EXPECT_NEAR(var_of_series(kReturns, 0.5), -0.01, 1e-15);
    EXPECT_NEAR(cvar_of_series(kReturns, 0.95), 0.05, 1e-15);
    // The quantile is the median 0.01, which itself belongs to the tail: (-0.05 - 0.02 + 0.01) / 3
    // = -0.02.
    EXPECT_NEAR(cvar_of_series(kReturns, 0.5), 0.02, 1e-15);
    for (double v : {var_of_series(Series{}, 0.95), cvar_of_series(Series{}, 0.95)}) {
        EXPECT_EQ(v, 0.0);
        // Negative zero equals 0.0 in the comparison above, so only the sign bit shows that an
        // empty series gives -0.0.
        EXPECT_TRUE(std::signbit(v));
    }
    // A negative confidence puts the position past the end: the largest value.
    EXPECT_NEAR(var_of_series(kReturns, -0.5), -0.04, 1e-15);
    // With the largest value as cutoff the tail is the whole series, whose mean is 0.002.
    EXPECT_NEAR(cvar_of_series(kReturns, -0.5), -0.002, 1e-15);
    // The input is not reordered.
    EXPECT_EQ(kReturns, (Series{0.03, -0.05, 0.04, -0.02, 0.01}));
}

TEST(Risk, NanInASeriesSortsLast) {
    Series with_nan{0.03, NAN, -0.05, 0.04};
    // Plain < gives no valid sort order once a NaN is present, so its place has to be fixed: at
    // the end, it leaves the smallest value readable at confidence 1 and is itself read at
    // confidence 0.
    EXPECT_NEAR(var_of_series(with_nan, 1.0), 0.05, 1e-15);
    EXPECT_TRUE(std::isnan(var_of_series(with_nan, 0.0)));
}

TEST(Risk, Filters) {
    EXPECT_EQ(values_at_or_below(Series{3, 1, 2, 1}, 2), (Series{1, 2, 1}));
    EXPECT_TRUE(values_at_or_below(Series{3}, 2).empty());
    // A value equal to the target is not a shortfall, so 0 contributes nothing, not even a zero
    // entry.
    EXPECT_EQ(downside_squared_deviations(Series{-1, 0, 2, -3}, 0), (Series{1, 9}));
    EXPECT_TRUE(downside_squared_deviations(Series{0, 1}, 0).empty());
}

TEST(Risk, MaxDrawdown) {
    EXPECT_DOUBLE_EQ(max_drawdown_of_series(Series{100, 120, 90, 130}), 0.25);
    EXPECT_EQ(max_drawdown_of_series(Series{100}), 0.0);
    EXPECT_EQ(max_drawdown_of_series(Series{1, 2, 3}), 0.0);
    EXPECT_EQ(max_drawdown_of_series(Series{}), 0.0);
    // The fall is measured from the running peak: 120 to 30 loses 90/120 = 0.75, more than the
    // earlier 50/100.
    EXPECT_DOUBLE_EQ(max_drawdown_of_series(Series{100, 50, 120, 30, 60}), 0.75);
    EXPECT_EQ(max_drawdown_of_series(Series{0, 0, 0}), 0.0);  // 0/0 is ignored
}

TEST(Risk, SharpeAndSortino) {
    // No spread, or too few values to have one, gives a ratio of 0 instead of a division by zero.
    EXPECT_EQ(sharpe_of_series(Series{0.01, 0.01}, 0.0), 0.0);
    EXPECT_EQ(sharpe_of_series(Series{0.01}, 0.0), 0.0);
    EXPECT_EQ(sharpe_of_series(Series{}, 0.0), 0.0);
    // mean 0.02, sample std 0.01: (0.02 - 0.005) / 0.01.
    EXPECT_NEAR(sharpe_of_series(Series{0.01, 0.02, 0.03}, 0.005), 1.5, 1e-12);

    EXPECT_EQ(sortino_of_series(Series{0.01, 0.02}, 0.0), 0.0);
    EXPECT_EQ(sortino_of_series(Series{}, 0.0), 0.0);
    // The mean is 0.01 and the single downside square is 0.0004, with root 0.02, hence 0.5.
    // Dividing that square by both returns would give about 0.71.
    EXPECT_NEAR(sortino_of_series(Series{-0.02, 0.04}, 0.0), 0.5, 1e-15);
    // The downside mean runs over the returns below the target only.
    EXPECT_NEAR(sortino_of_series(Series{-0.02, 0.04, 0.04, -0.04}, 0.0), 0.005 / std::sqrt(0.001), 1e-12);
}

TEST(Risk, CheckedMeasuresRefuseWhatThePlainOnesClamp) {
    const Series returns{-0.05, 0.01, -0.02, 0.03};
    EXPECT_EQ(checked_var_of_series(returns, 0.95, "returns").value(), var_of_series(returns, 0.95));
    EXPECT_EQ(checked_cvar_of_series(returns, 0.5, "returns").value(), cvar_of_series(returns, 0.5));
    // Confidence -0.1 would mean the quantile at 1.1, which the plain measure holds at the largest
    // value.
    EXPECT_EQ(checked_var_of_series(returns, -0.1, "returns").error(), "'confidence' must be at least 0");
    EXPECT_EQ(checked_cvar_of_series(returns, -0.1, "returns").error(), "'confidence' must be at least 0");
    // One value reads no position past the end: the plain measure answers.
    EXPECT_EQ(checked_var_of_series(Series{0.02}, -1.0, "returns").value(), -0.02);
    const Series with_nan{0.01, std::nan(""), -0.02};
    EXPECT_EQ(checked_var_of_series(with_nan, 0.95, "returns").error(), "returns are not finite");
    // The last argument only names the data in the message.
    EXPECT_EQ(checked_cvar_of_series(with_nan, 0.95, "losses").error(), "losses are not finite");
    // Confidence above 1 keeps the clamp to the smallest value.
    EXPECT_EQ(checked_var_of_series(returns, 1.5, "returns").value(), 0.05);
    EXPECT_EQ(checked_var_of_series(Series{}, 0.95, "returns").value(), 0.0);
}

TEST(Risk, ThreeSigmaSelectionIsStrictAndSkipsNaN) {
    using Indices = std::vector<std::size_t>;
    // With mean 0 and deviation 1 the limit is 3: exactly 3 stays inside, -3.0001 lies outside,
    // and NaN fails the comparison.
    EXPECT_EQ(three_sigma_outlier_indices(Series{0, 3, -3.0001, 10, std::nan("")}, 0.0, 1.0), (Indices{2, 3}));
    // A constant series has std 0: nothing lies strictly beyond it.
    EXPECT_TRUE(three_sigma_outlier_indices(Series{2, 2, 2}, 2.0, 0.0).empty());
    EXPECT_TRUE(three_sigma_outlier_indices(Series{}, 0.0, 1.0).empty());
    // A NaN mean makes each distance NaN, so even 100 is not selected.
    EXPECT_TRUE(three_sigma_outlier_indices(Series{1, 100}, std::nan(""), 1.0).empty());
}

}  // namespace
}  // namespace vorak::models
