// The help's tiers-only read: it passes and fails on exactly the texts the
// whole read does, with the same faults, whether the file is checked through
// its window or left to the full reading.
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "catalog/handle.hpp"
#include "catalog/tiers.hpp"
#include "catalog_fixture.hpp"

namespace vorak::catalog::testing {
namespace {

// A bare member without enclosing braces, so texts can place it before or after the other members.
// Its single tier has the four fields filled in, which leaves the rest of the text to decide
// whether a case passes.
const std::string kTiers =
    R"("tiers":{"pro":{"price_eur_month":1,"daily_limit":2,"monthly_limit":3,"description":"P"}})";

// `families` goes in raw and unchecked, and the closing brace is added after it. A case can
// therefore pass broken JSON, or close the object early and go on with more members, such as a
// second `tiers`.
std::string with_families(const std::string& families) {
    return R"({"version":"1","last_updated":"",)" + kTiers + R"(,"families":)" + families + "}";
}

// Returns one member without a trailing comma, so callers join several themselves. The model name
// is not escaped and has to be valid inside a JSON string already. The doubled braces are fmt's
// way of writing single ones.
std::string family(int index, const std::string& model) {
    return fmt::format(R"("f{}":{{"module":"m","min_tier":"pro","models":["{}"]}})", index, model);
}

// A plain catalog whose bytes `special`, inside a model name, start at
// `offset`: small families fill the text up to there.
std::string with_bytes_at(std::size_t offset, const std::string& special) {
    // `offset` has to lie beyond this head and the opening of one family, because the padding
    // length below is an unsigned subtraction that would wrap around otherwise.
    std::string text = R"({"version":"1","last_updated":"",)" + kTiers + R"(,"families":{)";
    // The margin of 2000 keeps the text short of `offset`: a family with its comma adds about 950
    // bytes, so the loop ends more than 1000 bytes before it, and the 47 or so bytes that open the
    // last family still fit.
    int index = 0;
    while (text.size() + 2000 < offset) text += family(index++, std::string(900, 'a')) + ",";
    text += fmt::format(R"("f{}":{{"module":"m","min_tier":"pro","models":[")", index);
    // Pads the unfinished model name so that the text is exactly `offset` bytes long, which makes
    // `special` begin at that index.
    text += std::string(offset - text.size(), 'b');
    // Closes the name, the model list, the family, the families and the catalog, in that order.
    return text + special + "\"]}}}\n";
}

class TiersTest : public ::testing::Test {
protected:
    std::string path(const std::string& name = "catalog.json") const { return dir_.file(name).string(); }

    // The tiers-only read of `text` against the whole read; answers whether
    // the window took the file.
    bool expect_as_whole(const std::string& text) {
        // The file is rewritten for each text, and the three reads then see the same bytes.
        write_file(path(), text);
        const auto whole = read_catalog_file(path());
        const auto alone = read_catalog_tiers(path());
        const auto plain = read_plain_catalog_tiers(path());
        // The message is built just when the check fails, which means exactly one of the two reads
        // succeeded; it shows the error of the other one.
        EXPECT_EQ(whole.ok(), alone.ok()) << (whole.ok() ? alone.error() : whole.error());
        if (whole.ok() && alone.ok()) {
            EXPECT_EQ(tiers_to_json(*alone), tiers_to_json(whole->tiers));
        } else if (!whole.ok() && !alone.ok()) {
            EXPECT_EQ(alone.error(), whole.error());
        }
        // This holds in one direction: the window may decline a file that the whole read accepts,
        // but what it does take must be valid and give the same tiers.
        if (plain) {
            EXPECT_TRUE(whole.ok()) << "the window passed a file the whole read refuses";
            if (whole.ok()) {
                EXPECT_EQ(tiers_to_json(*plain), tiers_to_json(whole->tiers));
            }
        }
        return plain.has_value();
    }

    TempDir dir_;
};

TEST_F(TiersTest, PassAndFailAsTheWholeCatalog) {
    // Texts the window takes, and texts it leaves to the full reading, which
    // passes or refuses them.
    const std::vector<std::pair<std::string, bool>> texts = {
        {with_families("{}"), true},
        {with_families(R"({"a":{"module":"m","min_tier":"pro","models":["x"],"required_fields":["close"],"note":null},)"
                       R"("b" : { "models" : [ ], "min_tier" : "free", "module" : "n", "note" : "n" } })"),
         true},
        {"\n\t " + with_families(R"({"a":{"module":"m","min_tier":"pro","models":["x"]}})") + " \r\n\t ", true},
        {R"({"families":{},"last_updated":"",)" + kTiers + R"(,"version":"1"})", true},
        {with_families(R"({"a":{"module":"m","min_tier":"pro","models":["x","y\u00e9\n"],"note":null}})"), false},
        {with_families(R"({"a":["m","pro",["x"],["close"],[],"n"],"a":{"module":"m","min_tier":"f","models":[]}})"),
         false},
        {with_families(R"({"a":["m","pro",["x"]]})"), false},
        {with_families(R"({"a":["m","pro"]})"), false},
        {with_families(R"({"a":{"module":"m","min_tier":"pro"}})"), false},
        {with_families(R"({"a":{"module":"m","min_tier":"pro","models":"x"}})"), false},
        {with_families(R"({"a":{"module":"m","min_tier":"pro","models":["x",5]}})"), false},
        {with_families(R"({"a":{"module":"m","min_tier":"pro","models":["x"],"models":[]}})"), false},
        {with_families(R"({"a":{"module":"m","min_tier":"pro","models":["\udc00"]}})"), false},
        {with_families(R"({"a":{"module":"m","min_tier":"pro","models":["x\q"]}})"), false},
        {with_families(R"({"a":{"module":"m","min_tier":"pro","models":["x"],"note":7}})"), false},
        {with_families(R"({"a":{"module":"m","min_tier":"pro","models":["x"],"required_fields":[null]}})"), false},
        {with_families(R"({"a":{"module":"m","min_tier":"pro","models":["x"],"other":[1]}})"), false},
        {with_families(R"({"a":["m","pro",["x"],[],[],null,1]})"), false},
        {with_families(R"({"a":{"module":"m","min_tier":"pro","models":["x")"), false},
        {with_families(R"({"a":{"module":"m","min_tier":"pro","models":["x"]}},"tiers":{})"), false},
        {with_families(R"({"a":{"module":"m","min_tier":"pro","models":["x"]}},"other":{"deep":[[1]]})"), false},
        {with_families("[]"), false},
        {with_families("{}") + " x", false},
        {with_families("{}") + "\xc3", false},
        {R"({"version":"1","last_updated":"",)" + kTiers + "}", false},
        {R"({"version":"1","last_updated":"","tiers":{"pro":{"price_eur_month":"1"}},"families":{}})", false},
        {R"(["1","",{}, {}])", false},
        {"{\"version\":\"1\xff\"}", false},
        {"", false},
        {read_file(std::string(VORAK_SOURCE_DIR) + "/models/catalog.json"), true},
    };
    // The flag tells whether the window took the text, not whether the text is valid. A false
    // entry may still pass the full reading; what counts then is that both reads agree.
    for (const auto& [text, through_window] : texts) {
        // Cut to 200 bytes because the shipped catalog is among the texts.
        SCOPED_TRACE(text.substr(0, 200));
        EXPECT_EQ(expect_as_whole(text), through_window);
    }
    // No file is written under this name, so both reads have to fail on opening it, and with the
    // same message.
    const auto missing = read_catalog_tiers(path("missing.json"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), read_catalog_file(path("missing.json")).error());
}

TEST_F(TiersTest, UnicodeIsCheckedAcrossTheWindowsEdges) {
    // Valid and invalid sequences at and around the end of the first window,
    // and farther on, where the window has moved by whole pieces.
    const std::vector<std::pair<std::string, bool>> sequences = {
        {"\xc3\xa9", true},      {"\xe2\x82\xac", true}, {"\xf0\x9f\x98\x80", true},  {"\xc3", false},
        {"\xe2\x82", false},     {"\xed\xa0\x80", false}, {"\xf0\x9f\x98", false},     {"\x80", false},
    };
    for (const std::size_t edge : {kTiersWindow, 3 * kTiersWindow + 1000}) {
        // Moves the start of the sequence back from the edge one byte at a time. A four-byte
        // sequence starts right at the edge for 0, is split by it for 1 to 3, and ends just before
        // it for 4.
        for (std::size_t before = 0; before <= 4; ++before) {
            for (const auto& [bytes, valid] : sequences) {
                // The raw bytes may not be valid UTF-8, so they are printed escaped.
                SCOPED_TRACE(fmt::format("{} bytes before {}, {}", before, edge, ::testing::PrintToString(bytes)));
                EXPECT_EQ(expect_as_whole(with_bytes_at(edge - before, bytes)), valid);
            }
        }
    }
    // Names of many sequences: the window's edges cut them at every place.
    std::string families;
    // The padding of 0 to 6 letters changes from name to name and shifts by one per family, so the
    // multi-byte characters fall at varying distances from an edge. The names come to about 45,000
    // bytes in total.
    for (int f = 0; f < 12; ++f) {
        std::string names;
        for (int i = 0; i < 250; ++i) {
            names += fmt::format("{}\"{}\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"", i ? "," : "", std::string((f + i) % 7, 'n'));
        }
        families += fmt::format(R"({}"f{}":{{"module":"m","min_tier":"pro","models":[{}]}})", f ? "," : "", f, names);
    }
    EXPECT_TRUE(expect_as_whole(with_families("{" + families + "}")));
}

TEST_F(TiersTest, AValueLargerThanTheWindowIsLeftToTheFullReading) {
    // The name alone is as long as the window, so the quoted value cannot fit in it, although the
    // catalog is well formed.
    EXPECT_FALSE(expect_as_whole(with_families("{" + family(0, std::string(kTiersWindow, 'a')) + "}")));
    // The brace that `with_families` adds closes the families here and the catalog stays open, so
    // the same long value is also tried in a broken file.
    EXPECT_FALSE(expect_as_whole(with_families("{" + family(0, std::string(kTiersWindow, 'a')))));
    // The same limit applied to a value among the tiers themselves, not among the families that
    // are merely checked.
    const std::string long_tier = R"({"version":"1","last_updated":"","tiers":{"pro":{"price_eur_month":1,)"
                                  R"("daily_limit":2,"monthly_limit":3,"description":")" +
                                  std::string(kTiersWindow, 'd') + R"("}},"families":{}})";
    EXPECT_FALSE(expect_as_whole(long_tier));
}

}  // namespace
}  // namespace vorak::catalog::testing
