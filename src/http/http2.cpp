// HTTP/2 over cleartext with prior knowledge. The nghttp2 session lives on
// the connection's strand; each complete request is handed to the runtime
// so that the streams of one connection are served concurrently, and its
// answer comes back to the strand to be sent.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <nghttp2/nghttp2.h>

#include "http/sessions.hpp"

namespace vorak::http::detail {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// Leaves room for the pseudo-headers' usual share next to the fields.
constexpr std::size_t kWriteChunk = 64 * 1024;

struct Stream {
    Clock::time_point began;
    Request request;
    std::size_t header_bytes = 0;
    bool headers_too_large = false;
    bool dispatched = false;
    std::string answer_body;
    std::size_t answer_sent = 0;
};

class Http2Session : public std::enable_shared_from_this<Http2Session> {
public:
    Http2Session(tcp::socket socket, asio::io_context& io, std::shared_ptr<const Router> router, Timeouts timeouts)
        : socket_(std::move(socket)), io_(io), timer_(socket_.get_executor()), router_(std::move(router)),
          timeouts_(timeouts), last_activity_(Clock::now()) {}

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
        const int rv = nghttp2_session_server_new(&session_, callbacks, this);
        nghttp2_session_callbacks_del(callbacks);
        if (rv != 0) return close();

        const nghttp2_settings_entry settings[] = {
            {NGHTTP2_SETTINGS_MAX_CONCURRENT_STREAMS, kMaxConcurrentStreams},
            {NGHTTP2_SETTINGS_MAX_HEADER_LIST_SIZE, static_cast<std::uint32_t>(kMaxHeaderBytes)},
        };
        nghttp2_submit_settings(session_, NGHTTP2_FLAG_NONE, settings, 2);
        if (!receive(reinterpret_cast<const std::uint8_t*>(buffered.data()), buffered.size())) return;
        send_pending();
        read();
        arm_timer();
    }

private:
    static Http2Session& self_of(void* user_data) { return *static_cast<Http2Session*>(user_data); }

    Stream* stream(std::int32_t id) {
        auto found = streams_.find(id);
        return found == streams_.end() ? nullptr : &found->second;
    }

    static int on_begin_headers(nghttp2_session*, const nghttp2_frame* frame, void* user_data) {
        if (frame->hd.type != NGHTTP2_HEADERS || frame->headers.cat != NGHTTP2_HCAT_REQUEST) return 0;
        auto& stream = self_of(user_data).streams_[frame->hd.stream_id];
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
        Stream* stream = self_of(user_data).stream(id);
        if (stream == nullptr || stream->request.body_too_large) return 0;
        auto& body = stream->request.body;
        if (body.size() + len > kMaxBodyBytes) {
            stream->request.body_too_large = true;
            body.clear();
            body.shrink_to_fit();
            return 0;
        }
        body.append(reinterpret_cast<const char*>(data), len);
        return 0;
    }

    static int on_frame(nghttp2_session*, const nghttp2_frame* frame, void* user_data) {
        const bool ends_request = (frame->hd.type == NGHTTP2_HEADERS || frame->hd.type == NGHTTP2_DATA) &&
                                  (frame->hd.flags & NGHTTP2_FLAG_END_STREAM) != 0;
        if (ends_request) self_of(user_data).dispatch(frame->hd.stream_id);
        return 0;
    }

    static int on_stream_close(nghttp2_session*, std::int32_t id, std::uint32_t, void* user_data) {
        self_of(user_data).streams_.erase(id);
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

    void dispatch(std::int32_t id) {
        Stream* stream = this->stream(id);
        if (stream == nullptr || stream->dispatched) return;
        stream->dispatched = true;
        if (stream->headers_too_large) return respond(id, empty_response(431));
        // The handler runs on whichever worker takes it; the answer returns to the strand.
        asio::post(io_, [self = shared_from_this(), id, request = std::move(stream->request)]() mutable {
            Response answer = self->router_->handle(request);
            asio::post(self->socket_.get_executor(), [self, id, answer = std::move(answer)]() mutable {
                self->respond(id, std::move(answer));
                self->send_pending();
            });
        });
    }

    void respond(std::int32_t id, Response answer) {
        Stream* stream = this->stream(id);
        if (closed_ || stream == nullptr) return;  // the client gave the stream up meanwhile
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

    bool receive(const std::uint8_t* data, std::size_t size) {
        last_activity_ = Clock::now();
        if (nghttp2_session_mem_recv(session_, data, size) < 0) {
            close();
            return false;
        }
        return true;
    }

    void read() {
        socket_.async_read_some(asio::buffer(input_), [self = shared_from_this()](boost::system::error_code ec,
                                                                                  std::size_t n) {
            if (ec || self->closed_) return self->close();
            if (!self->receive(self->input_.data(), n)) return;
            self->send_pending();
            self->arm_timer();
            if (!self->closed_) self->read();
        });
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
            if (ec) return self->close();
            self->last_activity_ = Clock::now();
            self->send_pending();
            self->arm_timer();
        });
    }

    // A request still arriving may take the request time-out from its start;
    // a connection with no stream open may stay idle for the idle time-out.
    // While handlers run nothing is timed.
    void arm_timer() {
        if (closed_) return;
        std::optional<Clock::time_point> deadline;
        for (const auto& [id, stream] : streams_) {
            if (stream.dispatched) continue;
            const auto due = stream.began + timeouts_.request;
            if (!deadline || due < *deadline) deadline = due;
        }
        if (!deadline && streams_.empty()) deadline = last_activity_ + timeouts_.idle;
        if (!deadline) {
            timer_.cancel();
            return;
        }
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
    asio::io_context& io_;
    asio::steady_timer timer_;
    std::shared_ptr<const Router> router_;
    Timeouts timeouts_;
    nghttp2_session* session_ = nullptr;
    std::map<std::int32_t, Stream> streams_;
    std::array<std::uint8_t, 16 * 1024> input_{};
    std::string output_;
    bool writing_ = false;
    bool closed_ = false;
    Clock::time_point last_activity_;
};

}  // namespace

void start_http2(tcp::socket socket, std::string buffered, asio::io_context& io, std::shared_ptr<const Router> router,
                 Timeouts timeouts) {
    std::make_shared<Http2Session>(std::move(socket), io, std::move(router), timeouts)->start(buffered);
}

}  // namespace vorak::http::detail
