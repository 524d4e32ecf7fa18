#pragma once
// What a handler makes of a request on its worker (the rows read from a
// body, their values, a model's working copies) counts in the server's
// budget while it lives: the allocations of the thread that runs the
// handler are metered, by the allocator's real size, for as long as the run
// lasts. Internal to src/http, but for read_within_budget, through which
// the JSON body readers read.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "http/message.hpp"

namespace vorak::http {

// Runs `read(stop)`, a reading of a body of `body_bytes` bytes that leaves
// as json::ReadStopped once `*stop` is set. In a handler's run, `*stop` is
// set when the budget cannot hold what the reading allocates: what it built
// is freed, the run waits until the budget has room for what the reading
// will need and reads again. Answers none, or 503 (server busy) when the
// room has not come within kRoomWait, or at once when the reading would
// need more than the whole budget. Outside a run it only reads.
std::optional<Response> read_within_budget(std::size_t body_bytes, const std::function<void(const bool* stop)>& read);

namespace detail {

class ServerBudget;
class ServerContext;

// The allocations of one handler's run on the thread that runs it, counted
// net: memory the run frees that another thread allocated (the request's
// body) counts against what it allocates, and what it leaves to another
// thread (the answer) is not seen freed, so that in all the count follows
// what the process holds. The first kAllowance bytes are the run's own;
// beyond them the budget is charged in steps of kStep as the run grows and
// given back as it shrinks, and all of it when the run ends. A step the
// budget refuses during a body's reading sets the stop flag the reading
// heeds; after it (a model's working copies: a model cannot stop) it is
// taken from the budget's overdraft, and when even that is spent it goes
// uncounted.
class WorkMeter {
public:
    static constexpr std::size_t kAllowance = 64 * 1024;
    static constexpr std::size_t kStep = 64 * 1024;

    // Meters the calling thread until it is destroyed; with a context, a
    // wait for room asks its loops to shed stalled holders.
    explicit WorkMeter(ServerBudget& budget, const ServerContext* context = nullptr) noexcept;
    ~WorkMeter();
    WorkMeter(const WorkMeter&) = delete;
    WorkMeter& operator=(const WorkMeter&) = delete;

    // The meter of the calling thread, if a run is under way on it.
    static WorkMeter* current() noexcept;

    // What the thread allocated and freed (operator new and delete).
    void allocated(std::size_t n) noexcept;
    void freed(std::size_t n) noexcept;

    // See read_within_budget.
    std::optional<Response> read_body(std::size_t body_bytes, const std::function<void(const bool* stop)>& read);

    // Bytes the run holds now, and what of them the budget has not given.
    std::int64_t live() const noexcept { return live_; }
    std::size_t uncharged() const noexcept { return uncharged_; }

private:
    void grow() noexcept;
    void shrink(std::size_t keep) noexcept;
    void place_marks() noexcept;
    // What the run holds beyond its allowance, in whole steps.
    std::size_t steps_held() const noexcept;
    bool wait_for_room(std::size_t need, std::chrono::steady_clock::time_point since);

    ServerBudget* budget_;
    const ServerContext* context_;
    WorkMeter* outer_;
    std::int64_t live_ = 0;
    std::int64_t high_mark_ = 0;  // above it: charge more
    std::int64_t low_mark_ = 0;   // below it: give back
    std::size_t charged_ = 0;     // taken from the budget
    std::size_t uncharged_ = 0;   // counted, but not taken from the budget
    std::int64_t refused_at_ = 0;  // live bytes at the last refusal
    bool reading_ = false;         // a body's reading is under way
    bool refused_ = false;         // the stop flag of that reading
};

}  // namespace detail
}  // namespace vorak::http
