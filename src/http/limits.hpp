#pragma once
// The service's limits on what one client may hold or send.

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace vorak::http {

// JSON request bodies; a longer body is refused with 413 by routes that read one.
inline constexpr std::size_t kMaxBodyBytes = 2 * 1024 * 1024;

// Request line and headers of HTTP/1.1, header block of one HTTP/2 stream.
inline constexpr std::size_t kMaxHeaderBytes = 16 * 1024;

// A request whose headers and body have not all arrived by then is dropped.
inline constexpr std::chrono::seconds kRequestTimeout{30};

// A connection with no request under way is closed after this long.
inline constexpr std::chrono::seconds kIdleTimeout{120};

// Advertised in the HTTP/2 settings.
inline constexpr std::uint32_t kMaxConcurrentStreams = 128;

// The timing limits of one server; tests shorten them.
struct Timeouts {
    std::chrono::milliseconds request = kRequestTimeout;
    std::chrono::milliseconds idle = kIdleTimeout;
};

}  // namespace vorak::http
