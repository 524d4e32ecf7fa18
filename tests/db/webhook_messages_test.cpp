// Signed webhook messages are applied at most once: the record of a message
// and its change are written together or not at all.

#include "store_fixture.hpp"

namespace vorak::db::testing {
namespace {

// Passed in as the current time, so record ages are exact and don't depend on the clock.
constexpr std::int64_t kNow = 1'700'000'000;

class WebhookMessagesTest : public StoreTest {
protected:
    // Ties cus_1 to u1, which gives the changes below a subscription to act on. The checks are
    // EXPECT because ASSERT returns from its function and can't be used in a constructor.
    WebhookMessagesTest() {
        add_user("u1", "a@example.com");
        auto tied = set_stripe_customer_id(db_, "u1", "cus_1");
        EXPECT_TRUE(tied.ok() && *tied);
    }
    // Hands back the raw result for tests that expect a refusal or a repeat. The cutoff moves with
    // the time given: records from before now - 600 are dropped.
    DbResult<WebhookOutcome> apply(const std::string& digest, const SubscriptionChange& change, std::int64_t now = kNow) {
        return apply_webhook_message(db_, digest, now, now - 600, change);
    }
    // True when the message was applied now; a store failure fails the test.
    bool applied(const std::string& digest, const SubscriptionChange& change, std::int64_t now = kNow) {
        auto done = apply(digest, change, now);
        if (!done) ADD_FAILURE() << digest << ": " << done.error();
        return done && *done == WebhookOutcome::applied;
    }
    // Read over the raw connection, so it shows only what the store has committed.
    std::string tier() { return raw_.value("SELECT tier FROM subscriptions WHERE user_id = 'u1'").value_or("?"); }
    // Times come back as text, hence std::to_string in the expected rows; the digest breaks ties
    // between equal times.
    std::vector<std::vector<std::optional<std::string>>> records() {
        return raw_.rows("SELECT digest, applied_at FROM webhook_messages ORDER BY applied_at, digest");
    }

    // With no user id, the change finds its subscription by the customer id alone.
    const SubscriptionChange to_pro_{"cus_1", std::nullopt, "pro"};
    const SubscriptionChange to_free_{"cus_1", std::nullopt, "free"};
};

TEST_F(WebhookMessagesTest, AMessageIsAppliedOnceAndRecordedWithItsTime) {
    EXPECT_TRUE(applied("m1", to_pro_));
    EXPECT_EQ(tier(), "pro");

    // Changed by another message in between, the same message again changes nothing.
    ASSERT_TRUE(applied("m2", to_free_));
    // Without m2 the tier would still be "pro", and a second application of m1 would go unnoticed.
    const auto again = apply("m1", to_pro_);
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ(*again, WebhookOutcome::seen_before);
    EXPECT_EQ(tier(), "free");

    // A message that finds nobody to change is recorded all the same.
    ASSERT_TRUE(applied("m3", {"cus_unknown", std::nullopt, "pro"}));
    decltype(records()) expected = {{"m1", std::to_string(kNow)}, {"m2", std::to_string(kNow)},
                                    {"m3", std::to_string(kNow)}};
    EXPECT_EQ(records(), expected);
}

TEST_F(WebhookMessagesTest, AFailedChangeIsNotRecorded) {
    // A trigger belongs to the schema, so one made here also stops the store's connection. ABORT
    // undoes just the failing statement and leaves an open transaction standing, so the message's
    // record disappears only if the store rolls back.
    raw_.exec("CREATE TRIGGER refuse_writes BEFORE UPDATE ON subscriptions "
              "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;");
    auto failed = apply("m1", to_pro_);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), "database or disk is full");
    EXPECT_TRUE(records().empty());

    // The claim of a customer id goes back with it.
    SubscriptionChange claim{"cus_new", "u2", "pro"};
    add_user("u2", "b@example.com");
    EXPECT_FALSE(apply("m2", claim).ok());
    // value() gives nullopt for a NULL and for a missing row alike; add_user has made the row, so
    // here it means NULL.
    EXPECT_EQ(raw_.value("SELECT stripe_customer_id FROM users WHERE id = 'u2'"), std::nullopt);

    raw_.exec("DROP TRIGGER refuse_writes");
    // The same digest must go through now: a record left by the failed try would make it
    // seen_before. The single record below shows that m2 left none either.
    ASSERT_TRUE(applied("m1", to_pro_));
    EXPECT_EQ(tier(), "pro");
    EXPECT_EQ(records().size(), 1u);
}

TEST_F(WebhookMessagesTest, RecordsPastTheirTimeAreForgotten) {
    // Applying "edge" uses the cutoff kNow - 1200, so "old" survives it. Applying "new" moves the
    // cutoff to kNow - 600: "old" at kNow - 601 goes, while "edge", exactly on the cutoff, stays.
    ASSERT_TRUE(applied("old", to_pro_, kNow - 601));
    ASSERT_TRUE(applied("edge", to_pro_, kNow - 600));
    ASSERT_TRUE(applied("new", to_free_, kNow));  // forgets what was applied before kNow - 600
    decltype(records()) expected = {{"edge", std::to_string(kNow - 600)}, {"new", std::to_string(kNow)}};
    EXPECT_EQ(records(), expected);

    // The cutoff itself is kept here as well: "new" was applied at kNow and remains.
    ASSERT_TRUE(forget_webhook_messages_before(db_, kNow).ok());
    expected = {{"new", std::to_string(kNow)}};
    EXPECT_EQ(records(), expected);
}

TEST(WebhookMessagesTable, MadeForAFileWrittenBeforeItExisted) {
    TempDir dir;
    const auto file = dir.file("vorak.db");
    ASSERT_TRUE(open_database(file.string()).ok());
    RawDb raw(file);
    raw.exec("DROP TABLE webhook_messages");
    auto reopened = open_database(file.string());
    ASSERT_TRUE(reopened.ok()) << reopened.error();
    // SQLite keeps the statement's text with its line breaks and spacing, so even a change of
    // layout in the store's schema must be repeated here.
    EXPECT_EQ(raw.value("SELECT sql FROM sqlite_master WHERE name = 'webhook_messages'"),
              "CREATE TABLE webhook_messages (\n    digest TEXT PRIMARY KEY,\n    applied_at INTEGER NOT NULL\n) "
              "WITHOUT ROWID");
    // This file has no users, so cus_x matches nobody and the outcome is still applied.
    auto done = apply_webhook_message(*reopened, "m1", kNow, kNow - 600,
                                      {"cus_x", std::nullopt, "pro"});
    ASSERT_TRUE(done.ok()) << done.error();
    EXPECT_EQ(*done, WebhookOutcome::applied);
}

}  // namespace
}  // namespace vorak::db::testing
