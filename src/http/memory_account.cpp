/*
 * Counts the bytes connections hold against one limit for the server, and sheds stalled holders
 * when room is wanted. An account turns to the shared ServerBudget only when a charge passes its
 * allowance and what it has already taken. Each Ledger keeps its holders under its own lock, and
 * its sweep asks that budget when shedding may end.
 */
#include "http/memory_account.hpp"

#include <algorithm>
#include <utility>

#include <boost/asio/post.hpp>

namespace vorak::http::detail {

bool ServerBudget::take_within(std::size_t n, std::size_t limit) noexcept {
    if (n == 0) return true;
    std::size_t held = held_.load();
    do {
        // An overdraft can leave held above the limit, and min keeps the subtraction from
        // wrapping: limit 100 and held 110 give room 0. A failed exchange reloads held, so the
        // test is made again.
        if (n > limit - std::min(held, limit)) return false;
    } while (!held_.compare_exchange_weak(held, held + n));
    const std::size_t now = held + n;
    std::size_t peak = peak_.load(std::memory_order_relaxed);
    while (now > peak && !peak_.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
    return true;
}

void ServerBudget::give_back(std::size_t n) noexcept {
    if (n != 0) held_.fetch_sub(n);
}

bool MemoryAccount::charge_beyond(std::size_t n, bool overdraft) noexcept {
    // With allowance 1000, held 900, nothing taken and n 200, more is 100 and step 4096.
    const std::size_t more = beyond_allowance(held_ + n) - taken_;
    // A whole step when the budget has it, else just what is needed.
    const std::size_t step = (more + kBudgetStep - 1) / kBudgetStep * kBudgetStep;
    if (budget_->take(step, overdraft)) {
        taken_ += step;
    } else if (budget_->take(more, overdraft)) {
        taken_ += more;
    } else {
        return false;
    }
    held_ += n;
    return true;
}

void MemoryAccount::settle() noexcept {
    const std::size_t keep = beyond_allowance(held_) + kBudgetStep;
    // release calls this only with two steps or more unused, so the subtraction cannot wrap.
    budget_->give_back(taken_ - keep);
    taken_ = keep;
}

void MemoryAccount::let_unused_go() noexcept {
    const std::size_t needed = beyond_allowance(held_);
    if (taken_ == needed) return;
    budget_->give_back(taken_ - needed);
    taken_ = needed;
}

void Ledger::enrol(Holder& holder) {
    std::lock_guard lock(mutex_);
    holder.slot_ = holders_.size();
    holders_.push_back(&holder);
}

void Ledger::leave(Holder& holder) {
    std::lock_guard lock(mutex_);
    const std::size_t slot = holder.slot_;
    if (slot >= holders_.size() || holders_[slot] != &holder) return;
    // The last holder fills the gap, so its slot must change with it.
    holders_[slot] = holders_.back();
    holders_[slot]->slot_ = slot;
    holders_.pop_back();
}

void Ledger::request_sweep() {
    if (sweep_posted_.exchange(true)) return;
    boost::asio::post(executor_, [this] { sweep(); });
}

void Ledger::sweep() {
    // Cleared first, so that a request made during the sweep posts another.
    sweep_posted_ = false;
    if (budget_->has_room_wanted()) return;
    const Clock::time_point now = Clock::now();
    const Clock::time_point before = now - kStalledFor;
    // A holder's own shedding never ends it at once, so none leaves meanwhile.
    std::lock_guard lock(mutex_);
    std::vector<std::pair<Clock::time_point, Holder*>> stalled;
    std::size_t stalling = 0;
    for (Holder* holder : holders_) {
        const auto since = holder->stalled_since();
        if (since && *since <= now - kStallingFor) ++stalling;
        if (since && *since <= before) stalled.emplace_back(*since, holder);
    }
    stalling_.store(stalling, std::memory_order_relaxed);
    std::sort(stalled.begin(), stalled.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::size_t freeing = 0;
    for (const auto& [since, holder] : stalled) {
        if (budget_->has_room_wanted(freeing)) break;
        freeing += holder->shed(before);
    }
}

}  // namespace vorak::http::detail
