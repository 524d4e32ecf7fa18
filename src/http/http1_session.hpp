#pragma once
// HTTP/1.1 connections: one request after the other, answers in request
// order, so pipelined requests need nothing special. Message framing
// follows RFC 9112: a body is delimited by a final chunked coding or by
// Content-Length, never by both, no header line is folded, and anything
// else is answered 400 with the connection closed, so that no byte of a
// body is ever read as the next request.
//
// The session's members are defined by concern: its start in http1.cpp,
// the header block in http1_header.cpp, the body in http1_body.cpp, the
// answer and the shedding in http1_answer.cpp. Internal to src/http.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/buffer.hpp>
#include <boost/beast/http.hpp>

#include "http/pages.hpp"
#include "http/sessions.hpp"

namespace vorak::http::detail {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;

// A body that is dropped passes through a buffer of this size.
inline constexpr std::size_t kDropBufferBytes = 4 * 1024;

// An idle connection keeps a read buffer of at most this size.
inline constexpr std::size_t kIdleBufferBytes = 4 * 1024;

// The least a read of a request's header asks for.
inline constexpr std::size_t kMinRead = 1024;

// The path a target names, without its query: the origin form as it
// stands, the absolute form (RFC 9112 section 3.2.2) by what follows its
// authority.
std::string path_of(std::string_view target);

class Http1Session : public std::enable_shared_from_this<Http1Session>, public Holder {
public:
    Http1Session(beast::tcp_stream stream, const beast::flat_buffer& buffered, std::shared_ptr<const ServerContext> context,
                 Ledger& ledger);
    ~Http1Session();

    // The first request's time runs from the accept.
    void start() { read_header(); }

    std::optional<Clock::time_point> stalled_since() const override;
    std::size_t shed(Clock::time_point before) override;

private:
    // What the connection is doing, for the shedding: holding an arriving
    // request, waiting for its handler, or sending its answer.
    enum class Phase { idle, request, handler, answer, closing };

    const Timeouts& timeouts() const { return context_->timeouts(); }

    // The header block: reading it, checking and parsing it (http1_header.cpp).
    void await_request();
    void read_header();
    std::string_view buffered() const;
    bool fit_read_buffer(std::size_t capacity);
    void shrink_read_buffer();
    void parse_header();
    bool starts_with_empty_line() const;
    void on_header(beast::error_code ec);

    // Reads what comes into the read buffer's free room, growing it first
    // when it is full (up to `most`), then runs `then`. When the account
    // cannot give the growth, the read waits for room to be made.
    template <class Then>
    void read_more(Then then, std::size_t most = kMaxHeaderBytes + kMinRead) {
        if (buffer_.capacity() - buffer_.size() < kMinRead / 2) {
            const std::size_t wanted = std::min(std::max(2 * buffer_.capacity(), buffer_.size() + kMinRead), most);
            if (!fit_read_buffer(wanted)) {
                return wait_for_room(wanted - buffer_.capacity(),
                                     [self = shared_from_this(), then, most] { self->read_more(then, most); });
            }
        }
        room_.done();
        stream_.async_read_some(buffer_.prepare(buffer_.capacity() - buffer_.size()),
                                [self = shared_from_this(), then](beast::error_code ec, std::size_t n) {
                                    if (ec || self->shed_) return self->stop_reading();
                                    self->last_progress_ = Clock::now();
                                    self->buffer_.commit(n);
                                    then();
                                });
    }

    // Runs `again` once room may have been made; a request for which none
    // can be made is answered 503.
    template <class Again>
    void wait_for_room(std::size_t n, Again again) {
        if (peer_gone(stream_.socket())) return close();
        if (!room_.wait(stream_.get_executor(), n, std::move(again))) busy();
    }

    // The body: a declared length, a chunked one, or one dropped (http1_body.cpp).
    void read_body();
    void read_declared();
    void read_chunked();
    void read_chunks();
    char* drop_buffer();
    void end_body_read();

    // The request dispatched, its answer sent, the connection closed, and
    // the shedding (http1_answer.cpp).
    void dispatch();
    void busy();
    void refuse(unsigned status);
    void refuse_too_large();
    void send(Response answer, unsigned version, bool keep_alive);
    void write_answer(bool keep_alive);
    void let_request_go();
    void end_answer();
    void close();
    void linger();
    void drain();
    void stop_reading();

    // Its pages go back to the system as it is freed: a chunked body is
    // read through 16 KiB of it.
    using ReadBuffer = beast::basic_flat_buffer<PagesBackAllocator<char>>;
    // An answer and its writing, while it goes out.
    struct Outgoing {
        Outgoing(bhttp::status status, unsigned version) : message(status, version), serializer(message) {}
        bhttp::response<bhttp::string_body> message;
        bhttp::serializer<false, bhttp::string_body> serializer;
    };

    beast::tcp_stream stream_;
    ReadBuffer buffer_;
    std::shared_ptr<const ServerContext> context_;
    Ledger* ledger_;
    MemoryAccount account_;
    Share read_share_;    // the read buffer's capacity
    Share header_share_;  // the request's header fields, until it is answered
    Share answer_share_;  // the answer, until it is sent
    Share drop_share_;    // the buffer a dropped body, or a closing connection's input, is read through
    std::optional<bhttp::request_parser<bhttp::buffer_body>> parser_;
    BodyBuffer body_;
    RoomWait room_;
    std::unique_ptr<Outgoing> outgoing_;
    std::unique_ptr<char[]> drop_buffer_;
    Clock::time_point last_progress_;  // the last bytes received or sent
    Phase phase_ = Phase::idle;
    bool shed_ = false;  // its request stalled while the budget was full
    std::size_t body_left_ = 0;        // of a declared length
    std::size_t header_scanned_ = 0;   // bytes of the buffer known to hold no header end
    bool empty_line_skipped_ = false;  // since the last request's header block
};

}  // namespace vorak::http::detail
