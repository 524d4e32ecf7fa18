// The HTTP/1.1 session's start (the session is declared in
// http1_session.hpp).

#include <algorithm>
#include <memory>
#include <utility>

#include "http/http1_session.hpp"

namespace vorak::http::detail {

namespace {

// What one HTTP/1.1 connection's account may hold: a body, its header
// block and read buffer, or an answer.
constexpr std::size_t kAccountCap = kMaxBodyBytes + 1024 * 1024;
// What every connection has uncounted: a small read buffer and a header
// block of a few KiB.
constexpr std::size_t kAccountAllowance = 4 * 1024;

}  // namespace

Http1Session::Http1Session(beast::tcp_stream stream, const beast::flat_buffer& buffered,
                           std::shared_ptr<const ServerContext> context, Ledger& ledger)
    : stream_(std::move(stream)), context_(std::move(context)), ledger_(&ledger),
      account_(context_->budget(), kAccountCap, kAccountAllowance), read_share_(account_), header_share_(account_),
      answer_share_(account_), drop_share_(account_), body_(account_), room_(*context_), last_progress_(Clock::now()) {
    fit_read_buffer(std::max(buffered.size(), kMinRead));
    buffer_.commit(asio::buffer_copy(buffer_.prepare(buffered.size()), buffered.cdata()));
    ledger_->enrol(*this);
}

Http1Session::~Http1Session() { ledger_->leave(*this); }

void start_http1(beast::tcp_stream stream, const beast::flat_buffer& buffered, std::shared_ptr<const ServerContext> context,
                 Ledger& ledger) {
    std::make_shared<Http1Session>(std::move(stream), buffered, std::move(context), ledger)->start();
}

}  // namespace vorak::http::detail
