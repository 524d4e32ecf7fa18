#pragma once
// What an HTTP/2 client may make the server decode and do without asking
// for anything it is served: header fields, header lists refused, frames
// that carry nearly nothing. Each is cheap alone and bounded by bytes
// elsewhere, but costs far more work per byte than a request body; past
// these bounds the connection is ended (GOAWAY ENHANCE_YOUR_CALM), so that
// what it sends after is not decoded. Internal to src/http.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include <nghttp2/nghttp2.h>

#include "http/limits.hpp"

namespace vorak::http::detail {

// A header block with this many fields is far beyond any list a stream may
// hold (kMaxHeaderFields): its sender is not making requests.
inline constexpr std::size_t kMaxBlockFields = 4 * kMaxHeaderFields;

// Streams refused for their header lists (too long, too many fields, or no
// room for them): a few at once, then one a second.
inline constexpr std::uint32_t kHeaderRefusalBurst = 32;
inline constexpr std::uint32_t kHeaderRefusalsPerSecond = 1;

// Frames of fewer payload bytes than kSmallFrameBytes that are neither
// part of a header block nor end a stream: empty or nearly empty DATA,
// PRIORITY, WINDOW_UPDATE, PING, SETTINGS, RST_STREAM, unknown types.
inline constexpr std::size_t kSmallFrameBytes = 64;
inline constexpr std::uint32_t kSmallFrameBurst = 4096;
inline constexpr std::uint32_t kSmallFramesPerSecond = 1024;

// Streams the client resets itself (nghttp2 counts them): as many as may be
// open at once, then this many a second.
inline constexpr std::uint64_t kClientResetsPerSecond = 32;

// So many events at once, then so many a second; the count that stays
// refills as time passes.
class RateAllowance {
public:
    using Clock = std::chrono::steady_clock;

    RateAllowance(std::uint32_t burst, std::uint32_t per_second) noexcept
        : burst_(burst), per_second_(per_second), left_(burst) {}

    // One more event; false once the allowance is spent.
    bool take(Clock::time_point now) noexcept {
        if (left_ < burst_) {
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - since_).count();
            const auto refill = static_cast<std::uint64_t>(elapsed) * per_second_ / 1000;
            if (refill > 0) {
                left_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(burst_, left_ + refill));
                since_ = now;
            }
        }
        if (left_ == 0) return false;
        if (left_ == burst_) since_ = now;
        --left_;
        return true;
    }

private:
    std::uint32_t burst_;
    std::uint32_t per_second_;
    std::uint32_t left_;
    Clock::time_point since_{};
};

// The limits one connection's input is held to.
class Http2InputLimits {
public:
    // A header block begins: its fields count from none.
    void begin_block() noexcept { block_fields_ = 0; }
    // One more field of the block; false once the block has far too many.
    bool field() noexcept { return ++block_fields_ <= kMaxBlockFields; }
    // A stream was refused for its header list; false once that has
    // happened too often.
    bool header_refused(RateAllowance::Clock::time_point now) noexcept { return header_refusals_.take(now); }
    // A frame's header came; false once small frames come too fast.
    bool frame(const nghttp2_frame_hd& hd, RateAllowance::Clock::time_point now) noexcept {
        if (hd.type == NGHTTP2_HEADERS || hd.type == NGHTTP2_CONTINUATION || hd.length >= kSmallFrameBytes) return true;
        if (hd.type == NGHTTP2_DATA && (hd.flags & NGHTTP2_FLAG_END_STREAM) != 0) return true;
        return small_frames_.take(now);
    }

private:
    std::size_t block_fields_ = 0;
    RateAllowance header_refusals_{kHeaderRefusalBurst, kHeaderRefusalsPerSecond};
    RateAllowance small_frames_{kSmallFrameBurst, kSmallFramesPerSecond};
};

}  // namespace vorak::http::detail
