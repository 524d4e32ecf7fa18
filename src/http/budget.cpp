// The server's budget for request bodies and the buffers that draw on it.

#include <algorithm>
#include <utility>

#include "http/sessions.hpp"

namespace vorak::http::detail {

bool ServerContext::try_hold_body(std::size_t n) const noexcept {
    std::size_t held = held_.load();
    do {
        if (n > budgets_.server - std::min(held, budgets_.server)) return false;
    } while (!held_.compare_exchange_weak(held, held + n));
    const std::size_t now = held + n;
    std::size_t peak = peak_.load(std::memory_order_relaxed);
    while (now > peak && !peak_.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
    return true;
}

void ServerContext::release_body(std::size_t n) const {
    if (n == 0) return;
    held_.fetch_sub(n);
    // A waiter registers before it tries again, so either its try sees
    // the bytes let go here or this sees it waiting.
    if (waiting_.load() == 0) return;
    std::vector<std::function<void()>> woken;
    {
        std::lock_guard lock(waiters_mutex_);
        woken.swap(waiters_);
        waiting_.store(0);
    }
    for (auto& wake : woken) wake();
}

void ServerContext::when_bodies_free(std::function<void()> wake) const {
    std::lock_guard lock(waiters_mutex_);
    waiters_.push_back(std::move(wake));
    waiting_.store(waiters_.size());
}

bool BodyBuffer::hold(std::size_t room) {
    if (room <= held_) return true;
    if (!context_->try_hold_body(room - held_)) return false;
    held_ = room;
    body_.reserve(room);
    return true;
}

bool BodyBuffer::reserve(std::size_t length) { return hold(std::min(length, kMaxBodyBytes)); }

BodyBuffer::Added BodyBuffer::add(const char* data, std::size_t n) {
    if (too_large_) return Added::dropped;
    const std::size_t size = body_.size() + n;
    if (size > kMaxBodyBytes) {
        drop();
        return Added::dropped;
    }
    // Room grows by doubling while the budget allows, else by what is needed.
    if (size > held_ && !hold(std::min(std::max(size, 2 * held_), kMaxBodyBytes)) && !hold(size)) return Added::busy;
    body_.append(data, n);
    return Added::kept;
}

void BodyBuffer::drop() {
    too_large_ = true;
    release();
    std::string().swap(body_);
}

void BodyBuffer::release() {
    context_->release_body(held_);
    held_ = 0;
}

void BodyBuffer::reset() {
    release();
    body_.clear();
    too_large_ = false;
}

}  // namespace vorak::http::detail
