#pragma once
// Eight bytes at a time: the scans of the reader and the UTF-8 check test a
// whole word for the bytes that end a plain run, and fall back to one byte at
// a time at the first such byte.

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorak::json::words {

inline constexpr std::uint64_t ones = 0x0101010101010101ULL;
inline constexpr std::uint64_t high_bits = 0x8080808080808080ULL;
inline constexpr std::uint64_t low_bits = 0x7F7F7F7F7F7F7F7FULL;

// The first-byte-first order of a loaded word: the scans use words only there.
inline constexpr bool available = std::endian::native == std::endian::little;

// The blanks between tokens: space, line feed, tab and carriage return.
constexpr bool is_blank(char c) noexcept { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

// The bytes that end a run of plain string characters: '"', '\\' and
// control characters below 0x20.
constexpr bool ends_plain_run(unsigned char c) noexcept { return c == '"' || c == '\\' || c < 0x20; }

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

// The high bit of every byte of a word that ends a plain run.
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

#if defined(__SSE2__)
// One bit for each of sixteen bytes that ends a plain run.
inline unsigned plain_stops(__m128i bytes) noexcept {
    const __m128i control_limit = _mm_set1_epi8(0x1F);
    const __m128i ends = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))),
        _mm_cmpeq_epi8(_mm_max_epu8(bytes, control_limit), control_limit));
    return static_cast<unsigned>(_mm_movemask_epi8(ends));
}
#endif

// Past the plain string characters from `p`, sixteen or eight bytes at a
// time, to the first byte that ends the run or to where fewer than eight
// bytes are left; the high bits of the bytes passed are ORed into `high`.
inline const char* skip_plain(const char* p, const char* end, std::uint64_t& high) noexcept {
#if defined(__SSE2__)
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned stops = plain_stops(bytes);
        auto above = static_cast<unsigned>(_mm_movemask_epi8(bytes));
        if (stops != 0) above &= (stops & (~stops + 1)) - 1;
        high |= static_cast<std::uint64_t>(above != 0) << 7;
        if (stops != 0) return p + std::countr_zero(stops);
        p += 16;
    }
#endif
    while (end - p >= 8) {
        const std::uint64_t word = load(p);
        const std::uint64_t stops = string_stops(word);
        if (stops != 0) {
            high |= before_first(word, stops);
            return p + first_flagged(stops);
        }
        high |= word;
        p += 8;
    }
    return p;
}

// The first byte from `p` that ends a plain run, or `end`: for a check that
// needs no note of bytes above 0x7F.
inline const char* find_plain_end(const char* p, const char* end) noexcept {
#if defined(__SSE2__)
    while (end - p >= 16) {
        const unsigned stops = plain_stops(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        if (stops != 0) return p + std::countr_zero(stops);
        p += 16;
    }
#endif
    while (p < end && !ends_plain_run(static_cast<unsigned char>(*p))) ++p;
    return p;
}

// Past the blanks from `p`: sixteen bytes at a time where SSE2 is there
// (indented text has long runs), then runs of spaces eight at a time.
inline const char* skip_blanks(const char* p, const char* end) noexcept {
#if defined(__SSE2__)
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i blanks =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))));
        const auto others = ~static_cast<unsigned>(_mm_movemask_epi8(blanks)) & 0xFFFFu;
        if (others != 0) return p + std::countr_zero(others);
        p += 16;
    }
#endif
    while (p < end) {
        if (*p != ' ') {
            if (!is_blank(*p)) return p;
            ++p;
            continue;
        }
        if constexpr (available) {
            if (end - p >= 8) {
                const std::uint64_t others = ~bytes_equal(load(p), ' ') & high_bits;
                p += others == 0 ? 8 : first_flagged(others);
                continue;
            }
        }
        ++p;
    }
    return p;
}

}  // namespace vorak::json::words
