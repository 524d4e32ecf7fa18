// HTTP/1.1 connections: one request after the other, answers in request
// order, so pipelined requests need nothing special. Message framing
// follows RFC 9112: a body is delimited by a final chunked coding or by
// Content-Length, never by both, no header line is folded, and anything
// else is answered 400 with the connection closed, so that no byte of a
// body is ever read as the next request.

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http.hpp>

#include "http/body.hpp"
#include "http/pages.hpp"
#include "http/sessions.hpp"

namespace vorak::http::detail {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;

namespace {

constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

// A chunked body is read through a buffer of this size, taken from the
// budget while the body arrives.
constexpr std::size_t kChunkedReadBytes = 16 * 1024;

// A body that is dropped passes through a buffer of this size.
constexpr std::size_t kDropBufferBytes = 4 * 1024;

// An idle connection keeps a read buffer of at most this size.
constexpr std::size_t kIdleBufferBytes = 4 * 1024;

// The least a read of a request's header asks for.
constexpr std::size_t kMinRead = 1024;

// How long a closing connection still reads what its client sends.
constexpr std::chrono::milliseconds kLinger{2000};

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool is_chunked(std::string_view coding) { return equal_ignoring_ascii_case(coding, "chunked"); }

// Whether the codings of every Transfer-Encoding field, read as one list,
// end with the one chunked coding the body may carry.
bool transfer_codings_end_chunked(const bhttp::request_header<>& header) {
    std::string_view last;
    bool chunked_before_last = false;
    const auto [first, end] = header.equal_range(bhttp::field::transfer_encoding);
    for (auto field = first; field != end; ++field) {
        const auto value = field->value();
        std::string_view list(value.data(), value.size());
        for (;;) {
            const auto comma = list.find(',');
            const std::string_view coding = trim_blanks(list.substr(0, comma));
            if (coding.empty()) return false;
            if (is_chunked(last)) chunked_before_last = true;
            last = coding;
            if (comma == std::string_view::npos) break;
            list.remove_prefix(comma + 1);
        }
    }
    return !chunked_before_last && is_chunked(last);
}

// A framing the parser let through but RFC 9112 does not: a
// Transfer-Encoding that is not a final chunked, or one beside Content-Length.
bool badly_framed(const bhttp::request_header<>& header) {
    if (header.find(bhttp::field::transfer_encoding) == header.end()) return false;
    if (header.find(bhttp::field::content_length) != header.end()) return true;
    return !transfer_codings_end_chunked(header);
}

// How far the bytes of a header block, read from its first byte, make up
// a block whose lines all end in CRLF.
struct HeaderScan {
    enum class Found { more, block, bad_line_end } found;
    std::size_t at;  // block: its length, the empty line included; more: the bytes scanned
};

// Scans on from `from`, the bytes already scanned. A bare LF or a bare CR
// (RFC 9112 section 2.2) is found as soon as it arrives, so that a client
// that ends its lines otherwise hears at once that it is not understood
// instead of waiting for an end that never comes. A CR that is the last
// byte so far is judged by the byte after it.
HeaderScan scan_header(std::string_view seen, std::size_t from) {
    for (std::size_t i = from; i < seen.size(); ++i) {
        const bool after_cr = i > 0 && seen[i - 1] == '\r';
        if (seen[i] != '\n') {
            if (after_cr) return {HeaderScan::Found::bad_line_end, i};
            continue;
        }
        if (!after_cr) return {HeaderScan::Found::bad_line_end, i};
        if (i >= 3 && seen[i - 2] == '\n') return {HeaderScan::Found::block, i + 1};
    }
    return {HeaderScan::Found::more, seen.size()};
}

// Obsolete line folding (RFC 9112 section 5.2): a line of the header block
// that begins with a space or a tab.
bool has_obs_fold(std::string_view block) {
    for (auto at = block.find("\r\n"); at != std::string_view::npos; at = block.find("\r\n", at + 2)) {
        if (at + 2 < block.size() && (block[at + 2] == ' ' || block[at + 2] == '\t')) return true;
    }
    return false;
}

// The header fields of a whole block: its lines, but the request line and
// the empty line that ends it.
std::size_t field_count(std::string_view block) {
    std::size_t lines = 0;
    for (auto at = block.find("\r\n"); at != std::string_view::npos; at = block.find("\r\n", at + 2)) ++lines;
    return lines > 2 ? lines - 2 : 0;
}

bool is_scheme(std::string_view text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text.front()))) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

// The path a target names, without its query: the origin form as it
// stands, the absolute form (RFC 9112 section 3.2.2) by what follows its
// authority.
std::string path_of(std::string_view target) {
    target = target.substr(0, target.find('?'));
    if (target.empty() || target.front() == '/') return std::string(target);
    const auto scheme_end = target.find("://");
    if (scheme_end == std::string_view::npos || !is_scheme(target.substr(0, scheme_end))) return std::string(target);
    const auto slash = target.find('/', scheme_end + 3);
    return slash == std::string_view::npos ? std::string("/") : std::string(target.substr(slash));
}

// What one HTTP/1.1 connection's account may hold: a body, its header
// block and read buffer, or an answer.
constexpr std::size_t kAccountCap = kMaxBodyBytes + 1024 * 1024;
// What every connection has uncounted: a small read buffer and a header
// block of a few KiB.
constexpr std::size_t kAccountAllowance = 4 * 1024;

class Http1Session : public std::enable_shared_from_this<Http1Session>, public Holder {
public:
    Http1Session(beast::tcp_stream stream, const beast::flat_buffer& buffered, std::shared_ptr<const ServerContext> context,
                 Ledger& ledger)
        : stream_(std::move(stream)), context_(std::move(context)), ledger_(&ledger),
          account_(context_->budget(), kAccountCap, kAccountAllowance), read_share_(account_), header_share_(account_),
          answer_share_(account_), drop_share_(account_), body_(account_), room_(*context_),
          last_progress_(Clock::now()) {
        fit_read_buffer(std::max(buffered.size(), kMinRead));
        buffer_.commit(asio::buffer_copy(buffer_.prepare(buffered.size()), buffered.cdata()));
        ledger_->enrol(*this);
    }
    ~Http1Session() { ledger_->leave(*this); }

    // The first request's time runs from the accept.
    void start() { read_header(); }

    std::optional<Clock::time_point> stalled_since() const override {
        // A request that waits for room waits on the server, not on its client.
        if ((phase_ != Phase::request && phase_ != Phase::answer) || room_.waiting() || account_.charged() == 0) {
            return std::nullopt;
        }
        return last_progress_;
    }

    // A request that stalled is answered 408 and its connection closes
    // (a read under way ends first, as it may be filling the body); an
    // answer its client does not take goes with the connection.
    std::size_t shed(Clock::time_point before) override {
        if (shed_ || !stalled_since() || last_progress_ > before) return 0;
        const std::size_t freeing = account_.charged();
        shed_ = true;
        if (phase_ == Phase::answer) {
            close();
        } else {
            boost::system::error_code ignored;
            stream_.socket().cancel(ignored);
        }
        return freeing;
    }

private:
    // What the connection is doing, for the shedding: holding an arriving
    // request, waiting for its handler, or sending its answer.
    enum class Phase { idle, request, handler, answer, closing };

    const Timeouts& timeouts() const { return context_->timeouts(); }

    // Between requests: the idle time-out until the next request's first byte.
    void await_request() {
        phase_ = Phase::idle;
        account_.let_unused_go();
        if (buffer_.size() > 0) {
            stream_.expires_after(timeouts().request);
            return read_header();
        }
        if (buffer_.capacity() > kIdleBufferBytes) shrink_read_buffer();
        stream_.expires_after(timeouts().idle);
        read_more([self = shared_from_this()] {
            self->stream_.expires_after(self->timeouts().request);
            self->read_header();
        });
    }

    void read_header() {
        phase_ = Phase::request;
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(kMaxHeaderBytes));
        // The 413 of a body a little too long is the route's (after its key
        // check); past the drained length it is the connection's.
        parser_->body_limit(kMaxDrainedBodyBytes);
        parser_->eager(true);
        body_.reset();
        header_scanned_ = 0;
        parse_header();
    }

    std::string_view buffered() const {
        const auto data = buffer_.cdata();
        return {static_cast<const char*>(data.data()), data.size()};
    }

    // The read buffer holds exactly `capacity` bytes (never less than it
    // holds), charged to the account; false when the account cannot give
    // the growth.
    bool fit_read_buffer(std::size_t capacity) {
        capacity = std::max(capacity, buffer_.size());
        if (capacity <= buffer_.capacity()) return true;
        if (!read_share_.resize(capacity)) return false;
        buffer_.reserve(capacity);
        read_share_.resize(buffer_.capacity());
        return true;
    }

    void shrink_read_buffer() {
        buffer_.shrink_to_fit();
        read_share_.resize(buffer_.capacity());
    }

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

    // The parser gets the header block once all of it is here, so that its
    // raw lines can be checked first.
    void parse_header() {
        while (starts_with_empty_line()) {
            // One empty line before a request line is ignored (RFC 9112
            // section 2.2): a client may end a body with a CRLF the body
            // does not count. A second one is not a request.
            if (empty_line_skipped_) return refuse(400);
            empty_line_skipped_ = true;
            buffer_.consume(2);
            header_scanned_ = 0;
            // Alone, it leaves the connection between requests.
            if (buffer_.size() == 0) return await_request();
        }
        const std::string_view seen = buffered();
        const HeaderScan scan = scan_header(seen, header_scanned_);
        if (scan.found == HeaderScan::Found::bad_line_end) return refuse(400);
        if (scan.found == HeaderScan::Found::more) {
            if (seen.size() > kMaxHeaderBytes) return refuse(431);
            header_scanned_ = scan.at;
            return read_more([self = shared_from_this()] { self->parse_header(); });
        }
        const std::string_view block = seen.substr(0, scan.at);
        if (has_obs_fold(block)) return refuse(400);
        const std::size_t fields = field_count(block);
        if (fields > kMaxHeaderFields) return refuse(431);
        // The parsed fields, and the request's copy of them: about the
        // block's bytes, and a record for each field.
        const std::size_t held = block.size() + fields * kFieldRecordBytes;
        if (!header_share_.resize(held)) {
            return wait_for_room(held, [self = shared_from_this()] { self->parse_header(); });
        }
        room_.done();
        empty_line_skipped_ = false;
        beast::error_code ec;
        const std::size_t used = parser_->put(asio::buffer(block.data(), block.size()), ec);
        buffer_.consume(used);
        if (!ec && !parser_->is_header_done()) ec = bhttp::error::bad_version;  // a block the parser would not end
        on_header(ec);
    }

    bool starts_with_empty_line() const { return buffered().starts_with("\r\n"); }

    void on_header(beast::error_code ec) {
        if (ec == bhttp::error::header_limit) return refuse(431);
        if (ec == bhttp::error::body_limit) return refuse_too_large();
        if (ec) return refuse(400);
        const auto& header = parser_->get();
        if (badly_framed(header)) return refuse(400);
        if (!parser_->is_done()) {
            const auto length = parser_->content_length();
            if (length && *length > kMaxBodyBytes) {
                body_.drop();
            } else if (length) {
                body_.expect(*length);
            }
            body_left_ = length.value_or(0);
        }
        const auto expect = header[bhttp::field::expect];
        if (!parser_->is_done() && beast::iequals(expect, "100-continue")) {
            asio::async_write(stream_, asio::buffer(kContinue.data(), kContinue.size()),
                              [self = shared_from_this()](beast::error_code write_ec, std::size_t) {
                                  if (write_ec || self->shed_) return self->stop_reading();
                                  self->read_body();
                              });
            return;
        }
        read_body();
    }

    void read_body() {
        if (parser_->is_done()) return dispatch();
        if (parser_->content_length()) return read_declared();
        read_chunked();
    }

    // A declared length: its first bytes come through the read buffer
    // (nothing is taken for the body before they do), the rest straight
    // into the body's room, which grows with what came; a dropped body
    // goes through a small buffer.
    void read_declared() {
        if (buffer_.size() > 0 && body_left_ > 0) {
            const std::size_t n = std::min(buffer_.size(), body_left_);
            if (body_.add(static_cast<const char*>(buffer_.cdata().data()), n) == BodyBuffer::Added::busy) {
                return wait_for_room(n, [self = shared_from_this()] { self->read_declared(); });
            }
            room_.done();
            buffer_.consume(n);
            body_left_ -= n;
        }
        if (body_left_ == 0) return dispatch();
        if (buffer_.size() == 0 && buffer_.capacity() > kIdleBufferBytes) shrink_read_buffer();
        asio::mutable_buffer into;
        if (body_.too_large()) {
            into = asio::buffer(drop_buffer(), std::min(body_left_, kDropBufferBytes));
        } else if (body_.size() == 0) {
            return read_more([self = shared_from_this()] { self->read_declared(); }, kIdleBufferBytes);
        } else {
            const auto [data, size] = body_.room(body_left_);
            if (size == 0) return wait_for_room(kMinRead, [self = shared_from_this()] { self->read_declared(); });
            room_.done();
            into = asio::buffer(data, size);
        }
        stream_.async_read_some(into, [self = shared_from_this()](beast::error_code ec, std::size_t n) {
            if (ec || self->shed_) return self->stop_reading();
            self->last_progress_ = Clock::now();
            if (!self->body_.too_large()) self->body_.commit(n);
            self->body_left_ -= n;
            self->read_declared();
        });
    }

    // A chunked body goes through the parser, from the read buffer into the
    // body's room. The read buffer stays small but while reads fill it.
    void read_chunked() {
        for (;;) {
            if (parser_->is_done()) return dispatch();
            if (buffer_.size() == 0) return read_chunks();
            auto& body = parser_->get().body();
            if (body_.too_large()) {
                body.data = drop_buffer();
                body.size = kDropBufferBytes;
            } else {
                const auto [data, size] = body_.room(buffer_.size());
                if (size == 0 && !body_.full()) {
                    return wait_for_room(buffer_.size(), [self = shared_from_this()] { self->read_chunked(); });
                }
                room_.done();
                // A full body gets no room: a byte more shows it too large.
                static char no_room;
                body.data = size == 0 ? &no_room : data;
                body.size = size;
            }
            const std::size_t given = body.size;
            beast::error_code ec;
            const std::size_t used = parser_->put(buffer_.data(), ec);
            buffer_.consume(used);
            const bool wants_room = ec == bhttp::error::need_buffer;
            const bool wants_bytes = ec == bhttp::error::need_more;
            if (wants_room || wants_bytes) ec = {};
            if (ec == bhttp::error::body_limit) return refuse_too_large();
            if (ec) return refuse(400);  // a bad chunk size or chunk framing
            // Bytes past the limit are dropped, so the connection stays usable.
            if (!body_.too_large()) {
                if (wants_room && given == 0) {
                    body_.drop();
                } else {
                    body_.commit(given - parser_->get().body().size);
                }
            }
            if (wants_bytes) return read_chunks();
        }
    }

    // The next bytes of a chunked body: the read buffer takes what is
    // already waiting, up to kChunkedReadBytes, and goes back to its small
    // size when a read would wait.
    void read_chunks() {
        boost::system::error_code ec;
        const std::size_t waiting = stream_.socket().available(ec);
        if (waiting > buffer_.capacity() - buffer_.size()) {
            // When the account cannot give it, reads go on through what there is.
            fit_read_buffer(std::min(buffer_.size() + waiting, kChunkedReadBytes));
        } else if (buffer_.size() == 0 && buffer_.capacity() > kIdleBufferBytes) {
            shrink_read_buffer();
        }
        const std::size_t most = std::max(kIdleBufferBytes, buffer_.size() + kMinRead);
        read_more([self = shared_from_this()] { self->read_chunked(); }, most);
    }

    // Charged past the budget if need be: it is small, and what it reads
    // is let go.
    char* drop_buffer() {
        if (!drop_buffer_) {
            drop_share_.resize(kDropBufferBytes, true);
            drop_buffer_ = std::make_unique_for_overwrite<char[]>(kDropBufferBytes);
        }
        return drop_buffer_.get();
    }

    // The body is in (or refused): the buffers it came through go.
    void end_body_read() {
        drop_buffer_.reset();
        drop_share_.resize(0);
        if (buffer_.size() <= kIdleBufferBytes && buffer_.capacity() > kIdleBufferBytes) shrink_read_buffer();
    }

    // A read ended in a fault or the end of the stream, or was stopped for
    // the shedding.
    void stop_reading() {
        if (shed_) return send(empty_response(408), 11, false);
        close();
    }

    void busy() { send(server_busy(), parser_ ? parser_->get().version() : 11, false); }

    void dispatch() {
        room_.end();
        phase_ = Phase::handler;
        const auto& header = parser_->get();
        Request request;
        request.method = std::string(header.method_string());
        const auto target = header.target();
        request.path = path_of(std::string_view(target.data(), target.size()));
        for (const auto& field : header) {
            request.headers.push_back({std::string(field.name_string()), std::string(field.value())});
        }
        request.body = body_.take();
        request.body_too_large = body_.too_large();
        const bool keep_alive = header.keep_alive();
        const unsigned version = header.version();
        parser_.reset();
        end_body_read();

        // The next request is not read until this one is answered, so the
        // answers keep the order of the requests.
        context_->dispatch(this, std::move(request), [self = shared_from_this(), version, keep_alive](Response answer) {
            asio::post(self->stream_.get_executor(), [self, version, keep_alive, answer = std::move(answer)]() mutable {
                self->send(std::move(answer), version, keep_alive);
            });
        });
    }

    void refuse(unsigned status) { send(empty_response(status), 11, false); }

    // A body far over the limit is not read: the connection ends with the answer.
    void refuse_too_large() { send(payload_too_large(), parser_->get().version(), false); }

    // The request's memory goes before its answer is charged: an answer
    // that cannot be held is replaced by 503, and the connection closes.
    void send(Response answer, unsigned version, bool keep_alive) {
        if (phase_ == Phase::closing) return;
        let_request_go();
        end_body_read();
        parser_.reset();
        phase_ = Phase::answer;
        if (!answer_share_.resize(answer.body.capacity())) {
            answer = server_busy();
            keep_alive = false;
            answer_share_.resize(answer.body.capacity(), true);
        }
        outgoing_ = std::make_unique<Outgoing>(static_cast<bhttp::status>(answer.status), version == 10 ? 10 : 11);
        auto& message = outgoing_->message;
        if (!answer.content_type.empty()) message.set(bhttp::field::content_type, answer.content_type);
        message.body() = std::move(answer.body);
        message.keep_alive(keep_alive);
        message.prepare_payload();
        last_progress_ = Clock::now();
        write_answer(keep_alive);
    }

    // Writing has its deadline too: a client that does not read is let go.
    // Each write that moves bytes counts as progress.
    void write_answer(bool keep_alive) {
        stream_.expires_after(timeouts().send);
        bhttp::async_write_some(stream_, outgoing_->serializer, [self = shared_from_this(), keep_alive](beast::error_code ec,
                                                                                                       std::size_t) {
            if (ec) return self->close();
            self->last_progress_ = Clock::now();
            if (!self->outgoing_->serializer.is_done()) return self->write_answer(keep_alive);
            self->end_answer();
            if (!keep_alive) return self->linger();
            self->await_request();
        });
    }

    // The request's wait, body and header fields no longer count.
    void let_request_go() {
        room_.end();
        body_.release();
        header_share_.resize(0);
    }

    void end_answer() {
        outgoing_.reset();
        answer_share_.resize(0);
    }

    // What the connection holds is let go at once; the buffers that an
    // operation under way still uses go with the session, when it ends.
    void close() {
        phase_ = Phase::closing;
        let_request_go();
        answer_share_.resize(0);
        read_share_.resize(0);
        account_.let_unused_go();
        beast::error_code ignored;
        stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
        stream_.close();
    }

    // After the last answer: what the client still sends (the body of a
    // refused request) is read and dropped for a moment before the socket
    // closes, so that closing does not reset the connection under the
    // answer before the client has read it.
    void linger() {
        phase_ = Phase::closing;
        body_.release();
        buffer_.clear();
        shrink_read_buffer();
        account_.let_unused_go();
        beast::error_code ignored;
        stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
        stream_.expires_after(std::min<std::chrono::milliseconds>(timeouts().request, kLinger));
        drain();
    }

    void drain() {
        auto into = asio::buffer(drop_buffer(), kDropBufferBytes);
        stream_.async_read_some(into, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return self->stream_.close();
            self->drain();
        });
    }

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

}  // namespace

void start_http1(beast::tcp_stream stream, const beast::flat_buffer& buffered, std::shared_ptr<const ServerContext> context,
                 Ledger& ledger) {
    std::make_shared<Http1Session>(std::move(stream), buffered, std::move(context), ledger)->start();
}

}  // namespace vorak::http::detail
