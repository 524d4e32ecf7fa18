/*
 * One background thread accepts a connection, reads the request head, notes the path and answers
 * before it takes the next. A test fills the routes with set, points its client at url(path) and
 * afterwards asks requests or count what was fetched. The mutex guards the routes, the noted paths
 * and the stop flag, which the test and the server thread share.
 */
#pragma once
// A small HTTP/1.1 server on loopback for the updater's tests: it answers
// each GET from a table of canned responses and closes the connection.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio.hpp>
#include <fmt/format.h>

namespace vorak::catalog::testing {

struct CannedResponse {
    enum class Mode {
        Whole,      // Content-Length and the whole body
        Truncated,  // Content-Length of the whole body, half of it sent, then closed
        Chunked,    // chunked transfer coding, no length announced
        Silent,     // the request is read and never answered
    };
    int status = 200;
    std::string body;
    Mode mode = Mode::Whole;
};

class HttpTestServer {
public:
    // Port 0 lets the system pick a free port, which base() reads back. The acceptor is already
    // listening before the thread starts, so a client may connect at once.
    HttpTestServer() : acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
        thread_ = std::thread([this] { serve(); });
    }

    ~HttpTestServer() {
        {
            std::lock_guard lock(mutex_);
            // Set before the waking connection is made: serve looks at the flag after accept
            // returns, and would otherwise treat that connection as a request.
            stopping_ = true;
        }
        // Wake the blocking accept with a connection of our own.
        boost::system::error_code ec;
        boost::asio::ip::tcp::socket waker(io_);
        waker.connect(acceptor_.local_endpoint(), ec);
        thread_.join();
    }

    std::string base() const { return fmt::format("http://127.0.0.1:{}", acceptor_.local_endpoint().port()); }
    std::string url(const std::string& path) const { return base() + path; }

    void set(const std::string& path, CannedResponse response) {
        std::lock_guard lock(mutex_);
        routes_[path] = std::move(response);
    }

    // The paths requested so far, in order.
    std::vector<std::string> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

    std::size_t count(const std::string& path) const {
        std::size_t n = 0;
        // requests() takes the lock itself and returns a copy. Locking here as well would lock a
        // non-recursive mutex twice.
        for (const auto& p : requests()) n += p == path ? 1 : 0;
        return n;
    }

private:
    void serve() {
        for (;;) {
            auto socket = std::make_unique<boost::asio::ip::tcp::socket>(io_);
            boost::system::error_code ec;
            acceptor_.accept(*socket, ec);
            {
                std::lock_guard lock(mutex_);
                if (stopping_) return;
            }
            // A failed accept does not end the server; the stop flag has been looked at by then.
            if (ec) continue;
            answer(std::move(socket));
        }
    }

    void answer(std::unique_ptr<boost::asio::ip::tcp::socket> socket) {
        boost::asio::streambuf buffer;
        boost::system::error_code ec;
        boost::asio::read_until(*socket, buffer, "\r\n\r\n", ec);
        if (ec) return;
        std::string head(boost::asio::buffers_begin(buffer.data()), boost::asio::buffers_end(buffer.data()));
        const auto first_space = head.find(' ');
        const auto second_space = head.find(' ', first_space + 1);
        // For "GET /a HTTP/1.1" the spaces are at 3 and 6, which gives 2 characters from position
        // 4: "/a". A query string would stay part of the path.
        const std::string path = head.substr(first_space + 1, second_space - first_space - 1);

        CannedResponse response{404, "no such page", CannedResponse::Mode::Whole};
        {
            std::lock_guard lock(mutex_);
            // Noted before anything is sent, so a test that has its answer also finds the path
            // here. Unknown paths and silent ones are noted too.
            requests_.push_back(path);
            // Copied under the lock, so set may replace the route while this answer is still being
            // sent.
            if (auto it = routes_.find(path); it != routes_.end()) response = it->second;
        }
        std::string out = fmt::format("HTTP/1.1 {} Canned\r\nConnection: close\r\n", response.status);
        switch (response.mode) {
            case CannedResponse::Mode::Whole:
                out += fmt::format("Content-Length: {}\r\n\r\n{}", response.body.size(), response.body);
                break;
            case CannedResponse::Mode::Truncated:
                out += fmt::format("Content-Length: {}\r\n\r\n{}", response.body.size(),
                                   response.body.substr(0, response.body.size() / 2));
                break;
            case CannedResponse::Mode::Chunked:
                out += "Transfer-Encoding: chunked\r\n\r\n";
                // A body of 150 bytes goes out as pieces of 64, 64 and 22, with the sizes written
                // in hex as 40, 40 and 16. An empty body skips the loop, and the zero chunk alone
                // ends it.
                for (std::size_t at = 0; at < response.body.size(); at += 64) {
                    const std::string piece = response.body.substr(at, 64);
                    out += fmt::format("{:x}\r\n{}\r\n", piece.size(), piece);
                }
                out += "0\r\n\r\n";
                break;
            case CannedResponse::Mode::Silent:
                // Destroying the socket here would close the connection, and the client would see
                // an end instead of silence.
                held_.push_back(std::move(socket));  // closed when the server goes
                return;
        }
        // The client may already have gone. With `ec` passed, that does not throw; an exception
        // leaving the thread would end the whole test program.
        boost::asio::write(*socket, boost::asio::buffer(out), ec);
        socket->shutdown(boost::asio::ip::tcp::socket::shutdown_both, ec);
    }

    // Declared first so that it is destroyed last, after the acceptor and the held sockets that
    // use it.
    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    mutable std::mutex mutex_;
    bool stopping_ = false;
    std::map<std::string, CannedResponse> routes_;
    std::vector<std::string> requests_;
    std::vector<std::unique_ptr<boost::asio::ip::tcp::socket>> held_;
    std::thread thread_;
};

}  // namespace vorak::catalog::testing
