/*
 * Trims by whole characters, not bytes: the outermost character is measured, decoded and tested,
 * first at the front, then at the back. The helpers need non-empty text, which both loops check
 * before calling them. The result is a view into the caller's text and must not outlive it.
 */
#include "server/white_space.hpp"

#include <cstdint>

namespace vorak::server {

namespace {

bool is_white_space(std::uint32_t c) noexcept {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool is_continuation(char byte) noexcept { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The code point of the UTF-8 sequence `bytes` (one whole character).
std::uint32_t decode(std::string_view bytes) noexcept {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (bytes.size() == 1) return lead;
    // The mask drops the length bits of the lead byte. For E2 80 83 it is 0x0F, leaving 2; the
    // loop then makes 0x80 and 0x2003.
    std::uint32_t c = lead & (0xFF >> (bytes.size() + 1));
    for (std::size_t i = 1; i < bytes.size(); ++i) c = (c << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
    return c;
}

std::size_t first_length(std::string_view text) noexcept {
    std::size_t n = 1;
    while (n < text.size() && is_continuation(text[n])) ++n;
    return n;
}

// Steps back over continuation bytes to the lead byte, which is counted too: "a" followed by C2 A0
// gives 2.
std::size_t last_length(std::string_view text) noexcept {
    std::size_t n = 1;
    while (n < text.size() && is_continuation(text[text.size() - n])) ++n;
    return n;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) noexcept {
    while (!text.empty()) {
        const std::size_t n = first_length(text);
        if (!is_white_space(decode(text.substr(0, n)))) break;
        text.remove_prefix(n);
    }
    while (!text.empty()) {
        const std::size_t n = last_length(text);
        if (!is_white_space(decode(text.substr(text.size() - n)))) break;
        text.remove_suffix(n);
    }
    return text;
}

}  // namespace vorak::server
