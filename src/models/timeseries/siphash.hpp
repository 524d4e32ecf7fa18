#pragma once
// SipHash (Aumasson and Bernstein): the keyed hash that gives the models their
// reproducible pseudo-random picks. The models use SipHash-1-3 under two zero
// keys over the little-endian bytes of an integer; the generic form is kept so
// the code can be checked against the published SipHash-2-4 vectors as well.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vorak::models::timeseries {

namespace siphash_detail {

constexpr std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct State {
    std::uint64_t v0, v1, v2, v3;

    constexpr void round() {
        v0 += v1; v1 = rotl(v1, 13); v1 ^= v0; v0 = rotl(v0, 32);
        v2 += v3; v3 = rotl(v3, 16); v3 ^= v2;
        v0 += v3; v3 = rotl(v3, 21); v3 ^= v0;
        v2 += v1; v1 = rotl(v1, 17); v1 ^= v2; v2 = rotl(v2, 32);
    }
};

constexpr std::uint64_t load_le(const std::uint8_t* p, std::size_t count) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < count; ++i) word |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    return word;
}

}  // namespace siphash_detail

// SipHash-c-d of `message` under the 128-bit key (k0, k1).
template <int CompressionRounds, int FinalizationRounds>
constexpr std::uint64_t siphash(std::uint64_t k0, std::uint64_t k1, std::span<const std::uint8_t> message) {
    siphash_detail::State s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL,
                            k0 ^ 0x6c7967656e657261ULL, k1 ^ 0x7465646279746573ULL};
    const std::size_t full = message.size() / 8 * 8;
    auto absorb = [&s](std::uint64_t m) {
        s.v3 ^= m;
        for (int r = 0; r < CompressionRounds; ++r) s.round();
        s.v0 ^= m;
    };
    for (std::size_t i = 0; i < full; i += 8) absorb(siphash_detail::load_le(message.data() + i, 8));
    // Last block: the remaining bytes with the message length (mod 256) in the top byte.
    absorb(siphash_detail::load_le(message.data() + full, message.size() - full) |
           (static_cast<std::uint64_t>(message.size() & 0xff) << 56));
    s.v2 ^= 0xff;
    for (int r = 0; r < FinalizationRounds; ++r) s.round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

// SipHash-1-3 with both keys 0 over the 8-byte little-endian encoding of m.
constexpr std::uint64_t siphash13_zero_key(std::uint64_t m) {
    std::uint8_t bytes[8] = {};
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(m >> (8 * i));
    return siphash<1, 3>(0, 0, bytes);
}

// The reproducible uniform draw of m: the hash as the nearest double times
// 2^-64, so a value in [0, 1] (1 only when the conversion rounds up).
inline double uniform_draw(std::uint64_t m) {
    return std::ldexp(static_cast<double>(siphash13_zero_key(m)), -64);
}

}  // namespace vorak::models::timeseries
