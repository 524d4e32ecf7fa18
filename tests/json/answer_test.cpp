// Answers built in code: the braced-list forms of nlohmann::json, member
// order and repeats, building by operator[] and push_back, texts beyond the
// inline size, and the exact text of the writer next to nlohmann::json's.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "json/answer.hpp"
#include "json/record.hpp"
#include "json/writer.hpp"

namespace vorak::json {
namespace {

// These tests hold Answer against nlohmann::json: the same value is built in both types, or
// converted from one to the other, and the written texts must match. The rest check Answer by
// itself: growing it by member and element, copying and moving, and equality between kinds of
// number. The 40-character text is shared by several tests so that they also cover strings too
// long for inline storage.
const std::string long_text(40, 'x');

TEST(Answer, BracedListsTakeTheShapesOfNlohmannJson) {
    const double rho = 0.25;
    struct Case {
        Answer built;
        nlohmann::json same;
    };
    // A list becomes an object only if every element is a pair that starts with a text. So {"a",
    // "b"} is the array ["a","b"], {{"a", "b"}} is the object {"a":"b"}, and {{"a", 1}, 2} stays
    // an array because 2 is no pair. Of repeated names the first is kept: the row with three k
    // gives {"j":0,"k":1}.
    const Case cases[] = {
        {Answer{{"b", 1}, {"a", 2.5}}, nlohmann::json{{"b", 1}, {"a", 2.5}}},
        {Answer{1, 2, 3}, nlohmann::json{1, 2, 3}},
        {Answer{"a", "b"}, nlohmann::json{"a", "b"}},
        {Answer{{"a", "b"}}, nlohmann::json{{"a", "b"}}},
        {Answer{{"a", 1}, 2}, nlohmann::json{{"a", 1}, 2}},
        {Answer{{1.0, rho}, {rho, 1.0}}, nlohmann::json{{1.0, rho}, {rho, 1.0}}},
        {Answer{{"m", {{"x", 1}, {"y", {1, 2}}}}}, nlohmann::json{{"m", {{"x", 1}, {"y", {1, 2}}}}}},
        {Answer{{"k", 1}, {"k", 2}, {"j", 0}, {"k", 3}}, nlohmann::json{{"k", 1}, {"k", 2}, {"j", 0}, {"k", 3}}},
        {Answer{{"flag", true}, {"none", nullptr}, {"n", std::size_t{7}}, {"i", -7}},
         nlohmann::json{{"flag", true}, {"none", nullptr}, {"n", std::size_t{7}}, {"i", -7}}},
        {Answer{{long_text, long_text}, {"s", std::string("short")}},
         nlohmann::json{{long_text, long_text}, {"s", std::string("short")}}},
        {Answer(std::vector<double>{1.5, -2}), nlohmann::json(std::vector<double>{1.5, -2})},
        {Answer{}, nlohmann::json{}},
        {Answer::array(), nlohmann::json::array()},
        {Answer::object(), nlohmann::json::object()},
        {Answer::array({1, 2}), nlohmann::json::array({1, 2})},
    };
    for (const Case& c : cases) {
        // Text is the stricter comparison: 2 and 2.0 are equal as values but are written
        // differently.
        EXPECT_EQ(write_compact(c.built), write_compact(c.same)) << c.same.dump();
        EXPECT_EQ(c.built.to_json(), c.same);
        // Kinds survive the conversion both ways.
        EXPECT_EQ(Answer(c.same), c.built);
    }
}

TEST(Answer, BuildingByMemberAndElement) {
    Answer out;
    // A new Answer is null and becomes an object at its first named member. In the same way "mid"
    // turns into an object and "list" into an array on first use.
    out["zeta"] = 1;
    out["alpha"] = "first";
    out["mid"]["inner"] = 2.0;
    out["alpha"] = long_text;  // replaces, keeps one member
    out["list"].push_back(1);
    out["list"].push_back(Answer{{"x", nullptr}});
    // Members are written in name order, not in the order they were added.
    EXPECT_EQ(write_compact(out),
              R"({"alpha":")" + long_text + R"(","list":[1,{"x":null}],"mid":{"inner":2.0},"zeta":1})");
    EXPECT_EQ(out.size(), 4u);
    EXPECT_TRUE(out.contains("mid"));
    EXPECT_FALSE(out.contains("missing"));
    // The const reference selects the reading operator[], which gives null for a missing name; the
    // non-const one would add the member.
    const Answer& read = out;
    EXPECT_TRUE(read["missing"].is_null());
    EXPECT_EQ(out.size(), 4u);  // reading a missing member adds none
    EXPECT_EQ(read["list"][1]["x"], nullptr);
    EXPECT_EQ(read["alpha"].get<std::string>(), long_text);
    // A number may be read as another number type, here integer 1 as 1.0, but never as text.
    EXPECT_EQ(read["zeta"].get<double>(), 1.0);
    EXPECT_THROW(read["zeta"].get<std::string>(), std::domain_error);
    EXPECT_THROW(read["list"][2], std::out_of_range);
    // Only null turns into a container; a value that already holds a number throws instead of
    // being overwritten.
    Answer scalar = 3;
    EXPECT_THROW(scalar["k"], std::domain_error);
    EXPECT_THROW(scalar[std::size_t{0}], std::domain_error);
    EXPECT_THROW(scalar.push_back(1), std::domain_error);
}

TEST(Answer, CopiesAndMovesKeepTheValue) {
    Answer original{{"name", long_text}, {"nested", {{"v", {1, 2, 3}}}}, {"t", "short"}};
    Answer copy = original;
    Answer moved = std::move(copy);
    EXPECT_EQ(moved, original);
    EXPECT_TRUE(copy.is_null());  // NOLINT: the moved-from answer is null
    copy = moved;
    // Changing one answer must not show in the other, so the copy has to own its whole tree, long
    // text included.
    moved["name"] = 1;
    EXPECT_EQ(copy, original);
    EXPECT_NE(moved, original);
    Answer self = original;
    // The cast selects copy assignment from itself, which would lose the value if the old contents
    // were freed before being copied.
    self = static_cast<const Answer&>(self);
    EXPECT_EQ(self, original);
}

TEST(Answer, ComparesNumbersByValueAsNlohmannJson) {
    EXPECT_EQ(Answer(1), Answer(std::uint64_t{1}));
    EXPECT_EQ(Answer(2), Answer(2.0));
    EXPECT_EQ(Answer(std::uint64_t{3}), Answer(3.0));
    // As a signed number the right side is -2, so the two differ whichever way the signs are
    // brought together.
    EXPECT_NE(Answer(-1), Answer(std::numeric_limits<std::uint64_t>::max() - 1));
    EXPECT_NE(Answer(std::nan("")), Answer(std::nan("")));
    EXPECT_NE(Answer("1"), Answer(1));
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_NE((Answer{{"a", 1}}), (Answer{{"a", 1}, {"b", 2}}));
    EXPECT_EQ(Answer("text"), "text");
    EXPECT_EQ(Answer(5), 5);
}

// Every value the reader can give is written alike through both types, in
// both forms: escapes, number kinds and texts, nesting, long and short names.
TEST(Answer, WritesTheTextOfNlohmannJson) {
    // The numbers include both ends of the 64-bit range, a negative zero and an integer too large
    // for 64 bits.
    const char* const texts[] = {
        R"({"z":{"b":[1,-2,3.5,1e300,-0.0,18446744073709551615,-9223372036854775808],"a":{}},"y":[]})",
        R"({"\u0001\"\\\t":"é\n","a_member_name_longer_than_sixteen":"a text longer than sixteen bytes"})",
        R"([[],[[{}]],null,true,false,0.1,100000000000000000000])",
        R"("only a text")",
        R"({"greeks":{"delta_call":0.4,"gamma":0.02},"params":{"spot":100,"strike":105},"model":"m"})",
    };
    for (const char* text : texts) {
        // The text is read once and then converted, so a difference below comes from Answer or the
        // writer, not from reading twice.
        auto value = read_json_text<nlohmann::json>(text);
        ASSERT_TRUE(value.ok()) << text;
        const Answer answer(value.value());
        EXPECT_EQ(write_compact(answer), write_compact(value.value())) << text;
        EXPECT_EQ(write_indented(answer), write_indented(value.value())) << text;
        EXPECT_EQ(answer.dump(), value.value().dump()) << text;
    }
    // A float that is not finite is written as null, as num() would have it.
    EXPECT_EQ(write_compact(Answer{{"x", std::numeric_limits<double>::infinity()}}), R"({"x":null})");
}

}  // namespace
}  // namespace vorak::json
