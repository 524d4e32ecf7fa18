/*
 * Puts one foreign value at a time into a real database file and checks the exact error text that
 * a store read then gives; a separate test feeds byte strings straight to the UTF-8 check. Each
 * table row pairs an SQL statement with the read that must trip over it. The parameterised test
 * lets the store write ordinary rows, shows that the read succeeds on them, and only then runs the
 * statement over the raw connection. That order matters, since nearly all the statements are
 * UPDATEs and would change nothing in empty tables.
 */
#include <cctype>
#include <functional>
#include <ostream>

#include "db/connection.hpp"
#include "store_fixture.hpp"

namespace vorak::db::testing {
namespace {

// Rows that no statement of the store writes, seeded from outside, must fail
// the read with a clear text instead of turning into a wrong value.
struct BadRow {
    // Also the source of the test's name, through case_name, so it must stay distinct from the
    // others once punctuation is dropped.
    const char* what;
    const char* seed;  // runs on the plain connection (foreign keys off)
    // Takes the handle as an argument because the table exists before any fixture has opened a
    // file.
    std::function<std::string(const DbHandle&)> read;  // the read's error text, "" when it succeeded
    const char* error;
};

// Drops the value type, so reads with different results fit the one signature in BadRow. A failure
// with an empty text would pass for success here.
template <class T>
std::string error_of(const DbResult<T>& result) {
    return result.ok() ? std::string() : result.error();
}

// The index in an error is the column's place in that read's result, not in the table: revoked is
// 4 through find_api_key but 3 through list_api_keys. The integers lie just outside 32 bits;
// 4294967296 is 2^32, so cutting it to its low 32 bits would give 0, a key that looks unrevoked.
// Byte positions count from 0: in 61 ff 62 the fault is at index 1.
const BadRow kBadRows[] = {
    {"blob in a text field",
     "UPDATE users SET name = X'00ff'",
     [](const DbHandle& db) { return error_of(find_api_key(db, "k1")); },
     "Invalid column type Blob at index: 2, name: name"},
    {"text in the revoked flag",
     "UPDATE api_keys SET revoked = 'yes'",
     [](const DbHandle& db) { return error_of(find_api_key(db, "k1")); },
     "Invalid column type Text at index: 4, name: revoked"},
    {"real in the revoked flag",
     "UPDATE api_keys SET revoked = 1.5",
     [](const DbHandle& db) { return error_of(list_api_keys(db, "u1")); },
     "Invalid column type Real at index: 3, name: revoked"},
    {"revoked flag beyond 32 bits",
     "UPDATE api_keys SET revoked = 4294967296",
     [](const DbHandle& db) { return error_of(find_api_key(db, "k1")); },
     "Integer 4294967296 out of range at index 4"},
    {"revoked flag below 32 bits",
     "UPDATE api_keys SET revoked = -2147483649",
     [](const DbHandle& db) { return error_of(list_api_keys(db, "u1")); },
     "Integer -2147483649 out of range at index 3"},
    {"NULL in a text field, which a text primary key admits",
     "UPDATE subscriptions SET id = NULL",
     [](const DbHandle& db) { return error_of(current_subscription(db, "u1")); },
     "Invalid column type Null at index: 0, name: id"},
    {"blob in an optional text field",
     "UPDATE subscriptions SET current_period_end = zeroblob(2)",
     [](const DbHandle& db) { return error_of(current_subscription(db, "u1")); },
     "Invalid column type Blob at index: 6, name: current_period_end"},
    {"stray byte in a text",
     "UPDATE api_keys SET label = CAST(X'61ff62' AS TEXT)",
     [](const DbHandle& db) { return error_of(list_api_keys(db, "u1")); },
     "Conversion error from type Text at index: 0, invalid utf-8 sequence of 1 bytes from index 1"},
    {"text cut inside a character",
     "UPDATE users SET stripe_customer_id = CAST(X'63e282' AS TEXT)",
     [](const DbHandle& db) { return error_of(find_user_by_stripe_customer(db, "c\xe2\x82")); },
     "Conversion error from type Text at index: 4, incomplete utf-8 byte sequence from index 1"},
    {"blob as a model name",
     "UPDATE usage_log SET model = X'6f6c73'",
     [](const DbHandle& db) { return error_of(monthly_usage_by_model(db, "u1")); },
     "Invalid column type Blob at index: 0, name: model"},
    {"one bad key fails the whole list",
     "INSERT INTO api_keys (key_hash, user_id, label, created_at) VALUES ('k2', 'u1', X'00', '2000-01-01')",
     [](const DbHandle& db) { return error_of(list_api_keys(db, "u1")); },
     "Invalid column type Blob at index: 0, name: label"},
};

// Each case gets its own fixture and so its own file; a spoiled value can't reach the next case.
class StrictReadsTest : public StoreTest, public ::testing::WithParamInterface<BadRow> {};

TEST_P(StrictReadsTest, ForeignValueFailsTheRead) {
    const BadRow& c = GetParam();
    add_user("u1", "a@example.com");
    ASSERT_TRUE(insert_api_key(db_, "k1", "u1", "default").ok());
    ASSERT_TRUE(log_usage(db_, "u1", "ols", true).ok());
    // A lookup that finds nobody must count as success too: the stripe customer case searches for
    // an id that is stored only by its seed.
    ASSERT_EQ(c.read(db_), "") << "reads cleanly before seeding";
    raw_.exec(c.seed);
    EXPECT_EQ(c.read(db_), c.error);
    // The failure released the lock and left the connection usable.
    EXPECT_TRUE(count_requests_today(db_, "u1").ok());
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in BadRow's namespace;
// otherwise failures would print the struct's raw bytes.
void PrintTo(const BadRow& row, std::ostream* out) { *out << row.what; }

// GoogleTest accepts only letters, digits and underscores in these names. A run of other
// characters becomes one underscore, so "field, which" turns into "field_which", and leading ones
// are dropped.
std::string case_name(const ::testing::TestParamInfo<BadRow>& info) {
    std::string name;
    for (const char* p = info.param.what; *p != '\0'; ++p) {
        // The cast keeps bytes above 127 from reaching isalnum as negative values, which is
        // undefined.
        if (std::isalnum(static_cast<unsigned char>(*p))) name.push_back(*p);
        else if (!name.empty() && name.back() != '_') name.push_back('_');
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Rows, StrictReadsTest, ::testing::ValuesIn(kBadRows), case_name);

TEST(Utf8Check, AcceptsUtf8AndNamesTheFirstFault) {
    struct Case {
        std::string bytes;
        std::optional<std::string> fault;
    };
    // The count is the length of the well-formed start before the byte that breaks it: e2 82
    // followed by 41 gives 2, while ed a0 gives 1 because a0 can't follow ed. Text that ends
    // inside a good start is "incomplete" and has no count. The letter A is written \x41 because a
    // plain A would be read as part of the hex escape before it.
    const Case cases[] = {
        {"plain", std::nullopt},
        {"\xc3\xa9 \xe2\x82\xac \xf0\x9d\x84\x9e \xf4\x8f\xbf\xbf", std::nullopt},  // e-acute, euro, clef, U+10FFFF
        {"\xc0\x80", "invalid utf-8 sequence of 1 bytes from index 0"},                // overlong NUL
        {"ab\xed\xa0\x80", "invalid utf-8 sequence of 1 bytes from index 2"},          // surrogate
        {"\xf4\x90\x80\x80", "invalid utf-8 sequence of 1 bytes from index 0"},        // above U+10FFFF
        {"\xe2\x82\x41", "invalid utf-8 sequence of 2 bytes from index 0"},
        {"\xf0\x9f\x98\x41", "invalid utf-8 sequence of 3 bytes from index 0"},
        {"x\xf0\x9f\x98", "incomplete utf-8 byte sequence from index 1"},
        {"\x80", "invalid utf-8 sequence of 1 bytes from index 0"},
    };
    for (const Case& c : cases) EXPECT_EQ(detail::utf8_fault(c.bytes), c.fault) << c.bytes;
}

}  // namespace
}  // namespace vorak::db::testing
