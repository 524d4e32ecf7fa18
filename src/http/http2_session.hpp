#pragma once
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
//
// The session's members are defined by concern: its start in http2.cpp,
// its input and the windows in http2_input.cpp, its streams in
// http2_streams.cpp, its output in http2_output.cpp. Internal to src/http.

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/buffer.hpp>
#include <boost/asio/steady_timer.hpp>
#include <nghttp2/nghttp2.h>

#include "http/http2_limits.hpp"
#include "http/pages.hpp"
#include "http/sessions.hpp"

namespace vorak::http::detail {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// Reads take a little; while request bodies arrive and more than that
// already waits, they take this much, charged to the account.
inline constexpr std::size_t kReadChunk = 64 * 1024;
inline constexpr std::size_t kSmallRead = 4 * 1024;

// The large read buffer's pages go back to the system when it goes.
struct LargeInputFree {
    void operator()(std::uint8_t* input) const noexcept {
        hand_back_pages(input, kReadChunk);
        delete[] input;
    }
};

// The window a stream's body opens with (advertised). A body that needs
// more is given its whole length at once when the connection has room for
// it, the streams in the order they began, so that every body given room
// can complete while the others wait for theirs.
inline constexpr std::int32_t kStreamWindow = 16 * 1024;
// The connection's window: its bytes are taken in as they come (the
// streams' windows keep the budget), so it never holds a stream back.
inline constexpr std::int32_t kConnectionWindow = 16 * 1024 * 1024;

struct Stream {
    explicit Stream(MemoryAccount& account) : itself(account), body(account), headers(account), answer(account) {}

    Share itself;  // the stream's own record, while it is open
    Clock::time_point began;
    Clock::time_point last_progress;  // its last bytes received or sent
    Request request;
    std::shared_ptr<std::atomic<bool>> given_up;  // by its client, while its handler had not begun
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

// What the session has queued for the socket, its room charged to the
// account, and whether a write of it is under way (which still uses it).
class Http2Output {
public:
    explicit Http2Output(MemoryAccount& account) noexcept : share_(account) {}

    std::size_t size() const noexcept { return bytes_.size(); }
    bool empty() const noexcept { return bytes_.empty(); }
    bool writing() const noexcept { return writing_; }

    void append(const std::uint8_t* data, std::size_t n) { bytes_.append(reinterpret_cast<const char*>(data), n); }
    // Charges the room the bytes take, into the overdraft if need be; false
    // when the account cannot give it.
    bool charge() noexcept { return share_.resize(bytes_.capacity(), true); }
    // The bytes, for the write that begins.
    asio::const_buffer begin_write() noexcept {
        writing_ = true;
        return asio::buffer(bytes_);
    }
    // The write ended; a large room goes once no stream is `open`.
    void written(bool open) {
        writing_ = false;
        bytes_.clear();
        if (bytes_.capacity() > kSmallRead && !open) std::string().swap(bytes_);
        share_.resize(bytes_.capacity(), true);
    }
    // What it holds goes, unless a write under way still uses it.
    void let_go() noexcept {
        if (writing_) return;
        std::string().swap(bytes_);
        share_.resize(0);
    }

private:
    std::string bytes_;
    Share share_;
    bool writing_ = false;
};

class Http2Session : public std::enable_shared_from_this<Http2Session>, public Holder {
public:
    Http2Session(tcp::socket socket, std::shared_ptr<const ServerContext> context, Ledger& ledger);
    ~Http2Session();

    std::optional<Clock::time_point> stalled_since() const override;
    std::size_t shed(Clock::time_point before) override;

    void start(const std::string& buffered);

private:
    static Http2Session& self_of(void* user_data) { return *static_cast<Http2Session*>(user_data); }

    const Timeouts& timeouts() const { return context_->timeouts(); }

    Stream* stream(std::int32_t id) {
        auto found = streams_.find(id);
        return found == streams_.end() ? nullptr : &found->second;
    }

    struct Chunk {
        std::int32_t id;
        const std::uint8_t* data;
        std::size_t size;
    };

    // Input and its limits, the windows, body data (http2_input.cpp).
    void receive(const std::uint8_t* data, std::size_t size);
    void resume();
    void go_on();
    void read();
    bool receiving_body() const;
    void end_input();
    int calm_down();
    int header_refused();
    static int on_begin_frame(nghttp2_session*, const nghttp2_frame_hd* hd, void* user_data);
    std::size_t window_left(std::int32_t id) const;
    void widen_window(std::int32_t id, std::size_t more);
    void open_window(std::int32_t id, std::size_t total);
    static bool keeps_arriving(const Stream& stream);
    void settings_acknowledged();
    std::size_t committed() const;
    static std::size_t body_room(const Stream& stream);
    void grant_windows();
    bool grant_in_order();
    static int on_data_chunk(nghttp2_session*, std::uint8_t, std::int32_t id, const std::uint8_t* data, std::size_t len,
                             void* user_data);
    bool take_data(std::int32_t id, const char* data, std::size_t len);
    void begin_body(std::int32_t id);
    static std::optional<std::size_t> declared_length(const Request& request);

    // Streams: their headers, dispatch and answers, and the shedding
    // (http2_streams.cpp).
    static int on_begin_headers(nghttp2_session* session, const nghttp2_frame* frame, void* user_data);
    static int on_header(nghttp2_session*, const nghttp2_frame* frame, const std::uint8_t* name, std::size_t namelen,
                         const std::uint8_t* value, std::size_t valuelen, std::uint8_t, void* user_data);
    bool hold_header(Stream& stream, std::size_t bytes);
    void forget_headers(Stream& stream);
    static int on_frame(nghttp2_session*, const nghttp2_frame* frame, void* user_data);
    void dispatch_complete();
    void dispatch(std::int32_t id);
    void respond(std::int32_t id, Response answer);
    void refuse(std::int32_t id, Response answer);
    void release(Stream& stream);
    void let_answer_go(Stream& stream);
    static int on_stream_close(nghttp2_session*, std::int32_t id, std::uint32_t, void* user_data);
    static bool sheddable(const Stream& stream);
    bool others_hold_room(std::int32_t id) const;

    // Output, its time-outs, and the close (http2_output.cpp).
    void send_pending();
    static ssize_t read_answer(nghttp2_session*, std::int32_t id, std::uint8_t* buf, std::size_t length,
                               std::uint32_t* flags, nghttp2_data_source*, void* user_data);
    static int on_frame_sent(nghttp2_session* session, const nghttp2_frame* frame, void* user_data);
    void arm_timer();
    void close();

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
    Http2Output output_;
    bool closed_ = false;
    Clock::time_point last_activity_;
    Clock::time_point last_progress_;
};

}  // namespace vorak::http::detail
