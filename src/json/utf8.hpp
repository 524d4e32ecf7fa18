#pragma once
// UTF-8 checks and encoding shared by the reader and the console.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorak::json {

// True when `text` is well-formed UTF-8: no overlong forms, no surrogates,
// nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text) noexcept;

// The length of `text` without a sequence cut off at its end: the bytes
// from the last lead byte when they are fewer than it announces. A text
// checked in pieces split there is checked exactly as a whole.
std::size_t whole_utf8_sequences(std::string_view text) noexcept;

// Appends the UTF-8 bytes of a code point (below 0x110000, no surrogate).
void append_utf8(std::string& out, std::uint32_t code_point);

}  // namespace vorak::json
