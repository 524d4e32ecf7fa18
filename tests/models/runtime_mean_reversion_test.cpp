/*
 * Pins the half-life as ln 2 / -slope for a slope strictly below minus the threshold, and as NaN
 * for the rest.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "models/runtime/mean_reversion.hpp"

namespace vorak::models {
namespace {

TEST(ReversionHalfLife, LnTwoOverTheSpeedOfAFallingSlope) {
    EXPECT_DOUBLE_EQ(reversion_half_life(-0.5, 0.0), 1.3862943611198906);  // 2 ln 2
    EXPECT_DOUBLE_EQ(reversion_half_life(-1.4, 0.0), 0.4951051289713895);
    // The threshold only gates the slope and is not subtracted from it: ln 2 / 2e-10 is about
    // 3.4657e9.
    EXPECT_DOUBLE_EQ(reversion_half_life(-2e-10, 1e-10), 3465735902.799727);
}

TEST(ReversionHalfLife, NoneWithoutReversion) {
    EXPECT_TRUE(std::isnan(reversion_half_life(0.0, 0.0)));
    EXPECT_TRUE(std::isnan(reversion_half_life(0.3, 0.0)));
    EXPECT_TRUE(std::isnan(reversion_half_life(-1e-10, 1e-10)));  // at the threshold: not below it
    EXPECT_TRUE(std::isnan(reversion_half_life(-5e-11, 1e-10)));
    EXPECT_TRUE(std::isnan(reversion_half_life(std::nan(""), 0.0)));
}

}  // namespace
}  // namespace vorak::models
