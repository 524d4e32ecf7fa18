#pragma once
// The listener and its connections. Each accepted connection speaks HTTP/1.1
// (keep-alive, pipelined requests answered in order) or, when it opens with
// the HTTP/2 connection preface, HTTP/2 over cleartext with its streams
// served concurrently.
//
// The server runs its own event loops, one thread each (one per processor
// the process may run on, unless told otherwise): the listener hands accepted connections
// to them in turn, and a connection stays on its loop, so no lock is shared
// by the connections. Handlers run on a worker pool of the server's own,
// never on those threads (but for routes placed on the network thread).

#include <cstddef>
#include <cstdint>
#include <memory>

#include <boost/asio/ip/tcp.hpp>
#include <boost/system/error_code.hpp>

#include "http/limits.hpp"
#include "http/router.hpp"

namespace vorak::http {

struct ServerOptions {
    Timeouts timeouts;
    BodyBudgets budgets;
    unsigned network_threads = 0;  // 0: one per processor the process may run on
    unsigned workers = 0;          // 0: as many
    std::size_t max_queued = kMaxQueuedRequests;
};

class Server {
public:
    // Starts the event loops; nothing is accepted before listen() and start().
    explicit Server(std::shared_ptr<const Router> router, ServerOptions options = {});
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;
    // Shuts down, closes every connection and stops the loops.
    ~Server();

    // Opens, binds and listens; the operating system's error when it cannot.
    boost::system::error_code listen(const boost::asio::ip::tcp::endpoint& endpoint);
    // The bound port (the chosen one when listening on port 0).
    std::uint16_t port() const;

    // Accepts connections until stop(). A failed accept never ends the loop:
    // refused, aborted and reset connections are passed over at once, any
    // other failure waits one second first.
    void start();
    // The most bytes the connections' accounts took from the server's
    // budget at once since the start.
    std::size_t peak_charged_bytes() const;
    // The bytes they take now.
    std::size_t charged_bytes() const;
    // Stops accepting; connections already open are not touched.
    void stop();
    // Stops accepting and stops the worker pool: handlers under way finish,
    // queued ones are dropped, later requests are answered 503. After it no
    // handler runs any more.
    void shutdown();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace vorak::http
