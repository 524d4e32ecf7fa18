/*
 * Checks the HMAC against a fixed value from outside, then the header check against a table of
 * good and bad headers. The fixed values matter because signed_header signs with the same
 * hmac_sha256_hex, so a wrong HMAC could go unnoticed in the table. The current time is passed as
 * an argument, which keeps the real clock out of the results.
 */
#include "billing/signature.hpp"

#include <string>

#include <gtest/gtest.h>

#include "signing.hpp"

namespace vorak::billing::testing {
namespace {

// Changes only a to f, so the "v1=" in front keeps its small v and the case tests the hex digits
// alone.
std::string upper(std::string text) {
    for (char& c : text) c = (c >= 'a' && c <= 'f') ? static_cast<char>(c - 'a' + 'A') : c;
    return text;
}

TEST(HmacSha256, MatchesPublishedVector) {
    // RFC 4231, test case 2.
    EXPECT_EQ(hmac_sha256_hex("Jefe", "what do ya want for nothing?"),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(StripeSignature, AcceptsOnlyAFreshSignatureOfTheExactBodyUnderTheSecret) {
    constexpr std::int64_t now = 1'700'000'000;
    const std::string secret = "whsec_test";
    const std::string body = R"({"event_type":"invoice.paid","data":{}})";
    // The signed text is "1700000000." followed by the body, which ties the signature to both the
    // time and the body.
    const std::string good = "v1=" + hmac_sha256_hex(secret, std::to_string(now) + "." + body);
    const std::string t = "t=" + std::to_string(now);

    struct Case {
        const char* what;
        std::string secret;
        std::optional<std::string> header;
        std::string body;
        std::int64_t now;
        bool accepted;
    };
    // A distance of 300 seconds either way is accepted, 301 is not. good.substr(3) drops "v1=" to
    // put the digits under another prefix, and good.substr(0, 66) leaves 63 of the 64 digits. Both
    // odd time stamps are signed exactly as written, so their HMAC fits the text and the refusal
    // has to come from the time stamp.
    const Case cases[] = {
        {"signed by the provider", secret, signed_header(secret, now, body), body, now, true},
        {"elements in another order, unknown scheme beside", secret, good + ",v0=abc," + t, body, now, true},
        {"second v1 matches", secret, t + ",v1=" + std::string(64, '0') + "," + good, body, now, true},
        {"300 s old", secret, signed_header(secret, now - 300, body), body, now, true},
        {"300 s ahead", secret, signed_header(secret, now + 300, body), body, now, true},
        {"no header", secret, std::nullopt, body, now, false},
        {"secret unset", "", signed_header("", now, body), body, now, false},
        {"another secret", secret, signed_header("whsec_other", now, body), body, now, false},
        {"body changed after signing", secret, signed_header(secret, now, body), body + " ", now, false},
        {"301 s old", secret, signed_header(secret, now - 301, body), body, now, false},
        {"an hour ahead", secret, signed_header(secret, now + 3600, body), body, now, false},
        {"no time stamp", secret, good, body, now, false},
        {"no v1", secret, t + ",v0=" + good.substr(3), body, now, false},
        {"prefix in capitals", secret, t + ",V1=" + good.substr(3), body, now, false},
        {"digits in capitals", secret, t + "," + upper(good), body, now, false},
        {"signature cut short", secret, t + "," + good.substr(0, 66), body, now, false},
        {"time stamp with a sign", secret, "t=+" + std::to_string(now) + "," +
             "v1=" + hmac_sha256_hex(secret, "+" + std::to_string(now) + "." + body), body, now, false},
        {"time stamp past 64 bits", secret, "t=99999999999999999999," +
             std::string("v1=") + hmac_sha256_hex(secret, "99999999999999999999." + body), body, now, false},
        {"empty header", secret, "", body, now, false},
    };
    for (const Case& c : cases) {
        // The view points into c.header, which outlives the call. A missing header must stay
        // nullopt, since an empty optional may not be dereferenced.
        const auto header = c.header ? std::optional<std::string_view>(*c.header) : std::nullopt;
        EXPECT_EQ(verify_stripe_signature(c.secret, header, c.body, c.now).has_value(), c.accepted) << c.what;
    }
    // A verified message is named by the SHA-256 of its signed payload "<t>.<body>"
    // (value from `printf %s '1700000000.{...}' | sha256sum`).
    EXPECT_EQ(verify_stripe_signature(secret, signed_header(secret, now, body), body, now),
              "6a20ddc257a38fde59f13a607d7d52a34a010e54c6ffdd994af4bf6c5cdb38c8");
}

}  // namespace
}  // namespace vorak::billing::testing
