#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "models/timeseries/siphash.hpp"

namespace vorak::models::timeseries {
namespace {

// Key 00 01 ... 0f, message 00 01 ... (len - 1).
std::uint64_t reference_siphash24(std::size_t len) {
    std::vector<std::uint8_t> message(len);
    for (std::size_t i = 0; i < len; ++i) message[i] = static_cast<std::uint8_t>(i);
    return siphash<2, 4>(0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL, message);
}

TEST(SipHash, PublishedSipHash24Vectors) {
    // The first two entries of the reference vector table and the worked
    // example of the SipHash paper (15-byte message).
    EXPECT_EQ(reference_siphash24(0), 0x726fdb47dd0e0e31ULL);
    EXPECT_EQ(reference_siphash24(1), 0x74f839c593dc67fdULL);
    EXPECT_EQ(reference_siphash24(15), 0xa129ca6149be45e5ULL);
}

TEST(SipHash, SipHash13ZeroKeyOfIntegers) {
    // CPython (3.11) hashes bytes with SipHash-1-3; with PYTHONHASHSEED=0 its
    // keys are zero: hash(m.to_bytes(8, 'little')) mod 2^64.
    struct Case {
        std::uint64_t m;
        std::uint64_t hash;
    };
    constexpr std::array<Case, 5> cases{{{0, 0xbd60acb658c79e45ULL},
                                         {1, 0x1e9f734161d62dd9ULL},
                                         {2, 0xa4d31070d122b816ULL},
                                         {12345, 0x9a3e638a5f0824ecULL},
                                         {0xffffffffffffffffULL, 0x2f205be2fec8e38dULL}}};
    for (const Case& c : cases) EXPECT_EQ(siphash13_zero_key(c.m), c.hash) << c.m;
}

TEST(SipHash, UniformDrawScalesTheHashIntoTheUnitInterval) {
    EXPECT_DOUBLE_EQ(uniform_draw(0), 0.7397563882048233);
    EXPECT_DOUBLE_EQ(uniform_draw(1), 0.11962051721806041);
}

}  // namespace
}  // namespace vorak::models::timeseries
