// The reader's fault texts, categories, positions and paths, and the record
// rules, on a small record that has every kind of member.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "json/record.hpp"

namespace sample {

// The members cover the sorts the rules treat apart: name and data are required, note may be
// absent or null, count has a fixed default and extra one made by a call. Expected texts below
// spell out these names and the count of five, so a change here reaches them too.
struct Sample {
    std::string name;
    // The described default is 1, not this 0, so a count of 1 after a reading without that member
    // shows that the default was applied.
    std::uint32_t count = 0;
    std::optional<std::string> note;
    std::vector<nlohmann::json> data;
    nlohmann::json extra;
};

// Has to stay in the namespace of Sample: an unqualified call with std::type_identity<Sample>
// finds it there by argument-dependent lookup, through the template argument.
const vorak::json::RecordDescription<Sample>& describe_record(std::type_identity<Sample>) {
    // The order matters. It gives the positions in the array form, so ["n",5] fills name and
    // count, and it decides which absent member is reported first.
    static const vorak::json::RecordDescription<Sample> description{"Sample", {
        vorak::json::member("name", &Sample::name),
        vorak::json::member("count", &Sample::count, std::uint32_t{1}),
        vorak::json::member("note", &Sample::note),
        vorak::json::member("data", &Sample::data),
        vorak::json::member("extra", &Sample::extra, [] { return nlohmann::json("none"); }),
    }};
    return description;
}

}  // namespace sample

namespace vorak::json {
namespace {

using sample::Sample;
using Category = ErrorCategory;

// Text mode takes the whole input, faults anything but white space after the value and shows no
// path. Body mode stops after the first value, puts the path before the message and checks the
// UTF-8 of strings it decodes.
enum class Mode { text, body };

struct FaultCase {
    const char* label;
    Mode mode;
    std::string input;
    Category category;
    std::string text;  // the error's whole text: path, message, position
};

ReadResult<Sample> read(Mode mode, const std::string& input) {
    return mode == Mode::text ? read_json_text<Sample>(input) : read_json_body<Sample>(input);
}

// Leaves the arrays open, as the recursion case fails at a bracket before the end of the input
// matters. After its 20-byte prefix the object is level one, 126 arrays fit, and the 127th
// bracket, at column 20 + 127 = 147, goes past the limit.
std::string nested_arrays(int count) { return std::string(static_cast<std::size_t>(count), '['); }

TEST(JsonReader, EveryFaultHasItsMessageCategoryPositionAndPath) {
    // Columns count bytes. A scalar of the wrong type is reported at its last byte: in {"name":5}
    // the 5 is byte 9. An absent member shows when the object closes, so {"data":[]} is reported
    // at byte 11. Category data means valid JSON that does not fit the record; malformed text,
    // numbers out of range and too deep nesting are syntax.
    const std::vector<FaultCase> cases = {
        {"missing field", Mode::body, R"({"data":[]})", Category::data, "missing field `name` at line 1 column 11"},
        {"duplicate field", Mode::body, R"({"name":"a","name":"a"})", Category::data,
         "duplicate field `name` at line 1 column 18"},
        {"invalid length", Mode::body, R"(["a"])", Category::data,
         "invalid length 2, expected struct Sample with 5 elements at line 1 column 5"},
        {"invalid type", Mode::body, R"({"name":5})", Category::data,
         "name: invalid type: integer `5`, expected a string at line 1 column 9"},
        {"invalid value", Mode::body, R"({"name":"a","count":-1})", Category::data,
         "count: invalid value: integer `-1`, expected u32 at line 1 column 22"},
        {"record of the wrong kind", Mode::body, R"("x")", Category::data,
         "invalid type: string \"x\", expected struct Sample at line 1 column 3"},
        {"EOF in a list", Mode::body, R"({"name":"a","data":[)", Category::syntax,
         "data[0]: EOF while parsing a list at line 1 column 20"},
        {"EOF in an object", Mode::body, R"({"name":"a")", Category::syntax,
         "EOF while parsing an object at line 1 column 11"},
        {"EOF in a row", Mode::body, R"({"name":"a","data":[{"x":1)", Category::syntax,
         "data[0].?: EOF while parsing an object at line 1 column 26"},
        {"EOF in a string", Mode::body, R"({"name":"a)", Category::syntax,
         "name: EOF while parsing a string at line 1 column 10"},
        {"EOF before a value", Mode::body, R"({"name":)", Category::syntax,
         "name: EOF while parsing a value at line 1 column 8"},
        {"empty input", Mode::text, "", Category::syntax, "EOF while parsing a value at line 1 column 0"},
        {"expected colon", Mode::body, R"({"name" "a"})", Category::syntax, "name: expected `:` at line 1 column 9"},
        {"expected comma or bracket", Mode::body, R"({"name":"a","data":[{} {}]})", Category::syntax,
         "data[1]: expected `,` or `]` at line 1 column 24"},
        {"expected comma or brace", Mode::body, R"({"name":"a" "count":1})", Category::syntax,
         "expected `,` or `}` at line 1 column 13"},
        {"expected ident", Mode::body, R"({"name":nul})", Category::syntax, "name: expected ident at line 1 column 12"},
        {"expected value", Mode::body, R"({"name":x})", Category::syntax, "name: expected value at line 1 column 9"},
        {"invalid escape", Mode::body, R"({"name":"\q"})", Category::syntax, "name: invalid escape at line 1 column 11"},
        {"invalid number", Mode::body, R"({"name":"a","count":01})", Category::syntax,
         "count: invalid number at line 1 column 22"},
        {"number out of range", Mode::body, R"({"name":"a","count":1e400})", Category::syntax,
         "count: number out of range at line 1 column 25"},
        {"invalid unicode code point", Mode::body, "{\"name\":\"\xff\"}", Category::syntax,
         "name: invalid unicode code point at line 1 column 11"},
        {"lone trailing surrogate", Mode::body, R"({"name":"\udc00"})", Category::syntax,
         "name: invalid unicode code point at line 1 column 15"},
        {"control character", Mode::body, "{\"name\":\"a\tb\"}", Category::syntax,
         "name: control character (\\u0000-\\u001F) found while parsing a string at line 1 column 11"},
        {"key must be a string", Mode::body, R"({5:1})", Category::syntax, "key must be a string at line 1 column 2"},
        {"lone leading surrogate", Mode::body, R"({"name":"\ud800x"})", Category::syntax,
         "name: lone leading surrogate in hex escape at line 1 column 16"},
        {"leading surrogate before another escape", Mode::body, R"({"name":"\ud800\u0041"})", Category::syntax,
         "name: lone leading surrogate in hex escape at line 1 column 21"},
        {"unexpected end of hex escape", Mode::body, R"({"name":"\u12"})", Category::syntax,
         "name: unexpected end of hex escape at line 1 column 14"},
        {"trailing comma in an object", Mode::body, R"({"name":"a",})", Category::syntax,
         "trailing comma at line 1 column 13"},
        {"trailing comma in an array", Mode::body, R"({"name":"a","data":[{},]})", Category::syntax,
         "data[1]: trailing comma at line 1 column 24"},
        {"trailing characters", Mode::text, R"({"name":"a","data":[]} x)", Category::syntax,
         "trailing characters at line 1 column 24"},
        {"array form too long", Mode::body, R"(["a",1,null,[],{},2])", Category::syntax,
         "trailing characters at line 1 column 19"},
        {"array form too long after a comma", Mode::body, R"(["a",1,null,[],{},])", Category::syntax,
         "trailing comma at line 1 column 19"},
        {"recursion limit", Mode::text, R"({"name":"a","extra":)" + nested_arrays(127), Category::syntax,
         "recursion limit exceeded at line 1 column 147"},
        {"position on a later line", Mode::body, "{\n  \"name\": 5\n}", Category::data,
         "name: invalid type: integer `5`, expected a string at line 2 column 11"},
        {"fault inside a row member", Mode::body, R"({"name":"a","data":[{},{"close":[1,}]}]})", Category::syntax,
         "data[1].close[1]: expected value at line 1 column 36"},
        {"fault inside a skipped member", Mode::body, R"({"name":"a","other":{"x":[1,}]}})", Category::syntax,
         "other: expected value at line 1 column 29"},
        {"text mode shows no path", Mode::text, R"({"name":5})", Category::data,
         "invalid type: integer `5`, expected a string at line 1 column 9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto result = read(c.mode, c.input);
        // A reading that succeeds has no error to look at, so this leaves the whole test, and the
        // cases after it do not run.
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().text(), c.text);
        // The text carries path, message and position but not the category, which therefore needs
        // its own check.
        EXPECT_EQ(result.error().category, c.category);
    }
}

TEST(JsonReader, ErrorKeepsLineColumnAndPathApart) {
    // The newline restarts the column count: on the second line the 5 is byte 17. Elements count
    // from 0, so the third one is data[2].
    const auto result = read_json_body<Sample>("{\"name\":\"a\",\n\"data\":[{}, {}, 5]}");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, "invalid type: integer `5`, expected a map");
    EXPECT_EQ(result.error().line, 2u);
    EXPECT_EQ(result.error().column, 17u);
    EXPECT_EQ(result.error().path_text(), "data[2]");
    EXPECT_EQ(result.error().text(), "data[2]: invalid type: integer `5`, expected a map at line 2 column 17");
}

TEST(JsonReader, ObjectFormSettlesAbsentMembersInDeclarationOrder) {
    // Members are matched by name, so data may come before name.
    const auto sparse = read_json_text<Sample>(R"({"data":[],"name":"n"})");
    ASSERT_TRUE(sparse.ok());
    EXPECT_EQ(sparse.value().name, "n");
    EXPECT_EQ(sparse.value().count, 1u);
    EXPECT_FALSE(sparse.value().note.has_value());
    EXPECT_EQ(sparse.value().extra, nlohmann::json("none"));

    // Only the first absent required member is reported.
    const auto none = read_json_text<Sample>("{}");
    // Both name and data are absent here; name stands first in the description.
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().message, "missing field `name`");

    // Members come out of order, with one the record does not have, whose nested value is skipped
    // whole. A null note gives the same empty optional as an absent one.
    const auto full = read_json_text<Sample>(
        R"({"extra":{"k":[1]},"note":null,"count":3,"unknown":[{"deep":[null,true]}],"name":"n","data":[{}]})");
    ASSERT_TRUE(full.ok());
    EXPECT_EQ(full.value().count, 3u);
    EXPECT_FALSE(full.value().note.has_value());
    EXPECT_EQ(full.value().extra, nlohmann::json::parse(R"({"k":[1]})"));
    EXPECT_EQ(full.value().data.size(), 1u);
}

TEST(JsonReader, KeysMatchByteForByte) {
    // Name is not folded to name: it counts as an unknown member and is skipped, which leaves name
    // absent when the object ends.
    const auto result = read_json_text<Sample>(R"({"Name":"x","data":[]})");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, "missing field `name`");
}

TEST(JsonReader, ArrayFormTakesDefaultsAndNullForNone) {
    // The four elements fill name, count, note and data; extra, the fifth, is left out and takes
    // its default.
    const auto four = read_json_text<Sample>(R"(["n",5,null,[{"a":1}]])");
    ASSERT_TRUE(four.ok());
    EXPECT_EQ(four.value().count, 5u);
    EXPECT_FALSE(four.value().note.has_value());
    EXPECT_EQ(four.value().extra, nlohmann::json("none"));

    // The optional note must stand in the array form.
    const auto two = read_json_text<Sample>(R"(["n",5])");
    ASSERT_FALSE(two.ok());
    // The length reported is the index of the first member neither given nor defaulted. Here name
    // and count are given and note, index 2, fails. ["a"] in the fault table also gives 2: count
    // takes its default, then note fails.
    EXPECT_EQ(two.error().message, "invalid length 2, expected struct Sample with 5 elements");

    const auto element_fault = read_json_body<Sample>(R"(["n","five"])");
    ASSERT_FALSE(element_fault.ok());
    // In the array form the path holds the element's index, not the member's name: [1] is count.
    // Column 11 is the closing quote of "five".
    EXPECT_EQ(element_fault.error().text(),
              "[1]: invalid type: string \"five\", expected u32 at line 1 column 11");
}

TEST(JsonReader, UnsignedMembersTakeOnlyIntegersInRange) {
    struct Case {
        const char* count;
        const char* message;  // empty when accepted
    };
    // An integer outside the range is an invalid value; anything else that is not an integer is an
    // invalid type. 4294967295 is 2^32 - 1, the largest that fits. A point or an exponent makes a
    // number floating point even when it is whole, so 1e2 is refused as 100.0, and -0 is read as a
    // float, which can hold its sign.
    const Case cases[] = {
        {"0", ""},
        {"4294967295", ""},
        {"4294967296", "invalid value: integer `4294967296`, expected u32"},
        {"-1", "invalid value: integer `-1`, expected u32"},
        {"1.0", "invalid type: floating point `1.0`, expected u32"},
        {"1e2", "invalid type: floating point `100.0`, expected u32"},
        {"-0", "invalid type: floating point `-0.0`, expected u32"},
        {"\"7\"", "invalid type: string \"7\", expected u32"},
        {"true", "invalid type: boolean `true`, expected u32"},
        {"null", "invalid type: null, expected u32"},
        {"[]", "invalid type: sequence, expected u32"},
        {"{}", "invalid type: map, expected u32"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // The required members are given, so the count alone decides whether the reading succeeds.
        const auto result = read_json_text<Sample>(std::string(R"({"name":"a","data":[],"count":)") + c.count + "}");
        if (*c.message == '\0') {
            ASSERT_TRUE(result.ok()) << result.error().text();
            // Comparing as text works because the accepted inputs are plain decimals without
            // leading zeros.
            EXPECT_EQ(std::to_string(result.value().count), c.count);
        } else {
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error().message, c.message);
            EXPECT_EQ(result.error().category, Category::data);
        }
    }
}

TEST(JsonReader, DescribesStringsWithEscapes) {
    const auto result = read_json_text<Sample>(R"({"name":"a","count":"q\"\\\t\n\u0001\u0000é"})");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, R"(invalid type: string "q\"\\\t\n\u{1}\0é", expected u32)");
}

TEST(JsonReader, RowsKeepValuesAsRead) {
    const auto result = read_json_text<std::vector<nlohmann::json>>(
        R"([{"b":1,"a":-2,"close":1,"close":2.5},{"x":-0,"big":18446744073709551615,"bigger":18446744073709551616,)"
        R"("low":-9223372036854775808,"lower":-9223372036854775809,"tiny":1e-400,"s":"\u00e9\ud83d\ude00"}])");
    ASSERT_TRUE(result.ok()) << result.error().text();
    const auto& rows = result.value();
    ASSERT_EQ(rows.size(), 2u);
    // Later value of a repeated name wins; members in ascending byte order.
    EXPECT_EQ(rows[0]["close"], nlohmann::json(2.5));
    // The text gives b, a, close and close again; three names remain.
    std::vector<std::string> keys;
    for (const auto& [key, value] : rows[0].items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "close"}));
    EXPECT_TRUE(rows[0]["b"].is_number_unsigned());
    // In nlohmann::json is_number_integer also holds for unsigned values, so a signed one takes
    // both checks to tell.
    EXPECT_TRUE(rows[0]["a"].is_number_integer() && !rows[0]["a"].is_number_unsigned());
    const auto& second = rows[1];
    EXPECT_TRUE(second["x"].is_number_float());
    // -0.0 compares equal to 0.0, so the sign bit has to be asked for.
    EXPECT_TRUE(std::signbit(second["x"].get<double>()));
    // 2^64 - 1 still fits an unsigned 64-bit integer. One more becomes a double, and 2^64 is a
    // power of two, which a double holds exactly.
    EXPECT_TRUE(second["big"].is_number_unsigned());
    EXPECT_TRUE(second["bigger"].is_number_float());
    EXPECT_EQ(second["bigger"].get<double>(), 18446744073709551616.0);
    EXPECT_TRUE(second["low"].is_number_integer());
    EXPECT_EQ(second["low"].get<std::int64_t>(), INT64_MIN);
    // One below INT64_MIN fits no 64-bit integer and becomes a double as well.
    EXPECT_TRUE(second["lower"].is_number_float());
    // A number too small for a double reads as zero without a fault, unlike 1e400, which is out of
    // range.
    EXPECT_EQ(second["tiny"].get<double>(), 0.0);
    EXPECT_EQ(second["s"].get<std::string>(), "\xc3\xa9\xf0\x9f\x98\x80");
}

TEST(JsonReader, RowsMustBeAnArrayOfObjects) {
    using Rows = std::vector<nlohmann::json>;
    EXPECT_EQ(read_json_text<Rows>("[]").value().size(), 0u);
    EXPECT_EQ(read_json_text<Rows>(" \t\r\n[{}]\n ").value().size(), 1u);
    // A container of the wrong kind is reported before its opening brace is taken, hence column 0.
    // A scalar is taken first, so the 1 in the next check gives column 2.
    EXPECT_EQ(read_json_text<Rows>(R"({"a":1})").error().text(),
              "invalid type: map, expected a sequence at line 1 column 0");
    EXPECT_EQ(read_json_text<Rows>("[1]").error().text(), "invalid type: integer `1`, expected a map at line 1 column 2");
    EXPECT_EQ(read_json_text<Rows>("[{}] []").error().text(), "trailing characters at line 1 column 6");
}

TEST(JsonReader, BodyModeReadsTheFirstValueOnly) {
    const std::string text = R"({"name":"a","data":[]} trailing {)";
    // What follows the first value is not even valid JSON, so success here means that body mode
    // did not read it.
    EXPECT_TRUE(read_json_body<Sample>(text).ok());
    EXPECT_FALSE(read_json_text<Sample>(text).ok());
}

TEST(JsonReader, BodyModeChecksUtf8OfDecodedTextsOnly) {
    // Raw invalid bytes in a skipped member are read over; in a read member
    // or a key they are a fault; text mode takes them as they are.
    EXPECT_TRUE(read_json_body<Sample>("{\"skip\":\"\xc0\x80\",\"name\":\"a\",\"data\":[]}").ok());
    const auto in_key = read_json_body<Sample>("{\"name\":\"a\",\"data\":[{\"\xed\xa0\x80\":1}]}");
    ASSERT_FALSE(in_key.ok());
    // The bytes ed a0 80 would encode the surrogate U+D800, which UTF-8 forbids. The fault lies at
    // byte 26, the key's closing quote, and the path shows ? because the key has not become a
    // name.
    EXPECT_EQ(in_key.error().text(), "data[0].?: invalid unicode code point at line 1 column 26");
    EXPECT_TRUE(read_json_text<Sample>("{\"name\":\"\xff\",\"data\":[]}").ok());
    EXPECT_TRUE(read_json_body<Sample>("{\"name\":\"\xf0\x9f\x98\x80 \xe2\x82\xac\",\"data\":[]}").ok());
}

TEST(JsonReader, DepthBudgetAllowsExactly127OpenContainers) {
    // The record's own object takes a level: nest(126) opens 1 + 126 = 127 containers, nest(127)
    // one too many. The brackets are closed, so depth alone can make a reading fail.
    const auto nest = [](int arrays) {
        return R"({"name":"a","data":[],"extra":)" + std::string(static_cast<std::size_t>(arrays), '[') +
               std::string(static_cast<std::size_t>(arrays), ']') + "}";
    };
    EXPECT_TRUE(read_json_text<Sample>(nest(126)).ok());
    const auto deeper = read_json_body<Sample>(nest(127));
    ASSERT_FALSE(deeper.ok());
    EXPECT_EQ(deeper.error().message, "recursion limit exceeded");
    EXPECT_EQ(deeper.error().category, Category::syntax);
    // The path runs on through the nested arrays; its first 14 characters are extra and three
    // times [0].
    EXPECT_EQ(deeper.error().path_text().substr(0, 14), "extra[0][0][0]");
    // A skipped member spends the same budget.
    const auto skipped = read_json_text<Sample>(R"({"name":"a","data":[],"x":)" + std::string(127, '[') +
                                                std::string(127, ']') + "}");
    ASSERT_FALSE(skipped.ok());
    EXPECT_EQ(skipped.error().message, "recursion limit exceeded");
}

TEST(JsonReader, NumberSyntax) {
    // The prefix takes 20 bytes, so the number starts at column 21, and nothing closes the object.
    // A number cut short therefore meets the end of the input, as 1. does at 22, while a wrong
    // byte is reported at its own column, as the brace in 1.} is at 23.
    const std::pair<const char*, const char*> cases[] = {
        {"-", "EOF while parsing a value at line 1 column 21"},
        {"-x", "invalid number at line 1 column 22"},
        {"1.", "EOF while parsing a value at line 1 column 22"},
        {"1.}", "invalid number at line 1 column 23"},
        {"1e", "EOF while parsing a value at line 1 column 22"},
        {"1e+x", "invalid number at line 1 column 24"},
        {"-1e999", "number out of range at line 1 column 26"},
        {"00", "invalid number at line 1 column 22"},
    };
    for (const auto& [number, text] : cases) {
        SCOPED_TRACE(number);
        const auto result = read_json_text<Sample>(std::string(R"({"name":"a","extra":)") + number);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().text(), text);
    }
    const auto floats = read_json_text<std::vector<nlohmann::json>>(
        R"([{"a":1.5,"b":-2.25e2,"c":0.1,"d":1E3,"e":5e-324,"f":1.7976931348623157e308}])");
    ASSERT_TRUE(floats.ok());
    const auto& row = floats.value()[0];
    EXPECT_EQ(row["a"].get<double>(), 1.5);
    EXPECT_EQ(row["b"].get<double>(), -225.0);
    EXPECT_EQ(row["c"].get<double>(), 0.1);
    EXPECT_EQ(row["d"].get<double>(), 1000.0);
    // The smallest positive double, and below it the largest finite one: neither may be taken for
    // zero or for out of range.
    EXPECT_EQ(row["e"].get<double>(), 5e-324);
    EXPECT_EQ(row["f"].get<double>(), 1.7976931348623157e308);
}

TEST(JsonReader, FloatsAreCorrectlyRounded) {
    // Decimal texts of every length around the short-cut limits (16 to 19
    // digits, exponents near 22) against the library's correctly rounded
    // conversion.
    std::uint64_t state = 12345;
    // A linear congruential generator that relies on unsigned wraparound. The fixed seed gives the
    // same texts on each run, so a failure can be repeated. The shift drops the weaker low bits
    // and leaves a value below 2^53.
    auto next = [&] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return state >> 11;
    };
    for (int i = 0; i < 20000; ++i) {
        std::string digits = std::to_string(next());
        // Keeps at least one digit. The first is not zero unless the number is just 0, so no text
        // gets a leading zero, which the reader refuses.
        digits.resize(1 + next() % digits.size());
        // Runs from 0 to the number of digits, both included. For 12345, 0 gives 0.12345, 2 gives
        // 12.345 and 5 gives 12345.0.
        const std::size_t point = next() % (digits.size() + 1);
        std::string text = digits.substr(0, point);
        if (text.empty()) text = "0";
        if (point < digits.size()) text += "." + digits.substr(point);
        else text += ".0";
        // Exponents run from -30 to 29, which keeps the values far inside the range of a double.
        text += "e" + std::to_string(static_cast<int>(next() % 60) - 30);
        if (next() % 2) text = "-" + text;
        const auto read = read_json_text<nlohmann::json>(text);
        ASSERT_TRUE(read.ok()) << text;
        double expected = 0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        // Compares exactly, as a tolerance would let an error in the last bit pass.
        ASSERT_EQ(read.value().get<double>(), expected) << text;
    }
}

}  // namespace
}  // namespace vorak::json
