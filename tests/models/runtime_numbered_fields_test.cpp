/*
 * Checks lookups of first-row fields whose names are a prefix plus a number. The parameterised
 * suite parses each JSON text into rows and compares the values collected, while a separate test
 * asks for one field by index. Both accept JSON numbers only and treat text, null, booleans and
 * containers as gaps.
 */
#include <gtest/gtest.h>

#include <vector>

#include <nlohmann/json.hpp>

#include "models/runtime/numbered_fields.hpp"

namespace vorak::models {
namespace {

struct FieldCase {
    const char* rows;
    const char* prefix;
    std::size_t count;
    Series expected;
};

class NumberedFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(NumberedFields, CollectsNumbersInOrderSkippingGaps) {
    const FieldCase& c = GetParam();
    const nlohmann::json parsed = nlohmann::json::parse(c.rows);
    const std::vector<DataRow> rows(parsed.begin(), parsed.end());
    EXPECT_EQ(numbered_field_values(rows, c.prefix, c.count), c.expected) << c.rows;
}

// Suffixes run from 1 to the count, so with 5 the names vol0, vol6 and the zero-padded vol01 are
// ignored, and t10 is not mistaken for t1. Matching is case-sensitive and later rows are not read.
INSTANTIATE_TEST_SUITE_P(
    Rows, NumberedFields,
    ::testing::Values(FieldCase{"[]", "vol", 5, {}}, FieldCase{"[{}]", "vol", 5, {}},
                      FieldCase{R"([{"vol1":0.2,"vol2":"0.25","vol3":0.3}])", "vol", 5, {0.2, 0.3}},
                      FieldCase{R"([{"vol2":0.25}])", "vol", 5, {0.25}},
                      FieldCase{R"([{"vol1":null,"vol4":7}])", "vol", 5, {7.0}},
                      FieldCase{R"([{"vol6":0.4,"vol0":0.1,"vol01":0.3}])", "vol", 5, {}},
                      FieldCase{R"([{"w1":0.5,"w2":0.3,"w3":0.2,"w4":0.1}])", "w", 3, {0.5, 0.3, 0.2}},
                      FieldCase{R"([{"w1":0.5,"w2":0.3,"w3":0.2,"w4":0.1}])", "w", 5, {0.5, 0.3, 0.2, 0.1}},
                      FieldCase{R"([{"x":1},{"vol1":0.2}])", "vol", 5, {}},
                      FieldCase{R"([{"Vol1":0.2,"vol1x":1,"vol5":-2}])", "vol", 5, {-2.0}},
                      FieldCase{R"([{"t1":1,"t10":10,"t3":true}])", "t", 5, {1.0}},
                      FieldCase{R"([{"model1":1.5,"model2":[1],"model3":{"a":1}}])", "model", 5, {1.5}}));

TEST(IndexedFieldValue, AnswersOneFieldOrNothing) {
    const std::vector<DataRow> rows{{{"strike3", 110}, {"strike1", "90"}}};
    // The index counts from zero but the names count from one: index 2 reads strike3, hence 110.
    EXPECT_EQ(indexed_field_value(rows, "strike", 2), 110.0);
    EXPECT_EQ(indexed_field_value(rows, "strike", 0), std::nullopt);
    EXPECT_EQ(indexed_field_value(rows, "strike", 1), std::nullopt);
    EXPECT_EQ(indexed_field_value({}, "strike", 2), std::nullopt);
}

}  // namespace
}  // namespace vorak::models
