#include "billing/signature.hpp"

#include <array>
#include <charconv>
#include <chrono>
#include <span>
#include <vector>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "common/digest.hpp"

namespace vorak::billing {

namespace {

struct SignatureHeader {
    std::optional<std::string_view> timestamp;
    std::vector<std::string_view> signatures;
};

// Elements are split at ',' and each at its first '='; prefixes other than
// "t" and "v1" (older schemes, test-mode signatures) are passed over.
SignatureHeader parse_header(std::string_view header) {
    SignatureHeader parsed;
    for (;;) {
        const auto comma = header.find(',');
        const std::string_view element = header.substr(0, comma);
        const auto equals = element.find('=');
        if (equals != std::string_view::npos) {
            const std::string_view prefix = element.substr(0, equals);
            const std::string_view value = element.substr(equals + 1);
            if (prefix == "t" && !parsed.timestamp) parsed.timestamp = value;
            if (prefix == "v1") parsed.signatures.push_back(value);
        }
        if (comma == std::string_view::npos) return parsed;
        header.remove_prefix(comma + 1);
    }
}

// Decimal seconds, digits only; none when unreadable or out of range.
std::optional<std::int64_t> parse_seconds(std::string_view text) {
    if (text.empty()) return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool within_tolerance(std::int64_t timestamp, std::int64_t now_seconds) {
    // Both are non-negative in practice; the difference is taken in unsigned
    // arithmetic so that no extreme value can overflow.
    const auto a = static_cast<std::uint64_t>(timestamp);
    const auto b = static_cast<std::uint64_t>(now_seconds);
    const std::uint64_t distance = a > b ? a - b : b - a;
    return distance <= static_cast<std::uint64_t>(kSignatureToleranceSeconds);
}

}  // namespace

std::int64_t unix_seconds_now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string hmac_sha256_hex(std::string_view key, std::string_view payload) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned int length = 0;
    const unsigned char* done =
        HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), mac.data(), &length);
    if (done == nullptr) return {};  // only an allocation failure inside OpenSSL; matches nothing
    return lower_hex(std::span<const unsigned char>(mac.data(), length));
}

std::optional<std::string> verify_stripe_signature(std::string_view secret, std::optional<std::string_view> header,
                                                   std::string_view body, std::int64_t now_seconds) {
    if (secret.empty() || !header) return std::nullopt;
    const SignatureHeader parsed = parse_header(*header);
    if (!parsed.timestamp || parsed.signatures.empty()) return std::nullopt;
    const auto timestamp = parse_seconds(*parsed.timestamp);
    if (!timestamp || !within_tolerance(*timestamp, now_seconds)) return std::nullopt;

    std::string signed_payload;
    signed_payload.reserve(parsed.timestamp->size() + 1 + body.size());
    signed_payload.append(*parsed.timestamp).append(".").append(body);
    if (!equals_any_in_constant_time(hmac_sha256_hex(secret, signed_payload), parsed.signatures)) return std::nullopt;
    std::string digest = sha256_hex(signed_payload);
    if (digest.empty()) return std::nullopt;  // an allocation failure inside OpenSSL: nothing to name it by
    return digest;
}

}  // namespace vorak::billing
