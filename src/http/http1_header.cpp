// The HTTP/1.1 session's header block: read between requests into the
// read buffer, which grows as needed and shrinks when idle; scanned for
// its end and bad line ends as it comes; its framing checked against
// RFC 9112 before and after the parser reads it.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include <boost/asio/write.hpp>

#include "http/http1_session.hpp"

namespace vorak::http::detail {

namespace {

constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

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

}  // namespace

std::string path_of(std::string_view target) {
    target = target.substr(0, target.find('?'));
    if (target.empty() || target.front() == '/') return std::string(target);
    const auto scheme_end = target.find("://");
    if (scheme_end == std::string_view::npos || !is_scheme(target.substr(0, scheme_end))) return std::string(target);
    const auto slash = target.find('/', scheme_end + 3);
    return slash == std::string_view::npos ? std::string("/") : std::string(target.substr(slash));
}

// Between requests: the idle time-out until the next request's first byte.
void Http1Session::await_request() {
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

void Http1Session::read_header() {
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

std::string_view Http1Session::buffered() const {
    const auto data = buffer_.cdata();
    return {static_cast<const char*>(data.data()), data.size()};
}

// The read buffer holds exactly `capacity` bytes (never less than it
// holds), charged to the account; false when the account cannot give
// the growth.
bool Http1Session::fit_read_buffer(std::size_t capacity) {
    capacity = std::max(capacity, buffer_.size());
    if (capacity <= buffer_.capacity()) return true;
    if (!read_share_.resize(capacity)) return false;
    buffer_.reserve(capacity);
    read_share_.resize(buffer_.capacity());
    return true;
}

void Http1Session::shrink_read_buffer() {
    buffer_.shrink_to_fit();
    read_share_.resize(buffer_.capacity());
}

// The parser gets the header block once all of it is here, so that its
// raw lines can be checked first.
void Http1Session::parse_header() {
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

bool Http1Session::starts_with_empty_line() const { return buffered().starts_with("\r\n"); }

void Http1Session::on_header(beast::error_code ec) {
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

}  // namespace vorak::http::detail
