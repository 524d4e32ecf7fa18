// The store's cost per POST /predict for a caller with 0, 100,000 and
// 1,000,000 runs this month (the argument): counting the caller's runs,
// checking and holding a run, and committing it (usage row, count, key
// stamp) through the group-committing writer, alone and with many callers
// at once. items_per_second is operations (or whole request roads) per
// second; the counts and the check must not grow with the argument.

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include "db/handle.hpp"
#include "db/metering.hpp"
#include "db/operations.hpp"

namespace {

using namespace vorak::db;

constexpr int kUsers = 100;  // the heavy caller is user 0; the others have a few runs each
constexpr int kRunsOfOthers = 20;

void check(int code, sqlite3* db) {
    if (code != SQLITE_OK && code != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
}

std::string utc_text(std::time_t when) {
    std::tm parts{};
    gmtime_r(&when, &parts);
    char text[20];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

std::time_t start_of_month(std::time_t now) {
    std::tm parts{};
    gmtime_r(&now, &parts);
    parts.tm_mday = 1;
    parts.tm_hour = parts.tm_min = parts.tm_sec = 0;
    return timegm(&parts);
}

std::string user_id(int i) { return fmt::format("user-{:04}", i); }
std::string key_hash(int i) { return fmt::format("{:064x}", i * 2654435761u); }

// Fills the file through a plain connection in one transaction (the
// triggers keep the counts as they go): far quicker than single commits.
void populate(const std::filesystem::path& file, long heavy_runs) {
    sqlite3* db = nullptr;
    check(sqlite3_open(file.c_str(), &db), db);
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    auto insert_all = [&](const char* sql, long count, auto bind) {
        sqlite3_stmt* stmt = nullptr;
        check(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), db);
        for (long i = 0; i < count; ++i) {
            bind(stmt, i);
            check(sqlite3_step(stmt), db);
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
    };
    auto bind_text = [](sqlite3_stmt* stmt, int index, const std::string& text) {
        sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    };
    insert_all("INSERT INTO users (id, email, name) VALUES (?1, ?2, ?3)", kUsers, [&](sqlite3_stmt* s, long i) {
        bind_text(s, 1, user_id(static_cast<int>(i)));
        bind_text(s, 2, user_id(static_cast<int>(i)) + "@example.com");
        bind_text(s, 3, user_id(static_cast<int>(i)));
    });
    insert_all("INSERT INTO subscriptions (id, user_id, tier) VALUES (?1, ?2, 'enterprise')", kUsers,
               [&](sqlite3_stmt* s, long i) {
                   bind_text(s, 1, "sub-" + user_id(static_cast<int>(i)));
                   bind_text(s, 2, user_id(static_cast<int>(i)));
               });
    insert_all("INSERT INTO api_keys (key_hash, user_id, label) VALUES (?1, ?2, 'default')", kUsers,
               [&](sqlite3_stmt* s, long i) {
                   bind_text(s, 1, key_hash(static_cast<int>(i)));
                   bind_text(s, 2, user_id(static_cast<int>(i)));
               });
    std::mt19937_64 random(42);
    const std::time_t now = std::time(nullptr);
    const std::time_t month = start_of_month(now);
    const char* models[] = {"garch", "ols", "black_scholes_merton", "arima", "var", "kalman", "xgboost", "heston"};
    const long others = static_cast<long>(kUsers - 1) * kRunsOfOthers;
    insert_all("INSERT INTO usage_log (user_id, model, timestamp, success) VALUES (?1, ?2, ?3, ?4)",
               heavy_runs + others, [&](sqlite3_stmt* s, long i) {
                   const int user = i < heavy_runs ? 0 : 1 + static_cast<int>((i - heavy_runs) % (kUsers - 1));
                   bind_text(s, 1, user_id(user));
                   bind_text(s, 2, models[random() % 8]);
                   bind_text(s, 3, utc_text(month + static_cast<std::time_t>(random() % (now - month + 1))));
                   sqlite3_bind_int(s, 4, random() % 10 != 0);
               });
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

class BenchStore {
public:
    explicit BenchStore(long heavy_runs) {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorak-bench-db-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
        const auto file = dir_ / "vorak.db";
        // The store makes the schema; the bulk rows go in beside it.
        { auto made = open_database(file.string()); if (!made) throw std::runtime_error(made.error()); }
        populate(file, heavy_runs);
        auto opened = open_database(file.string());
        if (!opened) throw std::runtime_error(opened.error());
        handle_.emplace(*opened);
    }
    ~BenchStore() {
        handle_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    const DbHandle& handle() const { return *handle_; }

private:
    std::filesystem::path dir_;
    std::optional<DbHandle> handle_;
};

// One store per size, made on first use and kept for the whole run.
const DbHandle& store(long heavy_runs) {
    static std::mutex mutex;
    static std::map<long, std::unique_ptr<BenchStore>> stores;
    std::lock_guard<std::mutex> lock(mutex);
    auto& slot = stores[heavy_runs];
    if (!slot) slot = std::make_unique<BenchStore>(heavy_runs);
    return slot->handle();
}

const std::string kHeavy = user_id(0);
const std::string kHeavyKey = key_hash(0);

DbResult<void> commit_run(const DbHandle& db, RunTicket ticket) {
    std::promise<DbResult<void>> committed;
    auto result = committed.get_future();
    record_run(db, std::move(ticket), {kHeavy, "garch", true, kHeavyKey},
               [&committed](DbResult<void> r) { committed.set_value(r); });
    return result.get();
}

// Both counts, as GET /subscription reads them.
void BM_Count(benchmark::State& state) {
    const DbHandle& db = store(state.range(0));
    for (auto _ : state) {
        auto today = count_requests_today(db, kHeavy);
        auto month = count_requests_this_month(db, kHeavy);
        if (!today || !month) state.SkipWithError("count failed");
    }
    state.SetItemsProcessed(state.iterations());
}

// The limit check that holds a run, let go at once.
void BM_Reserve(benchmark::State& state) {
    const DbHandle& db = store(state.range(0));
    for (auto _ : state) {
        auto reserved = reserve_run(db, kHeavy, {200000000, 200000000});
        if (!reserved || !reserved->ticket) state.SkipWithError("reserve failed");
    }
    state.SetItemsProcessed(state.iterations());
}

// Check, hold and commit one run, waiting for the commit: alone it pays a
// whole disk sync; many callers share one.
void BM_ReserveAndCommit(benchmark::State& state) {
    const DbHandle& db = store(state.range(0));
    for (auto _ : state) {
        auto reserved = reserve_run(db, kHeavy, {});
        if (!reserved || !reserved->ticket || !commit_run(db, std::move(reserved->ticket))) {
            state.SkipWithError("run failed");
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// The store's whole share of one POST /predict: key lookup, subscription,
// check and hold, commit of the run with the key's stamp.
void BM_PredictRoad(benchmark::State& state) {
    const DbHandle& db = store(state.range(0));
    for (auto _ : state) {
        auto owner = find_api_key(db, kHeavyKey);
        auto subscription = current_subscription(db, kHeavy);
        auto reserved = reserve_run(db, kHeavy, {});
        if (!owner || !subscription || !reserved || !reserved->ticket ||
            !commit_run(db, std::move(reserved->ticket))) {
            state.SkipWithError("road failed");
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void sizes(benchmark::internal::Benchmark* b) { b->Arg(0)->Arg(100000)->Arg(1000000); }

BENCHMARK(BM_Count)->Apply(sizes)->UseRealTime();
BENCHMARK(BM_Reserve)->Apply(sizes)->UseRealTime();
BENCHMARK(BM_Reserve)->Apply(sizes)->Threads(8)->UseRealTime();
BENCHMARK(BM_ReserveAndCommit)->Apply(sizes)->Threads(1)->Threads(64)->UseRealTime();
BENCHMARK(BM_PredictRoad)->Apply(sizes)->Threads(64)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
