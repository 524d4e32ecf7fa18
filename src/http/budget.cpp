// The server's budget for requests' input and the buffers that draw on it.

#include <algorithm>
#include <utility>

#include "http/pages.hpp"
#include "http/sessions.hpp"

namespace vorak::http::detail {

namespace {

// The least room a body takes at once, so that small reads and frames do
// not each reallocate it.
constexpr std::size_t kFirstBodyRoom = 16 * 1024;

}  // namespace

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

void ServerContext::release_body(std::size_t n) const noexcept {
    if (n != 0) held_.fetch_sub(n);
}

bool BudgetShare::resize(std::size_t n) noexcept {
    if (n > held_ && !context_->try_hold_body(n - held_)) return false;
    if (n < held_) context_->release_body(held_ - n);
    held_ = n;
    return true;
}

// Moves the body into room of exactly the new size (a string's own growth
// would choose its capacity itself, and the budget must know it).
bool BodyBuffer::grow(std::size_t needed) {
    const std::size_t room = body_.size();
    std::size_t size = std::max(std::min(std::max(2 * room, kFirstBodyRoom), limit_), needed);
    if (!share_.resize(size)) {
        size = needed;
        if (!share_.resize(size)) return false;
    }
    std::string larger;
    larger.reserve(size);
    larger.append(body_, 0, length_);
    larger.resize(size);
    body_.swap(larger);
    hand_back_pages(larger.data(), larger.capacity());
    return true;
}

BodyBuffer::Added BodyBuffer::add(const char* data, std::size_t n) {
    if (too_large_) return Added::dropped;
    const std::size_t size = length_ + n;
    if (size > kMaxBodyBytes) {
        drop();
        return Added::dropped;
    }
    if (size > body_.size() && !grow(size)) return Added::busy;
    std::copy_n(data, n, body_.data() + length_);
    length_ = size;
    return Added::kept;
}

std::pair<char*, std::size_t> BodyBuffer::room(std::size_t want) {
    if (too_large_ || want == 0) return {nullptr, 0};
    if (length_ == body_.size()) {
        // Asking for no more than a first room's worth keeps the fallback
        // of a nearly spent budget small.
        if (length_ >= limit_ || !grow(std::min({length_ + want, length_ + kFirstBodyRoom, limit_}))) return {nullptr, 0};
    }
    return {body_.data() + length_, std::min(want, body_.size() - length_)};
}

void BodyBuffer::drop() {
    too_large_ = true;
    release();
}

std::string BodyBuffer::take() {
    body_.resize(length_);
    length_ = 0;
    return std::move(body_);
}

void BodyBuffer::release() {
    share_.resize(0);
    hand_back_pages(body_.data(), body_.capacity());
    std::string().swap(body_);
    length_ = 0;
}

void BodyBuffer::reset() {
    release();
    limit_ = kMaxBodyBytes;
    too_large_ = false;
}

}  // namespace vorak::http::detail
