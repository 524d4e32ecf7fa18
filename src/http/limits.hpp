#pragma once
// The service's limits on what one client may hold or send.

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace vorak::http {

// JSON request bodies; a longer body is refused with 413 by routes that read one.
inline constexpr std::size_t kMaxBodyBytes = 2 * 1024 * 1024;

// A body a little over kMaxBodyBytes is still read (and dropped), so that the
// route answers it and the connection goes on; one declared or found to be
// longer than this is answered 413 at once and its connection closed.
inline constexpr std::size_t kMaxDrainedBodyBytes = 4 * 1024 * 1024;

// Request line and headers of HTTP/1.1, header block of one HTTP/2 stream.
inline constexpr std::size_t kMaxHeaderBytes = 16 * 1024;

// Header fields of one request, the request line and HTTP/2's pseudo-header
// fields aside (431 beyond): each costs parsing and a record of its own,
// however short it is.
inline constexpr std::size_t kMaxHeaderFields = 100;

// A request whose headers and body have not all arrived by then is dropped.
inline constexpr std::chrono::seconds kRequestTimeout{30};

// A connection with no request under way is closed after this long.
inline constexpr std::chrono::seconds kIdleTimeout{120};

// A connection whose answers wait to be sent and make no progress for this
// long (a client that does not read, or keeps its HTTP/2 window shut) is closed.
inline constexpr std::chrono::seconds kSendTimeout{30};

// Advertised in the HTTP/2 settings.
inline constexpr std::uint32_t kMaxConcurrentStreams = 128;

// Request body bytes one HTTP/2 connection has received and not yet
// answered, with what its streams' windows still let the client send: the
// windows beyond a stream's first are granted within it, in the order the
// streams began; a stream that cannot begin within it is refused
// (REFUSED_STREAM).
inline constexpr std::size_t kMaxConnectionBodyBytes = 8 * 1024 * 1024;

// What all connections' accounts hold beyond the few KiB each has of its
// own (header blocks and lists, read buffers, body rooms, unsent answers),
// charged as it is taken. A request it cannot hold waits while stalled
// holders are shed for it, or is answered 503 (over HTTP/2 its stream then
// reset).
inline constexpr std::size_t kMaxServerBodyBytes = 256 * 1024 * 1024;

// Requests waiting for a worker; the next one is answered 503 at once,
// unless a connection with more waiting gives up its newest for it.
inline constexpr std::size_t kMaxQueuedRequests = 4096;

// The timing limits of one server; tests shorten them.
struct Timeouts {
    std::chrono::milliseconds request = kRequestTimeout;
    std::chrono::milliseconds idle = kIdleTimeout;
    std::chrono::milliseconds send = kSendTimeout;
};

// The memory limits of one server; tests lower them.
struct BodyBudgets {
    std::size_t connection = kMaxConnectionBodyBytes;
    std::size_t server = kMaxServerBodyBytes;
};

}  // namespace vorak::http
