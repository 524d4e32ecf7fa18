// The usage counts (kept with the rows, filled once for an older file), the
// runs held from the limit check to their commit, and the writer that
// answers a run only once it is on disk.

#include <atomic>
#include <future>
#include <thread>

#include <fmt/format.h>

#include "db/metering.hpp"
#include "db/statements.hpp"
#include "full_disk_vfs.hpp"
#include "store_fixture.hpp"

namespace vorak::db::testing {
namespace {

using MeteringTest = StoreTest;

// Waits for the writer's answer to one run.
DbResult<void> record_and_wait(const DbHandle& db, RunTicket ticket, RunRecord run) {
    std::promise<DbResult<void>> recorded;
    auto result = recorded.get_future();
    record_run(db, std::move(ticket), std::move(run), [&recorded](DbResult<void> r) { recorded.set_value(r); });
    return result.get();
}

// What the counts must say: COUNT(*) over the user's usage rows.
long long rows_since(RawDb& raw, const std::string& user, const char* start) {
    return raw.count(fmt::format("SELECT COUNT(*) FROM usage_log WHERE user_id = '{}' AND timestamp >= datetime('now', '{}')",
                                 user, start));
}

constexpr const char* kSeedHistory =
    "INSERT INTO usage_log (user_id, model, timestamp) VALUES"
    " ('u1', 'a', datetime('now')), ('u1', 'b', datetime('now', 'start of day')),"
    " ('u1', 'c', datetime('now', 'start of day', '-1 second')), ('u1', 'd', datetime('now', 'start of month')),"
    " ('u1', 'e', datetime('now', 'start of month', '-1 second')), ('u1', 'f', datetime('now', '-400 days')),"
    " ('u2', 'g', datetime('now')), ('u2', 'h', datetime('now', '+1 day'))";

TEST(UsageCounts, FileFromBeforeTheCountsIsFilledOnceFromItsRows) {
    TempDir dir;
    const auto file = dir.file("old.db");
    {
        RawDb old(file);
        old.exec(sql::kSchema);
        old.exec(kSeedHistory);
    }
    for (int open = 0; open < 2; ++open) {  // a second open must not count the rows again
        auto db = open_database(file.string());
        ASSERT_TRUE(db.ok()) << db.error();
        RawDb raw(file);
        for (const char* user : {"u1", "u2", "nobody"}) {
            EXPECT_EQ(*count_requests_today(*db, user), rows_since(raw, user, "start of day")) << user;
            EXPECT_EQ(*count_requests_this_month(*db, user), rows_since(raw, user, "start of month")) << user;
        }
        EXPECT_EQ(raw.count("SELECT SUM(runs) FROM usage_counts"), 8);
    }
}

TEST_F(MeteringTest, CountsFollowRowsWrittenFromAnyConnection) {
    raw_.exec(kSeedHistory);
    raw_.exec("DELETE FROM usage_log WHERE model = 'b'");
    raw_.exec("UPDATE usage_log SET timestamp = datetime('now', '-2 months') WHERE model = 'd'");
    raw_.exec("UPDATE usage_log SET user_id = 'u2' WHERE model = 'a'");
    raw_.exec("UPDATE usage_log SET model = 'renamed' WHERE model = 'g'");  // not a count's business
    for (const char* user : {"u1", "u2"}) {
        EXPECT_EQ(*count_requests_today(db_, user), rows_since(raw_, user, "start of day")) << user;
        EXPECT_EQ(*count_requests_this_month(db_, user), rows_since(raw_, user, "start of month")) << user;
    }
}

// 64 callers at once with 5 runs left: exactly 5 tickets, whether the
// granted runs are still under way or already recorded when the others
// check. A ticket that is dropped gives its run back.
TEST_F(MeteringTest, ConcurrentChecksHoldExactlyTheRunsLeft) {
    add_user("u1", "a@example.com");
    raw_.exec("INSERT INTO usage_log (user_id, model) SELECT 'u1', 'x' FROM (WITH RECURSIVE n(i) AS "
              "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 95) SELECT i FROM n)");
    const RunLimits free_limits{100, 1000};
    std::atomic<int> granted{0};
    std::atomic<int> refused{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < 64; ++i) {
        callers.emplace_back([&, i] {
            auto reserved = reserve_run(db_, "u1", free_limits);
            if (!reserved) return void(++failed);
            if (!reserved->ticket) {
                if (reserved->used.today < 100) ++failed;  // refused below the limit
                return void(++refused);
            }
            ++granted;
            if (i % 2 == 0) {  // half record at once, half hold their run a while
                if (!record_and_wait(db_, std::move(reserved->ticket), {"u1", "ols", true, ""})) ++failed;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                if (!record_and_wait(db_, std::move(reserved->ticket), {"u1", "ols", false, ""})) ++failed;
            }
        });
    }
    for (auto& caller : callers) caller.join();
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(granted.load(), 5);
    EXPECT_EQ(refused.load(), 59);
    EXPECT_EQ(*count_requests_today(db_, "u1"), 100);
    const auto after = reserve_run(db_, "u1", free_limits);
    ASSERT_TRUE(after.ok());
    EXPECT_FALSE(after->ticket);
    EXPECT_EQ(after->used.today, 100);

    // Under way counts; dropped, it is given back.
    const RunLimits room_for_one{101, std::nullopt};
    {
        auto held = reserve_run(db_, "u1", room_for_one);
        ASSERT_TRUE(held.ok() && held->ticket);
        auto second = reserve_run(db_, "u1", room_for_one);
        EXPECT_FALSE(second->ticket);
        EXPECT_EQ(second->used.today, 101);
        EXPECT_EQ(count_runs(db_, "u1")->month, 101);
    }
    EXPECT_EQ(count_runs(db_, "u1")->today, 100);
    EXPECT_TRUE(reserve_run(db_, "u1", room_for_one)->ticket);
}

TEST_F(MeteringTest, ARunIsAnsweredOnlyOnceItsRowItsCountAndItsStampAreCommitted) {
    add_user("u1", "a@example.com");
    ASSERT_TRUE(insert_api_key(db_, "k1", "u1", "default").ok());
    auto reserved = reserve_run(db_, "u1", {});
    ASSERT_TRUE(reserved.ok() && reserved->ticket);
    std::promise<std::string> seen;
    record_run(db_, std::move(reserved->ticket), {"u1", "garch", false, "k1"}, [&](DbResult<void> recorded) {
        // What another connection sees at the moment of the answer.
        seen.set_value(recorded.ok() ? raw_.value("SELECT (SELECT model || success FROM usage_log) || ' ' || "
                                                  "(SELECT runs FROM usage_counts) || ' ' || "
                                                  "(SELECT last_used_at IS NOT NULL FROM api_keys)")
                                           .value_or("?")
                                     : recorded.error());
    });
    EXPECT_EQ(seen.get_future().get(), "garch0 1 1");

    // A run the store refuses is answered with its own error; the batch goes on.
    EXPECT_EQ(record_and_wait(db_, {}, {"nobody", "garch", true, ""}).error(), "FOREIGN KEY constraint failed");
    stamp_key_use(db_, "no such key");
    flush_writes(db_);
    EXPECT_EQ(raw_.count("SELECT COUNT(*) FROM usage_log"), 1);
}

TEST(FullDisk, RunsFailWithTheStoresErrorAndTheStoreRecovers) {
    TempDir dir;
    const auto file = dir.file("vorak.db");
    auto& disk = FullDiskVfs::instance();
    auto db = open_database(FullDiskVfs::uri(file));
    ASSERT_TRUE(db.ok()) << db.error();
    ASSERT_TRUE(create_user(*db, "u1", "a@example.com", "A").ok());

    disk.set_full(true);
    auto reserved = reserve_run(*db, "u1", {100, 1000});
    ASSERT_TRUE(reserved.ok() && reserved->ticket);
    EXPECT_EQ(record_and_wait(*db, std::move(reserved->ticket), {"u1", "ols", true, ""}).error(),
              "database or disk is full");
    const auto full = log_usage(*db, "u1", "ols", true);
    EXPECT_EQ(full.error(), "database or disk is full");
    EXPECT_EQ(full.failure().code, SQLITE_FULL);
    EXPECT_FALSE(is_refusal(full.failure())) << "a full disk may pass";
    disk.set_full(false);

    RawDb raw(file);
    EXPECT_EQ(raw.count("SELECT COUNT(*) FROM usage_log"), 0);
    EXPECT_EQ(count_runs(*db, "u1")->today, 0) << "a failed run is not held";
    reserved = reserve_run(*db, "u1", {100, 1000});
    ASSERT_TRUE(reserved.ok() && reserved->ticket);
    EXPECT_TRUE(record_and_wait(*db, std::move(reserved->ticket), {"u1", "ols", true, ""}).ok());
    EXPECT_EQ(*count_requests_today(*db, "u1"), 1);
    EXPECT_EQ(raw.value("PRAGMA integrity_check"), "ok");
}

}  // namespace
}  // namespace vorak::db::testing
