/*
 * Hashes a byte sequence with OpenSSL in one call and spells the binary digest as lower-case
 * hexadecimal text; a failed call throws, so no partial text is returned.
 */
#include "catalog/sha256.hpp"

#include <array>
#include <stdexcept>

#include <openssl/evp.h>

namespace vorak::catalog {

std::string sha256_hex(std::string_view data) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) {
        // Only an allocation failure inside OpenSSL gets here.
        throw std::runtime_error("SHA-256 computation failed");
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * length);
    // High half first: byte 0xa7 gives "a" then "7", and the 32 digest bytes make 64 digits.
    for (unsigned int i = 0; i < length; ++i) {
        text.push_back(kHex[digest[i] >> 4]);
        text.push_back(kHex[digest[i] & 0x0f]);
    }
    return text;
}

}  // namespace vorak::catalog
