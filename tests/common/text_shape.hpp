#pragma once
// Shape checks of generated texts (ids, time stamps) for the tests.

#include <cstddef>
#include <string_view>

namespace vorak::testing {

// `text` follows `shape`, where 'h' is a lower-case hex digit, 'd' a decimal
// digit, 'v' a variant digit of a UUID (8, 9, a or b), and any other
// character stands for itself.
constexpr bool has_shape(std::string_view text, std::string_view shape) {
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool digit = c >= '0' && c <= '9';
        const bool hex = digit || (c >= 'a' && c <= 'f');
        const bool variant = c == '8' || c == '9' || c == 'a' || c == 'b';
        const bool fits = shape[i] == 'h'   ? hex
                          : shape[i] == 'd' ? digit
                          : shape[i] == 'v' ? variant
                                            : c == shape[i];
        if (!fits) return false;
    }
    return true;
}

inline constexpr std::string_view kTimestampShape = "dddd-dd-dd dd:dd:dd";

// A random (version 4) UUID in lower-case hex.
constexpr bool is_uuid_v4(std::string_view id) { return has_shape(id, "hhhhhhhh-hhhh-4hhh-vhhh-hhhhhhhhhhhh"); }

static_assert(is_uuid_v4("0123abcd-ef01-4a2b-9c3d-456789abcdef"));
static_assert(!is_uuid_v4("0123abcd-ef01-4a2b-7c3d-456789abcdef"));  // variant
static_assert(!is_uuid_v4("0123abcd-ef01-3a2b-9c3d-456789abcdef"));  // version
static_assert(!is_uuid_v4("0123ABCD-ef01-4a2b-9c3d-456789abcdef"));  // upper case
static_assert(!is_uuid_v4("0123abcd-ef01-4a2b-9c3d-456789abcde"));   // length
static_assert(has_shape("2026-12-27 10:06:27", kTimestampShape));

}  // namespace vorak::testing
