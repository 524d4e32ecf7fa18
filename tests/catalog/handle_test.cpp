/*
 * Drives CatalogHandle through loading, reloading and ageing, with real files in a temporary
 * folder, a clock moved by hand and a string stream for the printed lines. The fixture's load
 * writes its text to path() and loads it from there; a test offers a new catalog by rewriting that
 * file and calling reload. Copies of a handle share one catalog and one age, while a snapshot is
 * detached from later changes.
 */
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "catalog/handle.hpp"
#include "catalog_fixture.hpp"

namespace vorak::catalog::testing {
namespace {

using std::chrono::seconds;
using std::chrono::system_clock;

// A clock the test moves by hand.
struct ManualClock {
    // Held by shared pointer so that a clock already given to a handle sees later calls of
    // advance; a plain value would be copied into the lambda and stand still.
    std::shared_ptr<system_clock::time_point> now =
        std::make_shared<system_clock::time_point>(system_clock::time_point(seconds(1'700'000'000)));
    Clock clock() const {
        return [now = now] { return *now; };
    }
    void advance(long secs) { *now += seconds(secs); }
};

class HandleTest : public ::testing::Test {
protected:
    std::string path(const std::string& name = "catalog.json") const { return dir_.file(name).string(); }

    CatalogHandle load(const std::string& text) {
        write_file(path(), text);
        auto handle = CatalogHandle::load(path(), out_, clock_.clock());
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(handle.ok()) << handle.error();
        return std::move(*handle);
    }

    TempDir dir_;
    ManualClock clock_;
    // Also receives the line printed by load, so the reload tests empty it before they look at
    // their own output.
    std::ostringstream out_;
};

TEST_F(HandleTest, LoadPrintsOneLineWithTheCounts) {
    // Two families, one name listed in both: each listing counts.
    const std::string text = R"({"version":"3.1","last_updated":"","tiers":{},"families":{
        "a":{"module":"m","min_tier":"free","models":["x","y","z"]},
        "b":{"module":"m","min_tier":"pro","models":["x","p","q","r"]}}})";
    auto handle = load(text);
    EXPECT_EQ(out_.str(), "[catalog] Loaded v3.1 with 2 families, 7 total models from " + path() + "\n");
    EXPECT_EQ(handle.path(), path());

    // Empty maps are valid and are counted as zero.
    std::ostringstream empty_out;
    write_file(path("empty.json"), R"({"version":"1","last_updated":"","tiers":{},"families":{}})");
    ASSERT_TRUE(CatalogHandle::load(path("empty.json"), empty_out).ok());
    EXPECT_EQ(empty_out.str(), "[catalog] Loaded v1 with 0 families, 0 total models from " + path("empty.json") + "\n");
}

TEST_F(HandleTest, LoadReadFailuresNameThePath) {
    const std::string missing = path("missing.json");
    auto result = CatalogHandle::load(missing, out_);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "Failed to read catalog at " + missing + ": No such file or directory");

    // The byte e9 is an accented e in Latin-1. In UTF-8 it opens a sequence of three bytes, which
    // the quote after it cannot continue.
    write_file(path("latin1.json"), "{\"version\":\"caf\xe9\"}");
    result = CatalogHandle::load(path("latin1.json"), out_);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "Failed to read catalog at " + path("latin1.json") + ": stream did not contain valid UTF-8");
    EXPECT_EQ(out_.str(), "");
}

TEST_F(HandleTest, SnapshotIsAnIndependentCopy) {
    auto handle = load(small_catalog("1"));
    Catalog copy = handle.snapshot();
    // The changes go to three depths, a plain member, a whole map and a value inside a map entry,
    // so a copy sharing part of its data would show.
    copy.version = "changed";
    copy.families.clear();
    copy.tiers.at("free").daily_limit = 7;
    const Catalog again = handle.snapshot();
    EXPECT_EQ(again.version, "1");
    EXPECT_EQ(again.families.size(), 1u);
    EXPECT_EQ(again.tiers.at("free").daily_limit, 100);
}

TEST_F(HandleTest, ReloadSwapsInTheNewCatalogForEveryCopy) {
    auto handle = load(small_catalog("1"));
    // Reloading through this const copy must change what `handle` returns, which shows that the
    // two share their state.
    const CatalogHandle other_copy = handle;
    out_.str("");
    clock_.advance(50);
    EXPECT_EQ(handle.age_secs(), 50u);

    write_file(path(), small_catalog("2", R"(["a","b"])"));
    auto message = other_copy.reload(out_);
    ASSERT_TRUE(message.ok()) << message.error();
    EXPECT_EQ(*message, "Reloaded catalog v2 \u2014 1 families, 2 models");
    EXPECT_EQ(out_.str(), "[catalog] Reloaded catalog v2 \u2014 1 families, 2 models\n");
    EXPECT_EQ(handle.snapshot().version, "2");
    EXPECT_EQ(handle.age_secs(), 0u);  // the age restarts at a successful reload
    clock_.advance(3);
    EXPECT_EQ(handle.age_secs(), 3u);
}

TEST_F(HandleTest, FailedReloadKeepsEverythingAndPrintsNothing) {
    auto handle = load(small_catalog("1"));
    out_.str("");
    clock_.advance(10);

    // The three failures come at successive stages: opening the file, checking its bytes and
    // parsing its JSON. The old catalog must survive each of them.
    std::filesystem::remove(path());
    auto result = handle.reload(out_);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "Failed to read catalog: No such file or directory");  // no path named

    write_file(path(), "{\"version\":\"\xff\"}");
    result = handle.reload(out_);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "Failed to read catalog: stream did not contain valid UTF-8");

    // Well-formed JSON with members missing. Column 15 is the closing brace, where the reader
    // knows that no further member follows.
    write_file(path(), R"({"version":"2"})");
    result = handle.reload(out_);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "Failed to parse catalog JSON: missing field `last_updated` at line 1 column 15");

    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(handle.snapshot().version, "1");
    EXPECT_EQ(handle.age_secs(), 10u);  // still counted from the last good read
}

TEST_F(HandleTest, AgeNeverGoesNegative) {
    auto handle = load(small_catalog("1"));
    // The clock now stands 100 seconds before the load; the age stops at 0.
    clock_.advance(-100);  // clock set back
    EXPECT_EQ(handle.age_secs(), 0u);

    const auto before_1970 = system_clock::time_point(seconds(-5));
    EXPECT_EQ(unix_seconds(before_1970), 0u);
    EXPECT_EQ(seconds_since(0, before_1970), 0u);
    EXPECT_EQ(seconds_since(10, system_clock::time_point(seconds(25))), 15u);
}

TEST_F(HandleTest, ReadersSeeTheOldOrTheNewCatalogNeverAMixture) {
    auto handle = load(small_catalog("1", R"(["a"])"));
    const std::string v2 = small_catalog("2", R"(["a","b"])");
    std::atomic<bool> done{false};
    std::atomic<int> mixtures{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 2; ++i) {
        readers.emplace_back([&] {
            while (!done) {
                const Catalog c = handle.snapshot();
                const auto models = c.families.at("fam").models.size();
                // Version 1 has one model and version 2 has two, so the two tests must agree.
                // Version 1 with two models, or version 2 with one, counts as a mixture.
                if ((c.version == "1") != (models == 1)) ++mixtures;
            }
        });
    }
    std::ostringstream quiet;
    for (int i = 0; i < 50; ++i) {
        // Only this thread touches the file, and it finishes writing before it reloads. Even
        // rounds bring version 2, odd ones version 1, so every reload changes the catalog.
        write_file(path(), i % 2 ? small_catalog("1", R"(["a"])") : v2);
        ASSERT_TRUE(handle.reload(quiet).ok());
    }
    // Must come before the joins, as the readers loop until they see it.
    done = true;
    for (auto& t : readers) t.join();
    EXPECT_EQ(mixtures.load(), 0);
}

}  // namespace
}  // namespace vorak::catalog::testing
