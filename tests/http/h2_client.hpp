/*
 * Queues HTTP/2 frames in an nghttp2 session and moves them over a loopback socket only while pump
 * runs. Requests, settings and further uploads are just submitted; pump has the session serialize
 * them, writes them out, then feeds received bytes back in. The session's callbacks, run inside
 * that feeding, record each stream's progress in a map keyed by stream id, which the upload
 * callback also reads to know how much to send. A caller therefore submits, pumps until a
 * condition on that map holds, then inspects the stream.
 */
#pragma once
// A blocking HTTP/2 client over a raw socket, on nghttp2's client session,
// that can misbehave on purpose: shut its windows, leave uploads unfinished,
// stop reading. Every wait is bounded.

#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <boost/asio.hpp>
#include <nghttp2/nghttp2.h>

namespace vorak::http::testing {

class H2Client {
public:
    struct Stream {
        std::string status;
        std::string body;
        bool closed = false;
        std::uint32_t error_code = 0;  // of the stream's end (RST_STREAM's code)
        std::size_t upload_left = 0;
        bool finish_upload = false;
    };

    // `settings` go in the client's first SETTINGS frame.
    H2Client(std::uint16_t port, std::vector<nghttp2_settings_entry> settings = {}) : socket_(io_) {
        // Throws when the connection fails, before any nghttp2 object exists that would need
        // freeing.
        socket_.connect({boost::asio::ip::make_address("127.0.0.1"), port});
        nghttp2_session_callbacks* callbacks = nullptr;
        nghttp2_session_callbacks_new(&callbacks);
        nghttp2_session_callbacks_set_on_header_callback(
            callbacks, [](nghttp2_session*, const nghttp2_frame* frame, const std::uint8_t* name, std::size_t namelen,
                          const std::uint8_t* value, std::size_t valuelen, std::uint8_t, void* self) {
                // Called once per header field. Only the status is kept, and a later one on the
                // same stream, as after a 1xx answer, replaces it.
                if (std::string(reinterpret_cast<const char*>(name), namelen) == ":status") {
                    static_cast<H2Client*>(self)->streams_[frame->hd.stream_id].status =
                        std::string(reinterpret_cast<const char*>(value), valuelen);
                }
                return 0;
            });
        nghttp2_session_callbacks_set_on_data_chunk_recv_callback(
            callbacks, [](nghttp2_session*, std::uint8_t, std::int32_t id, const std::uint8_t* data, std::size_t len,
                          void* self) {
                static_cast<H2Client*>(self)->streams_[id].body.append(reinterpret_cast<const char*>(data), len);
                return 0;
            });
        nghttp2_session_callbacks_set_on_stream_close_callback(
            callbacks, [](nghttp2_session*, std::int32_t id, std::uint32_t code, void* self) {
                // The entry outlives the session's own stream, so the outcome can still be read
                // after the close.
                auto& stream = static_cast<H2Client*>(self)->streams_[id];
                stream.closed = true;
                stream.error_code = code;
                return 0;
            });
        nghttp2_session_client_new(&session_, callbacks, this);
        // The session keeps its own copy of the callbacks, so this set can go at once.
        nghttp2_session_callbacks_del(callbacks);
        nghttp2_submit_settings(session_, NGHTTP2_FLAG_NONE, settings.data(), settings.size());
    }
    // The session holds this object's address as its user data and is freed by the destructor, so
    // a copy would share both.
    H2Client(const H2Client&) = delete;
    H2Client& operator=(const H2Client&) = delete;
    ~H2Client() { nghttp2_session_del(session_); }

    // A request; with `upload` bytes of body, sent as the windows allow,
    // and the stream ended after them only when `finish` is set; with a
    // Content-Length when `declared` is set.
    // `extra` header fields go after the usual ones.
    std::int32_t request(const std::string& method, const std::string& path, std::size_t upload = 0,
                         bool finish = true, bool declared = false,
                         const std::vector<std::pair<std::string, std::string>>& extra = {}) {
        // HTTP/2 requires pseudo-headers before regular fields, so anything added later must stay
        // behind these.
        std::vector<std::pair<std::string, std::string>> fields = {
            {":method", method}, {":scheme", "http"}, {":path", path}, {":authority", "x"},
            {"content-type", "application/json"}};
        if (declared) fields.emplace_back("content-length", std::to_string(upload));
        fields.insert(fields.end(), extra.begin(), extra.end());
        std::vector<nghttp2_nv> nv;
        for (const auto& [name, value] : fields) {
            // These entries point into the strings of `fields`, which must not change from here
            // on. Without the no-copy flags nghttp2 copies names and values on submission, so both
            // vectors may die on return.
            nv.push_back({reinterpret_cast<std::uint8_t*>(const_cast<char*>(name.data())),
                          reinterpret_cast<std::uint8_t*>(const_cast<char*>(value.data())), name.size(), value.size(),
                          NGHTTP2_NV_FLAG_NONE});
        }
        nghttp2_data_provider provider{};
        provider.read_callback = [](nghttp2_session*, std::int32_t id, std::uint8_t* buf, std::size_t length,
                                    std::uint32_t* flags, nghttp2_data_source*, void* self) -> ssize_t {
            auto& stream = static_cast<H2Client*>(self)->streams_[id];
            // Reached when nothing was left at the last read, for instance after upload_more(id,
            // 0, true): an empty DATA frame then ends the stream.
            if (stream.upload_left == 0) {
                if (stream.finish_upload) {
                    *flags |= NGHTTP2_DATA_FLAG_EOF;
                    return 0;
                }
                // Deferring parks the data without ending the stream; the session asks again only
                // after upload_more resumes it.
                return NGHTTP2_ERR_DEFERRED;  // the upload never ends
            }
            // `length` is already cut to the flow-control windows and frame size. With 16384 each
            // time, an upload of 40000 goes as 16384, 16384 and 7232, the last one carrying the
            // end flag if `finish_upload` is set.
            const std::size_t n = std::min(length, stream.upload_left);
            std::fill_n(buf, n, 'a');
            stream.upload_left -= n;
            if (stream.upload_left == 0 && stream.finish_upload) *flags |= NGHTTP2_DATA_FLAG_EOF;
            return static_cast<ssize_t>(n);
        };
        // Without a provider the HEADERS frame itself ends the stream, as for a plain GET. An
        // upload of 0 with `finish` unset still needs one, to keep the stream open.
        const bool has_body = upload > 0 || !finish;
        const std::int32_t id =
            nghttp2_submit_request(session_, nullptr, nv.data(), nv.size(), has_body ? &provider : nullptr, this);
        // Setting these after submission is in time, since the read callback runs only when pump
        // sends.
        streams_[id].upload_left = upload;
        streams_[id].finish_upload = finish;
        return id;
    }

    // New settings, sent with the next pump.
    void settings(const std::vector<nghttp2_settings_entry>& entries) {
        nghttp2_submit_settings(session_, NGHTTP2_FLAG_NONE, entries.data(), entries.size());
    }

    // More of a stream's upload, ended after it when `finish` is set.
    void upload_more(std::int32_t id, std::size_t more, bool finish) {
        // The counts must be updated before resuming, as the read callback works from them.
        streams_[id].upload_left += more;
        streams_[id].finish_upload = finish;
        nghttp2_session_resume_data(session_, id);
    }

    // Sends and reads until `done` holds, the peer closes or `limit` passes;
    // with `read` unset nothing is read (the client that never reads).
    void pump(const std::function<bool()>& done, std::chrono::milliseconds limit, bool read = true) {
        const auto until = std::chrono::steady_clock::now() + limit;
        // `done` is tested before anything is sent, so a pump whose condition already holds sends
        // nothing. Frames that the last read queued, such as window updates, likewise wait for the
        // next pump.
        while (!done() && !peer_closed_ && std::chrono::steady_clock::now() < until) {
            send_all();
            pollfd fd{socket_.native_handle(), POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            // Polling no descriptors is a plain sleep. Unread bytes pile up in the socket, and a
            // close by the peer shows only through a failed write.
            if (!read) {
                ::poll(nullptr, 0, static_cast<int>(std::max<long>(1, std::min<long>(left.count(), 20))));
                continue;
            }
            // The wait is held between 1 and 50 ms: 300 ms left gives 50, and a deadline just
            // passed gives 1, since a negative timeout would block forever.
            if (::poll(&fd, 1, static_cast<int>(std::max<long>(1, std::min<long>(left.count(), 50)))) <= 0) continue;
            char chunk[65536];
            const ssize_t n = ::recv(socket_.native_handle(), chunk, sizeof chunk, 0);
            if (n <= 0) {
                peer_closed_ = true;
                break;
            }
            // The callbacks run inside this call, so `done` sees the new state on the next round.
            // A negative result is fatal to the session and is recorded like a close, though the
            // socket may still be open.
            if (nghttp2_session_mem_recv(session_, reinterpret_cast<std::uint8_t*>(chunk), static_cast<std::size_t>(n)) < 0) {
                peer_closed_ = true;
            }
        }
    }

    // Whether the server closed the connection within `limit`, reading (and
    // dropping) what it sends meanwhile.
    bool closed_by_peer_within(std::chrono::milliseconds limit) {
        // Bytes read here bypass the session, so streams are not updated and a later pump would
        // resume in the middle of the frame sequence. Use it as the last step on a connection.
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            pollfd fd{socket_.native_handle(), POLLIN, 0};
            if (::poll(&fd, 1, 50) <= 0) continue;
            char chunk[65536];
            if (::recv(socket_.native_handle(), chunk, sizeof chunk, 0) <= 0) return true;
        }
        return false;
    }

    // An unknown id yields a fresh, empty entry. The reference stays valid because map nodes do
    // not move and none are erased.
    const Stream& stream(std::int32_t id) { return streams_[id]; }
    bool peer_closed() const { return peer_closed_; }

private:
    void send_all() {
        for (;;) {
            const std::uint8_t* data = nullptr;
            // The returned bytes belong to the session and last only until the next call, so they
            // are written in full first. Zero means nothing can go now, perhaps because a window
            // is shut.
            const ssize_t n = nghttp2_session_mem_send(session_, &data);
            if (n <= 0) return;
            boost::system::error_code ec;
            boost::asio::write(socket_, boost::asio::buffer(data, static_cast<std::size_t>(n)), ec);
            if (ec) {
                peer_closed_ = true;
                return;
            }
        }
    }

    // Must be declared before the socket, which is built on it and has to be destroyed first.
    boost::asio::io_context io_;
    boost::asio::ip::tcp::socket socket_;
    nghttp2_session* session_ = nullptr;
    std::map<std::int32_t, Stream> streams_;
    bool peer_closed_ = false;
};

}  // namespace vorak::http::testing
