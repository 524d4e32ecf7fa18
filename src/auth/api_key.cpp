/*
 * Makes new key texts and the digests the store looks them up by, keeping no state between calls.
 */
#include "auth/api_key.hpp"

#include <algorithm>
#include <array>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "common/digest.hpp"

namespace vorak::auth {

std::optional<std::string> generate_api_key() {
    std::array<unsigned char, 32> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return std::nullopt;
    std::array<unsigned char, 45> encoded{};  // 44 characters and the terminator
    const int length = EVP_EncodeBlock(encoded.data(), bytes.data(), static_cast<int>(bytes.size()));
    std::string key(kApiKeyPrefix);
    // Dropped characters shorten the key, so its length varies: 32 bytes encode to 43 characters
    // and one '=', which leaves at most 43 after the prefix.
    for (int i = 0; i < length; ++i) {
        const char c = static_cast<char>(encoded[static_cast<std::size_t>(i)]);
        if (c != '=' && c != '+' && c != '/') key.push_back(c);
    }
    OPENSSL_cleanse(bytes.data(), bytes.size());
    return key;
}

std::string hash_api_key(std::string_view key) { return sha256_hex(key); }

}  // namespace vorak::auth
