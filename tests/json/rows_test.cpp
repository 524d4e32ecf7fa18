// The rows as read (json::Rows) against the rows built from the same text
// (std::vector<nlohmann::json>): the same values, faults, positions and
// paths, in both reading modes.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "json/record.hpp"
#include "json/rows.hpp"
#include "json/writer.hpp"

namespace vorak::json {
namespace {

using BuiltRows = std::vector<nlohmann::json>;

// Turns a reading into one string, so a single comparison covers values and faults alike. The
// prefix keeps a fault from matching written rows, which begin with a bracket.
std::string outcome(const ReadResult<BuiltRows>& read) {
    return read.ok() ? write_compact(nlohmann::json(read.value())) : "fault: " + read.error().text();
}

// Goes through to_json, so both kinds of rows are written by the same writer and differ just where
// their values do.
std::string outcome(const ReadResult<Rows>& read) {
    return read.ok() ? write_compact(nlohmann::json(read.value().to_json())) : "fault: " + read.error().text();
}

TEST(Rows, ReadAsTheBuiltRowsInBothModes) {
    // The outer array, the row and 130 more arrays pass the limit of 127 open containers, so this
    // text ends in the recursion fault.
    std::string deep = "[{\"a\":";
    for (int i = 0; i < 130; ++i) deep += '[';
    // Forty members share 23 names, in no sorted order. k17 comes with 40 and later with 17, and
    // the later value has to win.
    std::string many = "[{";
    for (int i = 40; i > 0; --i) many += "\"k" + std::to_string(i % 23) + "\":" + std::to_string(i) + ",";
    many += "\"z\":[]}]";
    // The check after the loop picks texts[23] by position, so a text added before that one shifts
    // it.
    const std::vector<std::string> texts = {
        "[]",
        " [ { } ] ",
        R"([{"b":1,"a":2,"c":[1,-2,3.5,"x",null,true,false,{"z":{},"y":[[],[1]]}]},{}])",
        R"([{"a":1,"a":2,"b":{"k":1,"k":[3]}},{"a":"again","a":null}])",
        many,
        R"([{"s":"\u00e9\ud83d\ude00\n\"\/\\","\u0041":1,"":""}])",
        R"([{"u":18446744073709551615,"i":-9223372036854775808,"f":-0,"e":1e308,"t":1E-400,"m":-1.5e3}])",
        R"([{"date":"2024-01-02","close":1},{"date":"2024-01-03","close":2},{"close":3,"date":"x"}])",
        R"([{"b":1,"a":2,"b":3},{"b":4,"a":5,"b":6},{"b":7,"a":8},{"b":9,"a":10,"b":11,"c":{"b":0,"a":1}}])",
        "[",
        "[{",
        R"([{"a"}])",
        R"([{"a":}])",
        R"([1])",
        R"([{"a":1},"row"])",
        R"({"a":1})",
        R"([{"a":[1,{"b":tru}]}])",
        R"([{"a":1,}])",
        R"([{"a":1},])",
        R"([{"a":1}] x)",
        R"([{"a":"\ud800"}])",
        "[{\"a\":\"\xff\"}]",
        "[{\"\xc3\":1}]",
        "[{\"ok\":\"\xc3\xa9\"},{\"bad\":[0,{\"c\":\"\xed\xa0\x80\"}]}]",
        deep,
        R"([{"a":1e999}])",
        R"([{"a":01}])",
        R"([{1:2}])",
        "[{\"a\":\"\x01\"}]",
        R"([{"a":-}])",
    };
    for (const std::string& text : texts) {
        // The modes may differ from each other, as with characters after the value, but within a
        // mode both kinds of rows have to agree.
        EXPECT_EQ(outcome(read_json_text<Rows>(text)), outcome(read_json_text<BuiltRows>(text))) << text;
        EXPECT_EQ(outcome(read_json_body<Rows>(text)), outcome(read_json_body<BuiltRows>(text))) << text;
    }
    // A fault deep in a later row names its way there.
    EXPECT_EQ(outcome(read_json_body<Rows>(texts[23])),
              "fault: [1].bad[1].c: invalid unicode code point at line 1 column 33");
}

TEST(Rows, AnswersWhatTheReadersAsk) {
    const auto read = read_json_body<Rows>(
        R"([{"close":101.5,"n":7,"neg":-3,"name":"BTC","on":true,"off":null,"list":[1,"2",3.5],"obj":{"b":1,"a":2}},{}])");
    ASSERT_TRUE(read.ok()) << read.error().text();
    const Rows& rows = read.value();
    ASSERT_EQ(rows.size(), 2u);
    const Rows::Value row = rows[0];
    EXPECT_TRUE(row.is_object());
    // The first key below is close, though list, n and the others are stored too: the order is by
    // name.
    EXPECT_EQ(row.size(), 8u);
    EXPECT_EQ(row.begin().key(), "close");  // keys in ascending byte order
    EXPECT_DOUBLE_EQ(row.find("close").number(), 101.5);
    EXPECT_TRUE(row.find("n").is_number_unsigned());
    EXPECT_EQ(row.find("n").unsigned_value(), 7u);
    EXPECT_TRUE(row.find("neg").is_number_integer());
    EXPECT_FALSE(row.find("neg").is_number_unsigned());
    EXPECT_EQ(row.find("neg").signed_value(), -3);
    // number() also answers for integers, as a double.
    EXPECT_DOUBLE_EQ(row.find("neg").number(), -3.0);
    EXPECT_EQ(row.find("name").text(), "BTC");
    EXPECT_TRUE(row.find("on").boolean());
    EXPECT_TRUE(row.find("off").is_null());
    // A missing member and a null one stay apart: the first is not found, the second is found and
    // null. Looking for a member in a string also answers not found.
    EXPECT_FALSE(row.find("missing").found());
    EXPECT_FALSE(row.find("missing").is_null());
    EXPECT_FALSE(row.find("name").find("x").found());
    const Rows::Value list = row.find("list");
    ASSERT_TRUE(list.is_array());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_TRUE(list.element(1).is_string());
    EXPECT_DOUBLE_EQ(list.element(2).number(), 3.5);
    EXPECT_EQ(row.find("obj").begin().key(), "a");
    EXPECT_EQ(rows[1].size(), 0u);
    EXPECT_TRUE(rows[1].begin() == rows[1].end());
}

// Data rows in the writer's own form, 2 MiB of them, with every kind of value.
std::string two_mebibytes_of_rows() {
    nlohmann::json rows = nlohmann::json::array();
    std::uint64_t state = 5;
    std::string text;
    // Adds 1000 rows a round and writes them all again, so the text ends a little over the size.
    while (text.size() < 2 * 1024 * 1024) {
        for (int i = 0; i < 1000; ++i) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            // The shifts bound the values: close lies between 100 and about 268, volume is below
            // 2^20, and change runs from 0 to -15. nlohmann::json sorts the names, so nested is
            // written with a before b.
            rows.push_back({{"close", 100.0 + static_cast<double>(state >> 40) / 1e5},
                            {"volume", state >> 44},
                            {"change", -static_cast<std::int64_t>(state >> 60)},
                            {"date", "2024-\"01\"-\u00e9"},
                            {"flags", {true, false, nullptr, 1e-7}},
                            {"nested", {{"b", 1.5}, {"a", nlohmann::json::object()}}}});
        }
        text = write_compact(rows);
    }
    return text;
}

TEST(Rows, TwoMebibytesOfRowsKeepTheirExactText) {
    const std::string text = two_mebibytes_of_rows();
    for (const auto& read : {read_json_text<Rows>(text), read_json_body<Rows>(text)}) {
        ASSERT_TRUE(read.ok()) << read.error().text();
        // Compares text with text, so a changed digit, order or escape would show.
        EXPECT_EQ(write_compact(nlohmann::json(read.value().to_json())), text);
    }
}

}  // namespace
}  // namespace vorak::json
