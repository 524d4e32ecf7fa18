/*
 * Calls the store's operations on db_ and checks their effect through raw_, which runs plain SQL
 * beside them. Where a test needs a state that the operations do not produce, such as fixed dates,
 * a key without an owner or a trigger that refuses inserts, it sets that up through raw_ first.
 * Lookups answer in two layers: the result says whether the call worked, and the optional inside
 * it says whether a row was found, so a missing row is no error.
 */
#include <functional>

#include "common/text_shape.hpp"
#include "db/statements.hpp"
#include "store_fixture.hpp"

namespace vorak::db::testing {
namespace {

using vorak::testing::has_shape;
using vorak::testing::is_uuid_v4;
constexpr std::string_view kTimestamp = vorak::testing::kTimestampShape;

using OperationsTest = StoreTest;

TEST_F(OperationsTest, CreateUserWritesUserAndFreeSubscription) {
    // A quote in a value is data, not SQL.
    ASSERT_TRUE(create_user(db_, "u1", "o'brien@example.com", "O'Brien'); DROP TABLE users; --").ok());
    // Each column comes back as an optional text, with nullopt for SQL NULL, which is how the
    // missing customer id is checked below.
    auto user = raw_.rows("SELECT email, name, created_at, stripe_customer_id FROM users WHERE id = 'u1'");
    ASSERT_EQ(user.size(), 1u);
    EXPECT_EQ(user[0][0], "o'brien@example.com");
    EXPECT_EQ(user[0][1], "O'Brien'); DROP TABLE users; --");
    EXPECT_TRUE(has_shape(user[0][2].value(), kTimestamp));
    EXPECT_FALSE(user[0][3].has_value());

    auto sub = current_subscription(db_, "u1");
    ASSERT_TRUE(sub.ok()) << sub.error();
    ASSERT_TRUE(sub->has_value());
    // The first star opens the result and the second the optional row, so both are asserted before
    // this line.
    const SubscriptionRow& row = **sub;
    EXPECT_TRUE(is_uuid_v4(row.id)) << row.id;
    EXPECT_EQ(row.user_id, "u1");
    EXPECT_EQ(row.tier, "free");
    EXPECT_EQ(row.status, "active");
    EXPECT_FALSE(row.stripe_sub_id || row.current_period_start || row.current_period_end);
}

TEST_F(OperationsTest, ConstraintRefusalsAnswerSqliteTextsAndWriteNothing) {
    add_user("u1", "a@example.com");
    add_user("u2", "b@example.com");
    ASSERT_TRUE(insert_api_key(db_, "hash1", "u1", "default").ok());
    // Gives u2 the provider id that the last case then tries to give to u1.
    ASSERT_TRUE(update_subscription(db_, "u2", "pro", "sub_2", std::nullopt, std::nullopt).ok());

    struct Case {
        const char* what;
        // Held as a function so that building the table runs nothing; each call happens in the
        // loop, after the starting state has been read.
        std::function<DbResult<void>()> run;
        int code;           // SQLite's extended result code
        std::string error;  // whole text, or its start when `prefix`
        bool prefix = false;
    };
    // SQLite words a primary key clash as a UNIQUE failure too, so only the extended code tells
    // the two apart. Each case breaks one rule alone: the taken user id, for example, comes with
    // an unused e-mail.
    const Case cases[] = {
        {"taken e-mail", [&] { return create_user(db_, "u3", "a@example.com", ""); }, SQLITE_CONSTRAINT_UNIQUE,
         "UNIQUE constraint failed: users.email"},
        {"taken user id", [&] { return create_user(db_, "u1", "c@example.com", ""); }, SQLITE_CONSTRAINT_PRIMARYKEY,
         "UNIQUE constraint failed: users.id"},
        {"taken key hash", [&] { return insert_api_key(db_, "hash1", "u2", "x"); }, SQLITE_CONSTRAINT_PRIMARYKEY,
         "UNIQUE constraint failed: api_keys.key_hash"},
        {"key of nobody", [&] { return insert_api_key(db_, "hash9", "nobody", "x"); }, SQLITE_CONSTRAINT_FOREIGNKEY,
         "FOREIGN KEY constraint failed"},
        {"usage of nobody", [&] { return log_usage(db_, "nobody", "garch", true); }, SQLITE_CONSTRAINT_FOREIGNKEY,
         "FOREIGN KEY constraint failed"},
        {"tier in capitals",
         [&] { return update_subscription(db_, "u1", "Pro", std::nullopt, std::nullopt, std::nullopt); },
         SQLITE_CONSTRAINT_CHECK, "CHECK constraint failed: ", true},
        {"provider id of another user",
         [&] { return update_subscription(db_, "u1", "pro", "sub_2", std::nullopt, std::nullopt); },
         SQLITE_CONSTRAINT_UNIQUE, "UNIQUE constraint failed: subscriptions.stripe_sub_id"},
    };
    // Puts the whole state in one row for comparing. The inner ORDER BY keeps the joined texts in
    // a fixed order. The ifnull is needed because joining with NULL gives NULL, which group_concat
    // skips, so u1's row would vanish from the text; with it the subscriptions read
    // "free-,prosub_2".
    const char* kState =
        "SELECT (SELECT group_concat(id || email) FROM (SELECT * FROM users ORDER BY id)),"
        " (SELECT COUNT(*) FROM subscriptions), (SELECT COUNT(*) FROM api_keys), (SELECT COUNT(*) FROM usage_log),"
        " (SELECT group_concat(tier || ifnull(stripe_sub_id, '-'))"
        "  FROM (SELECT * FROM subscriptions ORDER BY user_id))";
    const auto before = raw_.rows(kState);
    for (const Case& c : cases) {
        auto result = c.run();
        ASSERT_FALSE(result.ok()) << c.what;
        if (c.prefix) {
            EXPECT_EQ(result.error().rfind(c.error, 0), 0u) << c.what << ": " << result.error();
        } else {
            EXPECT_EQ(result.error(), c.error) << c.what;
        }
        // Refusals: the same call would fail the same way again.
        EXPECT_EQ(result.failure().code, c.code) << c.what;
        EXPECT_TRUE(is_refusal(result.failure())) << c.what;
        // Compared after each case and not once at the end, so a stray write is reported under the
        // call that made it.
        EXPECT_EQ(raw_.rows(kState), before) << c.what;
    }
}

TEST_F(OperationsTest, CreateUserLeavesNoUserWhenTheSubscriptionFails) {
    // RAISE(ABORT) undoes only the statement that fired the trigger and leaves an open transaction
    // open. The user row therefore disappears only if create_user rolls back both inserts
    // together.
    raw_.exec("CREATE TRIGGER refuse_subs BEFORE INSERT ON subscriptions BEGIN SELECT RAISE(ABORT, 'no plans'); END");
    auto made = create_user(db_, "u1", "a@example.com", "A");
    ASSERT_FALSE(made.ok());
    EXPECT_EQ(made.error(), "no plans");
    EXPECT_EQ(raw_.count("SELECT COUNT(*) FROM users"), 0);

    // Nothing is left behind: the same e-mail registers once the cause is gone.
    raw_.exec("DROP TRIGGER refuse_subs");
    EXPECT_TRUE(create_user(db_, "u1", "a@example.com", "A").ok());
    EXPECT_TRUE(current_subscription(db_, "u1")->has_value());
}

TEST_F(OperationsTest, RegisterUserWritesAllThreeRowsOrNone) {
    ASSERT_TRUE(register_user(db_, "u1", "a@example.com", "A", "hash1", "default").ok());
    auto key = find_api_key(db_, "hash1");
    ASSERT_TRUE(key.ok() && key->has_value());
    EXPECT_EQ((*key)->user_id, "u1");
    EXPECT_EQ((*key)->label, "default");
    EXPECT_EQ((*current_subscription(db_, "u1"))->tier, "free");

    // Joins the counts of users, subscriptions and keys into one text, so "1/1/1" is the first
    // registration and nothing else.
    const char* kCounts =
        "SELECT (SELECT COUNT(*) FROM users) || '/' || (SELECT COUNT(*) FROM subscriptions) || '/' ||"
        " (SELECT COUNT(*) FROM api_keys)";
    auto taken_email = register_user(db_, "u2", "a@example.com", "B", "hash2", "default");
    EXPECT_EQ(taken_email.error(), "UNIQUE constraint failed: users.email");
    // The user id and e-mail are new here and only the key hash clashes, so the user and
    // subscription rows must not survive the refused key.
    auto taken_hash = register_user(db_, "u2", "b@example.com", "B", "hash1", "default");
    EXPECT_EQ(taken_hash.error(), "UNIQUE constraint failed: api_keys.key_hash");
    EXPECT_EQ(raw_.value(kCounts), "1/1/1");

    // With this trigger even a registration with unused values fails at its key, which tests the
    // undoing without any clash in the data.
    raw_.exec("CREATE TRIGGER refuse_keys BEFORE INSERT ON api_keys BEGIN SELECT RAISE(ABORT, 'no keys'); END");
    EXPECT_EQ(register_user(db_, "u2", "b@example.com", "B", "hash2", "default").error(), "no keys");
    EXPECT_EQ(raw_.value(kCounts), "1/1/1");
}

TEST_F(OperationsTest, ApiKeysAreFoundTouchedAndListedNewestFirst) {
    add_user("u1", "a@example.com");
    add_user("u2", "b@example.com");
    ASSERT_TRUE(insert_api_key(db_, "old", "u1", "first").ok());
    ASSERT_TRUE(insert_api_key(db_, "new", "u1", "").ok());
    ASSERT_TRUE(insert_api_key(db_, "other", "u2", "theirs").ok());
    // Stored times have a resolution of one second, so keys made in quick succession could tie;
    // fixed dates make the order certain. The -1 checks that revoked is read as nonzero and not as
    // equal to 1.
    raw_.exec("UPDATE api_keys SET created_at = '2024-01-01 00:00:00' WHERE key_hash = 'old';"
              "UPDATE api_keys SET created_at = '2024-06-01 00:00:00', revoked = -1 WHERE key_hash = 'new'");

    auto found = find_api_key(db_, "new");
    ASSERT_TRUE(found.ok()) << found.error();
    ASSERT_TRUE(found->has_value());
    const ApiKeyOwnerRow& owner = **found;
    EXPECT_EQ(owner.user_id, "u1");
    EXPECT_EQ(owner.email, "a@example.com");
    EXPECT_EQ(owner.name, "name of u1");
    EXPECT_EQ(owner.label, "");
    EXPECT_TRUE(owner.revoked);  // any nonzero value
    EXPECT_FALSE((*find_api_key(db_, "old"))->revoked);
    EXPECT_FALSE(find_api_key(db_, "no such hash")->has_value());

    ASSERT_TRUE(touch_api_key(db_, "old").ok());
    // A hash that matches no key updates no row, and that counts as success.
    ASSERT_TRUE(touch_api_key(db_, "no such hash").ok());

    auto keys = list_api_keys(db_, "u1");
    ASSERT_TRUE(keys.ok()) << keys.error();
    // Fatal on a mismatch because the lines below index both entries. The June key comes first and
    // the January key second, and u2's key is left out.
    ASSERT_EQ(keys->size(), 2u);
    EXPECT_EQ((*keys)[0].label, "");
    EXPECT_EQ((*keys)[0].created_at, "2024-06-01 00:00:00");
    EXPECT_FALSE((*keys)[0].last_used_at.has_value());
    EXPECT_TRUE((*keys)[0].revoked);
    EXPECT_EQ((*keys)[1].label, "first");
    ASSERT_TRUE((*keys)[1].last_used_at.has_value());
    EXPECT_TRUE(has_shape(*(*keys)[1].last_used_at, kTimestamp));
    EXPECT_TRUE(list_api_keys(db_, "nobody")->empty());

    // nlohmann::json keeps object keys sorted, so the text has one fixed order whatever the order
    // of the fields. A key that was never used shows null, and the hash is not part of the output.
    // The second text takes in the stamp read above, since touching wrote the current time.
    EXPECT_EQ(nlohmann::json((*keys)[0]).dump(),
              R"({"created_at":"2024-06-01 00:00:00","label":"","last_used_at":null,"revoked":true})");
    EXPECT_EQ(nlohmann::json((*keys)[1]).dump(),
              R"({"created_at":"2024-01-01 00:00:00","label":"first","last_used_at":")" + *(*keys)[1].last_used_at +
                  R"(","revoked":false})");
}

TEST_F(OperationsTest, KeyWhoseOwnerIsMissingIsNotFound) {
    // The key row exists but has no user to join to. The lookup has to answer with an empty
    // optional here, neither an error nor a row with blank owner fields.
    raw_.exec("INSERT INTO api_keys (key_hash, user_id) VALUES ('orphan', 'ghost')");  // foreign keys off here
    auto found = find_api_key(db_, "orphan");
    ASSERT_TRUE(found.ok()) << found.error();
    EXPECT_FALSE(found->has_value());
}

TEST_F(OperationsTest, CurrentSubscriptionPicksTheNewestRow) {
    add_user("u1", "a@example.com");
    // The UPDATE has no WHERE because add_user's subscription is the only row so far. It is dated
    // midnight on 1 March, so 'newest' wins by one second, while 'older' loses although it was
    // inserted later and has another paid tier.
    raw_.exec("UPDATE subscriptions SET created_at = '2024-03-01 00:00:00';"
              "INSERT INTO subscriptions (id, user_id, tier, created_at) VALUES"
              " ('older', 'u1', 'enterprise', '2023-12-31 23:59:59'),"
              " ('newest', 'u1', 'pro', '2024-03-01 00:00:01')");
    auto sub = current_subscription(db_, "u1");
    ASSERT_TRUE(sub.ok()) << sub.error();
    ASSERT_TRUE(sub->has_value());
    EXPECT_EQ((*sub)->id, "newest");
    EXPECT_EQ((*sub)->tier, "pro");
    EXPECT_FALSE(current_subscription(db_, "nobody")->has_value());
}

TEST_F(OperationsTest, UpdateSubscriptionSetsGivenColumnsOnEveryRowAndKeepsTheRest) {
    add_user("u1", "a@example.com");
    add_user("u2", "b@example.com");
    // With the row from add_user this gives u1 two subscriptions, so the checks can tell an update
    // of every row from an update of the current one.
    raw_.exec("INSERT INTO subscriptions (id, user_id) VALUES ('second', 'u1')");
    const char* kRows =
        "SELECT tier, stripe_sub_id, current_period_start, current_period_end, status FROM subscriptions"
        " WHERE user_id = 'u1'";

    ASSERT_TRUE(update_subscription(db_, "u1", "pro", std::nullopt, "2024-06-01", "2024-07-01").ok());
    auto rows = raw_.rows(kRows);
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) {
        EXPECT_EQ(row[0], "pro");
        EXPECT_FALSE(row[1].has_value());
        EXPECT_EQ(row[2], "2024-06-01");
        EXPECT_EQ(row[3], "2024-07-01");
        EXPECT_EQ(row[4], "active");
    }

    // Absent arguments keep the columns; an empty text is a value, not NULL.
    ASSERT_TRUE(update_subscription(db_, "u1", "enterprise", std::nullopt, std::string_view{}, std::nullopt).ok());
    // A default string_view has a null data pointer, and SQLite binds a null text pointer as NULL.
    // Reading back "" shows that the given value was stored as text, while the end date, passed as
    // nullopt, kept its July value.
    for (const auto& row : raw_.rows(kRows)) {
        EXPECT_EQ(row[0], "enterprise");
        EXPECT_EQ(row[2], "");
        EXPECT_EQ(row[3], "2024-07-01");
    }
    // The other user is untouched; a user without rows is no failure.
    EXPECT_EQ((*current_subscription(db_, "u2"))->tier, "free");
    // No row matches, so no provider id is written and the call still succeeds.
    EXPECT_TRUE(update_subscription(db_, "nobody", "pro", "sub_x", std::nullopt, std::nullopt).ok());

    // A provider id given for a user with two rows would be written twice.
    auto twice = update_subscription(db_, "u1", "pro", "sub_1", std::nullopt, std::nullopt);
    // The first of u1's rows takes the id and the second then clashes with it, so the statement
    // fails as a whole.
    EXPECT_EQ(twice.error(), "UNIQUE constraint failed: subscriptions.stripe_sub_id");
    ASSERT_TRUE(update_subscription(db_, "u2", "pro", "", std::nullopt, std::nullopt).ok());
    EXPECT_EQ((*current_subscription(db_, "u2"))->stripe_sub_id, "");
}

TEST_F(OperationsTest, UsersAreFoundByTheCustomerIdStoredOnThem) {
    add_user("u1", "a@example.com");
    add_user("u2", "b@example.com");
    EXPECT_FALSE(find_user_by_stripe_customer(db_, "cus_1")->has_value());
    EXPECT_FALSE(find_user_by_stripe_customer(db_, "")->has_value());  // NULL matches nothing

    auto stored = set_stripe_customer_id(db_, "u2", "cus_1");
    ASSERT_TRUE(stored.ok()) << stored.error();
    // The value says whether a user row matched: true for u2 and false for the unknown user below,
    // and both calls succeed.
    EXPECT_TRUE(*stored);
    auto unknown = set_stripe_customer_id(db_, "nobody", "cus_2");
    ASSERT_TRUE(unknown.ok()) << unknown.error();
    EXPECT_FALSE(*unknown);

    auto found = find_user_by_stripe_customer(db_, "cus_1");
    ASSERT_TRUE(found.ok()) << found.error();
    ASSERT_TRUE(found->has_value());
    const UserRow& user = **found;
    EXPECT_EQ(user.id, "u2");
    EXPECT_EQ(user.email, "b@example.com");
    EXPECT_EQ(user.name, "name of u2");
    EXPECT_TRUE(has_shape(user.created_at, kTimestamp));
    EXPECT_EQ(user.stripe_customer_id, "cus_1");
    // This id was sent only for the unknown user, so it must not have been stored on anyone.
    EXPECT_FALSE(find_user_by_stripe_customer(db_, "cus_2")->has_value());
}

TEST_F(OperationsTest, DayAndMonthCountsFollowTheirUtcBoundaries) {
    add_user("u1", "a@example.com");
    add_user("u2", "b@example.com");
    ASSERT_TRUE(log_usage(db_, "u1", "garch", false).ok());  // failed runs count too
    ASSERT_TRUE(log_usage(db_, "u2", "garch", true).ok());   // another user's do not
    // Places rows exactly on each boundary and one second before it, so an off-by-one comparison
    // changes a count. SQLite's 'now' is in UTC, which makes the boundaries independent of the
    // machine's time zone.
    raw_.exec(
        "INSERT INTO usage_log (user_id, model, timestamp) VALUES"
        " ('u1', 'day_start', datetime('now', 'start of day')),"
        " ('u1', 'before_day', datetime('now', 'start of day', '-1 second')),"
        " ('u1', 'month_start', datetime('now', 'start of month')),"
        " ('u1', 'before_month', datetime('now', 'start of month', '-1 second'))");
    // On the first of a month the day and the month begin together.
    const bool first_of_month = raw_.value("SELECT date('now') = date('now', 'start of month')") == "1";
    // On the 15th, today holds the logged run and day_start, which is 2, and the month adds
    // before_day and month_start for 4. On the 1st, day_start and month_start are the same moment
    // and before_day falls in the previous month, so both counts are 3. The before_month row is
    // never counted.
    const std::int64_t today = first_of_month ? 3 : 2;   // now, day start (and month start)
    const std::int64_t month = first_of_month ? 3 : 4;   // ... plus before_day and month start

    auto day_count = count_requests_today(db_, "u1");
    ASSERT_TRUE(day_count.ok()) << day_count.error();
    EXPECT_EQ(*day_count, today);
    auto month_count = count_requests_this_month(db_, "u1");
    ASSERT_TRUE(month_count.ok()) << month_count.error();
    EXPECT_EQ(*month_count, month);
    EXPECT_EQ(*count_requests_today(db_, "nobody"), 0);
    EXPECT_EQ(*count_requests_this_month(db_, "nobody"), 0);
}

TEST_F(OperationsTest, MonthlyUsageGroupsExactModelTextsMostUsedFirst) {
    add_user("u1", "a@example.com");
    // Only the first of the three runs is a success, so a count of 3 shows that failed runs are
    // included.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(log_usage(db_, "u1", "ols", i == 0).ok());
    ASSERT_TRUE(log_usage(db_, "u1", "OLS", true).ok());
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(log_usage(db_, "u1", "garch", true).ok());
    // Both rows lie before this month. If they were counted, OLS would reach 3 and tie with ols.
    raw_.exec("INSERT INTO usage_log (user_id, model, timestamp) VALUES"
              " ('u1', 'OLS', datetime('now', 'start of month', '-1 second')),"
              " ('u1', 'OLS', datetime('now', 'start of month', '-1 month'))");

    auto usage = monthly_usage_by_model(db_, "u1");
    ASSERT_TRUE(usage.ok()) << usage.error();
    ASSERT_EQ(usage->size(), 3u);
    EXPECT_EQ((*usage)[0].model, "ols");
    EXPECT_EQ((*usage)[0].count, 3);
    EXPECT_EQ((*usage)[1].model, "garch");
    EXPECT_EQ((*usage)[1].count, 2);
    // Grouping keeps the case of the text; if it did not, ols and OLS would merge into one entry
    // of 4 and the list would have two entries.
    EXPECT_EQ((*usage)[2].model, "OLS");
    EXPECT_EQ((*usage)[2].count, 1);
    EXPECT_TRUE(monthly_usage_by_model(db_, "nobody")->empty());
}

// The counts read the day rows of the user, never the user's usage rows.
TEST_F(OperationsTest, UsageReadsAreServedByTheirIndexes) {
    // Each listed text is a fragment that must appear somewhere in the query plan; the rest of the
    // plan is free to differ.
    const struct {
        const char* sql;
        std::vector<std::string> searches;
    } cases[] = {
        {sql::kUsageSnapshot,
         {"SEARCH usage_counts USING PRIMARY KEY (user_id=? AND day>?)", "SEARCH usage_log"}},
        {sql::kMonthlyUsageByModel, {"INDEX idx_usage_user_ts (user_id=? AND timestamp>?)"}},
    };
    for (const auto& c : cases) {
        std::string plan;
        // SQLite only plans the statement here and does not run it, so its parameters can stay
        // unbound. The readable step is the last column of each row, hence back().
        for (const auto& row : raw_.rows(std::string("EXPLAIN QUERY PLAN ") + c.sql)) {
            plan += row.back().value_or("") + "\n";
        }
        for (const auto& search : c.searches) EXPECT_NE(plan.find(search), std::string::npos) << c.sql << "\n" << plan;
        // The shared start of the names covers both usage_counts and usage_log, so a full pass
        // over either table fails the test.
        EXPECT_EQ(plan.find("SCAN usage"), std::string::npos) << c.sql << "\n" << plan;
    }
}

}  // namespace
}  // namespace vorak::db::testing
