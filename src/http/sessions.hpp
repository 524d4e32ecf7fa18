#pragma once
// The two protocol sessions a connection can become, and what all the
// connections of one server share. Internal to src/http.

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>

#include "http/limits.hpp"
#include "http/router.hpp"
#include "http/worker_pool.hpp"

namespace vorak::http::detail {

// Request bodies below this size are not worth handing memory back for.
inline constexpr std::size_t kLargeBodyBytes = 256 * 1024;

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

    // Request body bytes held by all connections.
    bool bodies_full() const noexcept { return held_.load(std::memory_order_relaxed) >= budgets_.server; }
    void hold_body(std::size_t n) const noexcept { held_.fetch_add(n, std::memory_order_relaxed); }
    void release_body(std::size_t n) const noexcept {
        held_.fetch_sub(n, std::memory_order_relaxed);
        if (n >= kLargeBodyBytes) large_released_.store(true, std::memory_order_relaxed);
    }
    // True once after large bodies were let go: time to hand memory back.
    bool take_large_released() const noexcept { return large_released_.exchange(false, std::memory_order_relaxed); }

private:
    std::shared_ptr<const Router> router_;
    std::shared_ptr<WorkerPool> pool_;
    Timeouts timeouts_;
    BodyBudgets budgets_;
    mutable std::atomic<std::size_t> held_{0};
    mutable std::atomic<bool> large_released_{false};
};

// 503 {"error":"Server busy; try again later"}
Response server_busy();

// `buffered` holds what was read while looking for the HTTP/2 preface.
void start_http1(boost::beast::tcp_stream stream, boost::beast::flat_buffer buffered,
                 std::shared_ptr<const ServerContext> context);

// `buffered` begins with the whole preface.
void start_http2(boost::asio::ip::tcp::socket socket, std::string buffered, std::shared_ptr<const ServerContext> context);

}  // namespace vorak::http::detail
