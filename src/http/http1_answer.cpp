// The HTTP/1.1 session's answer: the request handed to its handler, the
// answer (or a refusal) written with its deadline, the connection closed
// or lingering after its last answer; and the shedding of a request or an
// answer that stalled.

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <boost/asio/post.hpp>

#include "http/body.hpp"
#include "http/http1_session.hpp"

namespace vorak::http::detail {

namespace {

// How long a closing connection still reads what its client sends.
constexpr std::chrono::milliseconds kLinger{2000};

}  // namespace

void Http1Session::dispatch() {
    room_.end();
    phase_ = Phase::handler;
    const auto& header = parser_->get();
    Request request;
    request.method = std::string(header.method_string());
    const auto target = header.target();
    request.path = path_of(std::string_view(target.data(), target.size()));
    for (const auto& field : header) {
        request.headers.push_back({std::string(field.name_string()), std::string(field.value())});
    }
    request.body = body_.take();
    request.body_too_large = body_.too_large();
    const bool keep_alive = header.keep_alive();
    const unsigned version = header.version();
    parser_.reset();
    end_body_read();

    // The next request is not read until this one is answered, so the
    // answers keep the order of the requests.
    context_->dispatch(this, std::move(request), [self = shared_from_this(), version, keep_alive](Response answer) {
        asio::post(self->stream_.get_executor(), [self, version, keep_alive, answer = std::move(answer)]() mutable {
            self->send(std::move(answer), version, keep_alive);
        });
    });
}

void Http1Session::busy() { send(server_busy(), parser_ ? parser_->get().version() : 11, false); }

void Http1Session::refuse(unsigned status) { send(empty_response(status), 11, false); }

// A body far over the limit is not read: the connection ends with the answer.
void Http1Session::refuse_too_large() { send(payload_too_large(), parser_->get().version(), false); }

// The request's memory goes before its answer is charged: an answer
// that cannot be held is replaced by 503, and the connection closes.
void Http1Session::send(Response answer, unsigned version, bool keep_alive) {
    if (phase_ == Phase::closing) return;
    let_request_go();
    end_body_read();
    parser_.reset();
    phase_ = Phase::answer;
    if (!answer_share_.resize(answer.body.capacity())) {
        answer = server_busy();
        keep_alive = false;
        answer_share_.resize(answer.body.capacity(), true);
    }
    outgoing_ = std::make_unique<Outgoing>(static_cast<bhttp::status>(answer.status), version == 10 ? 10 : 11);
    auto& message = outgoing_->message;
    if (!answer.content_type.empty()) message.set(bhttp::field::content_type, answer.content_type);
    message.body() = std::move(answer.body);
    message.keep_alive(keep_alive);
    message.prepare_payload();
    last_progress_ = Clock::now();
    write_answer(keep_alive);
}

// Writing has its deadline too: a client that does not read is let go.
// Each write that moves bytes counts as progress.
void Http1Session::write_answer(bool keep_alive) {
    stream_.expires_after(timeouts().send);
    bhttp::async_write_some(stream_, outgoing_->serializer, [self = shared_from_this(), keep_alive](beast::error_code ec,
                                                                                                   std::size_t) {
        if (ec) return self->close();
        self->last_progress_ = Clock::now();
        if (!self->outgoing_->serializer.is_done()) return self->write_answer(keep_alive);
        self->end_answer();
        if (!keep_alive) return self->linger();
        self->await_request();
    });
}

// The request's wait, body and header fields no longer count.
void Http1Session::let_request_go() {
    room_.end();
    body_.release();
    header_share_.resize(0);
}

void Http1Session::end_answer() {
    outgoing_.reset();
    answer_share_.resize(0);
}

// What the connection holds is let go at once; the buffers that an
// operation under way still uses go with the session, when it ends.
void Http1Session::close() {
    phase_ = Phase::closing;
    let_request_go();
    answer_share_.resize(0);
    read_share_.resize(0);
    account_.let_unused_go();
    beast::error_code ignored;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    stream_.close();
}

// After the last answer: what the client still sends (the body of a
// refused request) is read and dropped for a moment before the socket
// closes, so that closing does not reset the connection under the
// answer before the client has read it.
void Http1Session::linger() {
    phase_ = Phase::closing;
    body_.release();
    buffer_.clear();
    shrink_read_buffer();
    account_.let_unused_go();
    beast::error_code ignored;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    stream_.expires_after(std::min<std::chrono::milliseconds>(timeouts().request, kLinger));
    drain();
}

void Http1Session::drain() {
    auto into = asio::buffer(drop_buffer(), kDropBufferBytes);
    stream_.async_read_some(into, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec) return self->stream_.close();
        self->drain();
    });
}

// A read ended in a fault or the end of the stream, or was stopped for
// the shedding.
void Http1Session::stop_reading() {
    if (shed_) return send(empty_response(408), 11, false);
    close();
}

std::optional<Clock::time_point> Http1Session::stalled_since() const {
    // A request that waits for room waits on the server, not on its client.
    if ((phase_ != Phase::request && phase_ != Phase::answer) || room_.waiting() || account_.charged() == 0) {
        return std::nullopt;
    }
    return last_progress_;
}

// A request that stalled is answered 408 and its connection closes
// (a read under way ends first, as it may be filling the body); an
// answer its client does not take goes with the connection.
std::size_t Http1Session::shed(Clock::time_point before) {
    if (shed_ || !stalled_since() || last_progress_ > before) return 0;
    const std::size_t freeing = account_.charged();
    shed_ = true;
    if (phase_ == Phase::answer) {
        close();
    } else {
        boost::system::error_code ignored;
        stream_.socket().cancel(ignored);
    }
    return freeing;
}

}  // namespace vorak::http::detail
