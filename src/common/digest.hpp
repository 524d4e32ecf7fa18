#pragma once
// SHA-256 digests written the one way the program writes them: 64 lower-case
// hexadecimal digits (API-key digests, download checks, webhook signatures),
// and their comparison in constant time.

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace vorak {

inline std::string lower_hex(std::span<const unsigned char> bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * bytes.size());
    for (unsigned char byte : bytes) {
        text.push_back(kHex[byte >> 4]);
        text.push_back(kHex[byte & 0x0f]);
    }
    return text;
}

// The empty text when OpenSSL fails (an allocation failure), which matches
// no digest: a check against it fails rather than passes.
inline std::string sha256_hex(std::string_view data) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    if (SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest.data()) == nullptr) return {};
    return lower_hex(digest);
}

// True when `expected` equals at least one of `candidates`. The lengths are
// no secret; the digits are compared in constant time, and every candidate
// is tried, so the time says nothing about which one matched. An empty
// `expected` matches nothing.
template <class Candidates>
bool equals_any_in_constant_time(std::string_view expected, const Candidates& candidates) {
    if (expected.empty()) return false;
    bool matched = false;
    for (std::string_view candidate : candidates) {
        if (candidate.size() == expected.size() &&
            CRYPTO_memcmp(candidate.data(), expected.data(), expected.size()) == 0) {
            matched = true;
        }
    }
    return matched;
}

}  // namespace vorak
