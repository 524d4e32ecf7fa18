// Metering under concurrency and store failure, over the real service: the
// limits hold exactly, no answer goes out unmetered, an older database file
// is served with its counts.

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "auth/api_key.hpp"
#include "db/full_disk_vfs.hpp"
#include "db/statements.hpp"
#include "service_fixture.hpp"

namespace vorak::server::testing {
namespace {

// These tests push a running service to the points where metering could slip: many clients at once
// on the last runs of a day, a full disk, a refused request, and an older database file. kOls is a
// prediction that succeeds when nothing stands in its way. usage_rows() reads the log through a
// RawDb, apart from the service, so that what was answered can be set against what was stored.
const std::string kOls = R"({"task":"forecast","model":"ols","symbol":"X","data":[{"close":1},{"close":2},{"close":3.5},{"close":3}]})";

long long usage_rows(db::testing::RawDb& raw, const std::string& user) {
    return raw.count("SELECT COUNT(*) FROM usage_log WHERE user_id = '" + user + "'");
}

// 64 requests at once, over both protocols, of a Free user with 95 runs
// today: 5 runs and 59 refusals, never one more.
TEST_F(ServiceTest, ConcurrentRequestsOfOneUserGetExactlyTheRunsLeft) {
    start();
    const std::string key = register_user("c@example.com");
    const std::string user = user_id_of("c@example.com");
    // One statement plants 95 rows, which leaves 5 of the Free tier's 100 daily runs.
    raw_->exec("INSERT INTO usage_log (user_id, model) SELECT '" + user +
               "', 'x' FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 95) SELECT i FROM n)");
    std::atomic<int> answered{0};
    std::atomic<int> limited{0};
    // Catches anything that is neither a run nor the expected refusal, so an error under load
    // cannot pass unnoticed as one of the two.
    std::atomic<int> other{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < 64; ++i) {
        callers.emplace_back([&, i] {
            const auto answer =
                post("/predict", kOls, bearer(key), i % 2 == 0 ? Protocol::http1 : Protocol::http2);
            if (answer.status == 200) {
                ++answered;
            } else if (answer.status == 429 && answer.body.starts_with("Rate limit exceeded for free tier. Daily: ")) {
                ++limited;
            } else {
                ++other;
            }
        });
    }
    for (auto& caller : callers) caller.join();
    EXPECT_EQ(answered.load(), 5);
    EXPECT_EQ(limited.load(), 59);
    EXPECT_EQ(other.load(), 0);
    EXPECT_EQ(usage_rows(*raw_, user), 100);
    // 95 planted and 5 answered make 100; had the 59 refusals been counted, the figures here would
    // be higher.
    EXPECT_EQ(post("/predict", kOls, bearer(key)).body, "Rate limit exceeded for free tier. Daily: 100/100  Monthly: 100/1000");
}

TEST_F(ServiceTest, ARunThatCannotBeRecordedIsNotAnswered) {
    auto& disk = db::testing::FullDiskVfs::instance();
    // The path has to be set before start(), which opens the database; the URI form routes its
    // writes through the VFS that can pretend to be full.
    db_path_ = db::testing::FullDiskVfs::uri(dir_.file("vorak.db"));
    start();
    const std::string key = register_user("d@example.com");
    const std::string user = user_id_of("d@example.com");

    // Switched on only after the registration, which needs to write as well.
    disk.set_full(true);
    for (Protocol protocol : {Protocol::http1, Protocol::http2}) {
        const auto answer = post("/predict", kOls, bearer(key), protocol);
        EXPECT_EQ(answer.status, 503);
        EXPECT_EQ(answer.content_type, "application/json");
        EXPECT_EQ(answer.body, R"({"error":"Usage could not be recorded; try again later"})");
    }
    disk.set_full(false);
    // Neither attempt may leave a row behind, or the user would pay for an answer that was
    // withheld.
    EXPECT_EQ(usage_rows(*raw_, user), 0);
    const std::string console = err_.str();
    EXPECT_NE(console.find("[predict] Usage could not be recorded: database or disk is full\n"), std::string::npos)
        << console;
    EXPECT_EQ(console.find(key), std::string::npos) << "the key is never written out";

    // Writes succeed again: so does the service.
    EXPECT_EQ(post("/predict", kOls, bearer(key)).status, 200);
    // Exactly one, so the two attempts answered 503 were not stored late once there was room
    // again.
    EXPECT_EQ(usage_rows(*raw_, user), 1);
    EXPECT_EQ(get("/subscription", bearer(key, false)).json().at("limits").at("daily").at("used"), 1);
}

// A key is stamped also when /predict refuses the request; the stamp goes
// with a later commit, so this waits for it (bounded).
TEST_F(ServiceTest, RefusedPredictionsStillStampTheKey) {
    start();
    const std::string key = register_user("s@example.com");
    // The table holds the hash and not the key, so the row is looked up through hash_api_key().
    const std::string stamp = "SELECT last_used_at FROM api_keys WHERE key_hash = '" + auth::hash_api_key(key) + "'";
    ASSERT_FALSE(raw_->value(stamp));
    EXPECT_EQ(post("/predict", R"({"task":"forecast","model":"garch","symbol":"X","data":[{}]})", bearer(key)).status, 403);
    // Waits at most 500 x 10 ms, about 5 seconds, and stops as soon as the stamp is there.
    for (int i = 0; i < 500 && !raw_->value(stamp); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(raw_->value(stamp));
}

TEST_F(ServiceTest, DatabaseFromBeforeTheCountsIsServedWithItsUsage) {
    const std::string key = auth::generate_api_key().value();
    {
        // The enclosing block destroys this connection before start(), so the service opens a file
        // that nobody else holds.
        db::testing::RawDb old(dir_.file("vorak.db"));
        old.exec(db::sql::kSchema);
        // One run now, one at the first moment of today and one 40 days ago. The first two count
        // for the day and the month; 40 days is longer than any month, so the third is outside
        // both on whatever date the test runs.
        old.exec("INSERT INTO users (id, email) VALUES ('u1', 'old@example.com');"
                 "INSERT INTO subscriptions (id, user_id) VALUES ('s1', 'u1');"
                 "INSERT INTO api_keys (key_hash, user_id) VALUES ('" + auth::hash_api_key(key) + "', 'u1');"
                 "INSERT INTO usage_log (user_id, model, timestamp) VALUES ('u1', 'ols', datetime('now')),"
                 " ('u1', 'ols', datetime('now', 'start of day')), ('u1', 'sma', datetime('now', '-40 days'))");
    }
    start();
    const auto report = get("/subscription", bearer(key, false)).json();
    EXPECT_EQ(report.at("limits").at("daily").at("used"), 2);
    EXPECT_EQ(report.at("limits").at("monthly").at("used"), 2);
    // The sma run is the old one, so its model must be missing from this month's list altogether.
    EXPECT_EQ(get("/subscription/usage", bearer(key, false)).json().at("monthly_by_model"),
              nlohmann::json::parse(R"([{"model":"ols","requests":2}])"));
}

}  // namespace
}  // namespace vorak::server::testing
