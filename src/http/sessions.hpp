#pragma once
// The two protocol sessions a connection can become, and what all the
// connections of one server share. Internal to src/http.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>

#include "http/limits.hpp"
#include "http/router.hpp"
#include "http/worker_pool.hpp"

namespace vorak::http::detail {

// What every connection of one server shares; nothing in it is locked on a
// request's way but the worker pool's queue.
class ServerContext {
public:
    ServerContext(std::shared_ptr<const Router> router, std::shared_ptr<WorkerPool> pool, Timeouts timeouts,
                  BodyBudgets budgets)
        : router_(std::move(router)), pool_(std::move(pool)), timeouts_(timeouts), budgets_(budgets) {}

    // Runs the request's route where it belongs: on the network thread for
    // the routes that say so, on the worker pool for every other; a full
    // pool is answered 503 at once. The reply may come from any thread.
    void dispatch(Request request, Reply reply) const;

    const Timeouts& timeouts() const noexcept { return timeouts_; }
    const BodyBudgets& budgets() const noexcept { return budgets_; }

    // The memory that requests' input holds across all connections (body
    // bytes and the buffers they are read through): a connection takes it
    // from the budget before it allocates, so what is held never exceeds it.
    bool try_hold_body(std::size_t n) const noexcept;
    void release_body(std::size_t n) const noexcept;
    bool bodies_full() const noexcept { return held_.load() >= budgets_.server; }
    std::size_t peak_body_bytes() const noexcept { return peak_.load(std::memory_order_relaxed); }
    std::size_t body_bytes_held() const noexcept { return held_.load(); }

private:
    std::shared_ptr<const Router> router_;
    std::shared_ptr<WorkerPool> pool_;
    Timeouts timeouts_;
    BodyBudgets budgets_;
    mutable std::atomic<std::size_t> held_{0};
    mutable std::atomic<std::size_t> peak_{0};
};

// Bytes of the server's budget held for one buffer, handed back as it
// shrinks and when it goes.
class BudgetShare {
public:
    explicit BudgetShare(const ServerContext& context) noexcept : context_(&context) {}
    BudgetShare(const BudgetShare&) = delete;
    BudgetShare& operator=(const BudgetShare&) = delete;
    ~BudgetShare() { resize(0); }

    // Holds exactly `n` bytes; false, with nothing changed, when the budget
    // cannot give the growth.
    bool resize(std::size_t n) noexcept;
    std::size_t size() const noexcept { return held_; }

private:
    const ServerContext* context_;
    std::size_t held_ = 0;
};

// A request body as it arrives. Its room is allocated, and taken from the
// server's budget, as the bytes come: doubling up to the declared length
// (or kMaxBodyBytes), so that the budget counts what the body holds. Past
// kMaxBodyBytes the body is dropped.
class BodyBuffer {
public:
    enum class Added { kept, dropped, busy };

    explicit BodyBuffer(const ServerContext& context) noexcept : share_(context) {}

    // The body will be no longer than `length` (a declared length), so its
    // room never grows past it.
    void expect(std::size_t length) noexcept { limit_ = std::min(length, kMaxBodyBytes); }
    // Appends, taking room as needed; `busy` when the budget cannot give
    // it (nothing is appended then), `dropped` once the body is too large.
    Added add(const char* data, std::size_t n);
    // Room to write the next bytes into, at most `want` of them: free room
    // first, else more taken from the budget. Empty when the budget cannot
    // give it or the body has reached kMaxBodyBytes (full() tells which).
    std::pair<char*, std::size_t> room(std::size_t want);
    // `n` bytes were written into the room.
    void commit(std::size_t n) noexcept { length_ += n; }
    bool full() const noexcept { return length_ >= kMaxBodyBytes; }
    // A body known to be too large: nothing of it is kept.
    void drop();
    bool too_large() const noexcept { return too_large_; }
    std::size_t size() const noexcept { return length_; }
    // Budget taken for the body.
    std::size_t held() const noexcept { return share_.size(); }
    // The body; its budget stays taken until release() (the handler holds it).
    std::string take();
    // Hands the budget back and frees what is still here.
    void release();
    // Empty again, for the next request.
    void reset();

private:
    bool grow(std::size_t needed);

    BudgetShare share_;
    std::string body_;  // all of it room; the first length_ bytes are the body
    std::size_t length_ = 0;
    std::size_t limit_ = kMaxBodyBytes;
    bool too_large_ = false;
};

// 503 {"error":"Server busy; try again later"}
Response server_busy();

// `buffered` holds what was read while looking for the HTTP/2 preface.
void start_http1(boost::beast::tcp_stream stream, const boost::beast::flat_buffer& buffered,
                 std::shared_ptr<const ServerContext> context);

// `buffered` begins with the whole preface.
void start_http2(boost::asio::ip::tcp::socket socket, std::string buffered, std::shared_ptr<const ServerContext> context);

}  // namespace vorak::http::detail
