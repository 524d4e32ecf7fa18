/*
 * Accepts connections, spreads them over event loops with one thread each, and runs their
 * requests. The first loop accepts and posts each socket to its own loop, where the opening bytes
 * choose an HTTP/1 or an HTTP/2 session. A request given to dispatch is served on the calling
 * thread or queued for the worker pool, and answered through its reply. The loops, pool and
 * context live in a shared State that pending handlers keep alive. Call listen, then start; the
 * destructor stops accepting, shuts the pool down and joins the threads before it drops the loops.
 */
#include "http/server.hpp"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/error.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>

#include "http/memory.hpp"
#include "http/sessions.hpp"
#include "http/trimmer.hpp"
#include "http/work_memory.hpp"

namespace vorak::http {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

namespace {

constexpr std::string_view kHttp2Preface = "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n";

// Reads until the bytes either are the whole HTTP/2 preface or stop being a
// beginning of it, then hands the connection to the matching session.
class ProtocolSniffer : public std::enable_shared_from_this<ProtocolSniffer> {
public:
    ProtocolSniffer(tcp::socket socket, std::shared_ptr<const detail::ServerContext> context, detail::Ledger& ledger)
        : stream_(std::move(socket)), context_(std::move(context)), ledger_(&ledger) {}

    void start() {
        // Set once for all the sniffing reads, so a client sending a byte at a time does not
        // extend its deadline.
        stream_.expires_after(context_->timeouts().request);
        read_more();
    }

private:
    void read_more() {
        // Asks for no more than the rest of the 24-byte preface, so the buffer never holds bytes
        // beyond it. The handler's shared pointer is what keeps the sniffer alive between reads.
        stream_.async_read_some(buffer_.prepare(kHttp2Preface.size() - buffer_.size()),
                                [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                    if (ec) return;  // closed or timed out before a request began
                                    self->buffer_.commit(n);
                                    self->decide();
                                });
    }

    void decide() {
        const auto data = buffer_.cdata();
        const std::string_view seen(static_cast<const char*>(data.data()), data.size());
        // Compares only as much as has arrived: "GET" differs at its first byte and goes to
        // HTTP/1, while a lone "P" still fits and leads to another read.
        if (kHttp2Preface.substr(0, seen.size()) != seen) {
            // The bytes already read go along in the buffer, since the socket will not give them
            // again.
            detail::start_http1(std::move(stream_), buffer_, std::move(context_), *ledger_);
        } else if (seen.size() == kHttp2Preface.size()) {
            stream_.expires_never();
            detail::start_http2(stream_.release_socket(), std::string(seen), std::move(context_), *ledger_);
        } else {
            read_more();
        }
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::shared_ptr<const detail::ServerContext> context_;
    detail::Ledger* ledger_;
};

void run_connection(tcp::socket socket, std::shared_ptr<const detail::ServerContext> context, detail::Ledger& ledger) {
    boost::system::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    std::make_shared<ProtocolSniffer>(std::move(socket), std::move(context), ledger)->start();
}

// The processors this process may run on (a pinned process, or one in a
// container with fewer, gets fewer threads than the machine's count).
unsigned available_processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The fallback below may report 0 processors when the count is unknown; max keeps at least one
    // thread.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

unsigned or_processors(unsigned n) { return n != 0 ? n : available_processors(); }

// These errors concern a single incoming connection, so the next accept can follow at once without
// the pause that other errors get.
bool passed_over_at_once(const boost::system::error_code& ec) {
    return ec == asio::error::connection_refused || ec == asio::error::connection_aborted ||
           ec == asio::error::connection_reset;
}

}  // namespace

std::size_t resident_bytes() {
    // The first two numbers are total and resident size, both in pages. If the file cannot be
    // read, resident stays 0 and so does the answer.
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

namespace detail {

Response server_busy() { return json_text_response(R"({"error":"Server busy; try again later"})", 503); }

void ServerContext::dispatch(const void* owner, Request request, Reply reply,
                             std::shared_ptr<const std::atomic<bool>> given_up) const {
    if (router_->answers_on_network_thread(request)) return router_->serve(std::move(request), std::move(reply));
    // The reply holds the connection, and the connection this context.
    auto task = [this, router = router_, request = std::move(request), reply, given_up = std::move(given_up)]() mutable {
        // Looked at when a worker takes the task up: if the flag was set while it waited, no
        // handler runs and no reply is made.
        if (given_up && given_up->load()) return;
        // What the handler makes of the request counts in the budget.
        WorkMeter meter(budget_, this);
        try {
            // reply is copied here, not moved, because the catch below still needs it.
            router->serve(std::move(request), reply);
        } catch (const std::exception&) {
            reply(empty_response(500));
        }
    };
    if (!pool_->try_post(owner, std::move(task), [reply] { reply(server_busy()); })) reply(server_busy());
}

}  // namespace detail

struct Server::State : std::enable_shared_from_this<Server::State> {
    State(std::shared_ptr<const Router> router, const ServerOptions& options) {
        const unsigned count = or_processors(options.network_threads);
        for (unsigned i = 0; i < count; ++i) {
            // One thread per loop: asio may leave out the locking it needs
            // when several threads run one loop.
            loops.push_back(std::make_unique<asio::io_context>(1));
            // Without a work guard, run() would return as soon as its loop had nothing to do, and
            // the thread would end.
            work.push_back(std::make_unique<Work>(loops.back()->get_executor()));
        }
        acceptor.emplace(*loops.front());
        retry_timer.emplace(*loops.front());
        pool = std::make_shared<WorkerPool>(or_processors(options.workers), options.max_queued);
        auto shared = std::make_shared<detail::ServerContext>(std::move(router), pool, options.timeouts, options.budgets);
        // Ledgers are added in loop order, so accept can use one index for both, and before the
        // context is shared as const.
        for (auto& loop : loops) ledgers.push_back(&shared->add_ledger(loop->get_executor()));
        context = std::move(shared);
        // Started last, when the loops, pool and context they use are in place.
        for (auto& loop : loops) threads.emplace_back([&io = *loop] { io.run(); });
    }

    // Runs only on the first loop's thread, so next_loop needs no lock. Three loops are used in
    // the order 0, 1, 2, 0.
    void accept() {
        asio::io_context& target = *loops[next_loop];
        detail::Ledger& ledger = *ledgers[next_loop];
        next_loop = (next_loop + 1) % loops.size();
        acceptor->async_accept(target, [self = shared_from_this(), &ledger](boost::system::error_code ec, tcp::socket socket) {
            // A closed acceptor ends the chain here, as no further accept is started.
            if (!self->acceptor->is_open()) return;
            if (!ec) {
                // The connection's work starts on its own loop.
                asio::post(socket.get_executor(), [socket = std::move(socket), context = self->context, &ledger]() mutable {
                    run_connection(std::move(socket), std::move(context), ledger);
                });
                self->accept();
            } else if (passed_over_at_once(ec)) {
                self->accept();
            } else {
                // Other errors, such as running out of file descriptors, would likely recur at
                // once; the pause keeps the loop from spinning.
                self->retry_timer->expires_after(std::chrono::seconds(1));
                self->retry_timer->async_wait([self](boost::system::error_code) {
                    if (self->acceptor->is_open()) self->accept();
                });
            }
        });
    }

    void stop_loops() {
        // Dropping the guards alone would leave run() going while connections have work pending;
        // stop() makes it return without waiting for them. Once the threads are joined, the caller
        // alone touches the loops.
        work.clear();
        for (auto& loop : loops) loop->stop();
        for (auto& thread : threads) {
            if (thread.joinable()) thread.join();
        }
    }

    using Work = asio::executor_work_guard<asio::io_context::executor_type>;
    std::vector<std::unique_ptr<asio::io_context>> loops;
    std::vector<std::unique_ptr<Work>> work;
    std::vector<std::thread> threads;
    std::optional<tcp::acceptor> acceptor;  // on the first loop, like the timers
    std::optional<asio::steady_timer> retry_timer;
    std::size_t next_loop = 0;
    std::shared_ptr<WorkerPool> pool;
    std::shared_ptr<const detail::ServerContext> context;
    std::vector<detail::Ledger*> ledgers;  // one a loop, in the context
    MemoryTrimmer trimmer;
};

Server::Server(std::shared_ptr<const Router> router, ServerOptions options)
    : state_(std::make_shared<State>(std::move(router), options)) {}

Server::~Server() {
    shutdown();
    state_->stop_loops();
    // Dropping the loops drops the connections still on them, with the
    // handlers that keep the state alive.
    state_->acceptor.reset();
    // The timer and the acceptor belong to the first loop and must be destroyed before it.
    state_->retry_timer.reset();
    state_->loops.clear();
}

// Opens, sets up and binds on the caller's thread, so it belongs before start. Each step runs only
// if those before it succeeded; the first error is returned and the acceptor closed.
boost::system::error_code Server::listen(const tcp::endpoint& endpoint) {
    boost::system::error_code ec;
    auto& acceptor = *state_->acceptor;
    acceptor.open(endpoint.protocol(), ec);
    // Lets a restarted server bind its port while old connections on it are still in TIME_WAIT.
    if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        boost::system::error_code ignored;
        acceptor.close(ignored);
    }
    return ec;
}

// Asks the socket itself, so after listening on port 0 it gives the port the system chose; 0 means
// there is no bound socket.
std::uint16_t Server::port() const {
    boost::system::error_code ec;
    const auto endpoint = state_->acceptor->local_endpoint(ec);
    return ec ? 0 : endpoint.port();
}

std::size_t Server::peak_charged_bytes() const { return state_->context->budget().peak(); }

std::size_t Server::charged_bytes() const { return state_->context->budget().held(); }

// Posted so that the first accept also runs on the first loop. If the acceptor is not open, that
// accept fails and no other follows.
void Server::start() {
    asio::post(state_->acceptor->get_executor(), [state = state_] {
        state->accept();
    });
}

void Server::shutdown() {
    stop();
    state_->pool->shutdown();
}

// Only posts the closing, so the acceptor may still be open on return. Connections already
// accepted are left alone.
void Server::stop() {
    asio::post(state_->acceptor->get_executor(), [state = state_] {
        boost::system::error_code ignored;
        state->acceptor->close(ignored);
        // Cancelling runs the waiting handler too, which finds the acceptor closed because that
        // was done first.
        state->retry_timer->cancel();
    });
}

}  // namespace vorak::http
