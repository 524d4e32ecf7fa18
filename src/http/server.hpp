#pragma once
// The listener and its connections. Each accepted connection speaks HTTP/1.1
// (keep-alive, pipelined requests answered in order) or, when it opens with
// the HTTP/2 connection preface, HTTP/2 over cleartext with its streams
// served concurrently. Handlers run synchronously on the worker thread that
// serves the request.

#include <cstdint>
#include <memory>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/system/error_code.hpp>

#include "http/limits.hpp"
#include "http/router.hpp"

namespace vorak::http {

class Server {
public:
    Server(boost::asio::io_context& io, std::shared_ptr<const Router> router, Timeouts timeouts = {});
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Opens, binds and listens; the operating system's error when it cannot.
    boost::system::error_code listen(const boost::asio::ip::tcp::endpoint& endpoint);
    // The bound port (the chosen one when listening on port 0).
    std::uint16_t port() const;

    // Accepts connections on the io_context until stop(). A failed accept
    // never ends the loop: refused, aborted and reset connections are passed
    // over at once, any other failure waits one second first.
    void start();
    // Stops accepting; connections already open are not touched.
    void stop();

private:
    struct State;
    std::shared_ptr<State> state_;
};

// What a connection does with its socket once accepted; exposed for the
// listener's tests.
void run_connection(boost::asio::ip::tcp::socket socket, boost::asio::io_context& io,
                    std::shared_ptr<const Router> router, Timeouts timeouts);

}  // namespace vorak::http
