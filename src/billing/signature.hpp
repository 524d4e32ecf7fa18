#pragma once
// The payment provider's webhook signature: the header
// "t=<seconds>,v1=<hex>[,v1=<hex>...]" signs "<t>.<raw body>" with
// HMAC-SHA256 under the endpoint's signing secret.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorak::billing {

// Events whose time stamp lies further than this from the current time are
// refused, so that a captured request cannot be replayed later.
inline constexpr std::int64_t kSignatureToleranceSeconds = 300;

// A message applied this long ago can no longer pass the time-stamp check
// (its stamp lay at most the tolerance ahead of the clock then, and now lies
// more than the tolerance behind), so its record may go.
inline constexpr std::int64_t kWebhookMessageMemorySeconds = 2 * kSignatureToleranceSeconds;

// The system clock in whole seconds since 1970-01-01 UTC, as time stamps are written.
std::int64_t unix_seconds_now();

// HMAC-SHA256 of `payload` under `key`, as 64 lower-case hexadecimal digits.
std::string hmac_sha256_hex(std::string_view key, std::string_view payload);

// Once the secret is set, the header carries a time stamp within the
// tolerance of `now_seconds` and at least one of its "v1" signatures matches
// the body (compared in constant time): the SHA-256 of the signed payload
// "<t>.<raw body>", which names the message. None otherwise.
std::optional<std::string> verify_stripe_signature(std::string_view secret, std::optional<std::string_view> header,
                                                   std::string_view body, std::int64_t now_seconds);

}  // namespace vorak::billing
