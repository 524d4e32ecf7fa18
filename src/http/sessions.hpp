#pragma once
// The two protocol sessions a connection can become, and what all the
// connections of one server share. Internal to src/http.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>

#include "http/memory_account.hpp"
#include "http/limits.hpp"
#include "http/router.hpp"
#include "http/worker_pool.hpp"

namespace vorak::http::detail {

// What the record of a header field holds beyond its name and value.
inline constexpr std::size_t kFieldRecordBytes = 64;

// What every connection of one server shares; nothing in it is locked on a
// request's way but the worker pool's queue (a loop's ledger is locked as a
// connection opens and ends, and while it sweeps).
class ServerContext {
public:
    ServerContext(std::shared_ptr<const Router> router, std::shared_ptr<WorkerPool> pool, Timeouts timeouts,
                  BodyBudgets budgets)
        : router_(std::move(router)), pool_(std::move(pool)), timeouts_(timeouts), budgets_(budgets),
          budget_(budgets.server) {}

    // Runs the request's route where it belongs: on the network thread for
    // the routes that say so, on the worker pool for every other, queued
    // for its connection `owner`; a request that finds the pool full is
    // answered 503 at once (as is one given up for it). The reply may come
    // from any thread.
    // A request whose `given_up` is set by the time a worker takes it (its
    // client reset the stream) is not run.
    void dispatch(const void* owner, Request request, Reply reply,
                  std::shared_ptr<const std::atomic<bool>> given_up = {}) const;

    const Timeouts& timeouts() const noexcept { return timeouts_; }
    const BodyBudgets& budgets() const noexcept { return budgets_; }

    // What all the connections' accounts take beyond their allowances.
    ServerBudget& budget() const noexcept { return budget_; }

    // The holders of one event loop; set up before any connection opens.
    Ledger& add_ledger(boost::asio::any_io_executor executor);
    // Asks every loop to shed its stalled holders until the budget has the
    // room that waiting requests want.
    void make_room() const;
    // Whether, at the loops' last sweeps, some holder had stalled long
    // enough that it may soon be shed.
    bool holders_stalling() const noexcept;

private:
    std::shared_ptr<const Router> router_;
    std::shared_ptr<WorkerPool> pool_;
    Timeouts timeouts_;
    BodyBudgets budgets_;
    mutable ServerBudget budget_;
    std::vector<std::unique_ptr<Ledger>> ledgers_;
};

// A request that waits for room in the budget: the room it wants counts
// while it waits, every loop is asked to shed stalled holders, and the
// step that could not go on runs again every kRoomRetry, until the
// request has waited kRoomWait in all, or until a sweep finds no holder
// stalling that could make room. Used on the connection's own loop.
class RoomWait {
public:
    explicit RoomWait(const ServerContext& context) noexcept : context_(&context) {}
    RoomWait(const RoomWait&) = delete;
    RoomWait& operator=(const RoomWait&) = delete;
    ~RoomWait() { done(); }

    // Waits (again) for `n` bytes, `again` to run on `executor` (the
    // connection's) after the retry time; false, with nothing scheduled,
    // once the wait is over.
    template <class Again>
    bool wait(const boost::asio::any_io_executor& executor, std::size_t n, Again again) {
        const auto now = Clock::now();
        if (!started_) {
            started_ = true;
            since_ = now;
        } else if (now - since_ >= kRoomWait || (now - since_ >= kStallingFor && !context_->holders_stalling())) {
            done();
            return false;
        }
        want(std::max<std::size_t>(n, 1));
        context_->make_room();
        // Made on the first wait: most connections never wait.
        if (!timer_) timer_ = std::make_unique<boost::asio::steady_timer>(executor);
        timer_->expires_after(kRoomRetry);
        // A retry already due when the wait ended is not run.
        timer_->async_wait([this, round = ++round_, again = std::move(again)](const boost::system::error_code& ec) mutable {
            if (!ec && round == round_) again();
        });
        return true;
    }
    // The room came, or the request is gone; what it waited still counts
    // until end().
    void done() noexcept {
        want(0);
        ++round_;
        if (timer_) timer_->cancel();
    }
    // The request is over: the next one's waits count from nothing.
    void end() noexcept {
        done();
        started_ = false;
    }
    bool waiting() const noexcept { return wanted_ != 0; }

private:
    void want(std::size_t n) noexcept {
        context_->budget().unwant(wanted_);
        context_->budget().want(n);
        wanted_ = n;
    }

    const ServerContext* context_;
    std::unique_ptr<boost::asio::steady_timer> timer_;
    Clock::time_point since_;  // of the request's first wait
    bool started_ = false;
    std::size_t wanted_ = 0;
    std::uint64_t round_ = 0;  // of the retry that may run
};

// Whether the client has closed its side, or the connection failed: seen
// without taking any of its bytes, for a connection that waits for room
// and reads nothing meanwhile.
bool peer_gone(boost::asio::ip::tcp::socket& socket) noexcept;

// A request body as it arrives. Its room is allocated, and charged to the
// connection's account, as the bytes come: at most twice the bytes that
// came and a small first part, and never past the declared length (or
// kMaxBodyBytes). Past kMaxBodyBytes the body is dropped.
class BodyBuffer {
public:
    enum class Added { kept, dropped, busy };

    explicit BodyBuffer(MemoryAccount& account) noexcept : share_(account) {}

    // The body will be no longer than `length` (a declared length), so its
    // room never grows past it.
    void expect(std::size_t length) noexcept { limit_ = std::min(length, kMaxBodyBytes); }
    // Appends, taking room as needed; `busy` when the account cannot give
    // it (nothing is appended then), `dropped` once the body is too large.
    Added add(const char* data, std::size_t n);
    // Room to write the next bytes into, at most `want` of them, that have
    // come or are known to be coming: free room first, else more from the
    // account (at most twice the body and a first part). Empty
    // when the account cannot give it or the body has reached kMaxBodyBytes
    // (full() tells which).
    std::pair<char*, std::size_t> room(std::size_t want);
    // `n` bytes were written into the room.
    void commit(std::size_t n) noexcept { length_ += n; }
    bool full() const noexcept { return length_ >= kMaxBodyBytes; }
    // A body known to be too large: nothing of it is kept.
    void drop();
    bool too_large() const noexcept { return too_large_; }
    std::size_t size() const noexcept { return length_; }
    // Bytes of the account it holds.
    std::size_t held() const noexcept { return share_.size(); }
    // The body; its charge stays until release() (the handler holds it).
    std::string take();
    // Hands the charge back and frees what is still here.
    void release();
    // Empty again, for the next request.
    void reset();

private:
    bool grow(std::size_t needed);

    Share share_;
    std::string body_;  // all of it room; the first length_ bytes are the body
    std::size_t length_ = 0;
    std::size_t limit_ = kMaxBodyBytes;
    bool too_large_ = false;
};

// 503 {"error":"Server busy; try again later"}
Response server_busy();

// `buffered` holds what was read while looking for the HTTP/2 preface;
// `ledger` is the connection's loop's.
void start_http1(boost::beast::tcp_stream stream, const boost::beast::flat_buffer& buffered,
                 std::shared_ptr<const ServerContext> context, Ledger& ledger);

// `buffered` begins with the whole preface.
void start_http2(boost::asio::ip::tcp::socket socket, std::string buffered, std::shared_ptr<const ServerContext> context,
                 Ledger& ledger);

}  // namespace vorak::http::detail
