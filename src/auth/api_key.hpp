#pragma once
// API keys: "vk_live_" and 32 random bytes in Base64 with '=', '+' and '/'
// removed. The store keeps only the SHA-256 digest of the whole key.

#include <optional>
#include <string>
#include <string_view>

namespace vorak::auth {

inline constexpr std::string_view kApiKeyPrefix = "vk_live_";

// None when the operating system's random source fails: no key is ever
// made from anything else.
std::optional<std::string> generate_api_key();

// SHA-256 of the text's bytes as 64 lower-case hexadecimal digits.
std::string hash_api_key(std::string_view key);

}  // namespace vorak::auth
