// HTTP/2 over cleartext with prior knowledge. The nghttp2 session lives on
// the connection's event loop; each complete request is handed to the
// server's context, so that the streams of one connection are served
// concurrently, and its answer comes back to the loop to be sent.
//
// What one client can make the server hold is bounded: request bodies per
// connection and across the server (the flow-control windows are reopened
// only while the connection is within its budget), the time a request may
// take to arrive, the time an idle connection stays open, and the time
// answers may wait unsent because the client does not read them or keeps
// its window shut.

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <nghttp2/nghttp2.h>

#include "http/body.hpp"
#include "http/sessions.hpp"

namespace vorak::http::detail {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t kWriteChunk = 64 * 1024;
// Reads take up to this much while a request body arrives, and a little
// otherwise, so that an idle connection holds no large buffer.
constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::size_t kSmallRead = 4 * 1024;
// The flow-control windows the client may fill before the server reads on:
// per stream (advertised) and for the whole connection.
constexpr std::int32_t kStreamWindow = 1024 * 1024;
constexpr std::int32_t kConnectionWindow = 1024 * 1024;

struct Stream {
    explicit Stream(const ServerContext& context) : body(context) {}

    Clock::time_point began;
    Request request;
    BodyBuffer body;
    std::size_t header_bytes = 0;
    std::size_t received = 0;  // body bytes, kept or dropped
    bool headers_too_large = false;
    bool refused = false;  // answered before its body arrived (503 or 413); the rest is dropped
    bool dispatched = false;
    bool answered = false;  // the answer is submitted; it waits for the client now
    std::string answer_body;
    std::size_t answer_sent = 0;
};

class Http2Session : public std::enable_shared_from_this<Http2Session> {
public:
    Http2Session(tcp::socket socket, std::shared_ptr<const ServerContext> context)
        : socket_(std::move(socket)), timer_(socket_.get_executor()), context_(std::move(context)),
          last_activity_(Clock::now()), last_progress_(last_activity_) {}

    ~Http2Session() {
        if (session_ != nullptr) nghttp2_session_del(session_);
    }

    void start(const std::string& buffered) {
        nghttp2_session_callbacks* callbacks = nullptr;
        nghttp2_session_callbacks_new(&callbacks);
        nghttp2_session_callbacks_set_on_begin_headers_callback(callbacks, &Http2Session::on_begin_headers);
        nghttp2_session_callbacks_set_on_header_callback(callbacks, &Http2Session::on_header);
        nghttp2_session_callbacks_set_on_data_chunk_recv_callback(callbacks, &Http2Session::on_data_chunk);
        nghttp2_session_callbacks_set_on_frame_recv_callback(callbacks, &Http2Session::on_frame);
        nghttp2_session_callbacks_set_on_stream_close_callback(callbacks, &Http2Session::on_stream_close);
        nghttp2_session_callbacks_set_on_frame_send_callback(callbacks, &Http2Session::on_frame_sent);
        nghttp2_option* options = nullptr;
        nghttp2_option_new(&options);
        // The windows reopen as the server takes the bytes in (see consume()).
        nghttp2_option_set_no_auto_window_update(options, 1);
        // A closed stream is forgotten at once (no priority tree to keep).
        nghttp2_option_set_no_closed_streams(options, 1);
        const int rv = nghttp2_session_server_new2(&session_, callbacks, this, options);
        nghttp2_option_del(options);
        nghttp2_session_callbacks_del(callbacks);
        if (rv != 0) return close();

        const nghttp2_settings_entry settings[] = {
            {NGHTTP2_SETTINGS_MAX_CONCURRENT_STREAMS, kMaxConcurrentStreams},
            {NGHTTP2_SETTINGS_MAX_HEADER_LIST_SIZE, static_cast<std::uint32_t>(kMaxHeaderBytes)},
            {NGHTTP2_SETTINGS_INITIAL_WINDOW_SIZE, static_cast<std::uint32_t>(kStreamWindow)},
        };
        nghttp2_submit_settings(session_, NGHTTP2_FLAG_NONE, settings, 3);
        nghttp2_session_set_local_window_size(session_, NGHTTP2_FLAG_NONE, 0, kConnectionWindow);
        receive(reinterpret_cast<const std::uint8_t*>(buffered.data()), buffered.size());
        go_on();
    }

private:
    static Http2Session& self_of(void* user_data) { return *static_cast<Http2Session*>(user_data); }

    const Timeouts& timeouts() const { return context_->timeouts(); }

    Stream* stream(std::int32_t id) {
        auto found = streams_.find(id);
        return found == streams_.end() ? nullptr : &found->second;
    }

    static int on_begin_headers(nghttp2_session* session, const nghttp2_frame* frame, void* user_data) {
        if (frame->hd.type != NGHTTP2_HEADERS || frame->headers.cat != NGHTTP2_HCAT_REQUEST) return 0;
        auto& self = self_of(user_data);
        if (self.held_ >= self.context_->budgets().connection) {
            // Over its budget the connection takes no new stream.
            nghttp2_submit_rst_stream(session, NGHTTP2_FLAG_NONE, frame->hd.stream_id, NGHTTP2_REFUSED_STREAM);
            return 0;
        }
        auto& stream = self.streams_.try_emplace(frame->hd.stream_id, *self.context_).first->second;
        stream.began = Clock::now();
        return 0;
    }

    static int on_header(nghttp2_session*, const nghttp2_frame* frame, const std::uint8_t* name, std::size_t namelen,
                         const std::uint8_t* value, std::size_t valuelen, std::uint8_t, void* user_data) {
        if (frame->hd.type != NGHTTP2_HEADERS || frame->headers.cat != NGHTTP2_HCAT_REQUEST) return 0;
        Stream* stream = self_of(user_data).stream(frame->hd.stream_id);
        if (stream == nullptr || stream->headers_too_large) return 0;
        stream->header_bytes += namelen + valuelen;
        if (stream->header_bytes > kMaxHeaderBytes) {
            stream->headers_too_large = true;
            stream->request.headers.clear();
            return 0;
        }
        const std::string_view n(reinterpret_cast<const char*>(name), namelen);
        std::string v(reinterpret_cast<const char*>(value), valuelen);
        if (n == ":method") {
            stream->request.method = std::move(v);
        } else if (n == ":path") {
            stream->request.path = v.substr(0, v.find('?'));
        } else if (!n.empty() && n.front() != ':') {
            stream->request.headers.push_back({std::string(n), std::move(v)});
        }
        return 0;
    }

    static int on_data_chunk(nghttp2_session*, std::uint8_t, std::int32_t id, const std::uint8_t* data, std::size_t len,
                             void* user_data) {
        auto& self = self_of(user_data);
        if (self.take_data(id, reinterpret_cast<const char*>(data), len)) return 0;
        // The budget cannot hold the bytes: the input stops here, with
        // its windows shut, until bodies are let go.
        self.paused_.emplace(Paused{id, std::string(reinterpret_cast<const char*>(data), len), {}});
        return NGHTTP2_ERR_PAUSE;
    }

    // Takes body bytes in; false when the server's budget cannot hold them.
    bool take_data(std::int32_t id, const char* data, std::size_t len) {
        Stream* stream = this->stream(id);
        if (stream == nullptr || stream->refused || stream->dispatched) {
            // Dropped at once; the stream's own window stays shut.
            nghttp2_session_consume_connection(session_, len);
            return true;
        }
        const std::size_t before = stream->body.held();
        const auto added = stream->body.add(data, len);
        if (added == BodyBuffer::Added::busy) return false;
        stream->received += len;
        if (added == BodyBuffer::Added::dropped) {
            held_ -= before;
            reopen_windows();
            consume(id, len);
            if (stream->received > kMaxDrainedBodyBytes) refuse(id, payload_too_large());
            return true;
        }
        held_ += stream->body.held() - before;
        if (held_ < context_->budgets().connection) {
            consume(id, len);
        } else {
            unconsumed_.emplace_back(id, len);  // the windows stay shut for now
        }
        return true;
    }

    static int on_frame(nghttp2_session*, const nghttp2_frame* frame, void* user_data) {
        auto& self = self_of(user_data);
        if (frame->hd.type != NGHTTP2_HEADERS && frame->hd.type != NGHTTP2_DATA) return 0;
        const bool ends_request = (frame->hd.flags & NGHTTP2_FLAG_END_STREAM) != 0;
        if (ends_request) {
            self.dispatch(frame->hd.stream_id);
        } else if (frame->hd.type == NGHTTP2_HEADERS && frame->headers.cat == NGHTTP2_HCAT_REQUEST) {
            self.begin_body(frame->hd.stream_id);
        }
        return 0;
    }

    // An upload begins: a declared length is taken from the budget at once
    // (503 when it cannot be), one far over the limit is answered 413.
    void begin_body(std::int32_t id) {
        Stream* stream = this->stream(id);
        if (stream == nullptr || stream->dispatched) return;
        const auto length = declared_length(stream->request);
        if (length && *length > kMaxDrainedBodyBytes) return refuse(id, payload_too_large());
        if (length && *length > kMaxBodyBytes) return stream->body.drop();
        if (length ? !stream->body.reserve(*length) : context_->bodies_full()) return refuse(id, server_busy());
        held_ += stream->body.held();
    }

    static std::optional<std::size_t> declared_length(const Request& request) {
        const auto text = request.header("content-length");
        std::size_t length = 0;
        if (!text || std::from_chars(text->data(), text->data() + text->size(), length).ptr != text->data() + text->size()) {
            return std::nullopt;
        }
        return length;
    }

    // Answered before the body came; what still comes of it is dropped.
    void refuse(std::int32_t id, Response answer) {
        Stream* stream = this->stream(id);
        stream->refused = true;
        stream->dispatched = true;
        respond(id, std::move(answer));
    }

    // An answer sent before its request's body ended: the client is told
    // it may stop sending (RFC 9113 section 8.1).
    static int on_frame_sent(nghttp2_session* session, const nghttp2_frame* frame, void* user_data) {
        if (frame->hd.type != NGHTTP2_DATA && frame->hd.type != NGHTTP2_HEADERS) return 0;
        if ((frame->hd.flags & NGHTTP2_FLAG_END_STREAM) == 0) return 0;
        const Stream* stream = self_of(user_data).stream(frame->hd.stream_id);
        if (stream != nullptr && stream->refused && nghttp2_session_get_stream_remote_close(session, frame->hd.stream_id) == 0) {
            nghttp2_submit_rst_stream(session, NGHTTP2_FLAG_NONE, frame->hd.stream_id, NGHTTP2_NO_ERROR);
        }
        return 0;
    }

    static int on_stream_close(nghttp2_session*, std::int32_t id, std::uint32_t, void* user_data) {
        auto& self = self_of(user_data);
        if (Stream* stream = self.stream(id)) self.release(*stream);
        self.streams_.erase(id);
        return 0;
    }

    static ssize_t read_answer(nghttp2_session*, std::int32_t id, std::uint8_t* buf, std::size_t length,
                               std::uint32_t* flags, nghttp2_data_source*, void* user_data) {
        Stream* stream = self_of(user_data).stream(id);
        if (stream == nullptr) return NGHTTP2_ERR_TEMPORAL_CALLBACK_FAILURE;
        const std::size_t n = std::min(length, stream->answer_body.size() - stream->answer_sent);
        std::copy_n(stream->answer_body.data() + stream->answer_sent, n, buf);
        stream->answer_sent += n;
        if (stream->answer_sent == stream->answer_body.size()) *flags |= NGHTTP2_DATA_FLAG_EOF;
        return static_cast<ssize_t>(n);
    }

    // The bytes are the server's now: the client may send as many again.
    void consume(std::int32_t id, std::size_t n) {
        if (stream(id) != nullptr) {
            nghttp2_session_consume(session_, id, n);
        } else {
            nghttp2_session_consume_connection(session_, n);
        }
    }

    // A stream's body no longer counts once its answer is on its way.
    void release(Stream& stream) {
        if (stream.body.held() == 0) return;
        held_ -= stream.body.held();
        stream.body.release();
        reopen_windows();
    }

    void reopen_windows() {
        if (held_ < context_->budgets().connection && !unconsumed_.empty()) {
            for (const auto& [id, n] : unconsumed_) consume(id, n);
            unconsumed_.clear();
        }
    }

    void dispatch(std::int32_t id) {
        Stream* stream = this->stream(id);
        if (stream == nullptr || stream->dispatched) return;
        stream->dispatched = true;
        if (stream->headers_too_large) return respond(id, empty_response(431));
        stream->request.body = stream->body.take();
        stream->request.body_too_large = stream->body.too_large();
        // The answer may come from any thread; it is sent from the loop.
        context_->dispatch(std::move(stream->request), [self = shared_from_this(), id](Response answer) {
            asio::post(self->socket_.get_executor(), [self, id, answer = std::move(answer)]() mutable {
                self->respond(id, std::move(answer));
                self->send_pending();
                self->arm_timer();
            });
        });
    }

    void respond(std::int32_t id, Response answer) {
        Stream* stream = this->stream(id);
        if (closed_ || stream == nullptr) return;  // the client gave the stream up meanwhile
        release(*stream);
        stream->answered = true;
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

    // Feeds the input to the session; what follows a pause is kept for later.
    void receive(const std::uint8_t* data, std::size_t size) {
        last_activity_ = Clock::now();
        const auto used = nghttp2_session_mem_recv(session_, data, size);
        if (used < 0) return close();
        if (paused_) paused_->rest.assign(reinterpret_cast<const char*>(data) + used, size - static_cast<std::size_t>(used));
    }

    // After input: what it produced goes out, and the next input is read
    // unless the budget holds it back.
    void go_on() {
        if (closed_) return;
        send_pending();
        arm_timer();
        if (closed_) return;
        if (!paused_) return read();
        // Waiting first, then trying: a release in between is not missed.
        wait_for_budget();
        asio::post(socket_.get_executor(), [self = shared_from_this()] { self->resume(); });
    }

    void wait_for_budget() {
        context_->when_bodies_free([weak = weak_from_this()] {
            if (auto self = weak.lock()) {
                asio::post(self->socket_.get_executor(), [self] { self->resume(); });
            }
        });
    }

    void resume() {
        if (closed_ || !paused_) return;
        if (!take_data(paused_->id, paused_->chunk.data(), paused_->chunk.size())) {
            wait_for_budget();
            if (!take_data(paused_->id, paused_->chunk.data(), paused_->chunk.size())) return;
        }
        const std::string rest = std::move(paused_->rest);
        paused_.reset();
        // Also with nothing left: the session then ends the frame it paused in.
        receive(reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size());
        go_on();
    }

    void read() {
        std::uint8_t* input = small_input_.data();
        std::size_t size = small_input_.size();
        if (receiving_body()) {
            if (!large_input_) large_input_ = std::make_unique_for_overwrite<std::uint8_t[]>(kReadChunk);
            input = large_input_.get();
            size = kReadChunk;
        } else {
            large_input_.reset();
        }
        socket_.async_read_some(asio::buffer(input, size), [self = shared_from_this(), input](boost::system::error_code ec,
                                                                                             std::size_t n) {
            if (ec || self->closed_) return self->close();
            self->receive(input, n);
            self->go_on();
        });
    }

    bool receiving_body() const {
        return std::any_of(streams_.begin(), streams_.end(), [](const auto& entry) { return !entry.second.dispatched; });
    }

    void send_pending() {
        if (writing_ || closed_) return;
        while (output_.size() < kWriteChunk) {
            const std::uint8_t* data = nullptr;
            const ssize_t n = nghttp2_session_mem_send(session_, &data);
            if (n < 0) return close();
            if (n == 0) break;
            output_.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(n));
        }
        if (output_.empty()) {
            if (nghttp2_session_want_read(session_) == 0 && nghttp2_session_want_write(session_) == 0) close();
            return;
        }
        writing_ = true;
        asio::async_write(socket_, asio::buffer(output_), [self = shared_from_this()](boost::system::error_code ec,
                                                                                      std::size_t) {
            self->writing_ = false;
            self->output_.clear();
            if (self->output_.capacity() > kSmallRead && self->streams_.empty()) std::string().swap(self->output_);
            if (ec) return self->close();
            self->last_activity_ = self->last_progress_ = Clock::now();
            self->send_pending();
            self->arm_timer();
        });
    }

    // The earliest of: a request still arriving may take the request
    // time-out from its start; answers waiting to go out must make progress
    // within the send time-out; and, unless a handler is at work for the
    // connection, it may stay idle for the idle time-out. Streams that wait
    // on the client (for the rest of a request, or to take an answer) never
    // hold the connection open beyond these.
    void arm_timer() {
        if (closed_) return;
        std::optional<Clock::time_point> deadline;
        auto earliest = [&](Clock::time_point due) {
            if (!deadline || due < *deadline) deadline = due;
        };
        bool handler_at_work = false;
        bool output_waiting = writing_;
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

    void close() {
        if (closed_) return;
        closed_ = true;
        boost::system::error_code ignored;
        timer_.cancel();
        socket_.shutdown(tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
    }

    tcp::socket socket_;
    asio::steady_timer timer_;
    std::shared_ptr<const ServerContext> context_;
    nghttp2_session* session_ = nullptr;
    std::map<std::int32_t, Stream> streams_;
    std::size_t held_ = 0;  // body bytes of this connection's streams
    std::vector<std::pair<std::int32_t, std::size_t>> unconsumed_;
    // Input held back while the server's budget is spent: the body bytes
    // it stopped in, and what followed them.
    struct Paused {
        std::int32_t id;
        std::string chunk;
        std::string rest;
    };
    std::optional<Paused> paused_;
    std::array<std::uint8_t, kSmallRead> small_input_;
    std::unique_ptr<std::uint8_t[]> large_input_;
    std::string output_;
    bool writing_ = false;
    bool closed_ = false;
    Clock::time_point last_activity_;
    Clock::time_point last_progress_;
};

}  // namespace

void start_http2(tcp::socket socket, std::string buffered, std::shared_ptr<const ServerContext> context) {
    std::make_shared<Http2Session>(std::move(socket), std::move(context))->start(buffered);
}

}  // namespace vorak::http::detail
