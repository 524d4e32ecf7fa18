#pragma once
// The two protocol sessions a connection can become, and what all the
// connections of one server share. Internal to src/http.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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

    // Request body bytes held by all connections: a connection takes them
    // from the budget before it buffers them, so the bodies held never
    // exceed it.
    bool try_hold_body(std::size_t n) const noexcept;
    void release_body(std::size_t n) const;
    bool bodies_full() const noexcept { return held_.load() >= budgets_.server; }
    std::size_t peak_body_bytes() const noexcept { return peak_.load(std::memory_order_relaxed); }
    // `wake` is called once, on any thread, after bodies were let go.
    void when_bodies_free(std::function<void()> wake) const;

private:
    std::shared_ptr<const Router> router_;
    std::shared_ptr<WorkerPool> pool_;
    Timeouts timeouts_;
    BodyBudgets budgets_;
    mutable std::atomic<std::size_t> held_{0};
    mutable std::atomic<std::size_t> peak_{0};
    mutable std::atomic<std::size_t> waiting_{0};
    mutable std::mutex waiters_mutex_;
    mutable std::vector<std::function<void()>> waiters_;
};

// A request body as it arrives, its memory taken from the server's budget
// before the bytes go in. Past kMaxBodyBytes the body is dropped.
class BodyBuffer {
public:
    enum class Added { kept, dropped, busy };

    explicit BodyBuffer(const ServerContext& context) noexcept : context_(&context) {}
    BodyBuffer(const BodyBuffer&) = delete;
    BodyBuffer& operator=(const BodyBuffer&) = delete;
    ~BodyBuffer() { release(); }

    // Room for a declared length, taken at once; false when the budget
    // cannot give it.
    bool reserve(std::size_t length);
    // Appends, taking room as needed; `busy` when the budget cannot give
    // it (nothing is appended then), `dropped` once the body is too large.
    Added add(const char* data, std::size_t n);
    // A body known to be too large: nothing of it will be kept.
    void drop();
    bool too_large() const noexcept { return too_large_; }
    std::size_t held() const noexcept { return held_; }
    // The body; its room stays taken until release().
    std::string take() { return std::move(body_); }
    void release();
    // Empty again, for the next request.
    void reset();

private:
    bool hold(std::size_t room);

    const ServerContext* context_;
    std::string body_;
    std::size_t held_ = 0;
    bool too_large_ = false;
};

// 503 {"error":"Server busy; try again later"}
Response server_busy();

// `buffered` holds what was read while looking for the HTTP/2 preface.
void start_http1(boost::beast::tcp_stream stream, boost::beast::flat_buffer buffered,
                 std::shared_ptr<const ServerContext> context);

// `buffered` begins with the whole preface.
void start_http2(boost::asio::ip::tcp::socket socket, std::string buffered, std::shared_ptr<const ServerContext> context);

}  // namespace vorak::http::detail
