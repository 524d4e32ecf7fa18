#pragma once
// The memory a connection holds on its client's behalf, charged to the
// connection's memory account as it is taken and given back as it is freed,
// and the shedding of stalled holders when the server's budget is full.
// Internal to src/http.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

#include <boost/asio/any_io_executor.hpp>

namespace vorak::http::detail {

using Clock = std::chrono::steady_clock;

// The bytes all accounts of one server hold beyond their allowances, and
// what handlers make of requests on the workers (work_memory.hpp). A
// charge is refused once it would pass the limit; charges that cannot be
// refused without breaking a session (the HTTP/2 library's own, an answer
// already made) or a run (a model's working copies) may pass it by a small
// overdraft shared by the server. While handlers' work wants room, the
// accounts may take only the limit less a quarter, kept for that work, so
// that arriving bodies never starve the runs that would free theirs.
class ServerBudget {
public:
    static constexpr std::size_t kOverdraftBytes = 16 * 1024 * 1024;

    explicit ServerBudget(std::size_t limit) noexcept : limit_(limit) {}

    // For the accounts.
    bool take(std::size_t n, bool overdraft) noexcept { return take_within(n, overdraft ? overdrawn() : accounts_limit()); }
    // For handlers' work, which may use the whole limit.
    bool take_work(std::size_t n, bool overdraft) noexcept { return take_within(n, overdraft ? overdrawn() : limit_); }
    void give_back(std::size_t n) noexcept;

    std::size_t limit() const noexcept { return limit_; }
    std::size_t held() const noexcept { return held_.load(); }
    std::size_t peak() const noexcept { return peak_.load(std::memory_order_relaxed); }
    // Room asked for by requests that wait for it (by handlers' work,
    // want_work); shedding goes on until the budget has it.
    void want(std::size_t n) noexcept { wanted_.fetch_add(n); }
    void unwant(std::size_t n) noexcept { wanted_.fetch_sub(n); }
    void want_work(std::size_t n) noexcept { work_wanted_.fetch_add(n); }
    void unwant_work(std::size_t n) noexcept { work_wanted_.fetch_sub(n); }
    // Whether, with `freeing` bytes about to be given back, it has that room.
    bool has_room_wanted(std::size_t freeing = 0) const noexcept {
        const std::size_t held_then = held() + wanted_.load();
        return held_then <= accounts_limit() + freeing && held_then + work_wanted_.load() <= limit_ + freeing;
    }
    // Whether handlers' work could take `n` bytes now.
    bool has_room_for_work(std::size_t n) const noexcept { return held() + n <= limit_; }

private:
    bool take_within(std::size_t n, std::size_t limit) noexcept;
    std::size_t overdrawn() const noexcept { return limit_ + kOverdraftBytes; }
    std::size_t accounts_limit() const noexcept { return work_wanted_.load() != 0 ? limit_ - limit_ / 4 : limit_; }

    const std::size_t limit_;
    std::atomic<std::size_t> held_{0};
    std::atomic<std::size_t> peak_{0};
    std::atomic<std::size_t> wanted_{0};
    std::atomic<std::size_t> work_wanted_{0};
};

// One connection's account: everything it holds counts in it, up to its
// cap; what passes its allowance (the few KiB every connection has, which
// the server's memory bound allows for) is taken from the server's budget.
// The budget is shared by every loop, so the account takes from it a step
// at a time (just what it needs when the budget has no whole step left) and
// keeps up to two steps unused until its connection has nothing under way:
// the HTTP/2 library's few allocations on every request, and charges and
// releases like them, touch nothing shared. Used on the connection's own
// loop only.
class MemoryAccount {
public:
    // What the account takes from the budget at once, and keeps unused.
    static constexpr std::size_t kBudgetStep = 4 * 1024;

    MemoryAccount(ServerBudget& budget, std::size_t cap, std::size_t allowance) noexcept
        : budget_(&budget), cap_(cap), allowance_(allowance) {}
    MemoryAccount(const MemoryAccount&) = delete;
    MemoryAccount& operator=(const MemoryAccount&) = delete;
    ~MemoryAccount() { budget_->give_back(taken_); }

    // Takes `n` bytes; false, with nothing taken, when the cap or the
    // server's budget (with `overdraft`, its overdraft) cannot give them.
    // Within what the account has already, nothing else is touched.
    bool charge(std::size_t n, bool overdraft = false) noexcept {
        if (!within_cap(n)) return false;
        if (n > allowance_ + taken_ - held_) return charge_beyond(n, overdraft);
        held_ += n;
        return true;
    }
    void release(std::size_t n) noexcept {
        held_ -= std::min(n, held_);
        if (taken_ >= beyond_allowance(held_) + 2 * kBudgetStep) settle();
    }
    // The connection has nothing under way: what it took and does not
    // hold goes back.
    void let_unused_go() noexcept;

    std::size_t held() const noexcept { return held_; }
    // What it takes from the server's budget, and would give back.
    std::size_t charged() const noexcept { return taken_; }

private:
    bool charge_beyond(std::size_t n, bool overdraft) noexcept;
    // Gives back all but a step of what it has taken and does not hold.
    void settle() noexcept;
    bool within_cap(std::size_t n) const noexcept { return n <= cap_ - held_; }
    std::size_t beyond_allowance(std::size_t n) const noexcept { return n > allowance_ ? n - allowance_ : 0; }

    ServerBudget* budget_;
    std::size_t cap_;
    std::size_t allowance_;
    std::size_t held_ = 0;
    std::size_t taken_ = 0;  // from the budget: what it holds beyond its allowance, and up to two steps more
};

// Bytes of an account held for one thing (a buffer, a header list), handed
// back as it shrinks and when it goes.
class Share {
public:
    explicit Share(MemoryAccount& account) noexcept : account_(&account) {}
    Share(const Share&) = delete;
    Share& operator=(const Share&) = delete;
    ~Share() { resize(0); }

    // Holds exactly `n` bytes; false, with nothing changed, when the
    // account cannot give the growth.
    bool resize(std::size_t n, bool overdraft = false) noexcept {
        if (n > held_ && !account_->charge(n - held_, overdraft)) return false;
        if (n < held_) account_->release(held_ - n);
        held_ = n;
        return true;
    }
    std::size_t size() const noexcept { return held_; }

private:
    MemoryAccount* account_;
    std::size_t held_ = 0;
};

class Ledger;

// A connection that holds memory and can be made to let go of it: a request
// still arriving, or an answer its client does not take.
class Holder {
public:
    Holder() = default;
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    // The last progress of the oldest stalled thing it holds beyond its
    // allowance that may be shed; none when it holds nothing such.
    virtual std::optional<Clock::time_point> stalled_since() const = 0;
    // Lets go of what has made no progress since `before`; answers the
    // bytes of the budget that it lets go (some of them once its pending
    // operations end, on the loop's next turn).
    virtual std::size_t shed(Clock::time_point before) = 0;

protected:
    ~Holder() = default;

private:
    friend class Ledger;
    std::size_t slot_ = 0;
};

// The holders of one event loop. Its sweeps run on that loop's thread; a
// connection may end on another (its last handler there), so the holders
// are kept under a lock of the loop's own.
class Ledger {
public:
    Ledger(boost::asio::any_io_executor executor, ServerBudget& budget) : executor_(std::move(executor)), budget_(&budget) {}

    void enrol(Holder& holder);
    void leave(Holder& holder);

    // Sheds, on the loop's thread and stalest first, the holders that have
    // made no progress for kStalledFor, until the budget has the room that
    // waiting requests want.
    void request_sweep();
    // Holders that had made no progress for kStallingFor at the last sweep.
    std::size_t stalling() const noexcept { return stalling_.load(std::memory_order_relaxed); }

private:
    void sweep();

    boost::asio::any_io_executor executor_;
    ServerBudget* budget_;
    std::mutex mutex_;
    std::vector<Holder*> holders_;
    std::atomic<bool> sweep_posted_{false};
    std::atomic<std::size_t> stalling_{0};
};

// How long a holder must have made no progress before it may be shed.
inline constexpr std::chrono::milliseconds kStalledFor{2000};
// A holder with no progress for this long may soon be shed: a request that
// needs room waits at least this long, and then as long as there is one.
inline constexpr std::chrono::milliseconds kStallingFor{250};
// How long a request waits for room (shedding asked for every kRoomRetry)
// before it is answered 503.
inline constexpr std::chrono::milliseconds kRoomWait{3000};
inline constexpr std::chrono::milliseconds kRoomRetry{50};

}  // namespace vorak::http::detail
