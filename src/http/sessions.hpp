#pragma once
// The two protocol sessions a connection can become. Internal to src/http.

#include <memory>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>

#include "http/limits.hpp"
#include "http/router.hpp"

namespace vorak::http::detail {

// `buffered` holds what was read while looking for the HTTP/2 preface.
void start_http1(boost::beast::tcp_stream stream, boost::beast::flat_buffer buffered,
                 std::shared_ptr<const Router> router, Timeouts timeouts);

// `buffered` begins with the whole preface.
void start_http2(boost::asio::ip::tcp::socket socket, std::string buffered, boost::asio::io_context& io,
                 std::shared_ptr<const Router> router, Timeouts timeouts);

}  // namespace vorak::http::detail
