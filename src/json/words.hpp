#pragma once
// Eight bytes at a time: the scans of the reader and the UTF-8 check test a
// whole word for the bytes that end a plain run, and fall back to one byte at
// a time at the first such byte.

#include <bit>
#include <cstdint>
#include <cstring>

namespace vorak::json::words {

inline constexpr std::uint64_t ones = 0x0101010101010101ULL;
inline constexpr std::uint64_t high_bits = 0x8080808080808080ULL;
inline constexpr std::uint64_t low_bits = 0x7F7F7F7F7F7F7F7FULL;

// The first-byte-first order of a loaded word: the scans use words only there.
inline constexpr bool available = std::endian::native == std::endian::little;

inline std::uint64_t load(const char* p) noexcept {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The high bit of every byte equal to `c`, exactly (no carry crosses bytes).
constexpr std::uint64_t bytes_equal(std::uint64_t word, unsigned char c) noexcept {
    const std::uint64_t x = word ^ (ones * c);
    return ~(((x & low_bits) + low_bits) | x) & high_bits;
}

// The high bit of every byte below `limit` (1 to 0x80), exactly.
constexpr std::uint64_t bytes_below(std::uint64_t word, unsigned char limit) noexcept {
    return ~(((word & low_bits) + ones * (0x80 - limit)) | word) & high_bits;
}

// The bytes that end a run of plain string characters: '"', '\\' and
// control characters below 0x20.
constexpr std::uint64_t string_stops(std::uint64_t word) noexcept {
    return bytes_equal(word, '"') | bytes_equal(word, '\\') | bytes_below(word, 0x20);
}

// The index of the first byte flagged in a nonzero mask of high bits.
inline std::size_t first_flagged(std::uint64_t mask) noexcept {
    return static_cast<std::size_t>(std::countr_zero(mask)) / 8;
}

// The high bits of the bytes before the first flagged one.
constexpr std::uint64_t before_first(std::uint64_t word, std::uint64_t mask) noexcept {
    return word & ((mask & (~mask + 1)) - 1) & high_bits;
}

}  // namespace vorak::json::words
