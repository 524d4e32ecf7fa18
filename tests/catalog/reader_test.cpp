/*
 * Pins down what the catalog and manifest readers accept, what they write back and the exact words
 * and position of their errors. Records may come as JSON objects or as arrays in field order, and
 * both forms are tested. Most error cases wrap one faulty entry in an otherwise complete catalog,
 * so the fault under test is the one reported. Accepted texts are checked through the parsed
 * records, and the written form through its dumped JSON.
 */
#include <gtest/gtest.h>

#include "catalog/catalog.hpp"
#include "catalog/manifest.hpp"

namespace vorak::catalog::testing {
namespace {

// Gives a text for success too, so a case that is wrongly accepted fails with a readable
// difference.
std::string parse_error(const std::string& text) {
    auto result = parse_catalog(text);
    return result.ok() ? "(no error)" : result.error();
}

// A catalog around one tier entry, or one family entry.
std::string with_tier(const std::string& tier) {
    // The text in front takes 46 columns, so the entry starts at column 47. The string "free" with
    // its quotes is 6 long and its error stands at 46 + 6 = 52.
    return R"({"version":"1","last_updated":"","tiers":{"t":)" + tier + R"(},"families":{}})";
}
// Here 60 columns come first, so the lone 7 is reported at column 61.
std::string with_family(const std::string& family) {
    return R"({"version":"1","last_updated":"","tiers":{},"families":{"f":)" + family + "}}";
}

// Columns count from 1. A wrong value is reported at its last character, a missing field at the
// closing brace and a repeated field at the end of its second name, before the value is read. If
// several fields are missing, the first in the record's order is named: the case without `version`
// lacks `families` too.
TEST(CatalogReader, FaultTextsOfTheThreeRecords) {
    const std::string tier_ok = R"("price_eur_month":1,"daily_limit":1,"monthly_limit":1,"description":"d")";
    struct Case {
        std::string text;
        std::string error;
    };
    // Limits must be written as integers: 1e2 is refused as the real number 100.0, even though its
    // value is whole. 9223372036854775808 is 2 to the power 63, one more than an i64 holds, and so
    // is an invalid value, not an invalid type. Arrays fail in two ways: too few elements give an
    // invalid length, while a seventh element in a family gives trailing characters. An optional
    // `note` may be null or absent, but a number is still refused.
    const std::vector<Case> cases = {
        // Catalog
        {R"({"version":2,"last_updated":"","tiers":{},"families":{}})",
         "invalid type: integer `2`, expected a string at line 1 column 12"},
        {R"({"tiers":{},"last_updated":""})", "missing field `version` at line 1 column 30"},
        {R"({"version":"1","last_updated":"","tiers":{}})", "missing field `families` at line 1 column 44"},
        {R"({"version":"1","version":"2"})", "duplicate field `version` at line 1 column 24"},
        {"[]", "invalid length 0, expected struct Catalog with 4 elements at line 1 column 2"},
        {R"(["1","",{}])", "invalid length 3, expected struct Catalog with 4 elements at line 1 column 11"},
        {"5", "invalid type: integer `5`, expected struct Catalog at line 1 column 1"},
        {R"({"version":"1","last_updated":"","tiers":{},"families":{}} {})", "trailing characters at line 1 column 60"},
        {"", "EOF while parsing a value at line 1 column 0"},
        // TierDef
        {with_tier(R"({"price_eur_month":1,"daily_limit":100.0,"monthly_limit":1,"description":"d"})"),
         "invalid type: floating point `100.0`, expected i64 at line 1 column 86"},
        {with_tier(R"({"price_eur_month":1,"daily_limit":1e2,"monthly_limit":1,"description":"d"})"),
         "invalid type: floating point `100.0`, expected i64 at line 1 column 84"},
        {with_tier(R"({"price_eur_month":1,"daily_limit":9223372036854775808,"monthly_limit":1,"description":"d"})"),
         "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 100"},
        {with_tier(R"({"price_eur_month":"1","daily_limit":1,"monthly_limit":1,"description":"d"})"),
         "invalid type: string \"1\", expected f64 at line 1 column 68"},
        {with_tier(R"({"price_eur_month":1,"daily_limit":1,"monthly_limit":1})"),
         "missing field `description` at line 1 column 101"},
        {with_tier(R"("free")"), "invalid type: string \"free\", expected struct TierDef at line 1 column 52"},
        {with_tier(R"([1,1,1])"), "invalid length 3, expected struct TierDef with 4 elements at line 1 column 53"},
        {with_tier("{" + tier_ok + R"(,"daily_limit":2})"), "duplicate field `daily_limit` at line 1 column 132"},
        // FamilyDef
        {with_family(R"({"module":"m","min_tier":"free"})"), "missing field `models` at line 1 column 92"},
        {with_family(R"({"module":"m","min_tier":"free","models":["a",1]})"),
         "invalid type: integer `1`, expected a string at line 1 column 107"},
        {with_family("7"), "invalid type: integer `7`, expected struct FamilyDef at line 1 column 61"},
        {with_family(R"(["m"])"), "invalid length 1, expected struct FamilyDef with 6 elements at line 1 column 65"},
        {with_family(R"(["m","free",[],[],[],null,1])"), "trailing characters at line 1 column 87"},
        {with_family(R"({"module":"m","min_tier":"free","models":[],"note":3})"),
         "invalid type: integer `3`, expected a string at line 1 column 112"},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_error(c.text), c.error) << c.text;
}

// Repeated names are treated differently by level: a field given twice in a record is an error,
// but a map entry given twice replaces the earlier one.
TEST(CatalogReader, AcceptedForms) {
    // Unknown keys anywhere are skipped; the later of two same-named entries stays.
    auto catalog = parse_catalog(R"({"extra":[1,{"x":null}],"version":"1","last_updated":"today",
        "tiers":{"pro":{"price_eur_month":29,"daily_limit":10,"monthly_limit":20,"description":"P","colour":"red"}},
        "families":{"f":{"module":"old","min_tier":"pro","models":["a"]},
                    "f":{"module":"new","min_tier":"pro","models":["b","c"],"note":null,"hidden":true}}} )"
                                 "\r\n\t");
    ASSERT_TRUE(catalog.ok()) << catalog.error();
    // The second "f" replaces the first completely, so there is one family with 2 models and not
    // 3. White space after the closing brace, here a space, a line break and a tab, is allowed.
    EXPECT_EQ(count_families(*catalog), 1u);
    EXPECT_EQ(count_models(*catalog), 2u);
    const FamilyDef& f = catalog->families.at("f");
    EXPECT_EQ(f.module, "new");
    EXPECT_TRUE(f.required_fields.empty());
    EXPECT_TRUE(f.optional_fields.empty());
    EXPECT_FALSE(f.note.has_value());
    // Written as the integer 29 in the text: prices take integers as well as real numbers.
    EXPECT_EQ(catalog->tiers.at("pro").price_eur_month, 29.0);

    // Every record in its array form; optional values at the end left out.
    auto arrays = parse_catalog(R"(["2","",{"t":[0.5,-1,-1,"d"]},{"f":["m","free",["x"],["close"]],
        "g":["m","pro",[],[],["volume"],"a note"]}])");
    ASSERT_TRUE(arrays.ok()) << arrays.error();
    EXPECT_EQ(arrays->tiers.at("t").daily_limit, -1);
    EXPECT_EQ(arrays->families.at("f").required_fields, std::vector<std::string>{"close"});
    EXPECT_EQ(arrays->families.at("g").note, "a note");
    EXPECT_EQ(arrays->families.at("g").optional_fields, std::vector<std::string>{"volume"});
}

// Unknown members are dropped in writing, while fields left out of the input come back as null or
// as an empty list.
TEST(CatalogReader, WrittenFormHasEveryFieldAndRealPrices) {
    auto catalog = parse_catalog(R"({"version":"1","last_updated":"x","unknown":1,
        "tiers":{"pro":{"price_eur_month":29,"daily_limit":10,"monthly_limit":20,"description":"P","k":1}},
        "families":{"f":{"module":"m","min_tier":"pro","models":["a"]}}})");
    ASSERT_TRUE(catalog.ok()) << catalog.error();
    const nlohmann::json written = to_json(*catalog);
    // The keys come out in alphabetical order because nlohmann::json keeps objects in a sorted
    // map, so the text can be compared whole.
    EXPECT_EQ(written.dump(),
              R"({"families":{"f":{"min_tier":"pro","models":["a"],"module":"m","note":null,"optional_fields":[],)"
              R"("required_fields":[]}},"last_updated":"x","tiers":{"pro":{"daily_limit":10,"description":"P",)"
              R"("monthly_limit":20,"price_eur_month":29.0}},"version":"1"})");
    // The input had the integer 29; the price must be stored as a real number to be written as
    // 29.0.
    EXPECT_TRUE(written["tiers"]["pro"]["price_eur_month"].is_number_float());
    // The tiers written on their own must equal the tiers part of the whole catalog.
    EXPECT_EQ(tiers_to_json(catalog->tiers), written["tiers"]);
}

TEST(ManifestReader, RequiredAndOptionalMembers) {
    auto full = parse_manifest(R"({"catalog_version":"2","catalog_url":"http://u","catalog_sha256":"ab",
        "engine_version":"9","engine_url":"http://e","engine_sha256":"cd","changelog":"c","force_update":true,"x":0})");
    ASSERT_TRUE(full.ok()) << full.error();
    EXPECT_EQ(full->engine_url, "http://e");
    EXPECT_EQ(full->engine_sha256, "cd");
    EXPECT_TRUE(full->force_update);

    // A null engine_url counts as absent, just like the three optional members that are not there
    // at all.
    auto minimal = parse_manifest(R"({"catalog_version":"2","catalog_url":"u","catalog_sha256":"s",)"
                                  R"("engine_url":null,"force_update":false})");
    ASSERT_TRUE(minimal.ok()) << minimal.error();
    EXPECT_FALSE(minimal->engine_url || minimal->engine_sha256 || minimal->changelog || minimal->engine_version);

    // In the array form nulls hold the places of the engine members, so that "log" is seventh and
    // force_update eighth.
    auto array = parse_manifest(R"(["2","u","s",null,null,null,"log",false])");
    ASSERT_TRUE(array.ok()) << array.error();
    EXPECT_EQ(array->changelog, "log");

    // These lack force_update, give it as a string, stop the array one element before it, or add
    // text after the closing brace. Leaving it out is an error and does not mean false.
    for (const char* bad : {R"({"catalog_version":"2","catalog_url":"u","catalog_sha256":"s"})",
                            R"({"catalog_version":"2","catalog_url":"u","catalog_sha256":"s","force_update":"yes"})",
                            R"(["2","u","s",null,null,null,"log"])",
                            R"({"catalog_version":"2","catalog_url":"u","catalog_sha256":"s","force_update":true} x)"}) {
        EXPECT_FALSE(parse_manifest(bad).ok()) << bad;
    }
    EXPECT_EQ(parse_manifest("[]").error(), "invalid length 0, expected struct UpdateManifest with 8 elements at line 1 column 2");
}

}  // namespace
}  // namespace vorak::catalog::testing
