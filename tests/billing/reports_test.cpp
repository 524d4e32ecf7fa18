/*
 * Compares the billing reports, written as compact JSON, with whole expected texts, so a renamed
 * key or a number in another format fails as well as a wrong count. Runs of the present moment go
 * in through log_runs and the store's own call, while raw_ runs SQL directly for tiers, periods
 * and rows dated in the past. The reports then read the same store through db_, with the caller
 * handed in as a finished AuthUser.
 */
#include "billing/reports.hpp"

#include "billing_fixture.hpp"
#include "json/writer.hpp"

namespace vorak::billing::testing {
namespace {

using ReportsTest = BillingStoreTest;

// A failed assertion leaves only this helper, not the calling test. Runs logged with `success`
// false still count in the reports.
void log_runs(const db::DbHandle& db, const std::string& user_id, const std::string& model, int times,
              bool success = true) {
    for (int i = 0; i < times; ++i) ASSERT_TRUE(db::log_usage(db, user_id, model, success).ok());
}

TEST_F(ReportsTest, SubscriptionReportFollowsTheTierAndTheNewestRow) {
    // No subscription row at all: the key check then gives the tier "free".
    raw_.exec("INSERT INTO users (id, email) VALUES ('u0', 'zero@example.com')");
    add_customer("u1", std::nullopt);
    raw_.exec("UPDATE subscriptions SET tier = 'enterprise', status = 'past_due', current_period_start = "
              "'2024-05-01', current_period_end = '2024-06-01' WHERE user_id = 'u1'");
    // Two good garch runs and one failed ols run make the 3 in the daily count: failed runs use up
    // the allowance too.
    log_runs(db_, "u1", "garch", 2);
    log_runs(db_, "u1", "ols", 1, false);
    // Last month's and yesterday's runs count only where their window reaches.
    raw_.exec("INSERT INTO usage_log (user_id, model, timestamp) VALUES "
              "('u1', 'ols', datetime('now', 'start of month', '-1 second')),"
              "('u1', 'ols', datetime('now', 'start of day', '-1 second'))");
    // On the first of a month both old rows fall on the last second of the month before, so
    // monthly use stays 3. On other days yesterday's row lies in this month and makes it 4.
    const bool first_of_month = raw_.value("SELECT date('now') = date('now', 'start of month')") == "1";

    struct Case {
        auth::AuthUser caller;
        std::string expected;
    };
    // Without a subscription row the status reads "active" and both periods are null. In the last
    // case the row says enterprise but the caller says "PRO", which gives 10000 and 200000 at
    // 29.0, while status and period still come from the row.
    const Case cases[] = {
        {{"u0", "zero@example.com", "free"},
         R"({"email":"zero@example.com","limits":{"daily":{"limit":100,"used":0},"monthly":{"limit":1000,"used":0}},)"
         R"("period_end":null,"period_start":null,"price_eur_month":0.0,"status":"active","tier":"free","user_id":"u0"})"},
        {{"u1", "u1@example.com", "enterprise"},
         R"({"email":"u1@example.com","limits":{"daily":{"limit":-1,"used":3},"monthly":{"limit":-1,"used":)" +
             std::string(first_of_month ? "3" : "4") +
             R"(}},"period_end":"2024-06-01","period_start":"2024-05-01","price_eur_month":199.0,"status":"past_due",)"
             R"("tier":"enterprise","user_id":"u1"})"},
        // Price and limits follow the tier text the key check read; it is echoed as it stands.
        {{"u1", "u1@example.com", "PRO"},
         R"({"email":"u1@example.com","limits":{"daily":{"limit":10000,"used":3},"monthly":{"limit":200000,"used":)" +
             std::string(first_of_month ? "3" : "4") +
             R"(}},"period_end":"2024-06-01","period_start":"2024-05-01","price_eur_month":29.0,"status":"past_due",)"
             R"("tier":"PRO","user_id":"u1"})"},
    };
    for (const Case& c : cases) {
        auto report = subscription_report(db_, c.caller);
        ASSERT_TRUE(report.ok()) << report.error();
        EXPECT_EQ(json::write_compact(*report), c.expected) << c.caller.tier;
    }
}

TEST_F(ReportsTest, UsageReportListsThisMonthsModelsMostUsedFirst) {
    add_customer("u1", std::nullopt);
    add_customer("u2", std::nullopt);
    const auth::AuthUser caller{"u1", "u1@example.com", "pro"};

    // A month without runs gives an empty list, not an error.
    auto empty = usage_report(db_, caller);
    ASSERT_TRUE(empty.ok()) << empty.error();
    EXPECT_EQ(json::write_compact(*empty), R"({"monthly_by_model":[],"tier":"pro","user_id":"u1"})");

    // The least used name goes in first, so the expected order is not that of insertion. Names
    // that differ in case are counted apart, and u2's five runs stay out.
    log_runs(db_, "u1", "OLS", 1);
    log_runs(db_, "u1", "garch", 3, false);
    log_runs(db_, "u1", "ols", 2);
    log_runs(db_, "u2", "ols", 5);
    raw_.exec("INSERT INTO usage_log (user_id, model, timestamp) VALUES "
              "('u1', 'sma', datetime('now', 'start of month', '-1 second'))");
    auto report = usage_report(db_, caller);
    ASSERT_TRUE(report.ok()) << report.error();
    EXPECT_EQ(json::write_compact(*report),
              R"({"monthly_by_model":[{"model":"garch","requests":3},{"model":"ols","requests":2},)"
              R"({"model":"OLS","requests":1}],"tier":"pro","user_id":"u1"})");
}

TEST_F(ReportsTest, StoreFailuresAnswerTheStoresText) {
    add_customer("u1", std::nullopt);
    // The customer is still there, so it is the reading of usage that fails.
    raw_.exec("DROP TABLE usage_log");
    const auth::AuthUser caller{"u1", "u1@example.com", "free"};
    auto subscription = subscription_report(db_, caller);
    ASSERT_FALSE(subscription.ok());
    EXPECT_EQ(subscription.error(), "no such table: usage_log");
    auto usage = usage_report(db_, caller);
    ASSERT_FALSE(usage.ok());
    EXPECT_EQ(usage.error(), "no such table: usage_log");
}

}  // namespace
}  // namespace vorak::billing::testing
