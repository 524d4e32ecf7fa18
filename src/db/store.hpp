#pragma once
// What the copies of a DbHandle share: the write connection, a pool of read
// connections, the runs under way per user, and the writer thread that
// commits the queued writes of many requests in one transaction. Internal
// to src/db.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "db/connection.hpp"
#include "db/result.hpp"

namespace vorak::db::detail {

// Opens one connection as every connection of the store is opened: read-write,
// created when missing, URI names allowed, no mutex inside SQLite (ours
// guard it), extended result codes, the 5 s busy timeout.
std::unique_ptr<Connection> open_connection(const std::string& path, std::string& error);

// A queued write. A run (user_id set) adds its usage row, and through the
// triggers its day's count; a key hash stamps that key's last use; a job
// with neither only waits for the writes queued before it.
struct WriteJob {
    std::string user_id;
    std::string model;
    bool success = false;
    std::string key_hash;
    std::uint64_t ticket = 0;  // the run's reservation, 0 when it has none
    std::function<void(DbResult<void>)> done;  // after the commit (or the failure); may be empty
};

class Core {
public:
    Core(std::unique_ptr<Connection> writer, std::string path, bool separate_readers)
        : writer_(std::move(writer)), path_(std::move(path)), separate_readers_(separate_readers) {}

    Connection& writer() noexcept { return *writer_; }

    // A connection for the reads of one operation: one of the pool's when the
    // database can be opened again, else the write connection.
    class ReadLease {
    public:
        ReadLease(Core& core, std::unique_ptr<Connection> pooled);
        ReadLease(const ReadLease&) = delete;
        ReadLease& operator=(const ReadLease&) = delete;
        ~ReadLease();
        Connection::Session& session() { return *session_; }

    private:
        Core& core_;
        std::unique_ptr<Connection> pooled_;
        std::optional<Connection::Session> session_;
    };
    ReadLease reader();

    // ---- runs under way ----

    // Counts the user's runs (recorded, plus those under way here that the
    // snapshot does not hold yet) and, when `limits` leave room and `hold` is
    // set, holds one more run for the user. Answers the counts and the ticket
    // (0: refused or not held). Throws Failure when the store fails.
    struct Metered {
        std::int64_t today = 0;
        std::int64_t month = 0;
        bool room = false;
        std::uint64_t ticket = 0;
    };
    Metered meter(const std::string& user_id, std::optional<std::int64_t> daily, std::optional<std::int64_t> monthly,
                  bool hold);
    void release(const std::string& user_id, std::uint64_t ticket);

    // ---- the writer ----

    void submit(WriteJob job);
    // Runs on the writer thread until stop() and the queue is empty.
    void run_writer();
    void stop();

    struct Pending {
        std::uint64_t ticket;
        std::int64_t row = 0;  // its usage row's id once written, 0 before
    };

private:
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, std::vector<Pending>> users;
    };
    Shard& shard_of(const std::string& user_id);
    void set_row(const std::string& user_id, std::uint64_t ticket, std::int64_t row);
    void write_batch(std::vector<WriteJob>& batch, std::vector<DbResult<void>>& results);

    std::unique_ptr<Connection> writer_;
    const std::string path_;
    const bool separate_readers_;

    std::mutex readers_mutex_;
    std::vector<std::unique_ptr<Connection>> idle_readers_;

    std::array<Shard, 64> shards_;
    std::atomic<std::uint64_t> next_ticket_{1};

    std::mutex queue_mutex_;
    std::condition_variable queue_ready_;
    std::deque<WriteJob> queue_;
    bool stopping_ = false;
};

// Owns the writer thread; its destructor lets the writer finish the queue.
class Store {
public:
    explicit Store(std::shared_ptr<Core> core);
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    ~Store();

    Core& core() const noexcept { return *core_; }

private:
    std::shared_ptr<Core> core_;
    std::thread writer_;
};

}  // namespace vorak::db::detail
