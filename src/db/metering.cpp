/*
 * Hands out and takes back holds on a user's runs, and turns finished runs and key stamps into
 * jobs for the store's writer. A hold starts in reserve_run, travels as a move-only ticket with a
 * nonzero id, and ends either in the ticket's destructor or in the job that record_run queues.
 * Exceptions from the counting calls become error results here.
 */
#include "db/metering.hpp"

#include <exception>
#include <future>
#include <utility>

#include "db/store.hpp"

namespace vorak::db {

RunTicket::RunTicket(const DbHandle& db, std::string user_id, std::uint64_t id)
    : db_(db), user_id_(std::move(user_id)), id_(id) {}

RunTicket::RunTicket(RunTicket&& other) noexcept
    : db_(std::move(other.db_)), user_id_(std::move(other.user_id_)), id_(std::exchange(other.id_, 0)) {
    // A moved-from optional still holds a value, so it is emptied by hand; otherwise the spent
    // ticket would keep a store handle.
    other.db_.reset();
}

RunTicket& RunTicket::operator=(RunTicket&& other) noexcept {
    if (this != &other) {
        // The run this ticket already holds must go back before its id is overwritten, or it would
        // count against the user with nobody left to release it.
        let_go();
        db_ = std::move(other.db_);
        other.db_.reset();
        user_id_ = std::move(other.user_id_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

RunTicket::~RunTicket() { let_go(); }

void RunTicket::let_go() noexcept {
    // The release goes through the handle, so the handle is dropped last. The zeroed id makes a
    // second call do nothing.
    if (id_ != 0 && db_) db_->core().release(user_id_, id_);
    id_ = 0;
    db_.reset();
}

DbResult<RunCounts> count_runs(const DbHandle& db, std::string_view user_id) {
    try {
        const auto metered = db.core().meter(std::string(user_id), std::nullopt, std::nullopt, false);
        return RunCounts{metered.today, metered.month};
    } catch (const std::exception& failure) {
        return detail::error_of(failure);
    }
}

DbResult<Reservation> reserve_run(const DbHandle& db, std::string_view user_id, const RunLimits& limits) {
    try {
        std::string user(user_id);
        const auto metered = db.core().meter(user, limits.daily, limits.monthly, true);
        Reservation reservation{RunCounts{metered.today, metered.month}, {}};
        // With a daily limit of 100, 99 used runs give a ticket and 100 give none; the counts are
        // returned in both cases.
        if (metered.ticket != 0) reservation.ticket = RunTicket(db, std::move(user), metered.ticket);
        return reservation;
    } catch (const std::exception& failure) {
        return detail::error_of(failure);
    }
}

void record_run(const DbHandle& db, RunTicket ticket, RunRecord run, std::function<void(DbResult<void>)> done) {
    detail::WriteJob job;
    job.user_id = std::move(run.user_id);
    job.model = std::move(run.model);
    job.success = run.success;
    job.key_hash = std::move(run.key_hash);
    job.done = std::move(done);
    // From here the writer lets the run go, after its commit; the job holds
    // no handle, so the store never waits on itself.
    if (ticket && ticket.user_id_ == job.user_id) {
        // Zeroing the id keeps the ticket's destructor from releasing the run a second time. A
        // ticket of another user is not taken over and is let go on return.
        job.ticket = std::exchange(ticket.id_, 0);
        ticket.db_.reset();
    }
    db.core().submit(std::move(job));
}

void stamp_key_use(const DbHandle& db, std::string key_hash) {
    detail::WriteJob job;
    job.key_hash = std::move(key_hash);
    db.core().submit(std::move(job));
}

void flush_writes(const DbHandle& db) {
    std::promise<void> done;
    auto finished = done.get_future();
    detail::WriteJob job;
    // The job carries nothing but this callback. It runs on the writer thread, so a flush called
    // from there would wait for itself.
    job.done = [&done](DbResult<void>) { done.set_value(); };
    db.core().submit(std::move(job));
    finished.wait();
}

}  // namespace vorak::db
