#include <cmath>

#include <gtest/gtest.h>

#include "models/runtime/drawdown.hpp"
#include "models/runtime/risk.hpp"

namespace vorak::models {
namespace {

TEST(Drawdown, FallFromTheRunningPeakAtEveryPosition) {
    // The peak moves to 120, then the series falls to 90 and recovers to 110.
    const Series d = drawdown_series(Series{100, 120, 90, 110});
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0], 0.0);
    EXPECT_EQ(d[1], 0.0);
    EXPECT_DOUBLE_EQ(d[2], 0.25);
    EXPECT_DOUBLE_EQ(d[3], 1.0 / 12.0);
    EXPECT_DOUBLE_EQ(max_drawdown_of_series(Series{100, 120, 90, 110}), 0.25);
}

TEST(Drawdown, FirstValueZeroShowsAsNaNAndEmptyStaysEmpty) {
    const Series d = drawdown_series(Series{0, 0});
    ASSERT_EQ(d.size(), 2u);
    EXPECT_TRUE(std::isnan(d[0]));
    EXPECT_TRUE(std::isnan(d[1]));
    EXPECT_TRUE(drawdown_series(Series{}).empty());
    // A later zero under a positive peak is a full loss, not a NaN.
    EXPECT_EQ(drawdown_series(Series{5, 0}).back(), 1.0);
}

}  // namespace
}  // namespace vorak::models
