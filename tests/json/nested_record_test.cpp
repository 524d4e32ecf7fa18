// Records inside records, arrays and maps of records, and the number and
// list member types, as the catalog file uses them.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "json/record.hpp"

namespace nested {

// The tests read JSON into Book, which holds Tier records both in a map and in a list, so a fault
// can lie several levels deep. The describe_record functions tell the reader each record's
// members, their order and their defaults. One test checks the values read from valid input, the
// other the exact message, path and column for each kind of fault.
struct Tier {
    double price = 0;
    std::int64_t limit = 0;
    std::vector<std::string> fields;
};

struct Book {
    std::string version;
    std::map<std::string, Tier> tiers;
    std::vector<Tier> list;
    std::uint64_t total = 0;
    bool open = false;
};

// The function must stand in the same namespace as Tier, since the reader finds it by
// argument-dependent lookup through std::type_identity<Tier>. Member order is part of the format:
// a record may also come as an array, and [29.5,100,["a","b"]] is matched by position. Only a
// third argument makes a member optional; the initializer in the struct does not, so a missing
// price is still a fault.
const vorak::json::RecordDescription<Tier>& describe_record(std::type_identity<Tier>) {
    // Built once, on first use, and kept until the program ends, so the returned reference stays
    // valid.
    static const vorak::json::RecordDescription<Tier> description{"Tier", {
        vorak::json::member("price", &Tier::price),
        vorak::json::member("limit", &Tier::limit),
        vorak::json::member("fields", &Tier::fields, std::vector<std::string>{}),
    }};
    return description;
}

const vorak::json::RecordDescription<Book>& describe_record(std::type_identity<Book>) {
    static const vorak::json::RecordDescription<Book> description{"Book", {
        vorak::json::member("version", &Book::version),
        vorak::json::member("tiers", &Book::tiers),
        vorak::json::member("list", &Book::list),
        vorak::json::member("total", &Book::total, std::uint64_t{0}),
        vorak::json::member("open", &Book::open, false),
    }};
    return description;
}

}  // namespace nested

namespace vorak::json {
namespace {

using nested::Book;

TEST(NestedRecords, ReadObjectsArraysAndMapsOfRecords) {
    // "free" comes twice, first as an object and then as an array. [1,2] and [3,4] stop before
    // fields, which is allowed because fields has a default.
    const auto result = read_json_text<Book>(
        R"({"version":"1","tiers":{"free":{"price":0,"limit":-5},"pro":[29.5,100,["a","b"]],"free":[1,2]},)"
        R"("list":[[3,4]],"total":18446744073709551615,"open":true})");
    ASSERT_TRUE(result.ok()) << result.error().text();
    const Book& book = result.value();
    ASSERT_EQ(book.tiers.size(), 2u);
    EXPECT_EQ(book.tiers.at("free").price, 1.0);  // the later entry replaces the earlier
    EXPECT_EQ(book.tiers.at("free").limit, 2);
    EXPECT_EQ(book.tiers.at("pro").price, 29.5);
    EXPECT_EQ(book.tiers.at("pro").fields, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(book.list.size(), 1u);
    EXPECT_EQ(book.list[0].limit, 4);
    // The largest 64-bit unsigned value: it would not fit a signed integer, and a double would
    // round it.
    EXPECT_EQ(book.total, 18446744073709551615ULL);
    EXPECT_TRUE(book.open);
}

TEST(NestedRecords, FaultsNameTheNestedRecordAndItsPath) {
    // The path follows the form of the input: a record given as an object adds the member name, as
    // in list[0].limit, one given as an array adds the position, as in list[0][2][0]. The column
    // is that of the last character read: "x" ends at column 34, while a wrong bracket is reported
    // at the colon before it, column 23 for tiers. A number of the right kind but out of range is
    // an invalid value, not an invalid type.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"version":"1","tiers":{"free":"x"},"list":[]})",
         "tiers.free: invalid type: string \"x\", expected struct Tier at line 1 column 34"},
        {R"({"version":"1","tiers":{"free":{"limit":1}},"list":[]})",
         "tiers.free: missing field `price` at line 1 column 42"},
        {R"({"version":"1","tiers":{},"list":[{"price":1,"limit":1},[1]]})",
         "list[1]: invalid length 1, expected struct Tier with 3 elements at line 1 column 59"},
        {R"({"version":"1","tiers":{},"list":[{"price":1,"limit":1.5}]})",
         "list[0].limit: invalid type: floating point `1.5`, expected i64 at line 1 column 56"},
        {R"({"version":"1","tiers":{},"list":[{"price":1,"limit":9223372036854775808}]})",
         "list[0].limit: invalid value: integer `9223372036854775808`, expected i64 at line 1 column 72"},
        {R"({"version":"1","tiers":{},"list":[{"price":"1","limit":1}]})",
         "list[0].price: invalid type: string \"1\", expected f64 at line 1 column 46"},
        {R"({"version":"1","tiers":{},"list":[[1,2,[3]]]})",
         "list[0][2][0]: invalid type: integer `3`, expected a string at line 1 column 41"},
        {R"({"version":"1","tiers":[],"list":[]})",
         "tiers: invalid type: sequence, expected a map at line 1 column 23"},
        {R"({"version":"1","tiers":{},"list":{}})",
         "list: invalid type: map, expected a sequence at line 1 column 33"},
        {R"({"version":"1","tiers":{},"list":[],"total":-1})",
         "total: invalid value: integer `-1`, expected u64 at line 1 column 46"},
        {R"({"version":"1","tiers":{},"list":[],"open":1})",
         "open: invalid type: integer `1`, expected a boolean at line 1 column 44"},
    };
    for (const auto& [input, text] : cases) {
        SCOPED_TRACE(input);
        const auto result = read_json_body<Book>(input);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().text(), text);
        // Each input is well-formed JSON, so the fault lies in the data and not in the syntax.
        EXPECT_EQ(result.error().category, ErrorCategory::data);
    }
}

}  // namespace
}  // namespace vorak::json
