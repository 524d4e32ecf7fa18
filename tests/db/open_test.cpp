/*
 * Opens databases from different paths and starting files, then checks them through the store's
 * own calls and, where the file itself matters, through a separate RawDb connection. Tests that
 * need a file put it in their own TempDir, declared before the handles on it, so that connections
 * close before the folder is removed.
 */
#include <fstream>

#include "store_fixture.hpp"

namespace vorak::db::testing {
namespace {

// Leaves out names that SQLite reserves for itself, such as the automatic indexes behind UNIQUE
// columns. Sorting by type and then name puts indexes before tables before triggers, and the
// expected list has to follow that order.
constexpr const char* kSchemaObjects =
    "SELECT type || ' ' || name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name";

TEST(OpenDatabase, NewFileGetsWholeSchemaAndReopenKeepsRows) {
    TempDir dir;
    const auto file = dir.file("vorak.db");
    {
        // The block drops this handle before the file is opened again, so the later checks depend
        // on what was stored and not on the first connection's state.
        auto db = open_database(file.string());
        ASSERT_TRUE(db.ok()) << db.error();
        ASSERT_TRUE(create_user(*db, "u1", "a@example.com", "A").ok());
        ASSERT_TRUE(insert_api_key(*db, "hash1", "u1", "default").ok());
        ASSERT_TRUE(log_usage(*db, "u1", "garch", true).ok());
    }
    RawDb raw(file);
    std::vector<std::vector<std::optional<std::string>>> expected_objects = {
        {"index idx_api_keys_user"},      {"index idx_subs_user"},         {"index idx_usage_user_ts"},
        {"table api_keys"},               {"table subscriptions"},         {"table usage_counts"},
        {"table usage_log"},              {"table users"},                 {"table webhook_messages"},
        {"trigger usage_counts_delete"},  {"trigger usage_counts_insert"}, {"trigger usage_counts_update"}};
    EXPECT_EQ(raw.rows(kSchemaObjects), expected_objects);
    EXPECT_EQ(raw.value("PRAGMA journal_mode"), "wal");  // recorded in the file

    auto reopened = open_database(file.string());
    ASSERT_TRUE(reopened.ok()) << reopened.error();
    EXPECT_EQ(raw.rows(kSchemaObjects), expected_objects);
    auto key = find_api_key(*reopened, "hash1");
    ASSERT_TRUE(key.ok()) << key.error();
    ASSERT_TRUE(key->has_value());
    EXPECT_EQ((*key)->email, "a@example.com");
    // The run was logged before the reopen; 2 here would mean that opening had counted the
    // existing row a second time.
    EXPECT_EQ(*count_requests_today(*reopened, "u1"), 1);
    ASSERT_TRUE(current_subscription(*reopened, "u1")->has_value());
    // Foreign keys are switched on again at every open.
    EXPECT_EQ(log_usage(*reopened, "nobody", "garch", true).error(), "FOREIGN KEY constraint failed");
}

TEST(OpenDatabase, FailuresAnswerTheirTexts) {
    TempDir dir;
    const auto not_a_database = dir.file("garbage.db");
    // The text is longer than SQLite's 100-byte header but does not start with its signature. The
    // temporary stream closes at the end of the statement, so the bytes are in the file before it
    // is opened.
    std::ofstream(not_a_database) << std::string(4096, 'x');

    struct Case {
        std::string path;
        std::string error;
    };
    // The NUL case gives its length because a plain literal would end at the NUL: 5 letters, the
    // NUL and 3 more characters make 9.
    const Case cases[] = {
        {(dir.file("missing-folder") / "vorak.db").string(), "unable to open database file"},
        {dir.file("").string(), "unable to open database file"},  // a folder, not a file
        {std::string("vorak\0.db", 9), "Database path must not contain a NUL character"},
        {not_a_database.string(), "file is not a database"},
    };
    for (const Case& c : cases) {
        auto db = open_database(c.path);
        ASSERT_FALSE(db.ok()) << c.path;
        EXPECT_EQ(db.error(), c.error) << c.path;
    }
    // The NUL case never reached SQLite, so no file named by the prefix exists.
    EXPECT_FALSE(std::filesystem::exists("vorak"));
}

TEST(OpenDatabase, EmptyPathIsAPrivateTemporaryDatabaseAndUriNamesWork) {
    // SQLite deletes a database opened under an empty name when its connection closes, so this
    // part needs no folder.
    auto temporary = open_database("");
    ASSERT_TRUE(temporary.ok()) << temporary.error();
    ASSERT_TRUE(create_user(*temporary, "u1", "a@example.com", "A").ok());
    EXPECT_TRUE(current_subscription(*temporary, "u1")->has_value());

    TempDir dir;
    const auto file = dir.file("uri.db");
    auto uri = open_database("file:" + file.string() + "?cache=private");
    ASSERT_TRUE(uri.ok()) << uri.error();
    ASSERT_TRUE(create_user(*uri, "u1", "a@example.com", "A").ok());
    EXPECT_TRUE(std::filesystem::exists(file));  // the URI parameter is not part of the name
    EXPECT_EQ(RawDb(file).count("SELECT COUNT(*) FROM users"), 1);
}

TEST(OpenDatabase, ForeignLayoutOpensAndFailsOnFirstMissingColumn) {
    TempDir dir;
    const auto file = dir.file("old.db");
    // This table has no stripe_customer_id column. Opening still succeeds, and the lack shows only
    // when a statement names the column.
    RawDb(file).exec("CREATE TABLE users (id TEXT PRIMARY KEY, email TEXT)");
    auto db = open_database(file.string());
    ASSERT_TRUE(db.ok()) << db.error();
    auto found = find_user_by_stripe_customer(*db, "cus_1");
    ASSERT_FALSE(found.ok());
    // rfind with position 0 tests only the start of the text, since the rest names the column.
    EXPECT_EQ(found.error().rfind("no such column", 0), 0u) << found.error();
    // The failure left the connection usable.
    EXPECT_TRUE(count_requests_today(*db, "u1").ok());
}

TEST(OpenDatabase, ReadsGoOnWhileAnotherConnectionHoldsTheWriteLock) {
    TempDir dir;
    const auto file = dir.file("vorak.db");
    auto db = open_database(file.string());
    ASSERT_TRUE(db.ok()) << db.error();
    ASSERT_TRUE(create_user(*db, "u1", "a@example.com", "A").ok());
    RawDb other(file);
    // BEGIN IMMEDIATE takes the write lock at once, and the insert stays uncommitted. In WAL mode
    // readers keep using the last committed state, so the count stays 0 without waiting and
    // becomes 1 after the COMMIT.
    other.exec("BEGIN IMMEDIATE; INSERT INTO usage_log (user_id, model) VALUES ('u1', 'pending')");
    EXPECT_EQ(*count_requests_today(*db, "u1"), 0);  // sees the last commit, not the open write
    other.exec("COMMIT");
    EXPECT_EQ(*count_requests_today(*db, "u1"), 1);
}

TEST(OpenDatabase, CopiesShareOneConnection) {
    TempDir dir;
    // Declared outside the block to outlive db, and after dir so that the connection closes before
    // the folder goes.
    std::optional<DbHandle> copy;
    {
        auto db = open_database(dir.file("vorak.db").string());
        ASSERT_TRUE(db.ok()) << db.error();
        copy.emplace(*db);
        ASSERT_TRUE(create_user(*db, "u1", "a@example.com", "A").ok());
    }
    // The original is gone; the copy still holds the open connection.
    EXPECT_TRUE(current_subscription(*copy, "u1")->has_value());
}

}  // namespace
}  // namespace vorak::db::testing
