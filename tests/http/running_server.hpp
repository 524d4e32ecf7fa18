#pragma once
// A real http::Server on loopback, port 0, with a few threads of its own,
// and a blocking raw client for byte-level checks.

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio.hpp>
#include <gtest/gtest.h>

#include "http/server.hpp"

namespace vorak::http::testing {

class RunningServer {
public:
    explicit RunningServer(Router router, Timeouts timeouts = {}, BodyBudgets budgets = {}, unsigned threads = 4)
        : server_(std::make_shared<const Router>(std::move(router)),
                  ServerOptions{timeouts, budgets, threads, threads}) {
        const auto ec = server_.listen({boost::asio::ip::make_address("127.0.0.1"), 0});
        if (ec) throw std::runtime_error(ec.message());
        server_.start();
    }
    RunningServer(const RunningServer&) = delete;
    RunningServer& operator=(const RunningServer&) = delete;

    std::uint16_t port() const { return server_.port(); }
    std::size_t peak_charged_bytes() const { return server_.peak_charged_bytes(); }
    std::size_t charged_bytes() const { return server_.charged_bytes(); }

private:
    Server server_;
};

// Blocking socket with a receive time-out, so a test never hangs.
class RawClient {
public:
    explicit RawClient(std::uint16_t port) : socket_(io_) {
        socket_.connect({boost::asio::ip::make_address("127.0.0.1"), port});
        timeval tv{10, 0};
        setsockopt(socket_.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }

    void send(const std::string& bytes) { boost::asio::write(socket_, boost::asio::buffer(bytes)); }

    // Reads until `count` whole HTTP/1.1 answers (headers and Content-Length
    // bodies) have arrived or the peer closes; answers what was read.
    std::string read_answers(std::size_t count) {
        std::string data;
        while (complete_answers(data) < count) {
            char chunk[65536];
            boost::system::error_code ec;
            const std::size_t n = socket_.read_some(boost::asio::buffer(chunk), ec);
            if (ec) break;
            data.append(chunk, n);
        }
        return data;
    }

    // Reads whatever comes until the peer closes; true when it closed (and
    // did not merely stay silent past the receive time-out).
    bool closed_by_peer(std::string* received = nullptr) {
        for (;;) {
            char chunk[65536];
            boost::system::error_code ec;
            const std::size_t n = socket_.read_some(boost::asio::buffer(chunk), ec);
            if (ec == boost::asio::error::eof || ec == boost::asio::error::connection_reset) return true;
            if (ec) return false;
            if (received != nullptr) received->append(chunk, n);
        }
    }

    // What comes next; empty once the peer has closed (or stayed silent
    // past the receive time-out).
    std::string read_some() {
        char chunk[65536];
        boost::system::error_code ec;
        const std::size_t n = socket_.read_some(boost::asio::buffer(chunk), ec);
        return ec ? std::string() : std::string(chunk, n);
    }

    std::string read_exactly(std::size_t n) {
        std::string data(n, '\0');
        boost::asio::read(socket_, boost::asio::buffer(data));
        return data;
    }

    static std::size_t complete_answers(const std::string& data) {
        std::size_t count = 0;
        std::size_t at = 0;
        for (;;) {
            const auto end = data.find("\r\n\r\n", at);
            if (end == std::string::npos) return count;
            std::size_t length = 0;
            const auto head = data.substr(at, end - at);
            const auto cl = head.find("Content-Length: ");
            if (cl != std::string::npos) length = std::stoul(head.substr(cl + 16));
            if (data.size() < end + 4 + length) return count;
            at = end + 4 + length;
            ++count;
        }
    }

private:
    boost::asio::io_context io_;
    boost::asio::ip::tcp::socket socket_;
};

}  // namespace vorak::http::testing
