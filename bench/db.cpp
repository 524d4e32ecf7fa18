// The store operations on the road of every POST /predict, on a database of
// 1,000 users and 1,000,000 usage rows spread over the last 90 days.
// items_per_second is operations (or whole request roads) per second.

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include "db/handle.hpp"
#include "db/operations.hpp"

namespace {

using namespace vorak::db;

constexpr int kUsers = 1000;
constexpr int kUsageRows = 1000000;
constexpr long kSpanSeconds = 90L * 24 * 3600;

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

std::string user_id(int i) { return fmt::format("user-{:04}", i); }
std::string key_hash(int i) { return fmt::format("{:064x}", i * 2654435761u); }

// Fills the file through a plain connection in one transaction, which is
// far quicker than a million single commits through the store.
void populate(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    check(sqlite3_open(file.c_str(), &db), db);
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    auto insert_all = [&](const char* sql, int count, auto bind) {
        sqlite3_stmt* stmt = nullptr;
        check(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), db);
        for (int i = 0; i < count; ++i) {
            bind(stmt, i);
            check(sqlite3_step(stmt), db);
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
    };
    auto bind_text = [](sqlite3_stmt* stmt, int index, const std::string& text) {
        sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    };
    insert_all("INSERT INTO users (id, email, name) VALUES (?1, ?2, ?3)", kUsers, [&](sqlite3_stmt* s, int i) {
        bind_text(s, 1, user_id(i));
        bind_text(s, 2, user_id(i) + "@example.com");
        bind_text(s, 3, user_id(i));
    });
    insert_all("INSERT INTO subscriptions (id, user_id) VALUES (?1, ?2)", kUsers, [&](sqlite3_stmt* s, int i) {
        bind_text(s, 1, "sub-" + user_id(i));
        bind_text(s, 2, user_id(i));
    });
    insert_all("INSERT INTO api_keys (key_hash, user_id, label) VALUES (?1, ?2, 'default')", kUsers,
               [&](sqlite3_stmt* s, int i) {
                   bind_text(s, 1, key_hash(i));
                   bind_text(s, 2, user_id(i));
               });
    std::mt19937_64 random(42);
    const std::time_t now = std::time(nullptr);
    const char* models[] = {"garch", "ols", "black_scholes_merton", "arima", "var", "kalman", "xgboost", "heston"};
    insert_all("INSERT INTO usage_log (user_id, model, timestamp, success) VALUES (?1, ?2, ?3, ?4)", kUsageRows,
               [&](sqlite3_stmt* s, int) {
                   bind_text(s, 1, user_id(static_cast<int>(random() % kUsers)));
                   bind_text(s, 2, models[random() % 8]);
                   bind_text(s, 3, utc_text(now - static_cast<std::time_t>(random() % kSpanSeconds)));
                   sqlite3_bind_int(s, 4, random() % 10 != 0);
               });
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

class BenchStore {
public:
    BenchStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorak-bench-db-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
        const auto file = dir_ / "vorak.db";
        // The store makes the schema; the bulk rows go in beside it.
        { auto made = open_database(file.string()); if (!made) throw std::runtime_error(made.error()); }
        populate(file);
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

const BenchStore& store() {
    static BenchStore instance;
    return instance;
}

// Request i of the run: a user and that user's key, walking all users.
struct Caller {
    std::string user;
    std::string key;
};
std::vector<Caller> callers() {
    std::vector<Caller> out;
    for (int i = 0; i < kUsers; ++i) out.push_back({user_id((i * 7919) % kUsers), key_hash((i * 7919) % kUsers)});
    return out;
}

template <class Op>
void run_op(benchmark::State& state, Op op) {
    const DbHandle& db = store().handle();
    const auto who = callers();
    std::size_t i = static_cast<std::size_t>(state.thread_index()) * 131;
    for (auto _ : state) {
        const Caller& c = who[i++ % who.size()];
        if (!op(db, c)) state.SkipWithError("store operation failed");
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FindApiKey(benchmark::State& state) {
    run_op(state, [](const DbHandle& db, const Caller& c) {
        auto r = find_api_key(db, c.key);
        return r.ok() && r->has_value();
    });
}
void BM_TouchApiKey(benchmark::State& state) {
    run_op(state, [](const DbHandle& db, const Caller& c) { return touch_api_key(db, c.key).ok(); });
}
void BM_CurrentSubscription(benchmark::State& state) {
    run_op(state, [](const DbHandle& db, const Caller& c) {
        auto r = current_subscription(db, c.user);
        return r.ok() && r->has_value();
    });
}
void BM_CountRequestsToday(benchmark::State& state) {
    run_op(state, [](const DbHandle& db, const Caller& c) { return count_requests_today(db, c.user).ok(); });
}
void BM_CountRequestsThisMonth(benchmark::State& state) {
    run_op(state, [](const DbHandle& db, const Caller& c) { return count_requests_this_month(db, c.user).ok(); });
}
void BM_LogUsage(benchmark::State& state) {
    run_op(state, [](const DbHandle& db, const Caller& c) { return log_usage(db, c.user, "garch", true).ok(); });
}
// One whole POST /predict as the store sees it: six operations.
void BM_PredictRoad(benchmark::State& state) {
    run_op(state, [](const DbHandle& db, const Caller& c) {
        auto owner = find_api_key(db, c.key);
        if (!owner.ok() || !owner->has_value()) return false;
        (void)touch_api_key(db, c.key);
        auto sub = current_subscription(db, c.user);
        auto today = count_requests_today(db, c.user);
        auto month = count_requests_this_month(db, c.user);
        return sub.ok() && today.ok() && month.ok() && log_usage(db, c.user, "garch", true).ok();
    });
}

BENCHMARK(BM_FindApiKey)->UseRealTime();
BENCHMARK(BM_TouchApiKey)->UseRealTime();
BENCHMARK(BM_CurrentSubscription)->UseRealTime();
BENCHMARK(BM_CountRequestsToday)->UseRealTime();
BENCHMARK(BM_CountRequestsThisMonth)->UseRealTime();
BENCHMARK(BM_LogUsage)->UseRealTime();
BENCHMARK(BM_PredictRoad)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
