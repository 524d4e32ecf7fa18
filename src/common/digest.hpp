#pragma once
// SHA-256 digests written the one way the program writes them: 64 lower-case
// hexadecimal digits (API-key digests, download checks, webhook signatures).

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

}  // namespace vorak
