#include "db/store.hpp"

#include <algorithm>
#include <functional>
#include <unordered_set>

#include "db/statements.hpp"

namespace vorak::db::detail {

namespace {

// One transaction holds at most this many jobs; the rest wait for the next.
constexpr std::size_t kMaxBatch = 4096;
// Read connections kept open between operations; more are opened when
// more threads read at once, and closed again afterwards.
constexpr std::size_t kMaxIdleReaders = 64;

bool in_transaction(sqlite3* db) { return sqlite3_get_autocommit(db) == 0; }

}  // namespace

std::unique_ptr<Connection> open_connection(const std::string& path, std::string& error) {
    sqlite3* raw = nullptr;
    constexpr int kFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    const int code = sqlite3_open_v2(path.c_str(), &raw, kFlags, nullptr);
    if (code != SQLITE_OK) {
        error = error_text(raw, code);
        sqlite3_close_v2(raw);
        return nullptr;
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, 5000);
    return std::make_unique<Connection>(raw);
}

// ---- read connections ----

Core::ReadLease::ReadLease(Core& core, std::unique_ptr<Connection> pooled) : core_(core), pooled_(std::move(pooled)) {
    session_.emplace(pooled_ ? *pooled_ : *core_.writer_);
}

Core::ReadLease::~ReadLease() {
    session_.reset();
    if (!pooled_) return;
    std::lock_guard<std::mutex> lock(core_.readers_mutex_);
    if (core_.idle_readers_.size() < kMaxIdleReaders) core_.idle_readers_.push_back(std::move(pooled_));
}

Core::ReadLease Core::reader() {
    if (!separate_readers_) return ReadLease(*this, nullptr);
    std::unique_ptr<Connection> connection;
    {
        std::lock_guard<std::mutex> lock(readers_mutex_);
        if (!idle_readers_.empty()) {
            connection = std::move(idle_readers_.back());
            idle_readers_.pop_back();
        }
    }
    if (!connection) {
        std::string ignored;
        connection = open_connection(path_, ignored);
        if (connection) {
            // A read connection never writes; should one try, SQLite refuses.
            try {
                connection->lock().exec("PRAGMA query_only=ON");
            } catch (const Failure&) {
                connection.reset();
            }
        }
        // When no other connection can be had, the write connection reads too.
    }
    return ReadLease(*this, std::move(connection));
}

// ---- runs under way ----
//
// A run is held from the check of its limits until its usage row has
// committed (or failed). The counts of a read snapshot hold exactly the runs
// whose rows committed before it, and rows take rising ids, so a held run is
// counted on top of the snapshot while it has no row yet or its row is newer
// than the snapshot's newest. The check runs under the user's shard lock,
// and the writer notes row ids and lets runs go under that lock too, so no
// run is counted twice or missed: N requests with k runs left give k runs.
//
// Lock order: a connection's lock before a shard lock, in the writer as in
// the check (which falls back to the write connection when there are no
// read connections).

Core::Shard& Core::shard_of(const std::string& user_id) {
    return shards_[std::hash<std::string>{}(user_id) % shards_.size()];
}

Core::Metered Core::meter(const std::string& user_id, std::optional<std::int64_t> daily,
                          std::optional<std::int64_t> monthly, bool hold) {
    ReadLease lease = reader();
    Shard& shard = shard_of(user_id);
    std::lock_guard<std::mutex> lock(shard.mutex);
    std::int64_t today = 0;
    std::int64_t month = 0;
    std::int64_t newest_row = 0;
    {
        Statement statement = lease.session().cached(sql::kUsageSnapshot);
        statement.bind_text(1, user_id);
        if (!statement.step()) throw Failure("Query returned no rows");
        today = statement.int64(0);
        month = statement.int64(1);
        newest_row = statement.int64(2);
    }
    std::int64_t under_way = 0;
    const auto found = shard.users.find(user_id);
    if (found != shard.users.end()) {
        for (const Pending& run : found->second) {
            if (run.row == 0 || run.row > newest_row) ++under_way;
        }
    }
    Metered metered{today + under_way, month + under_way, false, 0};
    metered.room = (!daily || metered.today < *daily) && (!monthly || metered.month < *monthly);
    if (metered.room && hold) {
        metered.ticket = next_ticket_.fetch_add(1, std::memory_order_relaxed);
        shard.users[user_id].push_back(Pending{metered.ticket});
    }
    return metered;
}

namespace {

// A user's runs are kept in ticket order: tickets are drawn under the shard
// lock, in the order the runs are added.
std::vector<Core::Pending>::iterator find_run(std::vector<Core::Pending>& runs, std::uint64_t ticket) {
    const auto at = std::lower_bound(runs.begin(), runs.end(), ticket,
                                     [](const Core::Pending& run, std::uint64_t t) { return run.ticket < t; });
    return at != runs.end() && at->ticket == ticket ? at : runs.end();
}

}  // namespace

void Core::release(const std::string& user_id, std::uint64_t ticket) {
    Shard& shard = shard_of(user_id);
    std::lock_guard<std::mutex> lock(shard.mutex);
    const auto found = shard.users.find(user_id);
    if (found == shard.users.end()) return;
    auto& runs = found->second;
    if (const auto run = find_run(runs, ticket); run != runs.end()) runs.erase(run);
    if (runs.empty()) shard.users.erase(found);
}

void Core::set_row(const std::string& user_id, std::uint64_t ticket, std::int64_t row) {
    Shard& shard = shard_of(user_id);
    std::lock_guard<std::mutex> lock(shard.mutex);
    const auto found = shard.users.find(user_id);
    if (found == shard.users.end()) return;
    if (const auto run = find_run(found->second, ticket); run != found->second.end()) run->row = row;
}

// ---- the writer ----

void Core::submit(WriteJob job) {
    {
        std::lock_guard<std::mutex> lock(queue_mutex_);
        queue_.push_back(std::move(job));
    }
    queue_ready_.notify_one();
}

void Core::stop() {
    {
        std::lock_guard<std::mutex> lock(queue_mutex_);
        stopping_ = true;
    }
    queue_ready_.notify_one();
}

void Core::run_writer() {
    std::vector<WriteJob> batch;
    std::vector<DbResult<void>> results;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(queue_mutex_);
            queue_ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopped, and every queued write done
            const std::size_t n = std::min(queue_.size(), kMaxBatch);
            std::move(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n), std::back_inserter(batch));
            queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
        }
        write_batch(batch, results);
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (!batch[i].done) continue;
            try {
                batch[i].done(std::move(results[i]));
            } catch (...) {
                // A waiter's failure is its own; the writer goes on.
            }
        }
        batch.clear();
        results.clear();
    }
}

// One transaction for the whole batch. A job whose own statement fails (a
// constraint) gets that error and the others go on; a failure that ends the
// transaction (a full disk, an I/O error, the commit itself) fails every job.
void Core::write_batch(std::vector<WriteJob>& batch, std::vector<DbResult<void>>& results) {
    results.assign(batch.size(), DbResult<void>{});
    std::vector<std::int64_t> rows(batch.size(), 0);
    std::optional<DbError> lost;
    {
        Connection::Session session = writer_->lock();
        sqlite3* db = session.raw();
        try {
            session.exec("BEGIN IMMEDIATE");
        } catch (const Failure& failure) {
            lost = error_of(failure);
        }

        std::unordered_set<std::string_view> stamps;
        for (std::size_t i = 0; i < batch.size() && !lost; ++i) {
            const WriteJob& job = batch[i];
            if (!job.key_hash.empty()) stamps.insert(job.key_hash);
            if (job.user_id.empty()) continue;
            try {
                Statement statement = session.cached(sql::kLogUsage);
                statement.bind_text(1, job.user_id);
                statement.bind_text(2, job.model);
                statement.bind_int(3, job.success ? 1 : 0);
                statement.execute();
                rows[i] = sqlite3_last_insert_rowid(db);
            } catch (const Failure& failure) {
                results[i] = error_of(failure);
                if (!in_transaction(db)) lost = error_of(failure);
            }
        }
        for (auto it = stamps.begin(); it != stamps.end() && !lost; ++it) {
            try {
                Statement statement = session.cached(sql::kTouchApiKey);
                statement.bind_text(1, *it);
                statement.execute();
            } catch (const Failure& failure) {
                if (!in_transaction(db)) {
                    lost = error_of(failure);
                    break;
                }
                // Only a job that asked for nothing but the stamp hears of it.
                for (std::size_t i = 0; i < batch.size(); ++i) {
                    if (batch[i].user_id.empty() && batch[i].key_hash == *it) results[i] = error_of(failure);
                }
            }
        }

        if (!lost) {
            for (std::size_t i = 0; i < batch.size(); ++i) {
                if (rows[i] != 0 && batch[i].ticket != 0) set_row(batch[i].user_id, batch[i].ticket, rows[i]);
            }
            try {
                session.exec("COMMIT");
            } catch (const Failure& failure) {
                lost = error_of(failure);
            }
        }
        if (lost && in_transaction(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);

        // Committed runs are in the counts now, failed ones never will be.
        for (const WriteJob& job : batch) {
            if (job.ticket != 0) release(job.user_id, job.ticket);
        }
    }
    if (lost) {
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (results[i].ok()) results[i] = *lost;
        }
    }
}

// ---- Store ----

Store::Store(std::shared_ptr<Core> core) : core_(std::move(core)) {
    writer_ = std::thread([core = core_] { core->run_writer(); });
}

Store::~Store() {
    core_->stop();
    // The last handle can go inside a completion on the writer thread itself;
    // the thread then finishes the queue on its own and lets the core go.
    if (writer_.get_id() == std::this_thread::get_id()) {
        writer_.detach();
    } else {
        writer_.join();
    }
}

}  // namespace vorak::db::detail
