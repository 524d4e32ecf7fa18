// The quick check of plain maps of records: it takes a map only where the
// full reading accepts it and takes the same bytes, and leaves everything
// else untouched for that reading.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "json/record.hpp"

namespace plain {

struct Entry {
    std::string name;
    std::optional<std::string> tag;
    std::vector<std::string> list;
    std::vector<std::string> extra;
    std::int64_t count = 0;
};

const vorak::json::RecordDescription<Entry>& describe_record(std::type_identity<Entry>) {
    static const vorak::json::RecordDescription<Entry> description{"Entry", {
        vorak::json::member("name", &Entry::name),
        vorak::json::member("tag", &Entry::tag),
        vorak::json::member("list", &Entry::list),
        vorak::json::member("extra", &Entry::extra, std::vector<std::string>{}),
        vorak::json::member("count", &Entry::count, std::int64_t{0}),
    }};
    return description;
}

}  // namespace plain

namespace vorak::json {
namespace {

// The offset after a full reading of the map, or none when it fails.
std::optional<std::size_t> full_reading(std::string_view text) {
    Reader reader(text, ReadMode::text);
    std::map<std::string, plain::Entry> entries;
    try {
        ValueReader<std::map<std::string, plain::Entry>>::read(reader, entries);
    } catch (ReadFault&) {
        return std::nullopt;
    }
    return reader.offset();
}

TEST(PlainRecordMap, TakesPlainMapsAsTheFullReadingDoesAndLeavesTheRest) {
    const std::string long_text = "\"abcdefghijklmnopqrstuvwxyz0123456789\xc3\xa9\xe2\x82\xac tail\"";
    const std::pair<std::string, bool> cases[] = {
        // plain: taken
        {"{}", true},
        {" \n\t\r{ \n }", true},
        {R"({"a":{"name":"x","list":[]}})", true},
        {"{ \"a\" :\n  {\n    \"list\" : [ \"p\" ,\n      \"q\" ] ,\n    \"name\" : \"y\" , \"tag\" : null } }", true},
        {R"({"a":{"name":"x","list":["p"],"tag":"t","extra":["e"]},"b":{"name":"","list":[""]}})", true},
        {R"({"a":{"name":"x","list":[]},"a":{"name":"y","list":[]}})", true},
        {"{" + long_text + ":{\"name\":" + long_text + ",\"list\":[" + long_text + "," + long_text + "]}}", true},
        {R"({"a":{"name":"x","list":[]}} , "what follows is not the map's")", true},
        // valid, but not of the plain form: left to the full reading
        {R"({"a":{"name":"x\n","list":[]}})", false},
        {R"({"a\u00e9":{"name":"x","list":[]}})", false},
        {R"({"a":{"name":"x","list":["\/"]}})", false},
        {R"({"a":{"name":"x","list":[],"count":3}})", false},
        {R"({"a":{"name":"x","list":[],"other":[1]}})", false},
        {R"({"a":["x",null,[]]})", false},
        // faults: left to the full reading, which finds them
        {R"({"a":{"name":"x"}})", false},
        {R"({"a":{"list":[]}})", false},
        {R"({"a":{}})", false},
        {R"({"a":{"name":"x","list":[],"name":"y"}})", false},
        {R"({"a":{"name":"x","list":["p",]}})", false},
        {R"({"a":{"name":"x","list":[],}})", false},
        {R"({"a":{"name":"x","list":[]},})", false},
        {R"({"a":{"name":"x","list":[,]}})", false},
        {R"({"a":{"name":"x","list":[] "tag":null}})", false},
        {R"({"a":{"name":"x","list":[],"tag":nul}})", false},
        {R"({"a":{"name":"x","list":[],"tag":nullx}})", false},
        {R"({"a":{"name":5,"list":[]}})", false},
        {R"({"a":{"name":"x","list":"p"}})", false},
        {"{\"a\":{\"name\":\"x\ty\",\"list\":[]}}", false},
        {R"({"a":{"name":"x","list":["p")", false},
        {R"({"a":{"name":"x","list":["p)", false},
        {R"({"a")", false},
        {"", false},
        {"[]", false},
        {R"("a")", false},
    };
    for (const auto& [text, plain] : cases) {
        SCOPED_TRACE(text);
        Reader reader(text, ReadMode::text);
        const bool taken = take_plain_record_map(reader, describe_record(std::type_identity<plain::Entry>{}).shape());
        EXPECT_EQ(taken, plain);
        const auto full = full_reading(text);
        if (taken) {
            ASSERT_TRUE(full.has_value());
            EXPECT_EQ(reader.offset(), *full);
        } else {
            EXPECT_EQ(reader.offset(), 0u);
        }
    }
}

TEST(PlainRecordMap, LeavesAMapTooDeepForTheNestingLimitToTheFullReading) {
    // The map, an entry and a list need three levels; the limit leaves the
    // reading depth_budget - 1 in all.
    for (const int wrappers : {depth_budget - 4, depth_budget - 3}) {
        SCOPED_TRACE(wrappers);
        const std::string text = std::string(wrappers, '[') + R"({"a":{"name":"x","list":[]}})";
        Reader reader(text, ReadMode::text);
        for (int i = 0; i < wrappers; ++i) {
            reader.open_nesting();
            reader.eat();
        }
        const bool taken = take_plain_record_map(reader, describe_record(std::type_identity<plain::Entry>{}).shape());
        EXPECT_EQ(taken, wrappers == depth_budget - 4);
    }
}

}  // namespace
}  // namespace vorak::json
