/*
 * Pins band_signal at its edges: above 2 is "short", below -1 is "long", and the bounds themselves
 * count as "flat".
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "models/runtime/band_signal.hpp"

namespace vorak::models {
namespace {

std::string signal(double value) { return band_signal(value, 2.0, "short", -1.0, "long", "flat"); }

TEST(BandSignal, StrictBoundsAndNaNInside) {
    EXPECT_EQ(signal(2.0000001), "short");
    EXPECT_EQ(signal(2.0), "flat");
    EXPECT_EQ(signal(-1.0), "flat");
    EXPECT_EQ(signal(-1.0000001), "long");
    EXPECT_EQ(signal(0.0), "flat");
    // NaN compares false with both bounds, so it lands in neither outer band.
    EXPECT_EQ(signal(std::nan("")), "flat");
    EXPECT_EQ(signal(INFINITY), "short");
    EXPECT_EQ(signal(-INFINITY), "long");
}

}  // namespace
}  // namespace vorak::models
