// Request bodies as they arrive, and the shedding that makes room for them.

#include <poll.h>

#include <algorithm>
#include <utility>

#include "http/pages.hpp"
#include "http/sessions.hpp"

namespace vorak::http::detail {

namespace {

// The room a body has beyond twice its bytes, so that small reads and
// frames do not each reallocate it.
constexpr std::size_t kFirstBodyRoom = 1024;

}  // namespace

Ledger& ServerContext::add_ledger(boost::asio::any_io_executor executor) {
    ledgers_.push_back(std::make_unique<Ledger>(std::move(executor), budget_));
    return *ledgers_.back();
}

void ServerContext::make_room() const {
    for (const auto& ledger : ledgers_) ledger->request_sweep();
}

bool ServerContext::holders_stalling() const noexcept {
    return std::any_of(ledgers_.begin(), ledgers_.end(), [](const auto& ledger) { return ledger->stalling() != 0; });
}

// The end of the client's side shows even while its last bytes wait unread.
bool peer_gone(boost::asio::ip::tcp::socket& socket) noexcept {
    pollfd state{socket.native_handle(), POLLRDHUP, 0};
    return ::poll(&state, 1, 0) > 0 && (state.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

// Moves the body into room of exactly the new size (a string's own growth
// would choose its capacity itself, and the account must know it).
bool BodyBuffer::grow(std::size_t needed) {
    std::size_t size = std::min(2 * needed + kFirstBodyRoom, std::max(limit_, needed));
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
