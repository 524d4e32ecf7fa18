/*
 * Checks the conversions and limits that guard counts. The saturating functions turn a double into
 * a 64-bit integer by cutting off the fraction, holding out-of-range values at the type's limits
 * and mapping NaN to 0. param_count reads a count from the first row, falls back when it is
 * unusable and returns an error, not a clamped value, when it is above the cap.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "models/runtime/caps.hpp"

namespace vorak::models {
namespace {

TEST(Caps, SaturatingU64) {
    constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(saturating_u64(NAN), 0u);
    EXPECT_EQ(saturating_u64(-1.0), 0u);
    EXPECT_EQ(saturating_u64(-1e300), 0u);
    EXPECT_EQ(saturating_u64(-std::numeric_limits<double>::infinity()), 0u);
    EXPECT_EQ(saturating_u64(0.99), 0u);
    EXPECT_EQ(saturating_u64(42.7), 42u);
    // 2^53 + 1 has no double of its own; the literal is already rounded to 2^53 before the call.
    EXPECT_EQ(saturating_u64(9007199254740993.0), 9007199254740992u);
    EXPECT_EQ(saturating_u64(18446744073709549568.0), 18446744073709549568u);  // largest double below 2^64
    // 2^64 is one above kMax, and casting it directly would be undefined behaviour. kMax itself
    // rounds to 2^64 as a double.
    EXPECT_EQ(saturating_u64(18446744073709551616.0), kMax);
    EXPECT_EQ(saturating_u64(1e300), kMax);
    EXPECT_EQ(saturating_u64(std::numeric_limits<double>::infinity()), kMax);
}

TEST(Caps, SaturatingI64) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(saturating_i64(NAN), 0);
    EXPECT_EQ(saturating_i64(-42.7), -42);
    EXPECT_EQ(saturating_i64(42.7), 42);
    // -2^63 is exact as a double and equals kMin, so here the limit is a regular value.
    EXPECT_EQ(saturating_i64(-9223372036854775808.0), kMin);
    EXPECT_EQ(saturating_i64(-1e300), kMin);
    EXPECT_EQ(saturating_i64(-std::numeric_limits<double>::infinity()), kMin);
    EXPECT_EQ(saturating_i64(9223372036854774784.0), 9223372036854774784);  // largest double below 2^63
    EXPECT_EQ(saturating_i64(9223372036854775808.0), kMax);
    EXPECT_EQ(saturating_i64(1e300), kMax);
    EXPECT_EQ(saturating_i64(std::numeric_limits<double>::infinity()), kMax);
}

TEST(Caps, ParamCountBoundsTheFirstRowsCount) {
    std::vector<DataRow> rows{nlohmann::json::parse(R"({"lags": 1001, "order": 50, "bad": 2.0, "neg": -3})")};
    Expected<std::uint64_t> over = param_count(rows, "lags", 10, kMaxLags);
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.error(), "'lags' must be at most 1000");
    EXPECT_EQ(*param_count(rows, "order", 1, kMaxOrder), 50u);
    // Missing or mistyped values take the fallback.
    EXPECT_EQ(*param_count(rows, "missing", 3, kMaxOrder), 3u);
    // 2.0 is a JSON float, not an integer, so even a whole value takes the fallback.
    EXPECT_EQ(*param_count(rows, "bad", 3, kMaxOrder), 3u);
    EXPECT_EQ(*param_count(rows, "neg", 3, kMaxOrder), 3u);
    EXPECT_EQ(*param_count({}, "order", 3, kMaxOrder), 3u);
    // 2^64 - 1 still fits an unsigned JSON integer, so it must hit the cap and not wrap to a
    // negative number.
    std::vector<DataRow> huge{nlohmann::json::parse(R"({"paths": 18446744073709551615})")};
    EXPECT_EQ(param_count(huge, "paths", 1000, kMaxPaths).error(), "'paths' must be at most 100000");
    EXPECT_EQ(count_cap_error("window", 7).message, "'window' must be at most 7");
}

}  // namespace
}  // namespace vorak::models
