// The metering of handlers' runs, and the replacement of the global
// operator new and delete through which it sees every allocation. They are
// in this file, which ServerContext::dispatch calls, so that whatever links
// the server links them too. With no run on a thread an allocation costs
// one thread-local load more than malloc. The aligned forms are left to
// the runtime: they never pass through these, neither taken nor freed.

#include "http/work_memory.hpp"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>
#include <thread>

#include "http/memory_account.hpp"
#include "http/sessions.hpp"
#include "json/reader.hpp"

namespace vorak::http {

namespace detail {

namespace {

constinit thread_local WorkMeter* active_meter = nullptr;

// How long a run sleeps between two looks at the budget while it waits.
constexpr std::chrono::milliseconds kRoomLook{5};

std::size_t whole_steps(std::int64_t bytes) noexcept {
    if (bytes <= 0) return 0;
    const auto n = static_cast<std::size_t>(bytes);
    return (n + WorkMeter::kStep - 1) / WorkMeter::kStep * WorkMeter::kStep;
}

// What a reading stopped after `reached` bytes, `offset` bytes into a body
// of `body_bytes`, will need: its bytes scaled by the part of the body it
// read, but at most twice them, since a reading takes room for a whole
// body of rows at its start (a stop there scaled would ask for far too
// much). Too little costs one more wait; too much a 503.
std::size_t reading_need(std::size_t reached, std::size_t offset, std::size_t body_bytes) noexcept {
    reached = std::max(reached, WorkMeter::kStep);
    const std::size_t scaled = offset == 0 ? 2 * reached : reached / offset * body_bytes + reached % offset * body_bytes / offset;
    return std::clamp(scaled, reached, 2 * reached);
}

}  // namespace

WorkMeter::WorkMeter(ServerBudget& budget, const ServerContext* context) noexcept
    : budget_(&budget), context_(context), outer_(active_meter) {
    place_marks();
    active_meter = this;
}

WorkMeter::~WorkMeter() {
    active_meter = outer_;
    budget_->give_back(charged_);
}

WorkMeter* WorkMeter::current() noexcept { return active_meter; }

void WorkMeter::allocated(std::size_t n) noexcept {
    live_ += static_cast<std::int64_t>(n);
    if (live_ > high_mark_) grow();
}

void WorkMeter::freed(std::size_t n) noexcept {
    live_ -= static_cast<std::int64_t>(n);
    // One step is kept spare, so that a run that frees and takes again
    // around a step's edge does not charge and give back each time.
    if (live_ < low_mark_) shrink(steps_held() + kStep);
}

std::size_t WorkMeter::steps_held() const noexcept { return whole_steps(live_ - static_cast<std::int64_t>(kAllowance)); }

// A reading that finds the budget full stops at its next value and frees
// what it built, so what it takes meanwhile goes uncounted for that
// moment; the overdraft is kept for what cannot stop: the HTTP/2
// library's allocations, answers made, and a model run under way.
void WorkMeter::grow() noexcept {
    const std::size_t step = steps_held() - charged_ - uncharged_;
    if (budget_->take_work(step, false)) {
        charged_ += step;
    } else if (reading_) {
        refused_ = true;
        refused_at_ = live_;
        uncharged_ += step;
    } else if (budget_->take_work(step, true)) {
        charged_ += step;
    } else {
        uncharged_ += step;
    }
    place_marks();
}

void WorkMeter::shrink(std::size_t keep) noexcept {
    std::size_t surplus = charged_ + uncharged_ - std::min(keep, charged_ + uncharged_);
    const std::size_t unfounded = std::min(uncharged_, surplus);
    uncharged_ -= unfounded;
    surplus -= unfounded;
    charged_ -= surplus;
    budget_->give_back(surplus);
    place_marks();
}

void WorkMeter::place_marks() noexcept {
    const auto counted = static_cast<std::int64_t>(charged_ + uncharged_);
    high_mark_ = static_cast<std::int64_t>(kAllowance) + counted;
    low_mark_ = counted >= static_cast<std::int64_t>(2 * kStep) ? high_mark_ - static_cast<std::int64_t>(2 * kStep)
                                                                 : std::numeric_limits<std::int64_t>::min();
}

std::optional<Response> WorkMeter::read_body(std::size_t body_bytes, const std::function<void(const bool* stop)>& read) {
    std::optional<std::chrono::steady_clock::time_point> since;
    for (;;) {
        refused_ = false;
        reading_ = true;
        const std::int64_t before = live_;
        try {
            read(&refused_);
            reading_ = false;
            return std::nullopt;
        } catch (const json::ReadStopped& stopped) {
            reading_ = false;
            const auto reached = static_cast<std::size_t>(std::max<std::int64_t>(refused_at_ - before, 0));
            if (!since) since = std::chrono::steady_clock::now();
            if (!wait_for_room(reading_need(reached, stopped.offset, body_bytes), *since)) return server_busy();
        } catch (...) {
            reading_ = false;
            throw;
        }
    }
}

// The run holds nothing of the reading now: what it waits for counts as
// wanted, so that the loops shed stalled holders for it, until the budget
// has the room or the run has waited kRoomWait since its first stop.
bool WorkMeter::wait_for_room(std::size_t need, std::chrono::steady_clock::time_point since) {
    shrink(steps_held());
    if (need > budget_->limit()) return false;
    budget_->want_work(need);
    bool room = false;
    for (std::chrono::steady_clock::time_point swept{};;) {
        const auto now = std::chrono::steady_clock::now();
        if (now - since >= kRoomWait) break;
        if (budget_->has_room_for_work(need)) {
            room = true;
            break;
        }
        if (context_ != nullptr && now - swept >= kRoomRetry) {
            // What asking takes is the loops' and freed there.
            active_meter = nullptr;
            context_->make_room();
            active_meter = this;
            swept = now;
        }
        std::this_thread::sleep_for(kRoomLook);
    }
    budget_->unwant_work(need);
    return room;
}

}  // namespace detail

std::optional<Response> read_within_budget(std::size_t body_bytes, const std::function<void(const bool* stop)>& read) {
    if (detail::WorkMeter* meter = detail::WorkMeter::current()) return meter->read_body(body_bytes, read);
    read(nullptr);
    return std::nullopt;
}

}  // namespace vorak::http

// Weak, so that a program with replacements of its own (a benchmark that
// counts allocations) keeps them; the forms beside the plain ones forward
// to those, as the runtime's own do.
void* operator new(std::size_t n) __attribute__((weak));
void operator delete(void* p) noexcept __attribute__((weak));

void* operator new(std::size_t n) {
    if (n == 0) n = 1;
    for (;;) {
        if (void* p = std::malloc(n)) {
            if (auto* meter = vorak::http::detail::active_meter) meter->allocated(malloc_usable_size(p));
            return p;
        }
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw std::bad_alloc();
        handler();
    }
}

void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    if (auto* meter = vorak::http::detail::active_meter) meter->freed(malloc_usable_size(p));
    std::free(p);
}

void* operator new[](std::size_t n) __attribute__((weak));
void* operator new(std::size_t n, const std::nothrow_t&) noexcept __attribute__((weak));
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept __attribute__((weak));
void operator delete[](void* p) noexcept __attribute__((weak));
void operator delete(void* p, std::size_t) noexcept __attribute__((weak));
void operator delete[](void* p, std::size_t) noexcept __attribute__((weak));
void operator delete(void* p, const std::nothrow_t&) noexcept __attribute__((weak));
void operator delete[](void* p, const std::nothrow_t&) noexcept __attribute__((weak));

void* operator new[](std::size_t n) { return ::operator new(n); }

void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(n);
    } catch (...) {
        return nullptr;
    }
}

void* operator new[](std::size_t n, const std::nothrow_t& nothrow) noexcept { return ::operator new(n, nothrow); }
void operator delete[](void* p) noexcept { ::operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { ::operator delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }
