// The HTTP/2 session's output: what the library queues goes out through
// one buffer, answers' bodies are read into it, and the connection's
// time-outs and its close.

#include <algorithm>
#include <cstdint>
#include <optional>

#include <boost/asio/write.hpp>

#include "http/http2_session.hpp"

namespace vorak::http::detail {

namespace {

constexpr std::size_t kWriteChunk = 64 * 1024;

}  // namespace

void Http2Session::send_pending() {
    if (output_.writing() || closed_) return;
    while (output_.size() < kWriteChunk) {
        const std::uint8_t* data = nullptr;
        const ssize_t n = nghttp2_session_mem_send(session_, &data);
        if (n < 0) return close();
        if (n == 0) break;
        output_.append(data, static_cast<std::size_t>(n));
    }
    if (!output_.charge()) return close();
    if (output_.empty()) {
        if (nghttp2_session_want_read(session_) == 0 && nghttp2_session_want_write(session_) == 0) close();
        return;
    }
    asio::async_write(socket_, output_.begin_write(), [self = shared_from_this()](boost::system::error_code ec,
                                                                                  std::size_t) {
        self->output_.written(!self->streams_.empty());
        if (self->streams_.empty()) self->account_.let_unused_go();
        if (ec) return self->close();
        self->last_activity_ = self->last_progress_ = Clock::now();
        self->send_pending();
        if (self->input_ended_ && !self->output_.writing()) return self->close();
        self->arm_timer();
    });
}

ssize_t Http2Session::read_answer(nghttp2_session*, std::int32_t id, std::uint8_t* buf, std::size_t length,
                                  std::uint32_t* flags, nghttp2_data_source*, void* user_data) {
    auto& self = self_of(user_data);
    Stream* stream = self.stream(id);
    if (stream == nullptr || stream->shed) return NGHTTP2_ERR_TEMPORAL_CALLBACK_FAILURE;
    stream->last_progress = self.last_progress_;
    const std::size_t n = std::min(length, stream->answer_body.size() - stream->answer_sent);
    std::copy_n(stream->answer_body.data() + stream->answer_sent, n, buf);
    stream->answer_sent += n;
    if (stream->answer_sent == stream->answer_body.size()) *flags |= NGHTTP2_DATA_FLAG_EOF;
    return static_cast<ssize_t>(n);
}

// An answer sent before its request's body ended: the client is told
// it may stop sending (RFC 9113 section 8.1).
int Http2Session::on_frame_sent(nghttp2_session* session, const nghttp2_frame* frame, void* user_data) {
    if (frame->hd.type != NGHTTP2_DATA && frame->hd.type != NGHTTP2_HEADERS) return 0;
    if ((frame->hd.flags & NGHTTP2_FLAG_END_STREAM) == 0) return 0;
    const Stream* stream = self_of(user_data).stream(frame->hd.stream_id);
    if (stream != nullptr && stream->refused && nghttp2_session_get_stream_remote_close(session, frame->hd.stream_id) == 0) {
        nghttp2_submit_rst_stream(session, NGHTTP2_FLAG_NONE, frame->hd.stream_id, NGHTTP2_NO_ERROR);
    }
    return 0;
}

// The earliest of: a request still arriving may take the request
// time-out from its start; answers waiting to go out must make progress
// within the send time-out; and, unless a handler is at work for the
// connection, it may stay idle for the idle time-out. Streams that wait
// on the client (for the rest of a request, or to take an answer) never
// hold the connection open beyond these.
void Http2Session::arm_timer() {
    if (closed_) return;
    std::optional<Clock::time_point> deadline;
    auto earliest = [&](Clock::time_point due) {
        if (!deadline || due < *deadline) deadline = due;
    };
    bool handler_at_work = false;
    bool output_waiting = output_.writing();
    for (const auto& [id, stream] : streams_) {
        if (!stream.dispatched) earliest(stream.began + timeouts().request);
        if (stream.dispatched && !stream.answered) handler_at_work = true;
        if (stream.answered) output_waiting = true;
    }
    if (output_waiting) earliest(last_progress_ + timeouts().send);
    if (!handler_at_work) earliest(last_activity_ + timeouts().idle);
    if (!deadline) {
        timer_.cancel();
        return;
    }
    // Progress is measured from when output began to wait.
    if (!output_waiting) last_progress_ = Clock::now();
    timer_.expires_at(*deadline);
    timer_.async_wait([self = shared_from_this()](boost::system::error_code ec) {
        if (!ec) self->close();
    });
}

// What the streams hold goes at once; the library's session and the
// buffers an operation under way still uses go with the session.
void Http2Session::close() {
    if (closed_) return;
    closed_ = true;
    room_.done();
    for (auto& [id, stream] : streams_) {
        release(stream);
        let_answer_go(stream);
    }
    held_ = 0;
    output_.let_go();
    account_.let_unused_go();
    boost::system::error_code ignored;
    timer_.cancel();
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
}

}  // namespace vorak::http::detail
