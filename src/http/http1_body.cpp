// The HTTP/1.1 session's request body: a declared length read through the
// read buffer and then straight into the body's room, a chunked one
// through the parser, and a dropped one through a small buffer.

#include <algorithm>
#include <cstdint>
#include <memory>

#include "http/http1_session.hpp"

namespace vorak::http::detail {

namespace {

// A chunked body is read through a buffer of this size, taken from the
// budget while the body arrives.
constexpr std::size_t kChunkedReadBytes = 16 * 1024;

}  // namespace

void Http1Session::read_body() {
    if (parser_->is_done()) return dispatch();
    if (parser_->content_length()) return read_declared();
    read_chunked();
}

// A declared length: its first bytes come through the read buffer
// (nothing is taken for the body before they do), the rest straight
// into the body's room, which grows with what came; a dropped body
// goes through a small buffer.
void Http1Session::read_declared() {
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
void Http1Session::read_chunked() {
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
void Http1Session::read_chunks() {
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
char* Http1Session::drop_buffer() {
    if (!drop_buffer_) {
        drop_share_.resize(kDropBufferBytes, true);
        drop_buffer_ = std::make_unique_for_overwrite<char[]>(kDropBufferBytes);
    }
    return drop_buffer_.get();
}

// The body is in (or refused): the buffers it came through go.
void Http1Session::end_body_read() {
    drop_buffer_.reset();
    drop_share_.resize(0);
    if (buffer_.size() <= kIdleBufferBytes && buffer_.capacity() > kIdleBufferBytes) shrink_read_buffer();
}

}  // namespace vorak::http::detail
