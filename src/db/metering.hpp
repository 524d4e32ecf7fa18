#pragma once
// Metering at request speed: the check of a user's limits and the
// reservation of the run in one step, and the run's usage row, its count and
// the key's last use written by the group-committing writer.
//
//   auto reserved = db::reserve_run(db, user_id, {100, 1000});
//   if (!reserved) ...                       // the store failed: 500
//   if (!reserved->ticket) ...               // a limit is reached: 429 with reserved->used
//   ... run the model ...
//   db::record_run(db, std::move(reserved->ticket), {user_id, model, ok, key_hash},
//                  [](db::DbResult<void> recorded) { ... answer ... });

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "db/handle.hpp"
#include "db/result.hpp"

namespace vorak::db {

// A user's runs today and this month (UTC): those the usage log holds and
// those under way in this process that it does not hold yet.
struct RunCounts {
    std::int64_t today = 0;
    std::int64_t month = 0;
};

// Absent: unlimited.
struct RunLimits {
    std::optional<std::int64_t> daily;
    std::optional<std::int64_t> monthly;
};

struct Reservation;
struct RunRecord;

// A run held against its user's limits until it is recorded; a ticket that
// goes unrecorded lets its run go when it is destroyed.
class RunTicket {
public:
    RunTicket() = default;
    RunTicket(RunTicket&& other) noexcept;
    RunTicket& operator=(RunTicket&& other) noexcept;
    RunTicket(const RunTicket&) = delete;
    RunTicket& operator=(const RunTicket&) = delete;
    ~RunTicket();

    explicit operator bool() const noexcept { return id_ != 0; }

private:
    friend DbResult<Reservation> reserve_run(const DbHandle&, std::string_view, const RunLimits&);
    friend void record_run(const DbHandle&, RunTicket, RunRecord, std::function<void(DbResult<void>)>);
    RunTicket(const DbHandle& db, std::string user_id, std::uint64_t id);
    void let_go() noexcept;

    std::optional<DbHandle> db_;
    std::string user_id_;
    std::uint64_t id_ = 0;
};

struct Reservation {
    RunCounts used;     // before this run
    RunTicket ticket;   // empty when a limit is reached
};

// The counts alone, for a request that is refused whatever they say.
DbResult<RunCounts> count_runs(const DbHandle& db, std::string_view user_id);

// Counts the user's runs and, when both limits leave room (used < limit),
// holds one more: exactly one step per user, so N requests of a user with k
// runs left get k tickets.
DbResult<Reservation> reserve_run(const DbHandle& db, std::string_view user_id, const RunLimits& limits);

struct RunRecord {
    std::string user_id;
    std::string model;
    bool success = false;
    std::string key_hash;  // the key whose last use to stamp; empty: none
};

// Queues the run for the writer's next transaction. `done` is called once,
// on the writer thread, after the transaction holding the run committed (the
// run is then on disk and in the counts) or failed with the store's error;
// keep it short. The ticket (possibly empty) is let go either way.
void record_run(const DbHandle& db, RunTicket ticket, RunRecord run, std::function<void(DbResult<void>)> done);

// Queues a stamp of the key's last use without waiting for it.
void stamp_key_use(const DbHandle& db, std::string key_hash);

// Waits until every write queued before the call has committed or failed.
void flush_writes(const DbHandle& db);

}  // namespace vorak::db
