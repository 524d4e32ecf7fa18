// HTTP/1.1 connections: one request after the other, answers in request
// order, so pipelined requests need nothing special.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <boost/asio/write.hpp>
#include <boost/beast/http.hpp>

#include "http/sessions.hpp"

namespace vorak::http::detail {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;

namespace {

constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

class Http1Session : public std::enable_shared_from_this<Http1Session> {
public:
    Http1Session(beast::tcp_stream stream, beast::flat_buffer buffered, std::shared_ptr<const Router> router,
                 Timeouts timeouts)
        : stream_(std::move(stream)), buffer_(std::move(buffered)), router_(std::move(router)), timeouts_(timeouts) {}

    // The first request's time runs from the accept.
    void start() { read_header(); }

private:
    // Between requests: the idle time-out until the next request's first byte.
    void await_request() {
        if (buffer_.size() > 0) {
            stream_.expires_after(timeouts_.request);
            return read_header();
        }
        stream_.expires_after(timeouts_.idle);
        stream_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
            if (ec) return self->close();
            self->buffer_.commit(n);
            self->stream_.expires_after(self->timeouts_.request);
            self->read_header();
        });
    }

    void read_header() {
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(kMaxHeaderBytes));
        parser_->body_limit(std::numeric_limits<std::uint64_t>::max());  // the length rule is the router's; we only stop keeping bytes
        body_.clear();
        body_too_large_ = false;
        bhttp::async_read_header(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->on_header(ec);
        });
    }

    void on_header(beast::error_code ec) {
        if (ec == bhttp::error::header_limit) return refuse(431);
        if (ec == bhttp::error::end_of_stream || ec == asio::error::eof || ec == asio::error::operation_aborted ||
            ec == beast::error::timeout || ec == asio::error::connection_reset) {
            return close();
        }
        if (ec) return refuse(400);
        const auto& header = parser_->get();
        const auto expect = header[bhttp::field::expect];
        if (!parser_->is_done() && beast::iequals(expect, "100-continue")) {
            asio::async_write(stream_, asio::buffer(kContinue.data(), kContinue.size()),
                              [self = shared_from_this()](beast::error_code write_ec, std::size_t) {
                                  if (write_ec) return self->close();
                                  self->read_body();
                              });
            return;
        }
        read_body();
    }

    void read_body() {
        if (parser_->is_done()) return dispatch();
        auto& body = parser_->get().body();
        body.data = chunk_.data();
        body.size = chunk_.size();
        bhttp::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec == bhttp::error::need_buffer) ec = {};
            if (ec) return self->close();
            self->keep(self->chunk_.size() - self->parser_->get().body().size);
            self->read_body();
        });
    }

    // Bytes past the limit are read and dropped, so the connection stays usable.
    void keep(std::size_t n) {
        if (body_too_large_) return;
        if (body_.size() + n > kMaxBodyBytes) {
            body_too_large_ = true;
            body_.clear();
            body_.shrink_to_fit();
            return;
        }
        body_.append(chunk_.data(), n);
    }

    void dispatch() {
        const auto& header = parser_->get();
        Request request;
        request.method = std::string(header.method_string());
        const auto target = header.target();
        request.path = std::string(target.substr(0, target.find('?')));
        for (const auto& field : header) {
            request.headers.push_back({std::string(field.name_string()), std::string(field.value())});
        }
        request.body = std::move(body_);
        request.body_too_large = body_too_large_;
        const bool keep_alive = header.keep_alive();
        const unsigned version = header.version();
        parser_.reset();

        Response answer = router_->handle(request);
        send(std::move(answer), version, keep_alive);
    }

    void refuse(unsigned status) { send(empty_response(status), 11, false); }

    void send(Response answer, unsigned version, bool keep_alive) {
        auto message = std::make_shared<bhttp::response<bhttp::string_body>>(
            static_cast<bhttp::status>(answer.status), version == 10 ? 10 : 11);
        if (!answer.content_type.empty()) message->set(bhttp::field::content_type, answer.content_type);
        message->body() = std::move(answer.body);
        message->keep_alive(keep_alive);
        message->prepare_payload();
        stream_.expires_after(timeouts_.request);
        bhttp::async_write(stream_, *message, [self = shared_from_this(), message, keep_alive](beast::error_code ec,
                                                                                             std::size_t) {
            if (ec || !keep_alive) return self->close();
            self->await_request();
        });
    }

    void close() {
        beast::error_code ignored;
        stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
        stream_.close();
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::shared_ptr<const Router> router_;
    Timeouts timeouts_;
    std::optional<bhttp::request_parser<bhttp::buffer_body>> parser_;
    std::array<char, 16 * 1024> chunk_{};
    std::string body_;
    bool body_too_large_ = false;
};

}  // namespace

void start_http1(beast::tcp_stream stream, beast::flat_buffer buffered, std::shared_ptr<const Router> router,
                 Timeouts timeouts) {
    std::make_shared<Http1Session>(std::move(stream), std::move(buffered), std::move(router), timeouts)->start();
}

}  // namespace vorak::http::detail
