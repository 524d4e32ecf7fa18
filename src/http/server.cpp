#include "http/server.hpp"

#include <chrono>
#include <string_view>
#include <utility>

#include <boost/asio/error.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>

#include "http/sessions.hpp"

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
    ProtocolSniffer(tcp::socket socket, asio::io_context& io, std::shared_ptr<const Router> router, Timeouts timeouts)
        : stream_(std::move(socket)), io_(io), router_(std::move(router)), timeouts_(timeouts) {}

    void start() {
        stream_.expires_after(timeouts_.request);
        read_more();
    }

private:
    void read_more() {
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
        if (kHttp2Preface.substr(0, seen.size()) != seen) {
            detail::start_http1(std::move(stream_), std::move(buffer_), std::move(router_), timeouts_);
        } else if (seen.size() == kHttp2Preface.size()) {
            stream_.expires_never();
            detail::start_http2(stream_.release_socket(), std::string(seen), io_, std::move(router_), timeouts_);
        } else {
            read_more();
        }
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    asio::io_context& io_;
    std::shared_ptr<const Router> router_;
    Timeouts timeouts_;
};

bool passed_over_at_once(const boost::system::error_code& ec) {
    return ec == asio::error::connection_refused || ec == asio::error::connection_aborted ||
           ec == asio::error::connection_reset;
}

}  // namespace

void run_connection(tcp::socket socket, asio::io_context& io, std::shared_ptr<const Router> router,
                    Timeouts timeouts) {
    boost::system::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    std::make_shared<ProtocolSniffer>(std::move(socket), io, std::move(router), timeouts)->start();
}

struct Server::State : std::enable_shared_from_this<Server::State> {
    State(asio::io_context& context, std::shared_ptr<const Router> r, Timeouts t)
        : io(context), acceptor(asio::make_strand(context)), retry_timer(acceptor.get_executor()), router(std::move(r)), timeouts(t) {}

    void accept() {
        acceptor.async_accept(asio::make_strand(io), [self = shared_from_this()](boost::system::error_code ec,
                                                                                 tcp::socket socket) {
            if (!self->acceptor.is_open()) return;
            if (!ec) {
                run_connection(std::move(socket), self->io, self->router, self->timeouts);
                self->accept();
            } else if (passed_over_at_once(ec)) {
                self->accept();
            } else {
                self->retry_timer.expires_after(std::chrono::seconds(1));
                self->retry_timer.async_wait([self](boost::system::error_code) {
                    if (self->acceptor.is_open()) self->accept();
                });
            }
        });
    }

    asio::io_context& io;
    tcp::acceptor acceptor;
    asio::steady_timer retry_timer;
    std::shared_ptr<const Router> router;
    Timeouts timeouts;
};

Server::Server(asio::io_context& io, std::shared_ptr<const Router> router, Timeouts timeouts)
    : state_(std::make_shared<State>(io, std::move(router), timeouts)) {}

boost::system::error_code Server::listen(const tcp::endpoint& endpoint) {
    boost::system::error_code ec;
    auto& acceptor = state_->acceptor;
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        boost::system::error_code ignored;
        acceptor.close(ignored);
    }
    return ec;
}

std::uint16_t Server::port() const {
    boost::system::error_code ec;
    const auto endpoint = state_->acceptor.local_endpoint(ec);
    return ec ? 0 : endpoint.port();
}

void Server::start() {
    asio::post(state_->acceptor.get_executor(), [state = state_] { state->accept(); });
}

void Server::stop() {
    asio::post(state_->acceptor.get_executor(), [state = state_] {
        boost::system::error_code ignored;
        state->acceptor.close(ignored);
        state->retry_timer.cancel();
    });
}

}  // namespace vorak::http
