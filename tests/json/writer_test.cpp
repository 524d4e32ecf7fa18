// The writer's two forms, its number texts and string escapes, and round
// trips through the reader.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "json/number_text.hpp"
#include "json/record.hpp"
#include "json/writer.hpp"

namespace vorak::json {
namespace {

// A failed read is recorded without stopping the test, and the caller goes on with a null value,
// so later comparisons may fail as well.
nlohmann::json read_any(const std::string& text) {
    auto result = read_json_text<nlohmann::json>(text);
    EXPECT_TRUE(result.ok()) << result.error().text();
    return result.ok() ? result.value() : nlohmann::json();
}

TEST(JsonWriter, IndentedFormLayout) {
    const auto value = read_any(R"({"b":[1,{"x":null}],"a":{},"c":[],"d":{"e":true,"f":"t"}})");
    // The keys come out sorted, not in input order, because nlohmann::json keeps object members in
    // an ordered map. Empty containers stay on one line, and no newline follows the last brace.
    EXPECT_EQ(write_indented(value),
              "{\n"
              "  \"a\": {},\n"
              "  \"b\": [\n"
              "    1,\n"
              "    {\n"
              "      \"x\": null\n"
              "    }\n"
              "  ],\n"
              "  \"c\": [],\n"
              "  \"d\": {\n"
              "    \"e\": true,\n"
              "    \"f\": \"t\"\n"
              "  }\n"
              "}");
    EXPECT_EQ(write_indented(nlohmann::json::object()), "{}");
    EXPECT_EQ(write_indented(nlohmann::json::array()), "[]");
    EXPECT_EQ(write_indented(nlohmann::json(3)), "3");
}

TEST(JsonWriter, CompactFormHasNoBlanks) {
    const auto value = read_any(" { \"b\" : [ 1 , -2 , 3.5 ] , \"a\" : { \"k\" : \"v w\" } } ");
    EXPECT_EQ(write_compact(value), R"({"a":{"k":"v w"},"b":[1,-2,3.5]})");
}

TEST(JsonWriter, FloatsTakeTheShortestTextWithWholeValuesMarked) {
    // The cases stand on both sides of each change of notation: 1e15 is still written out with
    // ".0" while 1e16 takes an exponent, and 0.00001 is written out while 0.000001 becomes "1e-6".
    const std::pair<double, const char*> cases[] = {
        {5.0, "5.0"},
        {-0.0, "-0.0"},
        {0.0, "0.0"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {1.0 / 3.0, "0.3333333333333333"},
        {123456.789, "123456.789"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e16"},
        {1.5e17, "1.5e17"},
        {0.0001, "0.0001"},
        {0.00001, "0.00001"},
        {0.000001, "1e-6"},
        {1.25e-7, "1.25e-7"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e308"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(float_text(value), text);
        EXPECT_EQ(write_compact(nlohmann::json(value)), text);
    }
    // JSON has no literal for NaN or the infinities, so the writer puts null and the number is
    // lost to a reader.
    EXPECT_EQ(write_compact(nlohmann::json(std::numeric_limits<double>::quiet_NaN())), "null");
    EXPECT_EQ(write_compact(nlohmann::json(std::numeric_limits<double>::infinity())), "null");
    EXPECT_EQ(write_compact(nlohmann::json(-std::numeric_limits<double>::infinity())), "null");
    // Both ends of the 64-bit integer range need an integer path: a double holds 53 significant
    // bits and would round the unsigned maximum.
    EXPECT_EQ(write_compact(nlohmann::json(std::uint64_t{18446744073709551615ULL})), "18446744073709551615");
    EXPECT_EQ(write_compact(nlohmann::json(std::int64_t{INT64_MIN})), "-9223372036854775808");
}

TEST(JsonWriter, StringsEscapeQuotesBackslashesAndControlCharacters) {
    // The zero byte is added as a char because a literal converted to std::string ends at its
    // first zero. The slash, 0x7f and the lone 0xff, which is not valid UTF-8, must pass through
    // unchanged.
    const std::string text = std::string("q\"b\\/\b\f\n\r\t") + '\x01' + '\x1f' + '\0' + "\x7f\xc3\xa9\xff";
    EXPECT_EQ(write_compact(nlohmann::json(text)),
              std::string("\"q\\\"b\\\\/\\b\\f\\n\\r\\t\\u0001\\u001f\\u0000\x7f\xc3\xa9\xff\""));
    std::string key_out;
    append_string(key_out, "k\"");
    EXPECT_EQ(key_out, "\"k\\\"\"");
}

TEST(JsonWriter, RoundTripsKeepTextAndNumberKinds) {
    const std::vector<std::string> texts = {
        R"([{"close":5.0,"n":5,"neg":-5,"z":-0.0,"e":1e-7,"big":1e300,"s":"\"\\\n\u0001é"}])",
        R"({"a":[[],{},[{}],null,true,false],"b":0.30000000000000004})",
    };
    for (const auto& text : texts) {
        const auto first = read_any(text);
        const std::string written = write_compact(first);
        const auto second = read_any(written);
        // Written text is compared with written text, not with the source, whose key order and
        // escapes may differ: "close" comes first in the input but after "big" in the output.
        EXPECT_EQ(write_compact(second), written);
        EXPECT_EQ(write_indented(read_any(write_indented(first))), write_indented(first));
    }
    const auto rows = read_any(R"([{"close":5.0,"n":5,"neg":-5,"z":-0.0}])");
    const auto again = read_any(write_compact(rows));
    EXPECT_TRUE(again[0]["close"].is_number_float());
    EXPECT_TRUE(again[0]["n"].is_number_unsigned());
    // is_number_integer also holds for unsigned values, so this check alone does not tell the two
    // integer kinds apart.
    EXPECT_TRUE(again[0]["neg"].is_number_integer());
    // Negative zero equals zero under ==, so only the sign bit shows that it survived.
    EXPECT_TRUE(again[0]["z"].is_number_float() && std::signbit(again[0]["z"].get<double>()));
}

TEST(JsonWriter, EveryFloatReadsBackExactly) {
    // A spread of doubles across the exponent range, bit patterns included.
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    // The shifts and xors are invertible, so the nonzero start never reaches zero, and the fixed
    // seed repeats the same values on each run.
    for (int i = 0; i < 20000; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        double value;
        std::memcpy(&value, &state, sizeof value);
        if (!std::isfinite(value)) continue;
        const auto back = read_json_text<nlohmann::json>(float_text(value));
        ASSERT_TRUE(back.ok()) << float_text(value);
        // A whole value must still read back as a float, so its text needs a fraction or an
        // exponent.
        ASSERT_TRUE(back.value().is_number_float()) << float_text(value);
        ASSERT_EQ(back.value().get<double>(), value) << float_text(value);
    }
}

}  // namespace
}  // namespace vorak::json
