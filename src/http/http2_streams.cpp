// The HTTP/2 session's streams: their header lists as they are decoded,
// requests dispatched once complete, answers submitted, streams refused
// or closed, and what the shedding lets go of them.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/post.hpp>

#include "http/pages.hpp"
#include "http/http2_session.hpp"

namespace vorak::http::detail {

namespace {

// The header lists of one connection's open streams; a stream whose list
// does not fit is refused.
constexpr std::size_t kConnectionHeaderBytes = 64 * 1024;
// Unsent answers of one connection past which it gets no new stream.
constexpr std::size_t kConnectionAnswerBytes = 256 * 1024;

// A stream's record with its place in the connection's map.
constexpr std::size_t kStreamBytes = sizeof(Stream) + 64;

}  // namespace

int Http2Session::on_begin_headers(nghttp2_session* session, const nghttp2_frame* frame, void* user_data) {
    auto& self = self_of(user_data);
    self.limits_.begin_block();
    if (frame->hd.type != NGHTTP2_HEADERS || frame->headers.cat != NGHTTP2_HCAT_REQUEST) return 0;
    const bool has_body = (frame->hd.flags & NGHTTP2_FLAG_END_STREAM) == 0;
    // Refused: a stream whose body the connection cannot hold as far as
    // its window goes, or any stream while the connection's header
    // lists or unsent answers are at their share (until its client
    // reads them).
    const bool lists_full = self.header_bytes_ >= kConnectionHeaderBytes;
    if ((has_body && self.committed() + self.window_left(frame->hd.stream_id) > self.context_->budgets().connection) ||
        lists_full || self.answer_bytes_ >= kConnectionAnswerBytes) {
        nghttp2_submit_rst_stream(session, NGHTTP2_FLAG_NONE, frame->hd.stream_id, NGHTTP2_REFUSED_STREAM);
        return lists_full ? self.header_refused() : 0;
    }
    auto& stream = self.streams_.try_emplace(frame->hd.stream_id, self.account_).first->second;
    if (!stream.itself.resize(kStreamBytes)) {
        self.streams_.erase(frame->hd.stream_id);
        nghttp2_submit_rst_stream(session, NGHTTP2_FLAG_NONE, frame->hd.stream_id, NGHTTP2_REFUSED_STREAM);
        return 0;
    }
    stream.began = stream.last_progress = self.last_activity_;
    return 0;
}

int Http2Session::on_header(nghttp2_session*, const nghttp2_frame* frame, const std::uint8_t* name, std::size_t namelen,
                            const std::uint8_t* value, std::size_t valuelen, std::uint8_t, void* user_data) {
    auto& self = self_of(user_data);
    // Every field of a block is decoded, whatever its stream: a block
    // far longer than any list is the end of the connection.
    if (!self.limits_.field()) return self.calm_down();
    if (frame->hd.type != NGHTTP2_HEADERS || frame->headers.cat != NGHTTP2_HCAT_REQUEST) return 0;
    Stream* stream = self.stream(frame->hd.stream_id);
    if (stream == nullptr || stream->headers_too_large || stream->refused) return 0;
    const std::string_view n(reinterpret_cast<const char*>(name), namelen);
    const bool pseudo = !n.empty() && n.front() == ':';
    stream->header_bytes += namelen + valuelen;
    if (!pseudo) ++stream->header_fields;
    if (stream->header_bytes > kMaxHeaderBytes || stream->header_fields > kMaxHeaderFields) {
        stream->headers_too_large = true;
        self.forget_headers(*stream);
        return self.header_refused();
    }
    if (!self.hold_header(*stream, namelen + valuelen + kFieldRecordBytes)) {
        self.forget_headers(*stream);
        stream->refused = stream->dispatched = true;
        nghttp2_submit_rst_stream(self.session_, NGHTTP2_FLAG_NONE, frame->hd.stream_id, NGHTTP2_REFUSED_STREAM);
        return self.header_refused();
    }
    std::string v(reinterpret_cast<const char*>(value), valuelen);
    if (n == ":method") {
        stream->request.method = std::move(v);
    } else if (n == ":path") {
        stream->request.path = v.substr(0, v.find('?'));
    } else if (!pseudo) {
        stream->request.headers.push_back({std::string(n), std::move(v)});
    }
    return 0;
}

// A header field of the stream's list, within the connection's share
// of header lists and the account.
bool Http2Session::hold_header(Stream& stream, std::size_t bytes) {
    if (header_bytes_ + bytes > kConnectionHeaderBytes || !stream.headers.resize(stream.headers.size() + bytes)) {
        // The budget may have room again for the client's next try.
        if (header_bytes_ + bytes <= kConnectionHeaderBytes) context_->make_room();
        return false;
    }
    header_bytes_ += bytes;
    return true;
}

void Http2Session::forget_headers(Stream& stream) {
    header_bytes_ -= stream.headers.size();
    stream.headers.resize(0);
    std::vector<Header>().swap(stream.request.headers);
}

int Http2Session::on_frame(nghttp2_session*, const nghttp2_frame* frame, void* user_data) {
    auto& self = self_of(user_data);
    if (frame->hd.type == NGHTTP2_SETTINGS && (frame->hd.flags & NGHTTP2_FLAG_ACK) != 0) {
        self.settings_acknowledged();
        return 0;
    }
    if (frame->hd.type != NGHTTP2_HEADERS && frame->hd.type != NGHTTP2_DATA) return 0;
    if (frame->hd.type == NGHTTP2_DATA && !self.limits_.frame(frame->hd, self.last_activity_)) return self.calm_down();
    const bool ends_request = (frame->hd.flags & NGHTTP2_FLAG_END_STREAM) != 0;
    if (ends_request) {
        // Dispatched once the input read is decoded, so that a stream
        // its client resets at once is never worked on.
        self.complete_.push_back(frame->hd.stream_id);
    } else if (frame->hd.type == NGHTTP2_HEADERS && frame->headers.cat == NGHTTP2_HCAT_REQUEST) {
        self.begin_body(frame->hd.stream_id);
    }
    return 0;
}

void Http2Session::dispatch_complete() {
    for (const std::int32_t id : complete_) dispatch(id);
    complete_.clear();
}

void Http2Session::dispatch(std::int32_t id) {
    Stream* stream = this->stream(id);
    if (stream == nullptr || stream->dispatched) return;
    stream->dispatched = true;
    if (stream->headers_too_large) return respond(id, empty_response(431));
    stream->request.body = stream->body.take();
    stream->request.body_too_large = stream->body.too_large();
    // Held in the stream's own record (kStreamBytes has room for it).
    stream->given_up = std::make_shared<std::atomic<bool>>(false);
    // The answer may come from any thread; it is sent from the loop.
    context_->dispatch(this, std::move(stream->request), [self = shared_from_this(), id](Response answer) {
        asio::post(self->socket_.get_executor(), [self, id, answer = std::move(answer)]() mutable {
            self->respond(id, std::move(answer));
            if (!self->closed_) self->grant_windows();
            self->send_pending();
            self->arm_timer();
        });
    }, stream->given_up);
}

void Http2Session::respond(std::int32_t id, Response answer) {
    Stream* stream = this->stream(id);
    if (closed_ || stream == nullptr) return;  // the client gave the stream up meanwhile
    release(*stream);
    stream->answered = true;
    stream->last_progress = Clock::now();
    // An answer the account cannot hold is replaced by 503.
    if (!stream->answer.resize(answer.body.capacity())) {
        answer = server_busy();
        stream->answer.resize(answer.body.capacity(), true);
    }
    answer_bytes_ += stream->answer.size();
    const std::string status = std::to_string(answer.status);
    const std::string length = std::to_string(answer.body.size());
    auto nv = [](const char* name, const std::string& value) {
        return nghttp2_nv{reinterpret_cast<std::uint8_t*>(const_cast<char*>(name)),
                          reinterpret_cast<std::uint8_t*>(const_cast<char*>(value.data())),
                          std::char_traits<char>::length(name), value.size(), NGHTTP2_NV_FLAG_NONE};
    };
    nghttp2_nv headers[3] = {nv(":status", status), nv("content-length", length), {}};
    std::size_t count = 2;
    if (!answer.content_type.empty()) headers[count++] = nv("content-type", answer.content_type);
    stream->answer_body = std::move(answer.body);
    if (stream->answer_body.empty()) {
        nghttp2_submit_response(session_, id, headers, count, nullptr);
    } else {
        nghttp2_data_provider provider{};
        provider.read_callback = &Http2Session::read_answer;
        nghttp2_submit_response(session_, id, headers, count, &provider);
    }
}

// Answered before the body came; what still comes of it is dropped.
void Http2Session::refuse(std::int32_t id, Response answer) {
    Stream* stream = this->stream(id);
    stream->refused = true;
    stream->dispatched = true;
    respond(id, std::move(answer));
}

// A stream's body and header list no longer count once its answer is
// on its way.
void Http2Session::release(Stream& stream) {
    held_ -= stream.kept;
    stream.kept = 0;
    stream.body.release();
    forget_headers(stream);
}

void Http2Session::let_answer_go(Stream& stream) {
    answer_bytes_ -= stream.answer.size();
    stream.answer.resize(0);
    std::string().swap(stream.answer_body);
    stream.answer_sent = 0;
}

int Http2Session::on_stream_close(nghttp2_session*, std::int32_t id, std::uint32_t, void* user_data) {
    auto& self = self_of(user_data);
    if (Stream* stream = self.stream(id)) {
        if (stream->given_up) stream->given_up->store(true);
        self.release(*stream);
        self.let_answer_go(*stream);
    }
    self.streams_.erase(id);
    if (self.streams_.empty()) self.account_.let_unused_go();
    return 0;
}

std::optional<Clock::time_point> Http2Session::stalled_since() const {
    // Input that waits for room waits on the server, not on the client.
    if (closed_ || paused_ || account_.charged() == 0) return std::nullopt;
    std::optional<Clock::time_point> oldest;
    for (const auto& [id, stream] : streams_) {
        if (sheddable(stream) && (!oldest || stream.last_progress < *oldest)) oldest = stream.last_progress;
    }
    return oldest;
}

// A connection whose client takes none of its output goes whole; else
// its stalled streams are reset, their memory let go at once.
std::size_t Http2Session::shed(Clock::time_point before) {
    if (closed_ || paused_) return 0;
    if (output_.writing() && last_progress_ <= before) {
        close();
        return account_.charged();
    }
    for (auto& [id, stream] : streams_) {
        if (!sheddable(stream) || stream.last_progress > before) continue;
        if (!stream.dispatched) {
            stream.refused = stream.dispatched = true;
            release(stream);
            nghttp2_submit_rst_stream(session_, NGHTTP2_FLAG_NONE, id, NGHTTP2_REFUSED_STREAM);
        } else {
            let_answer_go(stream);
            stream.shed = true;
            nghttp2_submit_rst_stream(session_, NGHTTP2_FLAG_NONE, id, NGHTTP2_CANCEL);
        }
    }
    send_pending();
    arm_timer();
    return 0;
}

// What may be shed: a request still arriving that holds memory, or an
// answer waiting for its client.
bool Http2Session::sheddable(const Stream& stream) {
    if (!stream.dispatched) return stream.body.held() != 0 || stream.headers.size() != 0;
    return stream.answered && stream.answer.size() != 0;
}

bool Http2Session::others_hold_room(std::int32_t id) const {
    return std::any_of(streams_.begin(), streams_.end(),
                       [id](const auto& entry) { return entry.first != id && entry.second.body.held() != 0; });
}

}  // namespace vorak::http::detail
