/*
 * Drives eight threads through the store's reads and writes on copies of one handle, tallies every
 * unexpected answer in one atomic counter, and after the join compares the tables with totals
 * worked out from the loop constants. Each thread registers its own user first, because its later
 * writes refer to that user, and upgrades it last, because the loop expects the free tier.
 */
#include <atomic>
#include <thread>

#include <fmt/format.h>

#include "store_fixture.hpp"

namespace vorak::db::testing {
namespace {

using ConcurrencyTest = StoreTest;

// Many workers on one handle, as the server's threads use it: every write
// lands, reads see consistent rows, and failures of one worker leave the
// connection usable for the others.
TEST_F(ConcurrencyTest, ManyThreadsOnOneHandleLoseNoWrite) {
    constexpr int kThreads = 8;
    constexpr int kRunsPerThread = 60;
    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        // The handle is captured by copy, while the counter is captured by reference and so has to
        // outlive the threads until the joins below.
        workers.emplace_back([this, t, &failures, handle = db_] {
            const std::string user = fmt::format("user-{}", t);
            const std::string key = fmt::format("key-{}", t);
            auto expect = [&](bool ok) {
                if (!ok) ++failures;
            };
            expect(register_user(handle, user, user + "@example.com", user, key, "default").ok());
            for (int i = 0; i < kRunsPerThread; ++i) {
                auto owner = find_api_key(handle, key);
                expect(owner.ok() && owner->has_value() && (*owner)->user_id == user);
                expect(touch_api_key(handle, key).ok());
                auto sub = current_subscription(handle, user);
                expect(sub.ok() && sub->has_value() && (*sub)->tier == "free");
                auto today = count_requests_today(handle, user);
                // At pass i this thread has already logged i runs for its own user, so a smaller
                // count means a lost or not yet visible write.
                expect(today.ok() && *today >= i);
                expect(count_requests_this_month(handle, user).ok());
                // Over 60 passes this gives 30 runs of each model, 20 of them marked as failed;
                // those still add rows.
                expect(log_usage(handle, user, i % 2 == 0 ? "ols" : "garch", i % 3 != 0).ok());
                // A refused write in the middle must not disturb anyone.
                expect(!insert_api_key(handle, key, user, "again").ok());
                expect(insert_api_key(handle, fmt::format("{}-{}", key, i), user, "extra").ok());
                expect(monthly_usage_by_model(handle, user).ok());
            }
            expect(update_subscription(handle, user, "pro", "sub-" + user, std::nullopt, std::nullopt).ok());
        });
    }
    for (auto& worker : workers) worker.join();
    EXPECT_EQ(failures.load(), 0);

    EXPECT_EQ(raw_.count("SELECT COUNT(*) FROM usage_log"), kThreads * kRunsPerThread);
    // Each user holds the key from registration plus 60 extras, so 8 * 61 = 488; the refused
    // duplicates add nothing.
    EXPECT_EQ(raw_.count("SELECT COUNT(*) FROM api_keys"), kThreads * (kRunsPerThread + 1));
    EXPECT_EQ(raw_.count("SELECT COUNT(*) FROM subscriptions WHERE tier = 'pro'"), kThreads);
    EXPECT_EQ(raw_.value("PRAGMA integrity_check"), "ok");
    for (int t = 0; t < kThreads; ++t) {
        const std::string user = fmt::format("user-{}", t);
        auto usage = monthly_usage_by_model(db_, user);
        ASSERT_TRUE(usage.ok()) << usage.error();
        ASSERT_EQ(usage->size(), 2u);
        EXPECT_EQ((*usage)[0].count + (*usage)[1].count, kRunsPerThread);
        EXPECT_EQ(list_api_keys(db_, user)->size(), static_cast<std::size_t>(kRunsPerThread + 1));
    }
}

}  // namespace
}  // namespace vorak::db::testing
