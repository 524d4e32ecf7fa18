// HTTP/2 over cleartext with prior knowledge. The nghttp2 session lives on
// the connection's event loop; each complete request is handed to the
// server's context, so that the streams of one connection are served
// concurrently, and its answer comes back to the loop to be sent.
//
// What one client can make the server hold is bounded: request bodies per
// connection (by the streams' flow-control windows), everything the
// connection holds in its account (header lists within a share of their
// own, bodies, unsent answers, buffers, the library's allocations) and
// across the server by the budget, the time a request may take to arrive,
// the time an idle connection stays open, and the time answers may wait
// unsent because the client does not read them or keeps its window shut.

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <malloc.h>
#include <nghttp2/nghttp2.h>

#include "http/body.hpp"
#include "http/http2_limits.hpp"
#include "http/pages.hpp"
#include "http/sessions.hpp"

namespace vorak::http::detail {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t kWriteChunk = 64 * 1024;
// Reads take a little; while request bodies arrive and more than that
// already waits, they take this much, charged to the account.
constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::size_t kSmallRead = 4 * 1024;

// The large read buffer's pages go back to the system when it goes.
struct LargeInputFree {
    void operator()(std::uint8_t* input) const noexcept {
        hand_back_pages(input, kReadChunk);
        delete[] input;
    }
};

// What one connection's account may hold: the bodies its windows let in,
// and their header lists, answers and buffers.
constexpr std::size_t kAccountCap = kMaxConnectionBodyBytes + 2 * 1024 * 1024;
// What every connection has uncounted: the library's session, and the
// header list and body of a small request or two.
constexpr std::size_t kAccountAllowance = 32 * 1024;
// The header lists of one connection's open streams; a stream whose list
// does not fit is refused.
constexpr std::size_t kConnectionHeaderBytes = 64 * 1024;
// Unsent answers of one connection past which it gets no new stream.
constexpr std::size_t kConnectionAnswerBytes = 256 * 1024;

// The library's allocations, charged to the connection's account: a
// refusal is the library's out-of-memory, which ends the session.
void* charged_malloc(std::size_t size, void* account) {
    void* block = std::malloc(size);
    if (block == nullptr) return nullptr;
    if (!static_cast<MemoryAccount*>(account)->charge(malloc_usable_size(block), true)) {
        std::free(block);
        return nullptr;
    }
    return block;
}

void charged_free(void* block, void* account) {
    if (block == nullptr) return;
    static_cast<MemoryAccount*>(account)->release(malloc_usable_size(block));
    std::free(block);
}

void* charged_calloc(std::size_t count, std::size_t size, void* account) {
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    void* block = charged_malloc(count * size, account);
    if (block != nullptr) std::memset(block, 0, count * size);
    return block;
}

void* charged_realloc(void* block, std::size_t size, void* account) {
    if (size == 0) {
        charged_free(block, account);
        return nullptr;
    }
    void* larger = charged_malloc(size, account);
    if (larger == nullptr || block == nullptr) return larger;
    std::memcpy(larger, block, std::min(size, malloc_usable_size(block)));
    charged_free(block, account);
    return larger;
}

// The window a stream's body opens with (advertised). A body that needs
// more is given its whole length at once when the connection has room for
// it, the streams in the order they began, so that every body given room
// can complete while the others wait for theirs.
constexpr std::int32_t kStreamWindow = 16 * 1024;
// The connection's window: its bytes are taken in as they come (the
// streams' windows keep the budget), so it never holds a stream back.
constexpr std::int32_t kConnectionWindow = 16 * 1024 * 1024;

struct Stream {
    explicit Stream(MemoryAccount& account) : itself(account), body(account), headers(account), answer(account) {}

    Share itself;  // the stream's own record, while it is open
    Clock::time_point began;
    Clock::time_point last_progress;  // its last bytes received or sent
    Request request;
    BodyBuffer body;
    Share headers;  // its header list, until answered
    Share answer;   // its answer, until sent
    std::size_t header_bytes = 0;
    std::size_t header_fields = 0;  // but the pseudo-header fields
    std::size_t received = 0;  // body bytes, kept or dropped
    std::size_t kept = 0;      // body bytes held for the handler, until answered
    std::optional<std::size_t> declared;
    bool body_begun = false;   // the headers are in, a body follows
    bool given_room = false;   // its window opened for the whole body
    bool headers_too_large = false;
    bool refused = false;  // answered before its body arrived (503 or 413); the rest is dropped
    bool dispatched = false;
    bool answered = false;  // the answer is submitted; it waits for the client now
    bool shed = false;      // its answer was let go: its client stalled while the budget was full
    std::string answer_body;
    std::size_t answer_sent = 0;
};

// A stream's record with its place in the connection's map.
constexpr std::size_t kStreamBytes = sizeof(Stream) + 64;

class Http2Session : public std::enable_shared_from_this<Http2Session>, public Holder {
public:
    Http2Session(tcp::socket socket, std::shared_ptr<const ServerContext> context, Ledger& ledger)
        : socket_(std::move(socket)), timer_(socket_.get_executor()), context_(std::move(context)), ledger_(&ledger),
          account_(context_->budget(), kAccountCap, kAccountAllowance), room_(*context_),
          input_share_(account_), output_share_(account_), last_activity_(Clock::now()), last_progress_(last_activity_) {
        ledger_->enrol(*this);
    }

    ~Http2Session() {
        ledger_->leave(*this);
        streams_.clear();
        if (session_ != nullptr) nghttp2_session_del(session_);
    }

    std::optional<Clock::time_point> stalled_since() const override {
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
    std::size_t shed(Clock::time_point before) override {
        if (closed_ || paused_) return 0;
        if (writing_ && last_progress_ <= before) {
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

    void start(const std::string& buffered) {
        nghttp2_session_callbacks* callbacks = nullptr;
        nghttp2_session_callbacks_new(&callbacks);
        nghttp2_session_callbacks_set_on_begin_frame_callback(callbacks, &Http2Session::on_begin_frame);
        nghttp2_session_callbacks_set_on_begin_headers_callback(callbacks, &Http2Session::on_begin_headers);
        nghttp2_session_callbacks_set_on_header_callback(callbacks, &Http2Session::on_header);
        nghttp2_session_callbacks_set_on_data_chunk_recv_callback(callbacks, &Http2Session::on_data_chunk);
        nghttp2_session_callbacks_set_on_frame_recv_callback(callbacks, &Http2Session::on_frame);
        nghttp2_session_callbacks_set_on_stream_close_callback(callbacks, &Http2Session::on_stream_close);
        nghttp2_session_callbacks_set_on_frame_send_callback(callbacks, &Http2Session::on_frame_sent);
        nghttp2_option* options = nullptr;
        nghttp2_option_new(&options);
        // The server opens the windows itself (see grant_windows()).
        nghttp2_option_set_no_auto_window_update(options, 1);
        // A closed stream is forgotten at once (no priority tree to keep).
        nghttp2_option_set_no_closed_streams(options, 1);
        nghttp2_option_set_stream_reset_rate_limit(options, kMaxConcurrentStreams, kClientResetsPerSecond);
        nghttp2_mem memory{&account_, &charged_malloc, &charged_free, &charged_calloc, &charged_realloc};
        const int rv = nghttp2_session_server_new3(&session_, callbacks, this, options, &memory);
        nghttp2_option_del(options);
        nghttp2_session_callbacks_del(callbacks);
        if (rv != 0) return close();

        const nghttp2_settings_entry settings[] = {
            {NGHTTP2_SETTINGS_MAX_CONCURRENT_STREAMS, kMaxConcurrentStreams},
            {NGHTTP2_SETTINGS_MAX_HEADER_LIST_SIZE, static_cast<std::uint32_t>(kMaxHeaderBytes)},
            {NGHTTP2_SETTINGS_INITIAL_WINDOW_SIZE, static_cast<std::uint32_t>(kStreamWindow)},
            // Streams are served as they come; a priority tree would only
            // be work to keep.
            {NGHTTP2_SETTINGS_NO_RFC7540_PRIORITIES, 1},
        };
        nghttp2_submit_settings(session_, NGHTTP2_FLAG_NONE, settings, std::size(settings));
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

    // The small frames a client sends are counted here, before the
    // library does any work for them (DATA frames, for which this is not
    // called, as they end).
    static int on_begin_frame(nghttp2_session*, const nghttp2_frame_hd* hd, void* user_data) {
        auto& self = self_of(user_data);
        return self.limits_.frame(*hd, self.last_activity_) ? 0 : self.calm_down();
    }

    static int on_begin_headers(nghttp2_session* session, const nghttp2_frame* frame, void* user_data) {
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

    static int on_header(nghttp2_session*, const nghttp2_frame* frame, const std::uint8_t* name, std::size_t namelen,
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
    bool hold_header(Stream& stream, std::size_t bytes) {
        if (header_bytes_ + bytes > kConnectionHeaderBytes || !stream.headers.resize(stream.headers.size() + bytes)) {
            // The budget may have room again for the client's next try.
            if (header_bytes_ + bytes <= kConnectionHeaderBytes) context_->make_room();
            return false;
        }
        header_bytes_ += bytes;
        return true;
    }

    void forget_headers(Stream& stream) {
        header_bytes_ -= stream.headers.size();
        stream.headers.resize(0);
        std::vector<Header>().swap(stream.request.headers);
    }

    // A stream refused for its header list; the answer of a callback.
    int header_refused() { return limits_.header_refused(last_activity_) ? 0 : calm_down(); }

    // The connection ends: GOAWAY (ENHANCE_YOUR_CALM) goes out, and nothing
    // more of its input is decoded. The answer of the callback that ends it.
    int calm_down() {
        nghttp2_session_terminate_session(session_, NGHTTP2_ENHANCE_YOUR_CALM);
        return NGHTTP2_ERR_CALLBACK_FAILURE;
    }

    static int on_data_chunk(nghttp2_session*, std::uint8_t, std::int32_t id, const std::uint8_t* data, std::size_t len,
                             void* user_data) {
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

    struct Chunk {
        std::int32_t id;
        const std::uint8_t* data;
        std::size_t size;
    };

    // Takes body bytes in: kept or dropped; false when the account cannot
    // hold them now.
    bool take_data(std::int32_t id, const char* data, std::size_t len) {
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

    // The paused input goes on once the chunk that stopped it is held; a
    // chunk still not held after the room wait has its stream answered 503.
    void resume() {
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

    static int on_frame(nghttp2_session*, const nghttp2_frame* frame, void* user_data) {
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

    // An upload begins: one far over the limit is answered 413, one a
    // little over it is let through and dropped. The rest take room as
    // their bytes come.
    void begin_body(std::int32_t id) {
        Stream* stream = this->stream(id);
        if (stream == nullptr || stream->dispatched) return;
        const auto length = declared_length(stream->request);
        stream->declared = length;
        stream->body_begun = true;
        if (length && *length > kMaxDrainedBodyBytes) return refuse(id, payload_too_large());
        if (length && *length > kMaxBodyBytes) return stream->body.drop();
        if (length) stream->body.expect(*length);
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

    // What the client may still send on the stream before its window shuts.
    std::size_t window_left(std::int32_t id) const {
        return static_cast<std::size_t>(std::max(0, nghttp2_session_get_stream_local_window_size(session_, id)));
    }

    // Lets the client send `more` body bytes on the stream than its window
    // lets it now (a window the settings shrank below nothing counting as
    // none).
    void widen_window(std::int32_t id, std::size_t more) {
        const std::int32_t local = nghttp2_session_get_stream_effective_local_window_size(session_, id);
        const std::int32_t received = nghttp2_session_get_stream_effective_recv_data_length(session_, id);
        if (local < 0 || received < 0 || more == 0) return;
        const std::size_t wanted = static_cast<std::size_t>(std::max(local, received)) + more;
        nghttp2_session_set_local_window_size(session_, NGHTTP2_FLAG_NONE, id,
                                              static_cast<std::int32_t>(std::min<std::size_t>(wanted, NGHTTP2_MAX_WINDOW_SIZE)));
    }

    // Lets the client send up to `total` body bytes on the stream in all.
    void open_window(std::int32_t id, std::size_t total) {
        const Stream* stream = this->stream(id);
        const std::size_t have = stream->received + window_left(id);
        if (total > have) widen_window(id, total - have);
    }

    // A stream whose body still comes and is kept.
    static bool keeps_arriving(const Stream& stream) { return !stream.dispatched && !stream.body.too_large(); }

    // Until the client has taken the settings, its streams' windows are the
    // protocol's default: what it may send then is bounded by the
    // connection's first window alone, which stays as it is until then.
    void settings_acknowledged() {
        if (acknowledged_) return;
        acknowledged_ = true;
        nghttp2_session_consume_connection(session_, unacknowledged_bytes_);
        nghttp2_session_set_local_window_size(session_, NGHTTP2_FLAG_NONE, 0, kConnectionWindow);
    }

    // Body bytes of this connection held, and that the windows let the
    // client send to be kept: within the connection's budget.
    std::size_t committed() const {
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
    static std::size_t body_room(const Stream& stream) { return stream.declared.value_or(kMaxBodyBytes + 1) + 1; }

    // Opens the windows of the bodies that wait for room, oldest first, as
    // far as the connection's budget goes, keeping a little for streams yet
    // to begin unless nothing else under way will free room. When the
    // oldest has used its window and cannot be given more, it never will:
    // it is answered 503.
    void grant_windows() {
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
    bool grant_in_order() {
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
        if (Stream* stream = self.stream(id)) {
            self.release(*stream);
            self.let_answer_go(*stream);
        }
        self.streams_.erase(id);
        if (self.streams_.empty()) self.account_.let_unused_go();
        return 0;
    }

    static ssize_t read_answer(nghttp2_session*, std::int32_t id, std::uint8_t* buf, std::size_t length,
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

    // A stream's body and header list no longer count once its answer is
    // on its way.
    void release(Stream& stream) {
        held_ -= stream.kept;
        stream.kept = 0;
        stream.body.release();
        forget_headers(stream);
    }

    void let_answer_go(Stream& stream) {
        answer_bytes_ -= stream.answer.size();
        stream.answer.resize(0);
        std::string().swap(stream.answer_body);
        stream.answer_sent = 0;
    }

    bool others_hold_room(std::int32_t id) const {
        return std::any_of(streams_.begin(), streams_.end(),
                           [id](const auto& entry) { return entry.first != id && entry.second.body.held() != 0; });
    }

    // What may be shed: a request still arriving that holds memory, or an
    // answer waiting for its client.
    static bool sheddable(const Stream& stream) {
        if (!stream.dispatched) return stream.body.held() != 0 || stream.headers.size() != 0;
        return stream.answered && stream.answer.size() != 0;
    }

    void dispatch(std::int32_t id) {
        Stream* stream = this->stream(id);
        if (stream == nullptr || stream->dispatched) return;
        stream->dispatched = true;
        if (stream->headers_too_large) return respond(id, empty_response(431));
        stream->request.body = stream->body.take();
        stream->request.body_too_large = stream->body.too_large();
        // The answer may come from any thread; it is sent from the loop.
        context_->dispatch(this, std::move(stream->request), [self = shared_from_this(), id](Response answer) {
            asio::post(self->socket_.get_executor(), [self, id, answer = std::move(answer)]() mutable {
                self->respond(id, std::move(answer));
                if (!self->closed_) self->grant_windows();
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

    // Input stopped by a chunk the account could not hold waits, with the
    // bytes after it, for room (see resume()).
    void receive(const std::uint8_t* data, std::size_t size) {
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

    void dispatch_complete() {
        for (const std::int32_t id : complete_) dispatch(id);
        complete_.clear();
    }

    // Input the session will not take (a protocol error, or a client that
    // asks too much work): nothing more is read, and the connection closes
    // once what the session has queued (its GOAWAY) is sent.
    void end_input() {
        input_ended_ = true;
        complete_.clear();
        send_pending();
        if (!closed_ && !writing_) close();
    }

    // After input: what it produced goes out, and the next input is read.
    void go_on() {
        if (closed_ || input_ended_) return;
        send_pending();
        arm_timer();
        if (!closed_ && !paused_) read();
    }

    // Reads go into the small buffer, but while bodies arrive and more than
    // it holds is already waiting: then into the large one, charged to the
    // account, which goes again once a read would wait.
    void read() {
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
        if (!output_share_.resize(output_.capacity(), true)) return close();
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
            self->output_share_.resize(self->output_.capacity(), true);
            if (self->streams_.empty()) self->account_.let_unused_go();
            if (ec) return self->close();
            self->last_activity_ = self->last_progress_ = Clock::now();
            self->send_pending();
            if (self->input_ended_ && !self->writing_) return self->close();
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

    // What the streams hold goes at once; the library's session and the
    // buffers an operation under way still uses go with the session.
    void close() {
        if (closed_) return;
        closed_ = true;
        room_.done();
        for (auto& [id, stream] : streams_) {
            release(stream);
            let_answer_go(stream);
        }
        held_ = 0;
        if (!writing_) {
            std::string().swap(output_);
            output_share_.resize(0);
        }
        account_.let_unused_go();
        boost::system::error_code ignored;
        timer_.cancel();
        socket_.shutdown(tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
    }

    tcp::socket socket_;
    asio::steady_timer timer_;
    std::shared_ptr<const ServerContext> context_;
    Ledger* ledger_;
    MemoryAccount account_;  // before the session, whose allocations it counts
    RoomWait room_;
    nghttp2_session* session_ = nullptr;
    std::map<std::int32_t, Stream> streams_;
    std::vector<std::int32_t> complete_;  // requests the input read completed, to dispatch
    Http2InputLimits limits_;
    bool input_ended_ = false;
    std::size_t header_bytes_ = 0;  // of the open streams' header lists
    std::size_t answer_bytes_ = 0;  // of the answers not yet sent
    std::optional<Chunk> paused_;   // the body bytes that stopped the input
    Chunk unprocessed_{};           // the input after them
    std::size_t held_ = 0;  // body bytes this connection's streams keep, not yet answered
    bool acknowledged_ = false;  // the client has taken the server's settings
    std::size_t unacknowledged_bytes_ = 0;  // body bytes before that, not yet handed back
    std::array<std::uint8_t, kSmallRead> small_input_;
    std::unique_ptr<std::uint8_t[], LargeInputFree> large_input_;
    Share input_share_;
    std::string output_;
    Share output_share_;
    bool writing_ = false;
    bool closed_ = false;
    Clock::time_point last_activity_;
    Clock::time_point last_progress_;
};

}  // namespace

void start_http2(tcp::socket socket, std::string buffered, std::shared_ptr<const ServerContext> context, Ledger& ledger) {
    std::make_shared<Http2Session>(std::move(socket), std::move(context), ledger)->start(buffered);
}

}  // namespace vorak::http::detail
