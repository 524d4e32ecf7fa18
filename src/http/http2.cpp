// The HTTP/2 session's start: the library's session set up with the
// callbacks, options and allocator of the connection, and the server's
// settings sent (the session is declared in http2_session.hpp).

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "http/http2_allocator.hpp"
#include "http/http2_session.hpp"

namespace vorak::http::detail {

namespace {

// What one connection's account may hold: the bodies its windows let in,
// and their header lists, answers and buffers.
constexpr std::size_t kAccountCap = kMaxConnectionBodyBytes + 2 * 1024 * 1024;
// What every connection has uncounted: the library's session, and the
// header list and body of a small request or two.
constexpr std::size_t kAccountAllowance = 32 * 1024;

}  // namespace

Http2Session::Http2Session(tcp::socket socket, std::shared_ptr<const ServerContext> context, Ledger& ledger)
    : socket_(std::move(socket)), timer_(socket_.get_executor()), context_(std::move(context)), ledger_(&ledger),
      account_(context_->budget(), kAccountCap, kAccountAllowance), room_(*context_), input_share_(account_),
      output_(account_), last_activity_(Clock::now()), last_progress_(last_activity_) {
    ledger_->enrol(*this);
}

Http2Session::~Http2Session() {
    ledger_->leave(*this);
    streams_.clear();
    if (session_ != nullptr) nghttp2_session_del(session_);
}

void Http2Session::start(const std::string& buffered) {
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

void start_http2(tcp::socket socket, std::string buffered, std::shared_ptr<const ServerContext> context, Ledger& ledger) {
    std::make_shared<Http2Session>(std::move(socket), std::move(context), ledger)->start(buffered);
}

}  // namespace vorak::http::detail
