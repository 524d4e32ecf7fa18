/*
 * Covers the readers that turn JSON rows into series and parameters, and the small builders that
 * derive returns, powers and design rows from a series. Parameters are looked up in the first row
 * and fall back to the caller's default, whereas column reads gather numbers across the rows.
 * Operations that can fail return an Expected, and the tests compare its error text word for word,
 * so changing a message breaks them.
 */
#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "models/runtime/readers.hpp"

namespace vorak::models {
namespace {

// Rows as the request reader delivers them (parsed, so numbers keep their kind).
std::vector<DataRow> rows_of(const char* text) {
    nlohmann::json parsed = nlohmann::json::parse(text);
    return std::vector<DataRow>(parsed.begin(), parsed.end());
}

TEST(Readers, NumericFieldTakesOnlyJsonNumbers) {
    auto rows = rows_of(R"([{"close": 1}, {"close": "2"}, {"close": null}, {"volume": 5}, {"close": 3},
                            {"close": -4}, {"close": 2.5}, {"close": [6]}, {"close": true}, {}, {"Close": 9}])");
    EXPECT_EQ(collect_numeric_field(rows, "close"), (Series{1.0, 3.0, -4.0, 2.5}));
    EXPECT_TRUE(collect_numeric_field({}, "close").empty());
}

TEST(Readers, SeriesMinimumCounts) {
    // Only one of the two closes is a number, which separates the two minimums: extract_series
    // refuses it and extract_nonempty_series accepts it.
    auto one = rows_of(R"([{"close": 1}, {"close": "2"}])");
    Expected<Series> two = extract_series(one, "close");
    ASSERT_FALSE(two.ok());
    EXPECT_EQ(two.error(), "data must contain at least two numeric 'close' values");
    Expected<Series> nonempty = extract_nonempty_series(one, "close");
    ASSERT_TRUE(nonempty.ok());
    EXPECT_EQ(*nonempty, (Series{1.0}));

    EXPECT_EQ(extract_series({}, "exog").error(), "data must contain at least two numeric 'exog' values");
    EXPECT_EQ(extract_nonempty_series({}, "exog").error(), "data must contain at least one numeric 'exog' value");
    // The key is inserted as it stands, without quoting or escaping.
    EXPECT_EQ(extract_series({}, "a'b").error(), "data must contain at least two numeric 'a'b' values");
}

struct U64Case {
    const char* rows;
    std::uint64_t expected;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to show the parameter;
// without it, the raw bytes of the struct would be printed.
void PrintTo(const U64Case& c, std::ostream* os) { *os << c.rows; }

class ParamU64 : public ::testing::TestWithParam<U64Case> {};

TEST_P(ParamU64, AcceptsOnlyNonNegativeIntegers) {
    auto rows = rows_of(GetParam().rows);
    // The default 7 is not the expected value of any accepted case, so a fallback cannot pass for
    // a successful read.
    EXPECT_EQ(param_u64(rows, "order", 7), GetParam().expected) << GetParam().rows;
}

// The kind of the number decides, not its value: 2.0 and 1e3 are whole but parse as floating
// point, so they fall back to 7. The largest 64-bit value must survive exactly, which a detour
// through double would not allow.
INSTANTIATE_TEST_SUITE_P(Readers, ParamU64,
                         ::testing::Values(U64Case{R"([{"order": 3}])", 3}, U64Case{R"([{"order": 0}])", 0},
                                           U64Case{R"([{"order": 18446744073709551615}])", 18446744073709551615u},
                                           U64Case{R"([{"order": 2.0}])", 7}, U64Case{R"([{"order": 1e3}])", 7},
                                           U64Case{R"([{"order": -1}])", 7}, U64Case{R"([{"order": "3"}])", 7},
                                           U64Case{R"([{"order": null}])", 7}, U64Case{R"([{}, {"order": 3}])", 7},
                                           U64Case{R"([])", 7}));

TEST(Readers, ParamU64AcceptsNonNegativeIntegersBuiltInCode) {
    // A literal int is stored as a signed JSON integer, while the parser stores non-negative
    // integers as unsigned. Testing only for the unsigned kind would reject this 4, so the sign
    // has to be checked as well.
    std::vector<DataRow> rows{DataRow{{"order", 4}}, DataRow{{"lags", -2}}};
    EXPECT_EQ(param_u64(rows, "order", 1), 4u);
    std::vector<DataRow> negative{DataRow{{"order", -2}}};
    EXPECT_EQ(param_u64(negative, "order", 1), 1u);
}

TEST(Readers, ParamF64ReadsAnyNumberOfTheFirstRowOnly) {
    EXPECT_EQ(param_f64(rows_of(R"([{"alpha": 1}])"), "alpha", 0.5), 1.0);
    EXPECT_EQ(param_f64(rows_of(R"([{"alpha": -2}])"), "alpha", 0.5), -2.0);
    EXPECT_EQ(param_f64(rows_of(R"([{"alpha": 0.25}])"), "alpha", 0.5), 0.25);
    // An empty first row does not pass the search on to the second, so the default is returned.
    EXPECT_EQ(param_f64(rows_of(R"([{}, {"alpha": 1}])"), "alpha", 0.5), 0.5);
    EXPECT_EQ(param_f64(rows_of(R"([{"alpha": "1"}])"), "alpha", 0.5), 0.5);
    EXPECT_EQ(param_f64(rows_of(R"([{"alpha": false}])"), "alpha", 0.5), 0.5);
    EXPECT_EQ(param_f64({}, "alpha", 0.5), 0.5);
}

TEST(Readers, ArrayNumbersSkipOtherKinds) {
    EXPECT_EQ(collect_array_numbers(nlohmann::json::parse(R"([1, "2", null, -3, 4.5, [5], {}])")),
              (Series{1.0, -3.0, 4.5}));
    // A value that is not an array gives an empty series rather than an error, even when it is a
    // number itself.
    EXPECT_TRUE(collect_array_numbers(nlohmann::json::parse("3")).empty());
    EXPECT_TRUE(collect_array_numbers(nlohmann::json::parse(R"({"a": 1})")).empty());
}

TEST(Readers, SimpleReturnsTestOnlyTheDivisor) {
    // Only the earlier value of a pair divides, so a closing zero is allowed: 0/100 - 1 = -1.
    EXPECT_EQ(*simple_returns(Series{100.0, 0.0}), (Series{-1.0}));
    // Exact comparison works here because the expected values are written as the same quotient
    // minus one.
    EXPECT_EQ(*simple_returns(Series{100.0, 110.0, 99.0}), (Series{110.0 / 100.0 - 1.0, 99.0 / 110.0 - 1.0}));
    // Fewer than two values form no pair; that is a success with an empty series, not an error.
    EXPECT_TRUE(simple_returns(Series{5.0})->empty());
    EXPECT_TRUE(simple_returns(Series{})->empty());
    EXPECT_EQ(simple_returns(Series{0.0, 100.0}).error(), "close cannot be zero when calculating returns");
    // Negative zero compares equal to zero and is therefore refused as a divisor too.
    EXPECT_EQ(simple_returns(Series{1.0, -0.0, 2.0}).error(), "close cannot be zero when calculating returns");
    Expected<Series> with_nan = simple_returns(Series{1.0, NAN, 2.0});
    ASSERT_TRUE(with_nan.ok());
    // NaN does not compare equal to zero, so it passes the divisor check and comes out as a NaN
    // return.
    EXPECT_TRUE(std::isnan((*with_nan)[0]));
}

TEST(Readers, LogReturnsNeedPositivePairs) {
    // Unlike in simple_returns, the later value of a pair is checked as well: here the divisor 1
    // is fine and the -1 causes the error.
    EXPECT_EQ(log_returns(Series{1.0, -1.0}).error(), "close prices must be positive for log returns");
    EXPECT_EQ(log_returns(Series{1.0, 2.0, 0.0}).error(), "close prices must be positive for log returns");
    EXPECT_TRUE(log_returns(Series{2.0})->empty());
    Expected<Series> r = log_returns(Series{1.0, std::exp(1.0), 1.0});
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r->size(), 2u);
    EXPECT_NEAR((*r)[0], 1.0, 1e-15);
    EXPECT_NEAR((*r)[1], -1.0, 1e-15);
}

TEST(Readers, DesignBuilders) {
    EXPECT_EQ(linear_design_rows(Series{3.0, -1.0}), (Design{{1.0, 3.0}, {1.0, -1.0}}));
    // The degree is inclusive, so degree 2 gives three columns: 2 becomes 1, 2, 4. The first
    // column is 1 even for the value 0.
    EXPECT_EQ(polynomial_design_rows(Series{0.0, 2.0}, 2), (Design{{1.0, 0.0, 0.0}, {1.0, 2.0, 4.0}}));
    EXPECT_EQ(polynomial_design_rows(Series{5.0}, 0), (Design{{1.0}}));
    // Both exponent bounds are inclusive, so 1 to 3 gives three powers; a first exponent above the
    // last gives none.
    EXPECT_TRUE(powers_of_value(2.0, 3, 2).empty());
    EXPECT_EQ(powers_of_value(2.0, 1, 3), (Series{2.0, 4.0, 8.0}));
    EXPECT_EQ(powers_of_value(0.0, 0, 1), (Series{1.0, 0.0}));
    // The zeroth power is 1 whatever the base, NaN included, as std::pow also defines it.
    EXPECT_EQ(powers_of_value(NAN, 0, 0), (Series{1.0}));
    // The top exponent of the range still ends the loop.
    EXPECT_EQ(powers_of_value(1.0, 4294967295u, 4294967295u), (Series{1.0}));
    // The end is excluded here, unlike the exponent range above, and a start at or past the end
    // gives an empty series.
    EXPECT_TRUE(index_range_f64(3, 3).empty());
    EXPECT_TRUE(index_range_f64(4, 3).empty());
    EXPECT_EQ(index_range_f64(0, 3), (Series{0.0, 1.0, 2.0}));
    // The shorter input sets the length: 1*4 and 2*5 are kept and the 3 has no partner.
    EXPECT_EQ(elementwise_product(Series{1.0, 2.0, 3.0}, Series{4.0, 5.0}), (Series{4.0, 10.0}));
    EXPECT_TRUE(elementwise_product(Series{}, Series{1.0}).empty());
}

struct ListCase {
    const char* rows;
    // An empty optional means that neither an array nor a numeric column was found; an empty
    // series means that the array was there but held no numbers.
    std::optional<Series> expected;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.rows; }

class ArrayOrColumn : public ::testing::TestWithParam<ListCase> {};

TEST_P(ArrayOrColumn, FirstRowArrayElseColumn) {
    EXPECT_EQ(array_or_column(rows_of(GetParam().rows), "yields"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ArrayOrColumn,
    ::testing::Values(
        // The first row's array wins over the column, other rows unread.
        ListCase{R"([{"yields": [0.02, "x", 3, null, 0.04]}, {"yields": 0.9}])", Series{0.02, 3.0, 0.04}},
        // ... even when it holds no number at all.
        ListCase{R"([{"yields": ["a", null]}, {"yields": 0.9}])", Series{}},
        ListCase{R"([{"yields": []}])", Series{}},
        // A first-row number is part of the column, like any other row's.
        ListCase{R"([{"yields": 0.01}, {"yields": "0.02"}, {}, {"yields": [5]}, {"yields": 0.03}])",
                 Series{0.01, 0.03}},
        ListCase{R"([{"other": [1]}, {"yields": 2}])", Series{2.0}},
        ListCase{R"([])", std::nullopt}, ListCase{R"([{}])", std::nullopt},
        ListCase{R"([{"yields": "1"}, {"yields": true}])", std::nullopt}));

TEST(Readers, SharePriceTextAndFlag) {
    EXPECT_EQ(share_price(rows_of(R"([{"price": 12, "close": 10}])"), 1.0), 12.0);
    // The order is price, then close, then the default, all from the first row; a price given as
    // text counts as absent.
    EXPECT_EQ(share_price(rows_of(R"([{"price": "12", "close": 10}])"), 1.0), 10.0);
    // The numeric price sits in the second row and is not consulted.
    EXPECT_EQ(share_price(rows_of(R"([{"close": null}, {"price": 5}])"), 7.5), 7.5);
    EXPECT_EQ(share_price({}, 7.5), 7.5);

    EXPECT_EQ(param_text(rows_of(R"([{"param": "kappa"}])"), "param", "unknown"), "kappa");
    EXPECT_EQ(param_text(rows_of(R"([{"param": 3}, {"param": "late"}])"), "param", "unknown"), "unknown");
    EXPECT_EQ(param_text({}, "param", "unknown"), "unknown");

    EXPECT_FALSE(param_flag(rows_of(R"([{"is_call": false}])"), "is_call", true));
    // Only JSON booleans count: 0 is not read as false, so the default stands.
    EXPECT_TRUE(param_flag(rows_of(R"([{"is_call": 0}])"), "is_call", true));
    EXPECT_FALSE(param_flag(rows_of(R"([{"is_call": "true"}])"), "is_call", false));
    EXPECT_TRUE(param_flag(rows_of(R"([{}, {"is_call": false}])"), "is_call", true));
}

TEST(Readers, CloseReturns) {
    // The text is dropped before pairs are formed, so 110 is compared with 100: the returns are
    // 110/100 - 1 = 0.1 and 99/110 - 1 = -0.1.
    Expected<Series> r = close_returns(rows_of(R"([{"close": 100}, {"close": "x"}, {"close": 110}, {"close": 99}])"));
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r->size(), 2u);
    EXPECT_NEAR((*r)[0], 0.1, 1e-15);
    EXPECT_NEAR((*r)[1], -0.1, 1e-15);
    EXPECT_EQ(close_returns(rows_of(R"([{"close": 1}])")).error(), "data must contain at least two numeric 'close' values");
    // Two numeric closes satisfy the minimum count, so the error now comes from the zero divisor.
    EXPECT_EQ(close_returns(rows_of(R"([{"close": 0}, {"close": 1}])")).error(),
              "close cannot be zero when calculating returns");
}

}  // namespace
}  // namespace vorak::models
