#pragma once
// Signs bodies the way the payment provider does.

#include <cstdint>
#include <string>

#include "billing/signature.hpp"

namespace vorak::billing::testing {

inline std::string signed_header(const std::string& secret, std::int64_t timestamp, const std::string& body) {
    const std::string t = std::to_string(timestamp);
    return "t=" + t + ",v1=" + hmac_sha256_hex(secret, t + "." + body);
}

}  // namespace vorak::billing::testing
