/*
 * Checks that collect_field_or_fallback picks one key per row, the main one if present and else
 * the fallback, and keeps the value if it is a number. Rows that yield no number are left out, so
 * the result can be shorter than the input.
 */
#include <gtest/gtest.h>

#include <vector>

#include <nlohmann/json.hpp>

#include "models/runtime/field_or_fallback.hpp"

namespace vorak::models {
namespace {

struct FallbackCase {
    // JSON text of an array of rows, also printed when a case fails.
    const char* rows;
    Series expected;
};

class FieldOrFallback : public ::testing::TestWithParam<FallbackCase> {};

TEST_P(FieldOrFallback, TakesTheKeyWhenPresentElseTheFallback) {
    const FallbackCase& c = GetParam();
    const nlohmann::json parsed = nlohmann::json::parse(c.rows);
    const std::vector<DataRow> rows(parsed.begin(), parsed.end());
    EXPECT_EQ(collect_field_or_fallback(rows, "amount", "close"), c.expected) << c.rows;
}

// In the last case -2 comes from "amount", "y" is dropped as text and -1 comes from "close", which
// gives {-2, -1}: negative numbers count.
INSTANTIATE_TEST_SUITE_P(
    Rows, FieldOrFallback,
    ::testing::Values(FallbackCase{"[]", {}}, FallbackCase{"[{}, {\"price\": 3}]", {}},
                      FallbackCase{R"([{"amount":123},{"amount":0.5},{"close":45}])", {123.0, 0.5, 45.0}},
                      // A present key wins whatever it holds: text or null hides the fallback.
                      FallbackCase{R"([{"amount":"x","close":7},{"amount":null,"close":8},{"close":7}])", {7.0}},
                      FallbackCase{R"([{"amount":-2,"close":9},{"close":"y"},{"close":-1}])", {-2.0, -1.0}}));

}  // namespace
}  // namespace vorak::models
