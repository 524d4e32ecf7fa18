/*
 * Checks the straight-line fit of one named field against the positions of its numeric values, and
 * the error given when fewer than two remain.
 */
#include <vector>

#include <gtest/gtest.h>

#include "models/runtime/position_trend.hpp"

namespace vorak::models {
namespace {

TEST(PositionTrend, FitsAgainstPositionsOfTheNumericValuesOnly) {
    // The text and the missing value are skipped: 121 sits at position 2, not 4.
    const std::vector<DataRow> rows = {{{"close", 100}}, {{"close", "x"}}, {{"close", 110}}, {}, {{"close", 121}}};
    const Expected<LinearFit> fit = position_trend(rows, "close");
    ASSERT_TRUE(fit);
    // numpy.polyfit(range(3), [100, 110, 121], 1); r squared as corrcoef(x, y)^2.
    EXPECT_NEAR(fit->slope, 10.5, 1e-12);
    // The values average 331/3 = 110.33 at mean position 1, so the intercept is 110.33 - 10.5 =
    // 99.83.
    EXPECT_NEAR(fit->intercept, 99.83333333333331, 1e-12);
    EXPECT_NEAR(fit->r_squared, 0.9992447129909363, 1e-14);
}

TEST(PositionTrend, ReadsTheKeyAskedAndNeedsTwoValues) {
    const std::vector<DataRow> rows = {{{"close", 1}, {"level", 4}}, {{"close", 2}, {"level", 4}}};
    const Expected<LinearFit> flat = position_trend(rows, "level");
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->slope, 0.0);
    EXPECT_EQ(flat->intercept, 4.0);
    // A constant series has no variance to explain, so r squared would be 0/0; the exact fit is
    // reported as 1.
    EXPECT_EQ(flat->r_squared, 1.0);

    const std::vector<DataRow> one = {{{"close", 1}}};
    const Expected<LinearFit> fit = position_trend(one, "close");
    ASSERT_FALSE(fit);
    EXPECT_EQ(fit.error(), "data must contain at least two numeric 'close' values");
}

}  // namespace
}  // namespace vorak::models
