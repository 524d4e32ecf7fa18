// The HTTP/2 session's input and its limits: reading the socket into the
// small or the large read buffer, input paused until there is room for a
// body chunk and resumed, input ended; the flow-control windows, which
// keep the bodies a connection holds within its budget; and the body
// bytes as they arrive.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

#include "http/body.hpp"
#include "http/http2_session.hpp"

namespace vorak::http::detail {

// Input stopped by a chunk the account could not hold waits, with the
// bytes after it, for room (see resume()).
void Http2Session::receive(const std::uint8_t* data, std::size_t size) {
    last_activity_ = Clock::now();
    const auto used = nghttp2_session_mem_recv(session_, data, size);
    if (used < 0) return end_input();
    dispatch_complete();
    if (paused_) {
        unprocessed_ = {paused_->id, data + used, size - static_cast<std::size_t>(used)};
        if (!room_.wait(socket_.get_executor(), paused_->size, [self = shared_from_this()] { self->resume(); })) {
            room_.end();
            refuse(paused_->id, server_busy());
            paused_.reset();
            return receive(unprocessed_.data, unprocessed_.size);
        }
        return;
    }
    grant_windows();
}

// The paused input goes on once the chunk that stopped it is held; a
// chunk still not held after the room wait has its stream answered 503.
void Http2Session::resume() {
    if (closed_ || !paused_) return;
    if (peer_gone(socket_)) return close();
    const Chunk chunk = *paused_;
    if (!take_data(chunk.id, reinterpret_cast<const char*>(chunk.data), chunk.size)) {
        const bool waits = !others_hold_room(chunk.id) &&
                           room_.wait(socket_.get_executor(), chunk.size, [self = shared_from_this()] { self->resume(); });
        if (waits) return;
        refuse(chunk.id, server_busy());
    }
    room_.end();
    paused_.reset();
    const auto rest = unprocessed_;
    receive(rest.data, rest.size);
    go_on();
}

// After input: what it produced goes out, and the next input is read.
void Http2Session::go_on() {
    if (closed_ || input_ended_) return;
    send_pending();
    arm_timer();
    if (!closed_ && !paused_) read();
}

// Reads go into the small buffer, but while bodies arrive and more than
// it holds is already waiting: then into the large one, charged to the
// account, which goes again once a read would wait.
void Http2Session::read() {
    boost::system::error_code ignored;
    const bool fast = receiving_body() && socket_.available(ignored) > kSmallRead;
    if (fast && !large_input_ && input_share_.resize(kReadChunk)) {
        large_input_.reset(new std::uint8_t[kReadChunk]);
    } else if (!fast && large_input_) {
        large_input_.reset();
        input_share_.resize(0);
    }
    std::uint8_t* input = large_input_ ? large_input_.get() : small_input_.data();
    const std::size_t size = large_input_ ? kReadChunk : small_input_.size();
    socket_.async_read_some(asio::buffer(input, size), [self = shared_from_this(), input](boost::system::error_code ec,
                                                                                         std::size_t n) {
        if (ec || self->closed_) return self->close();
        self->receive(input, n);
        self->go_on();
    });
}

bool Http2Session::receiving_body() const {
    return std::any_of(streams_.begin(), streams_.end(), [](const auto& entry) { return !entry.second.dispatched; });
}

// Input the session will not take (a protocol error, or a client that
// asks too much work): nothing more is read, and the connection closes
// once what the session has queued (its GOAWAY) is sent.
void Http2Session::end_input() {
    input_ended_ = true;
    complete_.clear();
    send_pending();
    if (!closed_ && !output_.writing()) close();
}

// The connection ends: GOAWAY (ENHANCE_YOUR_CALM) goes out, and nothing
// more of its input is decoded. The answer of the callback that ends it.
int Http2Session::calm_down() {
    nghttp2_session_terminate_session(session_, NGHTTP2_ENHANCE_YOUR_CALM);
    return NGHTTP2_ERR_CALLBACK_FAILURE;
}

// A stream refused for its header list; the answer of a callback.
int Http2Session::header_refused() { return limits_.header_refused(last_activity_) ? 0 : calm_down(); }

// The small frames a client sends are counted here, before the
// library does any work for them (DATA frames, for which this is not
// called, as they end).
int Http2Session::on_begin_frame(nghttp2_session*, const nghttp2_frame_hd* hd, void* user_data) {
    auto& self = self_of(user_data);
    return self.limits_.frame(*hd, self.last_activity_) ? 0 : self.calm_down();
}

// What the client may still send on the stream before its window shuts.
std::size_t Http2Session::window_left(std::int32_t id) const {
    return static_cast<std::size_t>(std::max(0, nghttp2_session_get_stream_local_window_size(session_, id)));
}

// Lets the client send `more` body bytes on the stream than its window
// lets it now (a window the settings shrank below nothing counting as
// none).
void Http2Session::widen_window(std::int32_t id, std::size_t more) {
    const std::int32_t local = nghttp2_session_get_stream_effective_local_window_size(session_, id);
    const std::int32_t received = nghttp2_session_get_stream_effective_recv_data_length(session_, id);
    if (local < 0 || received < 0 || more == 0) return;
    const std::size_t wanted = static_cast<std::size_t>(std::max(local, received)) + more;
    nghttp2_session_set_local_window_size(session_, NGHTTP2_FLAG_NONE, id,
                                          static_cast<std::int32_t>(std::min<std::size_t>(wanted, NGHTTP2_MAX_WINDOW_SIZE)));
}

// Lets the client send up to `total` body bytes on the stream in all.
void Http2Session::open_window(std::int32_t id, std::size_t total) {
    const Stream* stream = this->stream(id);
    const std::size_t have = stream->received + window_left(id);
    if (total > have) widen_window(id, total - have);
}

// A stream whose body still comes and is kept.
bool Http2Session::keeps_arriving(const Stream& stream) { return !stream.dispatched && !stream.body.too_large(); }

// Until the client has taken the settings, its streams' windows are the
// protocol's default: what it may send then is bounded by the
// connection's first window alone, which stays as it is until then.
void Http2Session::settings_acknowledged() {
    if (acknowledged_) return;
    acknowledged_ = true;
    nghttp2_session_consume_connection(session_, unacknowledged_bytes_);
    nghttp2_session_set_local_window_size(session_, NGHTTP2_FLAG_NONE, 0, kConnectionWindow);
}

// Body bytes of this connection held, and that the windows let the
// client send to be kept: within the connection's budget.
std::size_t Http2Session::committed() const {
    std::size_t windows = 0;
    for (const auto& [id, stream] : streams_) {
        if (!keeps_arriving(stream)) continue;
        const std::size_t left = window_left(id);
        windows += stream.declared ? std::min(left, *stream.declared - std::min(*stream.declared, stream.received)) : left;
    }
    const auto connection = static_cast<std::size_t>(std::max(0, nghttp2_session_get_local_window_size(session_)));
    return held_ + std::min(windows, connection);
}

// The window a stream's whole body needs: its declared length, or one
// byte past the limit (which shows it too large); and a byte more, as
// a client may end the stream with an empty frame only while its
// window is open.
std::size_t Http2Session::body_room(const Stream& stream) { return stream.declared.value_or(kMaxBodyBytes + 1) + 1; }

// Opens the windows of the bodies that wait for room, oldest first, as
// far as the connection's budget goes, keeping a little for streams yet
// to begin unless nothing else under way will free room. When the
// oldest has used its window and cannot be given more, it never will:
// it is answered 503.
void Http2Session::grant_windows() {
    if (!acknowledged_ || closed_) return;
    // A dropped body holds nothing: it may send all of itself (and a
    // byte more, which shows it far too large).
    for (const auto& [id, stream] : streams_) {
        if (stream.dispatched || !stream.body.too_large()) continue;
        open_window(id, stream.declared ? *stream.declared + 1 : kMaxDrainedBodyBytes + 2);
    }
    while (grant_in_order()) {
    }
}

// One pass of grant_windows(); true when it refused a stream, which
// frees room for the next.
bool Http2Session::grant_in_order() {
    const std::size_t budget = context_->budgets().connection;
    std::size_t total = committed();
    std::size_t open = 0;
    bool freeing = false;  // bytes that will be let go: bodies given their room, or with a handler
    for (const auto& [id, stream] : streams_) {
        if (!stream.dispatched) ++open;
        if ((stream.dispatched && stream.kept != 0) || (keeps_arriving(stream) && stream.given_room)) freeing = true;
    }
    const std::size_t unopened = kMaxConcurrentStreams - std::min<std::size_t>(open, kMaxConcurrentStreams);
    const std::size_t reserve = freeing ? std::min(static_cast<std::size_t>(kStreamWindow) * unopened, budget / 4) : 0;
    for (auto& [id, stream] : streams_) {
        if (!keeps_arriving(stream) || !stream.body_begun || stream.given_room) continue;
        const std::size_t left = window_left(id);
        const std::size_t have = stream.received + left;
        const std::size_t want = body_room(stream) > have ? body_room(stream) - have : 0;
        const std::size_t give = std::min(want, budget - std::min(budget, total + reserve));
        widen_window(id, give);
        total += give;
        if (give == want) {
            stream.given_room = true;
            continue;
        }
        if (left + give != 0 || freeing) return false;  // it goes on, or waits for what will be let go
        refuse(id, server_busy());
        return true;
    }
    return false;
}

int Http2Session::on_data_chunk(nghttp2_session*, std::uint8_t, std::int32_t id, const std::uint8_t* data,
                                std::size_t len, void* user_data) {
    auto& self = self_of(user_data);
    if (self.acknowledged_) {
        nghttp2_session_consume_connection(self.session_, len);
    } else {
        self.unacknowledged_bytes_ += len;
    }
    if (self.take_data(id, reinterpret_cast<const char*>(data), len)) return 0;
    // The input stops here until room is made for the bytes, unless the
    // connection's other bodies hold room (stopping would hold them up
    // too): then the stream is answered 503 at once.
    if (self.others_hold_room(id)) {
        self.refuse(id, server_busy());
        return 0;
    }
    self.paused_ = Chunk{id, data, len};
    return NGHTTP2_ERR_PAUSE;
}

// Takes body bytes in: kept or dropped; false when the account cannot
// hold them now.
bool Http2Session::take_data(std::int32_t id, const char* data, std::size_t len) {
    Stream* stream = this->stream(id);
    if (stream == nullptr || stream->refused || stream->dispatched) return true;  // dropped
    const auto added = stream->body.add(data, len);
    if (added == BodyBuffer::Added::busy) return false;
    stream->received += len;
    stream->last_progress = last_activity_;
    if (added == BodyBuffer::Added::kept) {
        stream->kept += len;
        held_ += len;
        return true;
    }
    // Just found too large: what it held goes, the rest is let through
    // (see grant_windows()).
    held_ -= stream->kept;
    stream->kept = 0;
    if (stream->received > kMaxDrainedBodyBytes) refuse(id, payload_too_large());
    return true;
}

// An upload begins: one far over the limit is answered 413, one a
// little over it is let through and dropped. The rest take room as
// their bytes come.
void Http2Session::begin_body(std::int32_t id) {
    Stream* stream = this->stream(id);
    if (stream == nullptr || stream->dispatched) return;
    const auto length = declared_length(stream->request);
    stream->declared = length;
    stream->body_begun = true;
    if (length && *length > kMaxDrainedBodyBytes) return refuse(id, payload_too_large());
    if (length && *length > kMaxBodyBytes) return stream->body.drop();
    if (length) stream->body.expect(*length);
}

std::optional<std::size_t> Http2Session::declared_length(const Request& request) {
    const auto text = request.header("content-length");
    std::size_t length = 0;
    if (!text || std::from_chars(text->data(), text->data() + text->size(), length).ptr != text->data() + text->size()) {
        return std::nullopt;
    }
    return length;
}

}  // namespace vorak::http::detail
